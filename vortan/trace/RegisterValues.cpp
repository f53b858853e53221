#include "vortan/trace/RegisterValues.h"

#include <algorithm>

#include "vortan/engine/InstructionTable.h"

namespace vortan::trace {

namespace {

constexpr uint8_t kDpl = 0x82, kDph = 0x83, kAcc = 0xE0, kB = 0xF0;

Value Const(int byte) { return {Value::Kind::kConst, static_cast<uint16_t>(byte & 0xFF), 0}; }

constexpr uint8_t kFirstVariable = 0x08, kLastVariable = 0x7F;

// Where a direct address is one the tracer follows: R0-R7 (bank 0), DPL, DPH, B, ACC, and the
// variables of internal RAM it has seen written.
Value* DirectSlot(RegisterValues& values, uint8_t direct) {
  if (direct < 8) return &values.r[direct];
  if (direct == kDpl) return &values.dpl;
  if (direct == kDph) return &values.dph;
  if (direct == kB) return &values.b;
  if (direct == kAcc) return &values.a;
  for (MemoryValue& slot : values.memory) {
    if (slot.address == direct && direct >= kFirstVariable && direct <= kLastVariable) return &slot.value;
  }
  return nullptr;
}

void SetDirect(RegisterValues& values, uint8_t direct, Value value) {
  if (Value* slot = DirectSlot(values, direct)) {
    *slot = value;
  } else if (direct >= kFirstVariable && direct <= kLastVariable && value.kind != Value::Kind::kUnknown) {
    values.memory[values.nextMemory] = {direct, value};
    values.nextMemory = static_cast<uint8_t>((values.nextMemory + 1) % values.memory.size());
  }
  if (direct == kDpl || direct == kDph) values.dptrSteps = 0;
}

Value GetDirect(RegisterValues& values, uint8_t direct) {
  const Value* slot = DirectSlot(values, direct);
  return slot != nullptr ? *slot : Value{};
}

bool IsConst(const Value& value) { return value.kind == Value::Kind::kConst; }

// An operand kind whose first operand A is written (CJNE only compares).
bool WritesA(OperandKind kind) {
  switch (kind) {
    case OperandKind::kA: case OperandKind::kA_AtRi: case OperandKind::kA_Rn: case OperandKind::kA_AtAPc:
    case OperandKind::kA_AtADptr: case OperandKind::kA_AtDptr: case OperandKind::kA_Imm: case OperandKind::kA_Direct:
    case OperandKind::kAB:
      return true;
    default:
      return false;
  }
}

// Operand kinds whose first operand is a direct address that is written.
bool WritesDirect(OperandKind kind) {
  switch (kind) {
    case OperandKind::kDirect: case OperandKind::kDirect_A: case OperandKind::kDirect_AtRi:
    case OperandKind::kDirect_Rn: case OperandKind::kDirect_Imm: case OperandKind::kDirect_Rel:
      return true;
    default:
      return false;
  }
}

bool WritesRn(OperandKind kind) {
  switch (kind) {
    case OperandKind::kRn: case OperandKind::kRn_A: case OperandKind::kRn_Imm: case OperandKind::kRn_Direct:
    case OperandKind::kRn_Rel:
      return true;
    default:
      return false;
  }
}

}  // namespace

void RegisterValues::Step(uint16_t address, std::span<const uint8_t> bytes, std::span<const uint8_t, 65536> code) {
  const uint8_t op = bytes[0];
  const uint8_t b1 = bytes.size() > 1 ? bytes[1] : 0;
  const uint8_t b2 = bytes.size() > 2 ? bytes[2] : 0;
  const int n = op & 7;
  const auto readCode = [&](uint32_t at) { return Const(code[at & 0xFFFF]); };

  switch (op) {
    case 0x74: a = Const(b1); return;                       // MOV A,#data
    case 0xE4: a = Const(0); return;                        // CLR A
    case 0xE5: a = GetDirect(*this, b1); return;            // MOV A,direct
    case 0xF5: SetDirect(*this, b1, a); return;             // MOV direct,A
    case 0x75: SetDirect(*this, b1, Const(b2)); return;     // MOV direct,#data
    case 0x85: SetDirect(*this, b2, GetDirect(*this, b1)); return;  // MOV dest,src (dest in B2)
    case 0x90:                                              // MOV DPTR,#data16
      dph = Const(b1);
      dpl = Const(b2);
      dptrSteps = 0;
      return;
    case 0xA3:                                              // INC DPTR
      if (IsConst(dpl) && IsConst(dph)) {
        const int next = ((dph.number << 8) | dpl.number) + 1;
        dpl = Const(next);
        dph = Const(next >> 8);
      } else {
        ++dptrSteps;
      }
      return;
    case 0x24:                                              // ADD A,#data: a table's low byte plus an index
      a = IsConst(a) ? Const(a.number + b1)
                     : Value{Value::Kind::kIndexLow, b1, 0, a.kind == Value::Kind::kScaled ? a.stride : uint8_t{0}};
      return;
    case 0x34:                                              // ADDC A,#data: a table's high byte plus the index's
      a = IsConst(a) ? Value{Value::Kind::kIndexHigh, static_cast<uint16_t>((a.number + b1) & 0xFF), 0, 0}
                     : Value{Value::Kind::kIndexHigh, b1, 0, a.kind == Value::Kind::kScaledHigh ? a.stride : uint8_t{0}};
      return;
    case 0x35: {                                            // ADDC A,direct: the same with the index's high byte there
      const Value other = GetDirect(*this, b1);
      a = IsConst(a) ? Value{Value::Kind::kIndexHigh, a.number, 0,
                             other.kind == Value::Kind::kScaledHigh ? other.stride : uint8_t{0}}
                     : Value{};
      return;
    }
    case 0xA4:                                              // MUL AB: an index times the size of an entry
      // Taken as an index even where A holds a constant on this path: a loop's first round.
      if (IsConst(b)) {
        const auto stride = static_cast<uint8_t>(b.number);
        a = {Value::Kind::kScaled, 0, 0, stride};
        b = {Value::Kind::kScaledHigh, 0, 0, stride};
      } else {
        a = b = {};
      }
      return;
    case 0x93:                                              // MOVC A,@A+DPTR
      if (IsConst(dpl) && IsConst(dph)) {
        const uint16_t table = static_cast<uint16_t>((dph.number << 8) | dpl.number);
        a = IsConst(a) ? readCode(table + a.number) : Value{Value::Kind::kTableByte, table, 0};
      } else if (dpl.kind == Value::Kind::kIndexLow && dph.kind == Value::Kind::kIndexHigh && IsConst(a) &&
                 a.number == 0) {
        a = {Value::Kind::kTableByte, static_cast<uint16_t>((dph.number << 8) | dpl.number), dptrSteps,
             dpl.stride != 0 ? dpl.stride : dph.stride};
      } else {
        a = {};
      }
      return;
    case 0x83:                                              // MOVC A,@A+PC: the table follows the instruction
      if (IsConst(a)) {
        a = readCode(address + 1u + a.number);
      } else if (a.kind == Value::Kind::kIndexLow) {
        a = {Value::Kind::kTableByte, static_cast<uint16_t>(address + 1u + a.number), 0};
      } else {
        a = {};
      }
      return;
    case 0xC0:                                              // PUSH direct
      if (depth == stack.size()) {
        std::copy(stack.begin() + 1, stack.end(), stack.begin());
        --depth;
      }
      stack[depth++] = GetDirect(*this, b1);
      return;
    case 0xD0:                                              // POP direct
      SetDirect(*this, b1, depth > 0 ? stack[--depth] : Value{});
      return;
    case 0xC5: {                                            // XCH A,direct
      const Value other = GetDirect(*this, b1);
      SetDirect(*this, b1, a);
      a = other;
      return;
    }
    default:
      break;
  }
  if ((op & 0xF8) == 0xE8) {                                // MOV A,Rn
    a = r[n];
    return;
  }
  if ((op & 0xF8) == 0xF8) {                                // MOV Rn,A
    r[n] = a;
    return;
  }
  if ((op & 0xF8) == 0x78) {                                // MOV Rn,#data
    r[n] = Const(b1);
    return;
  }
  if ((op & 0xF8) == 0x88) {                                // MOV direct,Rn
    SetDirect(*this, b1, r[n]);
    return;
  }
  if ((op & 0xF8) == 0xA8) {                                // MOV Rn,direct
    r[n] = GetDirect(*this, b1);
    return;
  }
  if ((op & 0xF8) == 0xC8) {                                // XCH A,Rn
    std::swap(a, r[n]);
    return;
  }
  const uint16_t entry = InstructionTable[op];
  const OperandKind kind = EntryKind(entry);
  if (WritesA(kind)) a = {};
  if (kind == OperandKind::kAB) b = {};
  if (WritesDirect(kind)) SetDirect(*this, b1, {});
  if (kind == OperandKind::kDirect_Direct) SetDirect(*this, b2, {});
  if (WritesRn(kind)) r[n] = {};
}

}  // namespace vortan::trace
