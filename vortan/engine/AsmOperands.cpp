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

std::optional<ClassifiedOperand> Number(std::string_view text, uint16_t low, uint16_t high, OperandClass result) {
  const std::optional<uint16_t> value = ParseAsmNumber(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return ClassifiedOperand{result, *value};
}

// `text` after the prefix character, or nothing when it does not start with it.
std::optional<std::string_view> After(std::string_view text, char prefix) {
  if (text.empty() || text[0] != prefix) return std::nullopt;
  return text.substr(1);
}

// The operand as `candidate` classifies it, or nothing when it is no such operand.
std::optional<ClassifiedOperand> MatchCandidate(Candidate candidate, std::string_view text, uint16_t mcuMask) {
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
    case Candidate::kSfrName: return Name(text, SfrTable, mcuMask, kSfrName);
    case Candidate::kSfbName: return Name(text, SfbTable, mcuMask, kSfbName);
    case Candidate::kByte: return Number(text, 0, 0xFF, kByte);
    case Candidate::kWord: return Number(text, 0x100, 0xFFFF, kWord);
    case Candidate::kTarget: {
      auto target = Number(text, 0, 0xFFFF, kByte);
      if (target && target->value > 0xFF) target->operandClass = kWord;
      return target;
    }
    case Candidate::kImmByte: {
      const auto rest = After(text, '#');
      return rest ? Number(*rest, 0, 0xFF, kImmByte) : std::nullopt;
    }
    case Candidate::kImmWord: {
      const auto rest = After(text, '#');
      return rest ? Number(*rest, 0, 0xFFFF, kImmWord) : std::nullopt;
    }
    case Candidate::kNotByte: {
      const auto rest = After(text, '/');
      return rest ? Number(*rest, 0, 0xFF, kNotBit) : std::nullopt;
    }
    case Candidate::kNotSfbName: {
      const auto rest = After(text, '/');
      return rest ? Name(*rest, SfbTable, mcuMask, kNotBit) : std::nullopt;
    }
  }
  return std::nullopt;
}

// The first of `candidates`, in order, that `text` belongs to.
std::optional<ClassifiedOperand> FirstFit(std::string_view text, uint16_t mcuMask,
                                          std::initializer_list<Candidate> candidates) {
  for (Candidate candidate : candidates) {
    if (auto fit = MatchCandidate(candidate, text, mcuMask)) return fit;
  }
  return std::nullopt;
}

using enum Candidate;

std::optional<ClassifiedOperand> SecondOfTwo(OperandClass first, std::string_view text, uint16_t mcuMask) {
  switch (first) {
    case OperandClass::kA:
      return FirstFit(text, mcuMask, {kRn, kAtRi, kSfrName, kByte, kImmByte, kAtDptr, kAtADptr, kAtAPc});
    case OperandClass::kC: return FirstFit(text, mcuMask, {kByte, kNotByte, kSfbName, kNotSfbName});
    case OperandClass::kRn: return FirstFit(text, mcuMask, {kSfrName, kA, kByte, kWord, kImmByte});
    case OperandClass::kAtRi: return FirstFit(text, mcuMask, {kA, kByte, kSfrName, kImmByte});
    case OperandClass::kByte:
      return FirstFit(text, mcuMask, {kA, kC, kRn, kAtRi, kByte, kWord, kImmByte, kSfrName});
    case OperandClass::kSfrName:
      return FirstFit(text, mcuMask, {kA, kRn, kAtRi, kByte, kWord, kImmByte, kSfrName});
    case OperandClass::kSfbName: return FirstFit(text, mcuMask, {kC, kTarget});
    case OperandClass::kAtDptr: return FirstFit(text, mcuMask, {kA});
    case OperandClass::kDptr: return FirstFit(text, mcuMask, {kImmWord});
    default: return std::nullopt;
  }
}

std::optional<ClassifiedOperand> SecondOfThree(OperandClass first, std::string_view text, uint16_t mcuMask) {
  switch (first) {
    case OperandClass::kA: return FirstFit(text, mcuMask, {kSfrName, kByte, kImmByte});
    case OperandClass::kRn:
    case OperandClass::kAtRi: return FirstFit(text, mcuMask, {kImmByte});
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<uint16_t> ParseAsmNumber(std::string_view text) {
  if (text.empty() || !IsDecimalDigit(text[0])) return std::nullopt;
  int base = 10;
  if (text.back() == 'H') {
    base = 16;
    text.remove_suffix(1);
  }
  uint32_t value = 0;
  for (char ch : text) {
    const int digit = base == 16 ? UpperHexValue(ch) : (IsDecimalDigit(ch) ? ch - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<uint32_t>(digit);
    if (value > 0xFFFF) return std::nullopt;  // stop before a long number could wrap around
  }
  return static_cast<uint16_t>(value);
}

bool SortIntoForm(std::span<const std::string_view> operands, uint16_t mcuMask,
                  std::span<ClassifiedOperand, kMaxOperands> form) {
  std::optional<ClassifiedOperand> x, y, z;
  switch (operands.size()) {
    case 0:
      return true;
    case 1:
      x = FirstFit(operands[0], mcuMask, {kA, kC, kAB, kDptr, kAtADptr, kRn, kAtRi, kSfrName, kSfbName, kByte, kWord});
      break;
    case 2:
      x = FirstFit(operands[0], mcuMask, {kA, kC, kRn, kAtRi, kByte, kSfrName, kSfbName, kAtDptr, kDptr});
      if (x) y = SecondOfTwo(x->operandClass, operands[1], mcuMask);
      if (!y) return false;
      break;
    case 3:
      x = FirstFit(operands[0], mcuMask, {kA, kRn, kAtRi});
      if (x) y = SecondOfThree(x->operandClass, operands[1], mcuMask);
      if (y) z = FirstFit(operands[2], mcuMask, {kTarget});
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
