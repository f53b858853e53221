#include "vortan/engine/AsmOperands.h"

#include <initializer_list>

#include "vortan/symbols/SymbolTables.h"

namespace vortan {

namespace {

bool IsDecimalDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Upper case only: the caller has upper-cased the line.
int UpperHexValue(char ch) {
  if (IsDecimalDigit(ch)) return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// What an operand is read against: the names of the selected MCU type and the address of
// the instruction ("$").
struct OperandContext {
  const SymbolNaming& names;
  uint16_t here;
};

// The classes an operand is matched against, as the lists below name them in their order;
// kTarget is a byte or a word read as a code address.
enum class Candidate : uint8_t {
  kA, kC, kAB, kDptr, kAtDptr, kAtADptr, kAtAPc, kRn, kAtRi, kSfrName, kSfbName,
  kByte, kWord, kImmByte, kImmWord, kNotByte, kNotSfbName, kTarget,
};

std::optional<ClassifiedOperand> Fixed(std::string_view text, std::string_view word, OperandClass result) {
  if (text != word) return std::nullopt;
  return ClassifiedOperand{result, 0};
}

std::optional<ClassifiedOperand> Register(std::string_view text, std::string_view prefix, char last,
                                          OperandClass result) {
  if (text.size() != prefix.size() + 1 || !text.starts_with(prefix)) return std::nullopt;
  const char digit = text.back();
  if (digit < '0' || digit > last) return std::nullopt;
  return ClassifiedOperand{result, static_cast<uint16_t>(digit - '0')};
}

// An empty text is no name, even where a malformed symbol line left a record without one.
std::optional<ClassifiedOperand> Name(std::string_view text, const SymbolTableType& table, uint16_t mcuMask,
                                      OperandClass result) {
  if (text.empty()) return std::nullopt;
  const SymbolRecord* symbol = FindSymbolByName(table, text, mcuMask);
  if (symbol == nullptr) return std::nullopt;
  return ClassifiedOperand{result, symbol->address};
}

// A bit: an SFB name first (a record named ACC.7 counts as it is), else byte.bit.
std::optional<ClassifiedOperand> Bit(std::string_view text, const OperandContext& context, OperandClass result) {
  if (auto named = Name(text, context.names.Sfbs(), context.names.mask, result)) return named;
  const std::optional<uint8_t> bit = ParseByteDotBit(text, context.names, context.here);
  if (!bit) return std::nullopt;
  return ClassifiedOperand{result, *bit};
}

std::optional<ClassifiedOperand> Number(std::string_view text, const OperandContext& context, uint16_t low,
                                        uint16_t high, OperandClass result) {
  const std::optional<uint16_t> value = ParseAsmNumber(text, context.here);
  if (!value || *value < low || *value > high) return std::nullopt;
  return ClassifiedOperand{result, *value};
}

// An immediate value: a number up to `high`, or a minus sign and a number up to half the
// range, stored as its two's complement (#-1 is FFh as a byte, FFFFh after DPTR).
std::optional<ClassifiedOperand> Immediate(std::string_view text, const OperandContext& context, uint16_t high,
                                           OperandClass result) {
  if (text.empty() || text[0] != '-') return Number(text, context, 0, high, result);
  const uint32_t half = (static_cast<uint32_t>(high) + 1) / 2;
  const auto magnitude = Number(text.substr(1), context, 0, static_cast<uint16_t>(half), result);
  if (!magnitude) return std::nullopt;
  const uint32_t range = static_cast<uint32_t>(high) + 1;
  return ClassifiedOperand{result, static_cast<uint16_t>((range - magnitude->value) % range)};
}

// `text` after the prefix character, or nothing when it does not start with it.
std::optional<std::string_view> After(std::string_view text, char prefix) {
  if (text.empty() || text[0] != prefix) return std::nullopt;
  return text.substr(1);
}

// The operand as `candidate` classifies it, or nothing when it is no such operand.
std::optional<ClassifiedOperand> MatchCandidate(Candidate candidate, std::string_view text,
                                                const OperandContext& context) {
  using enum OperandClass;
  switch (candidate) {
    case Candidate::kA: return Fixed(text, "A", kA);
    case Candidate::kC: return Fixed(text, "C", kC);
    case Candidate::kAB: return Fixed(text, "AB", kAB);
    case Candidate::kDptr: return Fixed(text, "DPTR", kDptr);
    case Candidate::kAtDptr: return Fixed(text, "@DPTR", kAtDptr);
    case Candidate::kAtADptr: return Fixed(text, "@A+DPTR", kAtADptr);
    case Candidate::kAtAPc: return Fixed(text, "@A+PC", kAtAPc);
    case Candidate::kRn: return Register(text, "R", '7', kRn);
    case Candidate::kAtRi: return Register(text, "@R", '1', kAtRi);
    case Candidate::kSfrName: return Name(text, context.names.Sfrs(), context.names.mask, kSfrName);
    case Candidate::kSfbName: return Bit(text, context, kSfbName);
    case Candidate::kByte: return Number(text, context, 0, 0xFF, kByte);
    case Candidate::kWord: return Number(text, context, 0x100, 0xFFFF, kWord);
    case Candidate::kTarget: {
      auto target = Number(text, context, 0, 0xFFFF, kByte);
      if (target && target->value > 0xFF) target->operandClass = kWord;
      return target;
    }
    case Candidate::kImmByte: {
      const auto rest = After(text, '#');
      return rest ? Immediate(*rest, context, 0xFF, kImmByte) : std::nullopt;
    }
    case Candidate::kImmWord: {
      const auto rest = After(text, '#');
      return rest ? Immediate(*rest, context, 0xFFFF, kImmWord) : std::nullopt;
    }
    case Candidate::kNotByte: {
      const auto rest = After(text, '/');
      return rest ? Number(*rest, context, 0, 0xFF, kNotBit) : std::nullopt;
    }
    case Candidate::kNotSfbName: {
      const auto rest = After(text, '/');
      return rest ? Bit(*rest, context, kNotBit) : std::nullopt;
    }
  }
  return std::nullopt;
}

// The first of `candidates`, in order, that `text` belongs to.
std::optional<ClassifiedOperand> FirstFit(std::string_view text, const OperandContext& context,
                                          std::initializer_list<Candidate> candidates) {
  for (Candidate candidate : candidates) {
    if (auto fit = MatchCandidate(candidate, text, context)) return fit;
  }
  return std::nullopt;
}

using enum Candidate;

std::optional<ClassifiedOperand> SecondOfTwo(OperandClass first, std::string_view text, const OperandContext& context) {
  switch (first) {
    case OperandClass::kA:
      return FirstFit(text, context, {kRn, kAtRi, kSfrName, kByte, kImmByte, kAtDptr, kAtADptr, kAtAPc});
    case OperandClass::kC: return FirstFit(text, context, {kByte, kNotByte, kSfbName, kNotSfbName});
    case OperandClass::kRn: return FirstFit(text, context, {kSfrName, kA, kByte, kWord, kImmByte});
    case OperandClass::kAtRi: return FirstFit(text, context, {kA, kByte, kSfrName, kImmByte});
    case OperandClass::kByte:
      return FirstFit(text, context, {kA, kC, kRn, kAtRi, kByte, kWord, kImmByte, kSfrName});
    case OperandClass::kSfrName:
      return FirstFit(text, context, {kA, kRn, kAtRi, kByte, kWord, kImmByte, kSfrName});
    case OperandClass::kSfbName: return FirstFit(text, context, {kC, kTarget});
    case OperandClass::kAtDptr: return FirstFit(text, context, {kA});
    case OperandClass::kDptr: return FirstFit(text, context, {kImmWord});
    default: return std::nullopt;
  }
}

std::optional<ClassifiedOperand> SecondOfThree(OperandClass first, std::string_view text, const OperandContext& context) {
  switch (first) {
    case OperandClass::kA: return FirstFit(text, context, {kSfrName, kByte, kImmByte});
    case OperandClass::kRn:
    case OperandClass::kAtRi: return FirstFit(text, context, {kImmByte});
    default: return std::nullopt;
  }
}


// Digits in `base` up to a value of FFFFh.
std::optional<uint16_t> DigitsValue(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char ch : digits) {
    const int digit = UpperHexValue(ch);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    if (value > 0xFFFF) return std::nullopt;  // stop before a long number could wrap around
  }
  return static_cast<uint16_t>(value);
}

// A number without "$": decimal, hex with H, binary with B, or a character constant. A hex
// number ends in H, so 0BH is hex and 0B and 101B are binary; before binary numbers a text
// ending in B was never a number.
std::optional<uint16_t> PlainNumber(std::string_view text) {
  if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') return static_cast<uint8_t>(text[1]);
  if (text.empty() || !IsDecimalDigit(text[0])) return std::nullopt;
  const char suffix = text.back();
  if (suffix == 'H') return DigitsValue(text.substr(0, text.size() - 1), 16);
  if (suffix == 'B') return DigitsValue(text.substr(0, text.size() - 1), 2);
  return DigitsValue(text, 10);
}

}  // namespace

std::optional<uint16_t> ParseAsmNumber(std::string_view text, uint16_t here) {
  if (text.empty() || text[0] != '$') return PlainNumber(text);
  if (text.size() == 1) return here;
  const std::optional<uint16_t> distance = PlainNumber(text.substr(2));
  if (!distance) return std::nullopt;
  int32_t value = here;
  if (text[1] == '+') {
    value += *distance;
  } else if (text[1] == '-') {
    value -= *distance;
  } else {
    return std::nullopt;
  }
  if (value < 0 || value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

std::optional<uint8_t> ParseByteDotBit(std::string_view text, const SymbolNaming& names, uint16_t here) {
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot + 2 != text.size()) return std::nullopt;
  const char bit = text.back();
  if (bit < '0' || bit > '7') return std::nullopt;
  const std::string_view byteText = text.substr(0, dot);
  std::optional<uint16_t> byte;
  if (!byteText.empty()) {
    const SymbolRecord* sfr = FindSymbolByName(names.Sfrs(), byteText, names.mask);
    byte = sfr != nullptr ? std::optional<uint16_t>(sfr->address) : ParseAsmNumber(byteText, here);
  }
  if (!byte) return std::nullopt;
  const int n = bit - '0';
  // The bit-addressable bytes: RAM 20h-2Fh (bits 00h-7Fh) and the SFRs at multiples of 8.
  if (*byte >= 0x20 && *byte <= 0x2F) return static_cast<uint8_t>((*byte - 0x20) * 8 + n);
  if (*byte >= 0x80 && *byte <= 0xFF && *byte % 8 == 0) return static_cast<uint8_t>(*byte + n);
  return std::nullopt;
}

bool SortIntoForm(std::span<const std::string_view> operands, const SymbolNaming& names, uint16_t here,
                  std::span<ClassifiedOperand, kMaxOperands> form) {
  const OperandContext context{names, here};
  std::optional<ClassifiedOperand> x, y, z;
  switch (operands.size()) {
    case 0:
      return true;
    case 1:
      x = FirstFit(operands[0], context, {kA, kC, kAB, kDptr, kAtADptr, kRn, kAtRi, kSfrName, kSfbName, kByte, kWord});
      break;
    case 2:
      x = FirstFit(operands[0], context, {kA, kC, kRn, kAtRi, kByte, kSfrName, kSfbName, kAtDptr, kDptr});
      if (x) y = SecondOfTwo(x->operandClass, operands[1], context);
      if (!y) return false;
      break;
    case 3:
      x = FirstFit(operands[0], context, {kA, kRn, kAtRi});
      if (x) y = SecondOfThree(x->operandClass, operands[1], context);
      if (y) z = FirstFit(operands[2], context, {kTarget});
      if (!z) return false;
      break;
    default:
      return false;
  }
  if (!x) return false;
  form[0] = *x;
  if (y) form[1] = *y;
  if (z) form[2] = *z;
  return true;
}

}  // namespace vortan
