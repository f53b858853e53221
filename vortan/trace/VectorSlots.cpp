#include "vortan/trace/VectorSlots.h"

#include "vortan/engine/DecodedInstruction.h"
#include "vortan/trace/CodeCandidates.h"

namespace vortan::trace {

namespace {

constexpr uint32_t kSlotSize = 8;

DecodedInstruction At(const CodeImage& image, uint32_t address) {
  return Decode(static_cast<uint16_t>(address),
                {image.bytes[address & 0xFFFF], image.bytes[(address + 1) & 0xFFFF], image.bytes[(address + 2) & 0xFFFF]});
}

bool IsJump(const DecodedInstruction& instruction) { return instruction.GetFlow() == Flow::kJump; }

// What vector slots hold: a jump to the handler, RETI, or a flag test that picks one of two
// handlers (a jump right after it).
bool StartsAsVector(const CodeImage& image, uint32_t slot) {
  const DecodedInstruction first = At(image, slot);
  if (IsJump(first) || first.GetMnemonic() == Mnemonic::kReti) return true;
  const Mnemonic mnemonic = first.GetMnemonic();
  const bool bitTest = mnemonic == Mnemonic::kJb || mnemonic == Mnemonic::kJnb || mnemonic == Mnemonic::kJbc;
  return bitTest && first.End() <= 0xFFFF && IsJump(At(image, first.End()));
}

// All FFh or all 00h up to the slot's end or the end of what was loaded: an erased slot.
bool Blank(const CodeImage& image, uint32_t slot) {
  const uint8_t fill = image.bytes[slot];
  if (fill != 0xFF && fill != 0x00) return false;
  for (uint32_t address = slot; address < slot + kSlotSize && address <= 0xFFFF && image.loaded[address]; ++address) {
    if (image.bytes[address] != fill) return false;
  }
  return true;
}

}  // namespace

std::vector<uint16_t> VectorSlotsWithCode(const CodeImage& image, const TraceResult& result,
                                          const std::vector<bool>& claimed, uint16_t base, bool interruptsEnabled) {
  std::vector<uint16_t> slots;
  // Away from 0000h, the first address must jump over the slots as a reset vector does.
  if (base != 0) {
    const DecodedInstruction reset = At(image, base);
    const std::optional<uint16_t> target = CodeTarget(reset);
    if (!IsJump(reset) || !target || *target < base + 3u) return slots;
  }
  for (const uint16_t offset : kInterruptVectors) {
    const uint32_t slot = base + offset;
    if (slot > 0xFFFF || !image.loaded[slot] || claimed[slot] || result.roles[slot] != ByteRole::kData) continue;
    if (Blank(image, slot)) continue;
    const bool vectorLike = StartsAsVector(image, slot);
    if (base != 0 && !vectorLike) continue;
    if (!interruptsEnabled && !vectorLike) continue;
    // A slot may forward out of the image with LJMP, the vector's own form; with a short
    // jump only in a program that enables interrupts (AJMP is also a letter of a text).
    const CandidateRules rules{.jumpsMayLeave = true, .shortJumpsMayLeave = interruptsEnabled};
    if (DecodesAsCode(image, result, claimed, static_cast<uint16_t>(slot), rules)) slots.push_back(static_cast<uint16_t>(slot));
  }
  return slots;
}

}  // namespace vortan::trace
