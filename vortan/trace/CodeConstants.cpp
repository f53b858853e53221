#include "vortan/trace/CodeConstants.h"

namespace vortan::trace {

namespace {

using Element = OperandElement;

constexpr uint8_t kMovDptr = 0x90, kMovAImmediate = 0x74, kMovDirectImmediate = 0x75, kMovR0Immediate = 0x78;
constexpr uint8_t kPushed = 4;  // stored_: the byte was pushed
constexpr uint8_t kFirstVariable = 0x08, kLastVariable = 0x7F;
// Two immediates this close (a few instructions) are taken for the two bytes of one address.
constexpr uint16_t kPairDistance = 8;

bool IsRegister(uint8_t opcode) { return (opcode & 0xF8) == kMovR0Immediate; }

bool IsVariable(const Operand& operand) {
  return operand.element == Element::kDirect && operand.value >= kFirstVariable && operand.value <= kLastVariable;
}

DecodedInstruction At(const CodeImage& image, uint16_t address) {
  return Decode(address, {image.bytes[address], image.bytes[(address + 1u) & 0xFFFF], image.bytes[(address + 2u) & 0xFFFF]});
}

// The register a play's origin stands for, as the tracker holds it.
const Value* CallerValue(const RegisterValues& caller, Origin origin) {
  switch (origin) {
    case Origin::kA: return &caller.a;
    case Origin::kB: return &caller.b;
    case Origin::kDpl: return &caller.dpl;
    case Origin::kDph: return &caller.dph;
    case Origin::kNoOrigin: return nullptr;
    default: return &caller.r[static_cast<size_t>(static_cast<int>(origin) - static_cast<int>(Origin::kR0))];
  }
}

}  // namespace

void CodeConstants::Stored(const Value& value, bool pushed) {
  if (value.kind != Value::Kind::kConst || value.source != Value::Source::kImmediate) return;
  stored_[value.from] |= static_cast<uint8_t>((1u << (value.offset & 1)) | (pushed ? kPushed : 0));
}

void CodeConstants::Observe(const DecodedInstruction& instruction, const RegisterValues& before) {
  // Only moves and pushes store: the operands of the others are not looked at.
  const Mnemonic mnemonic = instruction.GetMnemonic();
  if (mnemonic != Mnemonic::kMov && mnemonic != Mnemonic::kMovx && mnemonic != Mnemonic::kPush) return;
  const uint16_t at = instruction.address;
  const int count = instruction.OperandCount();
  if (count == 0) return;
  const Operand first = instruction.OperandAt(0);
  switch (mnemonic) {
    case Mnemonic::kMov: {
      if (count < 2 || !(IsVariable(first) || first.element == Element::kAtRi)) return;
      const Operand second = instruction.OperandAt(1);
      Stored(before.Read(second, at));
      return;
    }
    case Mnemonic::kMovx:
      if (first.element != Element::kA) Stored(before.a);
      return;
    case Mnemonic::kPush: Stored(before.Read(first, at), true); return;
    default: return;
  }
}

void CodeConstants::ObservePlay(const CallOutcome& outcome, const RegisterValues& caller) {
  for (int origin = static_cast<int>(Origin::kA); origin <= static_cast<int>(Origin::kR7); ++origin) {
    if ((outcome.stored & OriginBit(static_cast<Origin>(origin))) == 0) continue;
    if (const Value* value = CallerValue(caller, static_cast<Origin>(origin))) Stored(*value);
  }
}

// An immediate that was stored: where it lies, what it is, and what took it.
struct StoredByte {
  uint16_t site;
  uint8_t opcode;
  uint8_t value;
  uint8_t place;  // MOV direct,#data: the direct address; MOV Rn,#data: n
  bool pushed;
};

// Whether `a` and `b` (a before b, a few bytes apart) are the two bytes of one address: two
// variables next to each other, two registers next to each other, or A pushed twice.
bool Pair(const StoredByte& a, const StoredByte& b) {
  if (b.site - a.site > kPairDistance || (a.opcode != b.opcode && !(IsRegister(a.opcode) && IsRegister(b.opcode))))
    return false;
  if (a.opcode == kMovDirectImmediate || IsRegister(a.opcode)) return a.place + 1 == b.place || b.place + 1 == a.place;
  return a.opcode == kMovAImmediate;
}

std::vector<CodeConstants::Candidate> CodeConstants::Candidates(const CodeImage& image) const {
  std::vector<Candidate> candidates;
  std::vector<StoredByte> bytes;
  for (const auto& [site, how] : stored_) {
    const DecodedInstruction instruction = At(image, site);
    const uint8_t opcode = instruction.Opcode();
    if (opcode == kMovDptr) {
      if ((how & 3) == 3) {
        const uint16_t address = instruction.OperandAt(1).value;
        candidates.push_back({address, address, site});
      }
      continue;
    }
    const std::optional<Operand> immediate = instruction.Find(Element::kImmediate);
    if (!immediate) continue;
    const uint8_t place = opcode == kMovDirectImmediate ? static_cast<uint8_t>(instruction.OperandAt(0).value)
                          : IsRegister(opcode)          ? static_cast<uint8_t>(opcode - kMovR0Immediate)
                                                        : uint8_t{0};
    bytes.push_back({site, IsRegister(opcode) ? kMovR0Immediate : opcode, static_cast<uint8_t>(immediate->value), place,
                     (how & kPushed) != 0});
  }
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    const StoredByte& first = bytes[i];
    const StoredByte& second = bytes[i + 1];
    if (!Pair(first, second)) continue;
    const auto lowFirst = static_cast<uint16_t>(second.value << 8 | first.value);
    const auto highFirst = static_cast<uint16_t>(first.value << 8 | second.value);
    // Pushed, the first byte is the low one (a return address); stored, either may be.
    candidates.push_back({lowFirst, first.pushed && second.pushed ? lowFirst : highFirst, first.site});
    ++i;
  }
  return candidates;
}

}  // namespace vortan::trace
