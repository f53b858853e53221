// The one-line assembler. Input: address (2 bytes, high first), MCU mask (2 bytes, high
// first), a flag byte, then the text. Flag bit 0 turns the disassembler's names on; with
// bit 1 the text goes to the assembler as it is, otherwise as the disassembly view passes
// it (upper case outside character constants, one blank appended). Any text at any address with any mask must be
// invalid or give 1 to 3 bytes of an instruction of that length whose disassembly, edited
// back in as the view offers it, assembles to the same bytes. Names come from the bundled
// symbol definition file.
#include <cstdint>
#include <string>

#include "fuzz/vortan/BundledSymbols.h"
#include "fuzz/vortan/FuzzCheck.h"
#include "vortan/engine/Assembler.h"
#include "vortan/engine/Disassembler.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/core/Session.h"

namespace {

std::string AsTheViewPassesIt(const std::string& text) { return vortan::AssemblerCase(text) + " "; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallBundledSymbols();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vortan;
  if (size < 5) return 0;
  const auto address = static_cast<uint16_t>((data[0] << 8) | data[1]);
  const auto mask = static_cast<uint16_t>((data[2] << 8) | data[3]);
  const uint8_t flags = data[4];
  FuzzSession().optionSymbols = (flags & 1) != 0;
  const SymbolNaming names{&FuzzSession().symbols, mask};
  const std::string typed(reinterpret_cast<const char*>(data + 5), size - 5);
  const AssembledInstruction result =
      (flags & 2) != 0 ? AssembleLine(typed, names, address) : AssembleLine(AsTheViewPassesIt(typed), names, address);
  if (!result.valid) return 0;

  FUZZ_CHECK(result.length >= 1 && result.length <= 3, "a valid line of other than 1 to 3 bytes");
  FUZZ_CHECK(InstructionLength(result.bytes[0]) == result.length, "bytes of another length than their opcode's");
  const uint8_t b1 = result.length > 1 ? result.bytes[1] : 0;
  const uint8_t b2 = result.length > 2 ? result.bytes[2] : 0;
  const DisassembledInstruction shown = FormatInstruction(address, result.bytes[0], b1, b2, names);
  FUZZ_CHECK(shown.length == result.length, "the disassembler takes another length");
  const std::string editable = shown.text.substr(kLineMnemonicPosition - 1);
  const AssembledInstruction back = AssembleLine(AsTheViewPassesIt(editable), names, address);
  FUZZ_CHECK(back.valid, "the disassembly of assembled bytes does not assemble");
  FUZZ_CHECK(back.length == result.length && back.bytes[0] == result.bytes[0] && (back.length < 2 || back.bytes[1] == b1) &&
                 (back.length < 3 || back.bytes[2] == b2),
             "the disassembly of assembled bytes assembles to other bytes");
  return 0;
}
