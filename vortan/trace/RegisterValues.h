#pragma once
// What the tracer knows about the registers while it walks one path: enough to see where a
// computed jump (JMP @A+DPTR) goes in the forms compilers emit. A value is a constant, a
// constant plus an index the tracer cannot know (the address of a table being indexed), or a
// byte read with MOVC from a table.
#include <array>
#include <cstdint>
#include <span>

namespace vortan::trace {

struct Value {
  enum class Kind : uint8_t { kUnknown, kConst, kIndexLow, kIndexHigh, kTableByte };
  Kind kind = Kind::kUnknown;
  uint16_t number = 0;  // kConst: the byte; kIndexLow/High: the constant part; kTableByte: the table
  uint8_t offset = 0;   // kTableByte: which byte of an entry (0 low, 1 high for a table of words)
  bool operator==(const Value&) const = default;
};

struct RegisterValues {
  Value a;
  Value b;
  std::array<Value, 8> r;  // R0-R7 of bank 0, which is also direct address 0-7
  Value dpl, dph;
  uint8_t dptrSteps = 0;   // INC DPTR since DPL and DPH were set from an indexed table address
  // What this path pushed and has not popped, the last push at the end (a few are enough for
  // the PUSH low, PUSH high, RET that jumps to a computed address).
  std::array<Value, 4> stack;
  uint8_t depth = 0;

  // The state a called routine starts with: the registers of the caller, nothing pushed.
  RegisterValues ForCallee() const {
    RegisterValues callee = *this;
    callee.depth = 0;
    return callee;
  }

  // The effect of the instruction `bytes` (1 to 3 bytes) at `address`; `code` is the whole
  // image, for MOVC reads of constants.
  void Step(uint16_t address, std::span<const uint8_t> bytes, std::span<const uint8_t, 65536> code);
};

}  // namespace vortan::trace
