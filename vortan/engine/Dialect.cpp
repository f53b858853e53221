/*
 * Holds the spelling rules of the three dialects as constant rows and answers questions from them.
 * A caller gets a row by name or enum value and passes it to the functions that write numbers,
 * origin lines and definitions, or that check a name against the words the assembler takes for
 * itself. All tables are compile-time constants and nothing here changes them, so the calls need
 * no order.
 */
#include "vortan/engine/Dialect.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "vortan/core/HexText.h"
#include "vortan/engine/InstructionTable.h"

namespace vortan {

namespace {

// The SFR and bit names as31 defines itself (of the 8051 and 8052).
constexpr std::array<KnownName, 78> kAs31Names = {{
    {"AC", 0xD6}, {"ACC", 0xE0}, {"B", 0xF0}, {"CY", 0xD7}, {"DPH", 0x83}, {"DPL", 0x82}, {"EA", 0xAF},
    {"ES", 0xAC}, {"ET0", 0xA9}, {"ET1", 0xAB}, {"ET2", 0xAD}, {"EX0", 0xA8}, {"EX1", 0xAA}, {"EXEN2", 0xCB},
    {"EXF2", 0xCE}, {"F0", 0xD5}, {"IE", 0xA8}, {"IE0", 0x89}, {"IE1", 0x8B}, {"INT0", 0xB2}, {"INT1", 0xB3},
    {"IP", 0xB8}, {"IT0", 0x88}, {"IT1", 0x8A}, {"OV", 0xD2}, {"P", 0xD0}, {"P0", 0x80}, {"P1", 0x90},
    {"P2", 0xA0}, {"P3", 0xB0}, {"PCON", 0x87}, {"PS", 0xBC}, {"PSW", 0xD0}, {"PT0", 0xB9}, {"PT1", 0xBB},
    {"PT2", 0xBD}, {"PX0", 0xB8}, {"PX1", 0xBA}, {"RB8", 0x9A}, {"RCAP2H", 0xCB}, {"RCAP2L", 0xCA},
    {"RCLK", 0xCD}, {"RD", 0xB7}, {"REN", 0x9C}, {"RI", 0x98}, {"RS0", 0xD3}, {"RS1", 0xD4}, {"RXD", 0xB0},
    {"SBUF", 0x99}, {"SCON", 0x98}, {"SM0", 0x9F}, {"SM1", 0x9E}, {"SM2", 0x9D}, {"SP", 0x81}, {"T0", 0xB4},
    {"T1", 0xB5}, {"T2", 0x80}, {"T2CON", 0xC8}, {"T2EX", 0x81}, {"TB8", 0x9B}, {"TCLK", 0xCC},
    {"TCON", 0x88}, {"TF0", 0x8D}, {"TF1", 0x8F}, {"TF2", 0xCF}, {"TH0", 0x8C}, {"TH1", 0x8D}, {"TH2", 0xCD},
    {"TI", 0x99}, {"TL0", 0x8A}, {"TL1", 0x8B}, {"TL2", 0xCC}, {"TMOD", 0x89}, {"TR0", 0x8C}, {"TR1", 0x8E},
    {"TR2", 0xCA}, {"TXD", 0xB1}, {"WR", 0xB6},
}};

// Registers, directives and operators of either assembler; the mnemonics are checked against
// the instruction table. as31 takes its directives with and without the dot. B is a register
// word in sdas and a predefined name in as31.
constexpr std::array<std::string_view, 52> kAs31Reserved = {
    "A",     "AB",    "C",     "DPTR",  "PC",    "R0",    "R1",    "R2",    "R3",    "R4",   "R5",
    "R6",    "R7",    "AR0",   "AR1",   "AR2",   "AR3",   "AR4",   "AR5",   "AR6",   "AR7",  "CALL",
    "ORG",   "END",   "DB",    "DW",    "DS",    "EQU",   "SET",   "BYTE",  "WORD",  "FLAG", "SKIP",
    "BIT",   "DATA",  "CODE",  "XDATA", "IDATA", "AREA",  "ASCII", "ASCIZ", "MODULE", "GLOBL", "HIGH",
    "LOW",   "MOD",   "NOT",   "AND",   "OR",    "XOR",   "SHL",   "SHR",
};
// One slot more than kAs31Reserved: the copy fills slots 0 to 51 and back() is slot 52. If that
// list gains a word, 53 has to grow too, or "B" overwrites the last word copied.
constexpr std::array<std::string_view, 53> SdasReserved() {
  std::array<std::string_view, 53> words{};
  std::copy(kAs31Reserved.begin(), kAs31Reserved.end(), words.begin());
  words.back() = "B";
  return words;
}
// Needs static storage, since the sdas row keeps only a span of it.
constexpr std::array<std::string_view, 53> kSdasReserved = SdasReserved();

// Rows stand in the order of the Dialect enumerators, because RowOfDialect uses the enum value as
// index. The values are positional, so a field added to DialectRow has to be added at the same
// place in each row.
constexpr std::array<DialectRow, 3> kDialects = {{
    {Dialect::kDefault, "default", NumberForm::kHSuffix, "", "\tCSEG\tAT\t", true, "DB", "DB", "DW", '\'', 60, true,
     "LOW(", ")", "HIGH(", ")", "", false, {}, {}, true, false, false},
    {Dialect::kAs31, "as31", NumberForm::kHSuffix, "", "\t.org\t", false, ".byte", ".byte", ".word", '"', 60, true,
     "", " & 0FFH", "", " / 256", "\t.equ\t{name}, {value}", true, kAs31Reserved, kAs31Names, true, false, false},
    {Dialect::kSdas, "sdas", NumberForm::kCPrefix, "\t.area\tCODE\t(ABS)\n", "\t.org\t", false, ".db", ".ascii", ".dw",
     '"', 60, false, "<", "", ">", "", "{name} = {value}", true, kSdasReserved, {}, false, true, true},
}};

// The sizes are compared first because std::equal takes b's length from a and would read past a
// shorter b. The casts keep characters above 7Fh from reaching toupper as negative values, which
// is undefined.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// ASCII ranges, independent of the locale. The empty test has to precede name[0]; "P1.3" fails on
// its dot.
bool IsIdentifier(std::string_view name) {
  const auto letter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
  const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  return !name.empty() && letter(name[0]) &&
         std::all_of(name.begin(), name.end(), [&](char ch) { return letter(ch) || digit(ch); });
}

// L0123 and D01FD: the labels the traced listings make up for code and data.
bool IsMadeUpLabel(std::string_view name) {
  // Also guards name[0] and begin() + 1. An ordinary word can match as well: "DECAF" is D and four
  // hex digits, so NameIsSafe refuses it.
  if (name.size() != 5) return false;
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return (first == 'L' || first == 'D') &&
         std::all_of(name.begin() + 1, name.end(), [](char ch) { return IsHexDigit(ch); });
}

bool IsMnemonic(std::string_view name) {
  for (const MnemonicName& mnemonic : MnemonicTable) {
    if (EqualIgnoringCase(mnemonic.Text(), name)) return true;
  }
  return false;
}

// Replaces the first occurrence of each key: "{name} = {value}" with P4 and 0xE8 becomes "P4 =
// 0xE8". An empty form holds no key and comes back empty, as for the default dialect.
std::string Fill(std::string_view form, std::string_view name, std::string_view value) {
  std::string line(form);
  for (const auto& [key, text] : {std::pair{std::string_view("{name}"), name}, std::pair{std::string_view("{value}"), value}}) {
    if (const size_t at = line.find(key); at != std::string::npos) line.replace(at, key.size(), text);
  }
  return line;
}

}  // namespace

// Matches the exact lower-case spelling; "AS31" finds nothing.
std::optional<Dialect> DialectByName(std::string_view name) {
  for (const DialectRow& row : kDialects) {
    if (row.name == name) return row.dialect;
  }
  return std::nullopt;
}

const DialectRow& RowOfDialect(Dialect dialect) { return kDialects[static_cast<size_t>(dialect)]; }

std::string DialectByte(const DialectRow& dialect, uint8_t value) {
  return dialect.numbers == NumberForm::kCPrefix ? "0x" + HexByte(value) : AsmHex(HexByte(value));
}

std::string DialectWord(const DialectRow& dialect, uint16_t value) {
  return dialect.numbers == NumberForm::kCPrefix ? "0x" + HexWord(value) : AsmHex(HexWord(value));
}

std::string DialectOrigin(const DialectRow& dialect, uint16_t start) {
  // For start 00A5h the default dialect gives 000A5H and sdas 0x00A5.
  const std::string number = dialect.originFiveDigits ? "0" + HexWord(start) + "H" : DialectWord(dialect, start);
  return std::string(dialect.originDirective) + number;
}

std::string DialectDefinition(const DialectRow& dialect, std::string_view name, uint8_t value) {
  return Fill(dialect.definition, name, DialectByte(dialect, value));
}

bool NameIsSafe(const DialectRow& dialect, std::string_view name) {
  // These tests hold for each dialect, even the default one, whose reserved list is empty.
  // checkNames is not read here, so acting on it is up to the caller.
  if (!IsIdentifier(name) || IsMnemonic(name) || IsMadeUpLabel(name)) return false;
  return std::none_of(dialect.reserved.begin(), dialect.reserved.end(),
                      [&](std::string_view word) { return EqualIgnoringCase(word, name); });
}

// Unlike the reserved words, compared with regard to case: "ACC" gives E0h, "acc" nothing. The
// result does not tell a byte address from a bit address: P0 (a port) and T2 (a bit) both give
// 80h.
std::optional<uint8_t> PredefinedAddress(const DialectRow& dialect, std::string_view name) {
  for (const KnownName& known : dialect.predefined) {
    if (known.name == name) return known.address;
  }
  return std::nullopt;
}

}  // namespace vortan
