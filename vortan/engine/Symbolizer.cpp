#include "vortan/engine/Symbolizer.h"

#include <algorithm>
#include <cctype>

#include "vortan/core/HexText.h"
#include "vortan/engine/OperandLayout.h"

namespace vortan {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Every byte as a number of one form: "0A5H" or "0xA5".
constexpr std::array<ShortText, 256> ByteTexts(NumberForm form) {
  std::array<ShortText, 256> all{};
  for (int value = 0; value < 256; ++value) {
    ShortText& text = all[value];
    if (form == NumberForm::kCPrefix) text.Append("0x");
    if (form == NumberForm::kHSuffix && value >= 0xA0) text.Append("0");
    const char digits[2] = {kDigits[value >> 4], kDigits[value & 0x0F]};
    text.Append({digits, 2});
    if (form == NumberForm::kHSuffix) text.Append("H");
  }
  return all;
}
constexpr std::array<ShortText, 256> kHSuffixBytes = ByteTexts(NumberForm::kHSuffix);
constexpr std::array<ShortText, 256> kCPrefixBytes = ByteTexts(NumberForm::kCPrefix);

const std::array<ShortText, 256>& BytesOf(const DialectRow& dialect) {
  return dialect.numbers == NumberForm::kCPrefix ? kCPrefixBytes : kHSuffixBytes;
}

// A name as the listings show it: cut to the length a symbol record holds.
ShortText NameText(std::string_view name) {
  ShortText text;
  text.Append(name.substr(0, kSymbolNameLength));
  return text;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper;
}

}  // namespace

void AddressNames::SetCodeLabel(uint16_t address) {
  code_.set(address);
  data_.reset(address);
}

void AddressNames::SetDataLabel(uint16_t address) {
  data_.set(address);
  code_.reset(address);
}

void AddressNames::Set(uint16_t address, std::string_view name) {
  code_.reset(address);
  data_.reset(address);
  given_.set(address);
  const auto at = std::lower_bound(names_.begin(), names_.end(), address,
                                   [](const Name& a, uint16_t b) { return a.address < b; });
  Name entry{address, std::string(name.substr(0, kMaxLabelLength))};
  if (at != names_.end() && at->address == address) {
    *at = std::move(entry);
  } else {
    names_.insert(at, std::move(entry));
  }
}

char* AddressNames::Put(char* out, uint16_t address) const {
  if (code_[address] || data_[address]) {
    *out++ = code_[address] ? 'L' : 'D';
    return PutHexWord(out, address);
  }
  if (!given_[address]) return out;
  const auto at = std::lower_bound(names_.begin(), names_.end(), address,
                                   [](const Name& a, uint16_t b) { return a.address < b; });
  std::memcpy(out, at->text.data(), at->text.size());
  return out + at->text.size();
}

std::string AddressNames::Find(uint16_t address) const {
  char text[kMaxLabelLength];
  return std::string(text, Put(text, address));
}

Symbolizer::Symbolizer(const SymbolNaming& names) : Symbolizer(names, RowOfDialect(Dialect::kDefault)) {}

Symbolizer::Symbolizer(const SymbolNaming& names, const DialectRow& dialect, BitForm bits,
                       const std::map<uint8_t, std::string>* ramNames)
    : dialect_(&dialect), bytes_(BytesOf(dialect)), direct_(bytes_), bit_(bytes_) {
  TakeNames(names);
  if (ramNames != nullptr) TakeRamNames(*ramNames);
  if (dialect.checkNames) CheckNames();
  BuildBitTexts(bits);
}

// The first record of a table in file order whose mask fits names an address; a record with
// an empty name (a malformed symbol line) names nothing, since an empty operand could not be
// read back. Walked from the last record, so that the first one is written last.
void Symbolizer::TakeNames(const SymbolNaming& names) {
  if (names.mask == 0) return;
  const auto take = [&](const SymbolTableType& table, std::array<ShortText, 256>& texts, std::array<bool, 256>& named) {
    for (auto record = table.rbegin(); record != table.rend(); ++record) {
      if ((record->mcuMask & names.mask) == 0) continue;
      named[record->address] = !record->name.empty();
      texts[record->address] = named[record->address] ? NameText(record->name) : bytes_[record->address];
    }
  };
  take(names.Sfrs(), direct_, directNamed_);
  take(names.Sfbs(), bit_, bitNamed_);
}

// Names of variables are longer than an SFR's: they keep what a text cell holds.
void Symbolizer::TakeRamNames(const std::map<uint8_t, std::string>& ramNames) {
  for (const auto& [address, name] : ramNames) {
    if (address >= 0x80 || name.empty()) continue;
    ShortText text;
    text.Append(std::string_view(name).substr(0, text.cells.size() - 1));
    direct_[address] = text;
    directNamed_[address] = true;
  }
}

// A name the dialect's assembler would read as something else, one it defines itself with
// another address, and one that stands for two addresses (an SFR and a bit of one name, two
// names alike in their first 8 characters) give way to numbers.
void Symbolizer::CheckNames() {
  struct Use {
    std::string name;  // upper case: the assemblers do not all tell case apart
    bool bit;
    uint8_t address;
  };
  std::vector<Use> uses;
  for (const bool bit : {false, true}) {
    const std::array<bool, 256>& named = bit ? bitNamed_ : directNamed_;
    const std::array<ShortText, 256>& texts = bit ? bit_ : direct_;
    for (int address = 0; address < 256; ++address) {
      if (named[address]) uses.push_back({Upper(texts[address].View()), bit, static_cast<uint8_t>(address)});
    }
  }
  const auto number = [&](const Use& use) {
    (use.bit ? bitNamed_ : directNamed_)[use.address] = false;
    (use.bit ? bit_ : direct_)[use.address] = bytes_[use.address];
  };
  // Every address of a name given to more than one: the assembler can know it by one only.
  std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.name < b.name; });
  for (size_t first = 0; first < uses.size();) {
    size_t last = first + 1;
    while (last < uses.size() && uses[last].name == uses[first].name) ++last;
    if (last - first > 1) std::for_each(uses.begin() + first, uses.begin() + last, number);
    first = last;
  }
  // A name the assembler reads as something else, or defines itself with another address.
  for (const Use& use : uses) {
    const ShortText& text = (use.bit ? bit_ : direct_)[use.address];
    if (!(use.bit ? bitNamed_ : directNamed_)[use.address]) continue;
    const std::optional<uint8_t> known = PredefinedAddress(*dialect_, text.View());
    if (!NameIsSafe(*dialect_, text.View()) || (known && *known != use.address)) number(use);
  }
}

void Symbolizer::BuildBitTexts(BitForm bits) {
  if (bits != BitForm::kByteDotBit) return;
  for (int bit = 0; bit < 256; ++bit) {
    if (bitNamed_[bit]) continue;
    const uint8_t byte = ByteOfBit(static_cast<uint8_t>(bit));
    if (!directNamed_[byte] && !dialect_->computesByteDotBit) continue;
    ShortText text = direct_[byte];
    const char dotBit[2] = {'.', static_cast<char>('0' + (bit & 7))};
    text.Append({dotBit, 2});
    bit_[bit] = text;
    bitByteNamed_[bit] = directNamed_[byte];
  }
}

}  // namespace vortan
