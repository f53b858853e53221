#pragma once
// The names an instruction's operands are printed with, and the numbers where there is none:
// SFRs and bits from the symbol tables of the selected MCU type, checked against the
// assembler of a dialect where it matters; labels of code and data addresses where a
// listing gives them. Built once for a screen's lines or a listing, then asked per operand.
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/core/HexText.h"
#include "vortan/core/SymbolTableTypes.h"
#include "vortan/engine/Dialect.h"

namespace vortan {

// A text of at most 15 characters in fixed cells, copied as one block and then advanced by
// its length: a name, a number, a byte.bit.
struct ShortText {
  std::array<char, 16> cells{};
  uint8_t length = 0;

  constexpr void Append(std::string_view text) {
    for (char ch : text) {
      if (length < cells.size()) cells[length++] = ch;
    }
  }
  std::string_view View() const { return {cells.data(), length}; }
  // Writes all 16 cells at `out` and returns the end of the text: `out` has room for 16.
  char* PutInto(char* out) const {
    std::memcpy(out, cells.data(), cells.size());
    return out + length;
  }
};

// Names of 16-bit addresses (labels): the labels a listing makes up from an address (L0123
// for code, D01FD for data), and names given to single addresses, of at most
// kMaxLabelLength characters. A listing has a few thousand, and asks for one for every
// branch it writes: made-up labels are a bit each, given names are kept in address order.
class AddressNames {
 public:
  static constexpr size_t kMaxLabelLength = 32;

  // The made-up label of a code address, of a data address.
  void SetCodeLabel(uint16_t address);
  void SetDataLabel(uint16_t address);
  // A name given to `address`; it replaces any name the address had.
  void Set(uint16_t address, std::string_view name);
  bool Has(uint16_t address) const { return code_[address] || data_[address] || given_[address]; }
  // Writes the name of `address` at `out` (room for kMaxLabelLength) and returns its end;
  // nothing when the address has none.
  char* Put(char* out, uint16_t address) const;
  std::string Find(uint16_t address) const;

 private:
  struct Name {
    uint16_t address;
    std::string text;
  };
  std::bitset<65536> code_, data_, given_;
  std::vector<Name> names_;  // by address
};

// How a bit without an SFB name is written: its bit address, or byte.bit with the byte's SFR
// name or number (P0.2, 2EH.6) as the traced listings write it.
enum class BitForm : uint8_t { kNumber, kByteDotBit };

class Symbolizer {
 public:
  // The SFR and SFB names of `names` (none with mask 0), in the spelling of `dialect`. A
  // dialect that checks names leaves out every name its assembler would read as something
  // else or that stands for two things; those addresses are written as numbers.
  // `ramNames`: names of internal RAM addresses (below 80h) a program's own files give, which
  // direct operands there are written with; checked as the SFR names are.
  Symbolizer(const SymbolNaming& names, const DialectRow& dialect, BitForm bits = BitForm::kNumber,
             const std::map<uint8_t, std::string>* ramNames = nullptr);
  // As the screen shows them: the workbench's own spelling, bits as numbers.
  explicit Symbolizer(const SymbolNaming& names);

  const DialectRow& Spelling() const { return *dialect_; }

  // The text of a direct address, of a bit address: a name or a number.
  const ShortText& Direct(uint8_t address) const { return direct_[address]; }
  const ShortText& Bit(uint8_t bit) const { return bit_[bit]; }
  // Whether that text is a name of the symbol tables (so a listing may need its definition).
  bool DirectIsName(uint8_t address) const { return directNamed_[address]; }
  bool BitIsName(uint8_t bit) const { return bitNamed_[bit]; }
  // The byte a bit without a name of its own is written with (P0 in P0.2), when it is one.
  bool BitUsesByteName(uint8_t bit) const { return bitByteNamed_[bit]; }

  // Labels of the code addresses that branches name, and the MOV DPTR,#data16 instructions
  // (by their address) whose value is to be named by its label; none by default.
  void NameCodeAddresses(const AddressNames* labels) { code_ = labels; }
  void NameConstants(const std::bitset<65536>* constants) { constants_ = constants; }

  // Writers for the printer; each returns the end of what it wrote, `out` having room for 40.
  char* PutByteNumber(char* out, uint8_t value) const { return bytes_[value].PutInto(out); }
  char* PutWordNumber(char* out, uint16_t value) const {
    if (dialect_->numbers == NumberForm::kCPrefix) {
      *out++ = '0';
      *out++ = 'x';
      return PutHexWord(out, value);
    }
    *out = '0';
    out += value >= 0xA000 ? 1 : 0;
    out = PutHexWord(out, value);
    *out++ = 'H';
    return out;
  }
  // A code address: its label, else its number.
  char* PutCodeAddress(char* out, uint16_t address) const {
    if (code_ != nullptr && code_->Has(address)) [[unlikely]] return code_->Put(out, address);
    return PutWordNumber(out, address);
  }
  // The #data16 of the instruction at `at`: the label of the address it loads, else the number.
  char* PutConstant(char* out, uint16_t at, uint16_t value) const {
    if (constants_ != nullptr && (*constants_)[at]) return PutCodeAddress(out, value);
    return PutWordNumber(out, value);
  }

 private:
  void TakeNames(const SymbolNaming& names);
  void TakeRamNames(const std::map<uint8_t, std::string>& ramNames);
  void CheckNames();
  void BuildBitTexts(BitForm bits);

  const DialectRow* dialect_;
  const std::array<ShortText, 256>& bytes_;  // the dialect's numbers
  std::array<ShortText, 256> direct_;
  std::array<ShortText, 256> bit_;
  std::array<bool, 256> directNamed_{};
  std::array<bool, 256> bitNamed_{};
  std::array<bool, 256> bitByteNamed_{};
  const AddressNames* code_ = nullptr;
  const std::bitset<65536>* constants_ = nullptr;
};

}  // namespace vortan
