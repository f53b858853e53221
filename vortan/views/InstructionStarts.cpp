/*
 * Steps forward through code memory by instruction lengths, modulo 10000h, to list the start
 * addresses a view scrolls over and to test whether a page fits.
 */
#include "vortan/views/InstructionStarts.h"

#include "vortan/engine/InstructionTable.h"

namespace vortan {

namespace {

uint16_t NextInstruction(const CodeMemory& code, uint16_t address) {
  return static_cast<uint16_t>(address + InstructionLength(code.Byte(address)));
}

}  // namespace

void BuildInstructionStarts(const CodeMemory& code, InstructionStartList& starts, int index, uint16_t address) {
  if (index < 0 || index > kLastInstructionStart) return;
  starts[static_cast<size_t>(index)] = address;
  for (size_t k = static_cast<size_t>(index) + 1; k < starts.size(); ++k) {
    starts[k] = NextInstruction(code, starts[k - 1]);
  }
}

uint16_t AddressAfterInstructions(const CodeMemory& code, uint16_t address, int count) {
  for (int i = 0; i < count; ++i) address = NextInstruction(code, address);
  return address;
}

bool FirstPageFits(const CodeMemory& code, uint16_t start, int workLines) {
  const uint16_t end = AddressAfterInstructions(code, start, workLines);
  // A wrapped end comes out below the start: one 3-byte instruction at FFFEh ends at 0001h and is
  // refused, while at FFFDh it ends at 0000h and fits.
  return end == 0 || end >= start;
}

}  // namespace vortan
