/*
 * Produces one screen line as an owned string, from loose bytes or from code memory; both entry
 * points decode first and share LineOf.
 */
#include "vortan/engine/Disassembler.h"

#include "vortan/engine/DecodedInstruction.h"

namespace vortan {

namespace {

DisassembledInstruction LineOf(const DecodedInstruction& instruction, const SymbolNaming& names) {
  // Sized by kLineCapacity, not by the longest line: the printer copies whole fixed-size cells and
  // so writes beyond the end it returns.
  char line[kLineCapacity];
  const char* end = PrintInstruction(line, LineLayout::kScreen, instruction, Symbolizer(names));
  return {std::string(line, static_cast<size_t>(end - line)), instruction.Length()};
}

}  // namespace

DisassembledInstruction FormatInstruction(uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                          const SymbolNaming& names) {
  return LineOf(Decode(address, {b0, b1, b2}), names);
}

DisassembledInstruction DisassembleInstruction(const CodeMemory& code, uint16_t address, const SymbolNaming& names) {
  return LineOf(Decode(code, address), names);
}

}  // namespace vortan
