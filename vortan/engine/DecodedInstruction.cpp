/*
 * Walks an instruction's operand layout, either to return the first operand of a given element or
 * to test a relative target for crossing the end of memory.
 */
#include "vortan/engine/DecodedInstruction.h"


namespace vortan {

std::optional<Operand> DecodedInstruction::Find(OperandElement element) const {
  const OperandLayout& layout = Layout();
  for (int i = 0; i < layout.count; ++i) {
    if (layout.fields[i].element == element) return OperandOf(layout.fields[i]);
  }
  return std::nullopt;
}

bool TargetWrapsAround(const DecodedInstruction& instruction) {
  const OperandLayout& layout = instruction.Layout();
  for (int i = 0; i < layout.count; ++i) {
    const OperandField& field = layout.fields[i];
    if (field.element != OperandElement::kRel) continue;
    // Summed as int, not cut to 16 bits as OperandValue does: at 0000h, length 2 and byte FBh (-5)
    // give -3, which wraps.
    const int target = instruction.address + instruction.Length() + static_cast<int8_t>(instruction.bytes[field.byteIndex]);
    return target < 0 || target > 0xFFFF;
  }
  return false;
}

}  // namespace vortan
