/*
 * Turns the disassembly's own spelling of numbers, operands, directives and name definitions into
 * the text that the chosen assembler reads. The functions keep no state; each works from the
 * dialect it is given. The Append functions do the work on the caller's string, and the functions
 * that return a string wrap them. DefineName writes its number through the same path, so
 * definitions and operands agree in form.
 */
#include "vortan/trace/AsmDialect.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "vortan/core/HexText.h"

namespace vortan::trace {

namespace {

// The table mixes byte and bit addresses, so one address can occur twice (IE and EX0 are both
// 0xA8); only the name identifies an entry.
struct KnownName {
  std::string_view name;
  uint8_t address;
};

// The SFR and bit names as31 defines itself (of the 8051 and 8052); defining one of them
// again stops its assembly.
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

// Register and operand words that no definition may take.
constexpr std::array<std::string_view, 14> kReservedWords = {"A", "C", "AB", "DPTR", "PC", "R0", "R1",
                                                            "R2", "R3", "R4", "R5", "R6", "R7", "B"};

// The empty test has to come before name[0]. The casts are needed because isalpha and isalnum are
// undefined for negative char values.
bool IsIdentifier(std::string_view name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

bool IsNumberStart(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

std::optional<Dialect> DialectByName(std::string_view name) {
  if (name == "as31") return Dialect::kAs31;
  if (name == "sdas") return Dialect::kSdas;
  if (name == "default") return Dialect::kDefault;
  return std::nullopt;
}

// Only sdas needs a change, and only for text that ends in H; anything else is appended as it is.
// "0A5H" becomes "0xA5", "1234H" becomes "0x1234", and "05H" keeps its zero as "0x05".
void AppendDialectNumber(std::string& out, Dialect dialect, std::string_view asmHex) {
  if (dialect != Dialect::kSdas || asmHex.empty() || asmHex.back() != 'H') {
    out += asmHex;
    return;
  }
  std::string_view digits = asmHex.substr(0, asmHex.size() - 1);
  // The "0" the H form puts before a leading letter digit is not needed after "0x".
  if (digits.size() > 1 && digits[0] == '0' && digits[1] >= 'A' && digits[1] <= 'F') digits.remove_prefix(1);
  out += "0x";
  out += digits;
}

std::string DialectNumber(Dialect dialect, std::string_view asmHex) {
  std::string text;
  AppendDialectNumber(text, dialect, asmHex);
  return text;
}

// Copies names and punctuation one character at a time and respells the numbers between them: for
// sdas "RCAP2H,0A5H" becomes "RCAP2H,0xA5".
void AppendDialectOperands(std::string& out, Dialect dialect, std::string_view operands) {
  if (dialect != Dialect::kSdas) {
    out += operands;
    return;
  }
  size_t at = 0;
  while (at < operands.size()) {
    // A digit after a letter, a digit or "_" belongs to a name (RCAP2H), not to a number.
    const bool inName = at > 0 && (std::isalnum(static_cast<unsigned char>(operands[at - 1])) || operands[at - 1] == '_');
    if (inName || !IsNumberStart(operands[at])) {
      out += operands[at++];
      continue;
    }
    // A number runs to the next comma; a name never starts with a digit.
    const size_t end = std::min(operands.find(',', at), operands.size());
    AppendDialectNumber(out, dialect, operands.substr(at, end - at));
    at = end;
  }
}

std::string DialectOperands(Dialect dialect, std::string_view operands) {
  std::string text;
  AppendDialectOperands(text, dialect, operands);
  return text;
}

std::string_view DialectPreamble(Dialect dialect) {
  return dialect == Dialect::kSdas ? "\t.area\tCODE\t(ABS)\n" : "";
}

std::string DialectOrigin(Dialect dialect, uint16_t start) {
  switch (dialect) {
    case Dialect::kAs31: return "\t.org\t" + AsmHex(HexWord(start));
    case Dialect::kSdas: return "\t.org\t0x" + HexWord(start);
    case Dialect::kDefault: break;
  }
  // The fixed 0 in front lets the number start with a digit even when the address starts with a
  // letter: F000 is written 0F000H.
  return "\tCSEG\tAT\t0" + HexWord(start) + "H";
}

std::string_view DialectBytesDirective(Dialect dialect) {
  switch (dialect) {
    case Dialect::kAs31: return ".byte";
    case Dialect::kSdas: return ".db";
    case Dialect::kDefault: break;
  }
  return "DB";
}

std::string_view DialectTextDirective(Dialect dialect) {
  return dialect == Dialect::kSdas ? ".ascii" : DialectBytesDirective(dialect);
}

char DialectQuote(Dialect dialect) { return dialect == Dialect::kDefault ? '\'' : '"'; }

// For as31 its own names are looked up before the reserved words, because B is in both lists: B at
// 0xF0 is usable there without a definition, while for sdas B is reserved and the number must be
// written.
NameDefinition DefineName(Dialect dialect, std::string_view name, uint8_t address) {
  if (dialect == Dialect::kDefault) return {};
  if (dialect == Dialect::kAs31) {
    const auto known = std::find_if(kAs31Names.begin(), kAs31Names.end(), [&](const KnownName& k) { return k.name == name; });
    if (known != kAs31Names.end()) return {known->address == address, ""};
  }
  const bool reserved = std::find(kReservedWords.begin(), kReservedWords.end(), name) != kReservedWords.end();
  if (reserved || !IsIdentifier(name)) return {false, ""};
  // The number takes the dialect's form: a name at address 0xE0 is set to 0E0H for as31 and to
  // 0xE0 for sdas.
  const std::string number = DialectNumber(dialect, AsmHex(HexByte(address)));
  if (dialect == Dialect::kAs31) return {true, "\t.equ\t" + std::string(name) + ", " + number};
  return {true, std::string(name) + " = " + number};
}

}  // namespace vortan::trace
