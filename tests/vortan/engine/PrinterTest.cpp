// The printer: one decoded instruction, laid out as the screen's line or as a source line,
// its operands named by a symbolizer and spelled in the symbolizer's dialect.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "vortan/engine/DecodedInstruction.h"
#include "vortan/engine/Dialect.h"
#include "vortan/engine/InstructionPrinter.h"
#include "vortan/engine/Symbolizer.h"
#include "vortan/symbols/SymbolTables.h"

namespace vortan {
namespace {

std::string Print(LineLayout layout, uint16_t address, std::array<uint8_t, 3> bytes, const Symbolizer& names) {
  char line[kPrintedLineCapacity];
  return std::string(line, PrintInstruction(line, layout, Decode(address, bytes), names));
}

struct PrintCase {
  Dialect dialect;
  uint16_t address;
  std::array<uint8_t, 3> bytes;
  const char* source;  // the source line without its first TAB
};

// The same instructions in each dialect: numbers, names, bits, targets.
const PrintCase kPrintCases[] = {
    {Dialect::kDefault, 0x1000, {0x75, 0x81, 0xA5}, "MOV  \tSP,#0A5H"},
    {Dialect::kAs31, 0x1000, {0x75, 0x81, 0xA5}, "MOV  \tSP,#0A5H"},
    {Dialect::kSdas, 0x1000, {0x75, 0x81, 0xA5}, "MOV  \tSP,#0xA5"},
    {Dialect::kDefault, 0x1000, {0x90, 0xC0, 0x00}, "MOV  \tDPTR,#0C000H"},
    {Dialect::kSdas, 0x1000, {0x90, 0xC0, 0x00}, "MOV  \tDPTR,#0xC000"},
    {Dialect::kDefault, 0x1000, {0xB4, 0x41, 0xFD}, "CJNE \tA,#41H,1000H"},
    {Dialect::kSdas, 0x1000, {0xB4, 0x41, 0xFD}, "CJNE \tA,#0x41,0x1000"},
    {Dialect::kDefault, 0x1000, {0x85, 0x30, 0xE0}, "MOV  \tACC,30H"},
    {Dialect::kSdas, 0x1000, {0x85, 0x30, 0xE0}, "MOV  \tACC,0x30"},
    {Dialect::kDefault, 0x1000, {0xA0, 0x82, 0x00}, "ORL  \tC,/P0.2"},
    {Dialect::kAs31, 0x1000, {0x20, 0x76, 0x00}, "JB   \t2EH.6,1003H"},
    {Dialect::kSdas, 0x1000, {0x20, 0x76, 0x00}, "JB   \t0x76,0x1003"},
    {Dialect::kSdas, 0x1000, {0xC2, 0xE4, 0x00}, "CLR  \tACC.4"},
    {Dialect::kDefault, 0x1000, {0x00, 0x00, 0x00}, "NOP  \t"},
};

TEST(PrinterTest, SourceLinesInEachDialect) {
  const SymbolTables tables = ParseSymbolText("[MCU]\nX 1\n[SFR]\n80 P0 1\n81 SP 1\nE0 ACC 1\n");
  for (const PrintCase& row : kPrintCases) {
    const Symbolizer names({&tables, 1}, RowOfDialect(row.dialect), BitForm::kByteDotBit);
    EXPECT_EQ(Print(LineLayout::kSource, row.address, row.bytes, names), std::string("\t") + row.source)
        << RowOfDialect(row.dialect).name << " " << row.source;
  }
}

// The screen's line is the same printer with the workbench's spelling and bits as numbers;
// labels stand where a listing gives them.
TEST(PrinterTest, ScreenLineAndLabels) {
  const Symbolizer screen(SymbolNaming{});
  EXPECT_EQ(Print(LineLayout::kScreen, 0x0100, {0xA0, 0x82, 0x00}, screen), "0100 : A0 82       ORL      C,/82H");
  AddressNames labels;
  labels.SetCodeLabel(0x1234);
  labels.Set(0x0008, "LOOP");
  std::bitset<65536> constants;
  constants.set(0x0200);
  Symbolizer named(SymbolNaming{}, RowOfDialect(Dialect::kDefault));
  named.NameCodeAddresses(&labels);
  named.NameConstants(&constants);
  EXPECT_EQ(Print(LineLayout::kScreen, 0x0000, {0x02, 0x12, 0x34}, named), "0000 : 02 12 34    LJMP     L1234");
  EXPECT_EQ(Print(LineLayout::kSource, 0x000A, {0x80, 0xFC, 0x00}, named), "\tSJMP \tLOOP");
  EXPECT_EQ(Print(LineLayout::kSource, 0x0200, {0x90, 0x12, 0x34}, named), "\tMOV  \tDPTR,#L1234");
  EXPECT_EQ(Print(LineLayout::kSource, 0x0300, {0x90, 0x12, 0x34}, named), "\tMOV  \tDPTR,#1234H");
}

struct NameCase {
  Dialect dialect;
  const char* name;
  bool used;
};

// Which SFR names a dialect's assembler gets as names, each the only name at 0C0h of a
// symbol file (and as31's own names with their own address or another).
const NameCase kNameCases[] = {
    {Dialect::kAs31, "PORT4", true},  {Dialect::kSdas, "PORT4", true},  {Dialect::kDefault, "R0", true},
    {Dialect::kAs31, "R0", false},    {Dialect::kSdas, "ar0", false},   {Dialect::kAs31, "ORG", false},
    {Dialect::kSdas, "MOV", false},   {Dialect::kAs31, "L0000", false}, {Dialect::kSdas, "D01FD", false},
    {Dialect::kAs31, "0FFH", false},  {Dialect::kSdas, "@R1", false},   {Dialect::kAs31, "A.B", false},
    {Dialect::kAs31, "P2", false},    {Dialect::kSdas, "P2", true},     {Dialect::kSdas, "B", false},
    {Dialect::kAs31, "HIGH", false},  {Dialect::kAs31, "_X1", true},
};

TEST(SymbolizerTest, NamesTheAssemblerWouldMisreadAreNumbers) {
  for (const NameCase& row : kNameCases) {
    const SymbolTables tables = ParseSymbolText(std::string("[MCU]\nX 1\n[SFR]\nC0 ") + row.name + " 1\n");
    const Symbolizer names({&tables, 1}, RowOfDialect(row.dialect));
    EXPECT_EQ(names.DirectIsName(0xC0), row.used) << RowOfDialect(row.dialect).name << " " << row.name;
    EXPECT_EQ(names.Direct(0xC0).View(), row.used ? std::string_view(row.name) : std::string_view(row.dialect == Dialect::kSdas ? "0xC0" : "0C0H"));
  }
}

// A name given to two addresses, also once cut to 8 characters or shared by an SFR and a
// bit, is no name in either place.
TEST(SymbolizerTest, NamesOfTwoAddressesAreNumbers) {
  const SymbolTables tables = ParseSymbolText(
      "[MCU]\nX 1\n[SFR]\n90 TWICE 1\n98 TWICE 1\nA0 LONGNAME1 1\nA8 LONGNAME2 1\nB0 SHARED 1\nB8 ALONE 1\n"
      "[SFB]\n00 SHARED 1\n");
  const Symbolizer names({&tables, 1}, RowOfDialect(Dialect::kAs31));
  for (const uint8_t address : {0x90, 0x98, 0xA0, 0xA8, 0xB0}) EXPECT_FALSE(names.DirectIsName(address)) << int(address);
  EXPECT_FALSE(names.BitIsName(0x00));
  EXPECT_TRUE(names.DirectIsName(0xB8));
  // The workbench's own form takes the names as they are.
  const Symbolizer own({&tables, 1}, RowOfDialect(Dialect::kDefault));
  EXPECT_EQ(own.Direct(0x90).View(), "TWICE");
}

}  // namespace
}  // namespace vortan
