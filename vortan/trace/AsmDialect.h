#pragma once
// How the source text of a traced listing is spelled for the assembler that is to read it:
// the workbench's own Assembler form, as31, or sdas8051 (the assembler of sdcc).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vortan::trace {

enum class Dialect : uint8_t { kDefault, kAs31, kSdas };

// "as31", "sdas" or "default"; nothing for any other word.
std::optional<Dialect> DialectByName(std::string_view name);

// A number of the disassembly ("0A5H", "1234H") as the dialect writes it.
std::string DialectNumber(Dialect dialect, std::string_view asmHex);
// An operand text of the disassembly with every number in the dialect's form.
std::string DialectOperands(Dialect dialect, std::string_view operands);
// The same two appended to `out`, for the long listings.
void AppendDialectNumber(std::string& out, Dialect dialect, std::string_view asmHex);
void AppendDialectOperands(std::string& out, Dialect dialect, std::string_view operands);

// The lines in front of the first origin line (sdas: the absolute code area).
std::string_view DialectPreamble(Dialect dialect);
// The origin line of a range that starts at `start`.
std::string DialectOrigin(Dialect dialect, uint16_t start);
// The directive of a DB line and of a text line.
std::string_view DialectBytesDirective(Dialect dialect);
std::string_view DialectTextDirective(Dialect dialect);
// The quote around a text.
char DialectQuote(Dialect dialect);

// The definition of an SFR or bit name the listing uses, or nothing when the assembler knows
// the name with this address already. `usable` is false when the assembler knows it with
// another address, so that the listing must write the number instead.
struct NameDefinition {
  bool usable = true;
  std::string line;  // empty when no definition is needed
};
NameDefinition DefineName(Dialect dialect, std::string_view name, uint8_t address);

}  // namespace vortan::trace
