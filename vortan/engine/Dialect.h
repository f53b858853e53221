#pragma once
// How source text is spelled for the assembler that is to read it: one row per dialect. The
// workbench's own Assembler form (the LOG file's, with CSEG and DB), as31, and sdas8051 (the
// assembler of sdcc). The printer takes its numbers from the row, the listings their
// directives, origin lines and definitions, and the symbolizer the names the assembler
// reserves.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vortan {

enum class Dialect : uint8_t { kDefault, kAs31, kSdas };

// "as31", "sdas" or "default"; nothing for any other word.
std::optional<Dialect> DialectByName(std::string_view name);

enum class NumberForm : uint8_t {
  kHSuffix,  // 0A5H, 1234H: a leading 0 before a letter digit
  kCPrefix,  // 0xA5, 0x1234
};

// A name the assembler defines itself, with its address.
struct KnownName {
  std::string_view name;
  uint8_t address;
};

struct DialectRow {
  Dialect dialect;
  std::string_view name;
  NumberForm numbers;
  // Lines in front of the first origin line (sdas: the absolute code area).
  std::string_view preamble;
  // The origin line: the directive and the start address as a number of the dialect; the
  // workbench's own form always writes five digits ("0" and four: CSEG AT 01234H).
  std::string_view originDirective;
  bool originFiveDigits;
  std::string_view bytesDirective;  // DB, .byte, .db
  std::string_view textDirective;   // DB, .byte, .ascii
  std::string_view wordsDirective;  // DW, .word, .dw: each word high byte first
  char quote;
  // A text line holds at most this many characters between its quotes.
  int textLimit;
  // A text line may go on with numbers (DB 'Hello',0DH,0AH,00H); sdas's .ascii takes the text alone.
  bool textWithBytes;
  // The low and the high byte of an address, around its name: LOW(L0123), L0123 & 0FFH, <L0123.
  std::string_view lowPrefix, lowSuffix, highPrefix, highSuffix;
  // The definition of a name the assembler does not know: "{name}" and "{value}" stand for
  // the name and its number; empty when the dialect takes names as they are (the workbench's
  // own form, whose assembler is told the type's names by the user).
  std::string_view definition;
  // Names checked before use: a name the assembler reads as something else, or one given
  // to two addresses, is written as its number. False: names as the symbol file has them.
  bool checkNames;
  // Words the assembler reads as registers, instructions, directives or operators
  // (compared without regard to case).
  std::span<const std::string_view> reserved;
  // Names the assembler defines itself: a definition of one of them again stops it.
  std::span<const KnownName> predefined;
  // A bit as byte.bit: true when the assembler works the bit out from the byte's name or
  // number (as31); false when it reads "NAME.n" as one name of its own, which the listing
  // defines, and takes no number before the dot (sdas).
  bool computesByteDotBit;
  // The sdas linker misplaces a relative branch whose target lies in another origin block
  // (or is a plain number) by two bytes, and takes the 2 KB page of AJMP and ACALL from the
  // instruction's own address: such instructions are written as their bytes.
  bool relativeOnlyWithinBlock;
  bool addr11PageOfInstruction;
};

const DialectRow& RowOfDialect(Dialect dialect);

// The number of the dialect for a byte and a 16-bit value: "0A5H", "0x1234".
std::string DialectByte(const DialectRow& dialect, uint8_t value);
std::string DialectWord(const DialectRow& dialect, uint16_t value);
// The origin line of a block that starts at `start`.
std::string DialectOrigin(const DialectRow& dialect, uint16_t start);
// The definition line of `name` with `value`, in the dialect's form.
std::string DialectDefinition(const DialectRow& dialect, std::string_view name, uint8_t value);

// Whether the assembler of `dialect` reads `name` as a name of the user's: an identifier
// that is none of its reserved words and no label the listings make up (L0123, D01FD).
bool NameIsSafe(const DialectRow& dialect, std::string_view name);
// The address the assembler gives `name` itself, if it does.
std::optional<uint8_t> PredefinedAddress(const DialectRow& dialect, std::string_view name);

}  // namespace vortan
