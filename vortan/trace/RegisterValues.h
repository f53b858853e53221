#pragma once
// What the tracer knows about the registers while it walks one path: enough to see where a
// computed jump (JMP @A+DPTR) goes in the forms compilers emit. A value is a constant, a
// constant plus an index the tracer cannot know (the address of a table being indexed), or a
// byte read with MOVC from a table. The effect of each instruction is read from its row:
// moves, the few arithmetic steps that index tables, and for everything else what the row
// says it writes becomes unknown.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "vortan/engine/DecodedInstruction.h"

namespace vortan::trace {

struct Value {
  // kScaled and kScaledHigh: the low and high byte of an index multiplied by `stride` (MUL AB).
  enum class Kind : uint8_t { kUnknown, kConst, kIndexLow, kIndexHigh, kTableByte, kScaled, kScaledHigh };
  Kind kind = Kind::kUnknown;
  uint16_t number = 0;  // kConst: the byte; kIndexLow/High: the constant part; kTableByte: the table
  uint8_t offset = 0;   // kTableByte: which byte of an entry (0 low, 1 high for a table of words)
  uint8_t stride = 0;   // bytes from one entry of the table to the next, when an instruction tells
  bool operator==(const Value&) const = default;
};

// A direct address of internal RAM (08h-7Fh) and what it holds.
struct MemoryValue {
  uint8_t address = 0;
  Value value;
  bool operator==(const MemoryValue&) const = default;
};

struct RegisterValues {
  Value a;
  Value b;
  std::array<Value, 8> r;  // R0-R7 of bank 0, which is also direct address 0-7
  Value dpl, dph;
  uint8_t dptrSteps = 0;   // INC DPTR since DPL and DPH were set from an indexed table address
  // The MOV DPTR,#data16 whose value DPTR still holds, for the listing to name that value.
  std::optional<uint16_t> dptrLoadedAt;
  // What this path pushed and has not popped, the last push at the end (a few are enough for
  // the PUSH low, PUSH high, RET that jumps to a computed address).
  std::array<Value, 4> stack;
  uint8_t depth = 0;
  // The last few variables of internal RAM written with a known value (a function pointer
  // kept in a variable between its read from a table and its call).
  std::array<MemoryValue, 4> memory;
  uint8_t nextMemory = 0;

  // The state a called routine starts with: the registers of the caller but A, nothing
  // pushed. A is left unknown so that a routine that indexes a table with its argument is
  // not taken for a jump to the one entry the first caller's value picks.
  RegisterValues ForCallee() const {
    RegisterValues callee = *this;
    callee.a = {};
    callee.depth = 0;
    return callee;
  }

  // Nothing known: the state after a call, of a table's targets.
  bool NothingKnown() const;

  // DPTR as one constant, when both halves are known.
  std::optional<uint16_t> ConstantDptr() const;

  // The effect of `instruction`; `code` is the whole image, for MOVC reads of constants.
  void Step(const DecodedInstruction& instruction, std::span<const uint8_t, 65536> code);
};

}  // namespace vortan::trace
