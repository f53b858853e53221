#pragma once
// What the tracer knows about the registers while it walks one path: enough to see where a
// computed jump (JMP @A+DPTR) goes in the forms compilers and people write. A value is a
// constant (and where it came from: an instruction's immediate, a byte read from a table),
// an index the tracer cannot know times a stride plus a constant (with the count of entries
// a compare allowed), the address of a table being indexed, or a byte read with MOVC from
// a table. The effect of each instruction is read from its row: moves, the arithmetic that
// indexes tables and that steps through records, the carry of a compare, and for everything
// else what the row says it writes becomes unknown.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "vortan/engine/DecodedInstruction.h"

namespace vortan::trace {

struct Value {
  // kIndexLow: stride * i + number for an index i the path does not know, below `count`
  //   entries when a compare said so (0: no bound known); the low byte of a table's address
  //   plus an index is one too.
  // kIndexHigh: the high byte of such an address (`number`), the carry of the index added.
  // kTableByte: byte `offset` of an entry of the table at `number`, entries `stride` apart.
  // kScaled and kScaledHigh: the low and high byte of an index multiplied by `stride` (MUL AB).
  enum class Kind : uint8_t { kUnknown, kConst, kIndexLow, kIndexHigh, kTableByte, kScaled, kScaledHigh };
  // Where a constant came from, for the patterns that look for code addresses in constants.
  enum class Source : uint8_t {
    kNone,
    kImmediate,  // the immediate of the instruction at `from`; `offset` 1 for the high byte of a #data16
    kTable,      // read with MOVC from `from` + `offset`
  };
  Kind kind = Kind::kUnknown;
  Source source = Source::kNone;
  uint8_t offset = 0;
  uint8_t stride = 0;
  uint8_t count = 0;
  uint16_t number = 0;
  uint16_t from = 0;
  bool operator==(const Value&) const = default;

  static Value Constant(int byte) { return {Kind::kConst, Source::kNone, 0, 0, 0, static_cast<uint16_t>(byte & 0xFF), 0}; }
  bool IsConstant() const { return kind == Kind::kConst; }
  bool IsConstant(uint8_t byte) const { return kind == Kind::kConst && number == byte; }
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
  // the PUSH low, PUSH high, RET that jumps to a computed address, and the return address
  // pushed below it).
  std::array<Value, 4> stack;
  uint8_t depth = 0;
  // The last few variables of internal RAM written with a known value (a function pointer
  // kept in a variable between its read from a table and its call).
  std::array<MemoryValue, 4> memory;
  uint8_t nextMemory = 0;
  // The carry: -1 unknown, else 0 or 1. `carryBelow`: a CJNE A,#n set the carry exactly
  // when A is below n (0: no such compare is in force).
  int8_t carry = -1;
  uint16_t carryBelow = 0;

  // The state a called routine starts with: the registers of the caller but A, nothing
  // pushed. A is left unknown so that a routine that indexes a table with its argument is
  // not taken for a jump to the one entry the first caller's value picks.
  RegisterValues ForCallee() const {
    RegisterValues callee = *this;
    callee.a = {};
    callee.depth = 0;
    callee.carry = -1;
    callee.carryBelow = 0;
    return callee;
  }

  // Nothing known: the state after a call, of a table's targets.
  bool NothingKnown() const;

  // DPTR as one constant, when both halves are known. Inline: the tracer asks at every
  // instruction it follows.
  std::optional<uint16_t> ConstantDptr() const {
    if (!dpl.IsConstant() || !dph.IsConstant()) return std::nullopt;
    return static_cast<uint16_t>((dph.number << 8) | dpl.number);
  }

  // The effect of `instruction`; `code` is the whole image, for MOVC reads of constants.
  void Step(const DecodedInstruction& instruction, std::span<const uint8_t, 65536> code);

  // What a conditional branch tells on one of its ways (`taken`): the carry of a compare
  // bounds A where the branch goes on only for an A below the compared number. Nothing
  // more: the paths of both ways of a compare meet at the next branch (CJNE A,#n,$+3; JC),
  // and the first to arrive is the one followed on.
  void Branch(const DecodedInstruction& instruction, bool taken);

  // What `operand` holds (a register, a direct address, an immediate, @Ri).
  Value Read(const Operand& operand, uint16_t at) const;
};

}  // namespace vortan::trace
