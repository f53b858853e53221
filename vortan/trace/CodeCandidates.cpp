/*
 * Judges whether bytes the trace left as data could be code, so that a guessed start is taken only
 * if it decodes cleanly. ClaimedData first gathers, in one flag per address, what is already known
 * to be data; both decoding tests take those flags and refuse any run that touches a claimed byte.
 * DecodesAsCode walks a single straight run to its first transfer and looks at branch targets
 * without decoding them. ReachedCodeDecodes follows the targets as well, until each way ends or
 * joins known code. The image and the trace result are only read.
 */
#include "vortan/trace/CodeCandidates.h"

#include <algorithm>

#include "vortan/engine/DecodedInstruction.h"

namespace vortan::trace {

namespace {

constexpr int kMostInstructions = 48;   // before a candidate must have come to a transfer
constexpr uint32_t kLongestText = 256;  // a text code reads through DPTR, claimed up to its end
constexpr int kMostReachedInstructions = 512;  // a guess checks this much of what it reaches

bool Printable(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

std::vector<bool> ClaimedData(const CodeImage& image, const TraceResult& result, const std::vector<bool>& userData) {
  // userData must be empty or hold all 65536 flags, since any 16-bit address may index it below.
  std::vector<bool> claimed = userData.empty() ? std::vector<bool>(65536, false) : userData;
  for (const TableEntry& entry : result.tableEntries) {
    claimed[entry.address] = true;
    if (entry.form == EntryForm::kWordHighFirst || entry.form == EntryForm::kWordLowFirst)
      claimed[(entry.address + 1u) & 0xFFFF] = true;
  }
  for (const InlineData& data : result.inlineData) {
    // The end is exclusive and the walk wraps: FFFEh to 0001h claims FFFEh, FFFFh and 0000h, while
    // equal bounds claim nothing.
    for (uint32_t address = data.start; address != data.end; address = (address + 1) & 0xFFFF) claimed[address] = true;
  }
  // A text read through DPTR reaches to its end: a zero, or the first byte that is no text.
  for (uint32_t start = 0; start <= 0xFFFF; ++start) {
    if (!result.dataTargets[start] || result.roles[start] != ByteRole::kData) continue;
    // Claimed even if the byte is no text, because the loop below would break before marking it.
    claimed[start] = true;
    for (uint32_t address = start; address <= 0xFFFF && address - start < kLongestText && image.loaded[address] &&
                                   result.roles[address] == ByteRole::kData;
         ++address) {
      const uint8_t byte = image.bytes[address];
      if (!Printable(byte) && byte != 0x0D && byte != 0x0A && byte != 0x00) break;
      // Marked before the test for zero, so the terminator belongs to the text: 41h 42h 00h claims
      // three bytes, 41h 42h 90h only two.
      claimed[address] = true;
      if (byte == 0x00) break;
    }
  }
  return claimed;
}

// Six printable bytes in a row are enough; four or five count only if 00h, 0Dh or 0Ah follows. So
// 41h 42h 43h 44h 00h is text and 41h 42h 43h 00h is not. A shorter run cut off by unloaded memory
// is not text either.
bool LooksLikeText(const CodeImage& image, uint16_t start) {
  uint32_t run = 0;
  for (uint32_t address = start; address <= 0xFFFF && image.loaded[address]; ++address, ++run) {
    const uint8_t byte = image.bytes[address];
    if (Printable(byte)) {
      if (run + 1 >= 6) return true;
      continue;
    }
    return run >= 4 && (byte == 0x00 || byte == 0x0D || byte == 0x0A);
  }
  return false;
}

bool DecodesAsCode(const CodeImage& image, const TraceResult& result, const std::vector<bool>& claimed, uint16_t start,
                   CandidateRules rules) {
  if (LooksLikeText(image, start)) return false;
  const auto free = [&](uint32_t address) {
    return address <= 0xFFFF && image.loaded[address] && !claimed[address] && result.roles[address] == ByteRole::kData;
  };
  // A target in known code must begin an instruction; elsewhere it must be loaded.
  const auto fitsTarget = [&](uint16_t target) {
    if (!image.loaded[target] || claimed[target]) return false;
    return result.roles[target] != ByteRole::kOperand;
  };
  uint32_t address = start;
  for (int count = 0; count < kMostInstructions; ++count) {
    if (address > 0xFFFF) return false;
    // Running into code found before: this run joins it.
    if (count > 0 && result.roles[address] == ByteRole::kOpcode) return true;
    // The start itself cannot pass as joining known code: at count 0 an opcode found before ends
    // up here and is refused.
    if (!free(address)) return false;
    const DecodedInstruction instruction =
        Decode(static_cast<uint16_t>(address), {image.bytes[address], image.bytes[(address + 1) & 0xFFFF],
                                                image.bytes[(address + 2) & 0xFFFF]});
    const Flow flow = instruction.GetFlow();
    if (flow == Flow::kUndefined) return false;
    // Decode was handed three bytes whatever the length, so the operands the instruction really
    // has are checked only now.
    for (int i = 1; i < instruction.Length(); ++i) {
      if (!free(address + static_cast<uint32_t>(i))) return false;
    }
    if (const std::optional<uint16_t> target = CodeTarget(instruction)) {
      const bool longJump = instruction.GetMnemonic() == Mnemonic::kLjmp;
      const bool mayLeave = rules.jumpsMayLeave && flow == Flow::kJump && (longJump || rules.shortJumpsMayLeave) &&
                            !image.loaded[*target];
      // A branch into its own bytes is none a program makes.
      const bool intoItself = *target > address && *target < instruction.End();
      // For a three-byte branch at 1000h, targets 1001h and 1002h are refused, but 1000h passes
      // this test, as a jump to itself is a plain endless loop.
      if (intoItself || (!mayLeave && !fitsTarget(*target))) return false;
    }
    if (flow == Flow::kJump || flow == Flow::kReturn || flow == Flow::kComputed) return true;
    address = instruction.End();
  }
  return false;
}

bool ReachedCodeDecodes(const CodeImage& image, const TraceResult& result, const std::vector<bool>& claimed,
                        uint16_t start) {
  std::vector<uint16_t> ways{start};
  std::vector<uint16_t> decoded;  // instruction starts met, kept sorted
  int instructions = 0;
  while (!ways.empty()) {
    uint32_t address = ways.back();
    ways.pop_back();
    if (address != start && LooksLikeText(image, static_cast<uint16_t>(address))) return false;
    for (;;) {
      if (address > 0xFFFF || !image.loaded[address] || claimed[address]) return false;
      if (result.roles[address] == ByteRole::kOpcode) break;  // joins code found before
      if (result.roles[address] == ByteRole::kOperand) return false;
      const auto seen = std::lower_bound(decoded.begin(), decoded.end(), static_cast<uint16_t>(address));
      if (seen != decoded.end() && *seen == address) break;
      // The count is shared by all ways, and running over it rejects the guess.
      if (++instructions > kMostReachedInstructions) return false;
      // Inserting at the position found keeps the list sorted, which both the search above and the
      // overlap check at the end depend on.
      decoded.insert(seen, static_cast<uint16_t>(address));
      const DecodedInstruction instruction =
          Decode(static_cast<uint16_t>(address), {image.bytes[address], image.bytes[(address + 1) & 0xFFFF],
                                                  image.bytes[(address + 2) & 0xFFFF]});
      const Flow flow = instruction.GetFlow();
      if (flow == Flow::kUndefined || instruction.End() > 0x10000) return false;
      for (uint32_t i = address + 1; i < instruction.End(); ++i) {
        if (!image.loaded[i] || claimed[i] || result.roles[i] != ByteRole::kData) return false;
      }
      if (const std::optional<uint16_t> target = CodeTarget(instruction)) {
        if (*target > address && *target < instruction.End()) return false;
        // Pushed unchecked; the tests at the top of the inner loop judge the target once it is
        // popped. An unloaded target therefore fails here, with no exception for jumps.
        ways.push_back(*target);
      }
      if (flow == Flow::kJump || flow == Flow::kReturn || flow == Flow::kComputed) break;
      address = instruction.End();
    }
  }
  // Two ways that decode one byte differently are no code either.
  for (size_t i = 1; i < decoded.size(); ++i) {
    const uint16_t previous = decoded[i - 1];
    const DecodedInstruction before =
        Decode(previous, {image.bytes[previous], image.bytes[(previous + 1u) & 0xFFFF], image.bytes[(previous + 2u) & 0xFFFF]});
    // Comparing neighbours suffices in a sorted list, since an instruction reaching over a later
    // start also reaches over the next one. With three bytes at 2000h and another start at 2001h,
    // the end 2003h lies past 2001h and the guess fails.
    if (before.End() > decoded[i]) return false;
  }
  return true;
}

}  // namespace vortan::trace
