#include "vortan/trace/RegisterValues.h"

#include <algorithm>

#include "vortan/engine/OperandLayout.h"

namespace vortan::trace {

namespace {

using enum Mnemonic;
using Element = OperandElement;

constexpr uint8_t kDpl = 0x82, kDph = 0x83, kAcc = 0xE0, kB = 0xF0;
constexpr uint8_t kFirstVariable = 0x08, kLastVariable = 0x7F;

Value Const(int byte) { return {Value::Kind::kConst, static_cast<uint16_t>(byte & 0xFF), 0}; }
bool IsConst(const Value& value) { return value.kind == Value::Kind::kConst; }

// Where a direct address is one the tracker follows: R0-R7 (bank 0), DPL, DPH, B, ACC, and the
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
  if (direct == kDpl || direct == kDph) {
    values.dptrSteps = 0;
    values.dptrLoadedAt.reset();
  }
}

Value GetDirect(RegisterValues& values, uint8_t direct) {
  const Value* slot = DirectSlot(values, direct);
  return slot != nullptr ? *slot : Value{};
}

// A write through @Ri reaches internal RAM only: where Ri is known, that byte; else any of
// them, so nothing kept of R0-R7 or the variables stays known.
void SetIndirect(RegisterValues& values, int i, Value value) {
  const Value& pointer = values.r[static_cast<size_t>(i)];
  if (IsConst(pointer) && pointer.number < 0x80) return SetDirect(values, static_cast<uint8_t>(pointer.number), value);
  values.r.fill({});
  for (MemoryValue& slot : values.memory) slot.value = {};
}

// A bit write changes its byte: ACC, B, or a variable of RAM 20h-2Fh.
void SetBit(RegisterValues& values, uint8_t bit) {
  const uint8_t byte = ByteOfBit(bit);
  if (DirectSlot(values, byte) != nullptr) SetDirect(values, byte, {});
}

Value Read(RegisterValues& values, const Operand& operand) {
  switch (operand.element) {
    case Element::kA: return values.a;
    case Element::kRn: return values.r[operand.value];
    case Element::kDirect: return GetDirect(values, static_cast<uint8_t>(operand.value));
    case Element::kImmediate: return Const(operand.value);
    case Element::kAtRi: {
      const Value& pointer = values.r[operand.value];
      return IsConst(pointer) && pointer.number < 0x80 ? GetDirect(values, static_cast<uint8_t>(pointer.number)) : Value{};
    }
    default: return {};
  }
}

void Write(RegisterValues& values, const Operand& operand, Value value) {
  switch (operand.element) {
    case Element::kA: values.a = value; break;
    case Element::kRn: values.r[operand.value] = value; break;
    case Element::kDirect: SetDirect(values, static_cast<uint8_t>(operand.value), value); break;
    case Element::kAtRi: SetIndirect(values, operand.value, value); break;
    case Element::kBit: SetBit(values, static_cast<uint8_t>(operand.value)); break;
    default: break;  // C: the tracker keeps no flags
  }
}

// What the row says the instruction writes, unknown from now on.
void Forget(RegisterValues& values, const DecodedInstruction& instruction) {
  if (instruction.Writes(kWritesA)) values.a = {};
  if (instruction.Writes(kWritesB)) values.b = {};
  if (instruction.Writes(kWritesRn)) values.r[instruction.Find(Element::kRn)->value] = {};
  if (instruction.Writes(kWritesDirect)) SetDirect(values, static_cast<uint8_t>(instruction.Find(Element::kDirect)->value), {});
  if (instruction.Writes(kWritesBit)) SetBit(values, static_cast<uint8_t>(instruction.Find(Element::kBit)->value));
  if (instruction.Writes(kWritesAtRi)) SetIndirect(values, instruction.Find(Element::kAtRi)->value, {});
  if (instruction.Writes(kWritesDptr)) {
    values.dpl = values.dph = {};
    values.dptrLoadedAt.reset();
  }
}

}  // namespace

bool RegisterValues::NothingKnown() const {
  const auto unknown = [](const Value& value) { return value.kind == Value::Kind::kUnknown; };
  return unknown(a) && unknown(b) && unknown(dpl) && unknown(dph) && std::all_of(r.begin(), r.end(), unknown) &&
         depth == 0 && !dptrLoadedAt &&
         std::all_of(memory.begin(), memory.end(), [&](const MemoryValue& slot) { return unknown(slot.value); });
}

std::optional<uint16_t> RegisterValues::ConstantDptr() const {
  if (!IsConst(dpl) || !IsConst(dph)) return std::nullopt;
  return static_cast<uint16_t>((dph.number << 8) | dpl.number);
}

void RegisterValues::Step(const DecodedInstruction& instruction, std::span<const uint8_t, 65536> code) {
  // What writes no register, no RAM and no DPTR (the jumps, CJNE, the carry's own
  // instructions, MOVX to external memory) changes nothing here.
  constexpr uint16_t kFollowed = kWritesA | kWritesB | kWritesDirect | kWritesBit | kWritesRn | kWritesAtRi |
                                 kWritesDptr | kWritesStack;
  if ((instruction.row->writes & kFollowed) == 0) return;
  const int count = instruction.OperandCount();
  const Operand first = count > 0 ? instruction.OperandAt(0) : Operand{};
  const Operand second = count > 1 ? instruction.OperandAt(1) : Operand{};
  const auto readCode = [&](uint32_t at) { return Const(code[at & 0xFFFF]); };

  switch (instruction.GetMnemonic()) {
    case kMov:
      if (first.element == Element::kDptr) {  // MOV DPTR,#data16
        dph = Const(second.value >> 8);
        dpl = Const(second.value);
        dptrSteps = 0;
        dptrLoadedAt = instruction.address;
      } else {
        Write(*this, first, Read(*this, second));
      }
      return;
    case kClr:
      if (first.element != Element::kA) break;
      a = Const(0);
      return;
    case kXch:
      if (second.element == Element::kAtRi) break;
      {
        const Value other = Read(*this, second);
        Write(*this, second, a);
        a = other;
      }
      return;
    case kInc:
      if (first.element != Element::kDptr) break;
      if (const std::optional<uint16_t> dptr = ConstantDptr()) {
        const int next = *dptr + 1;
        dpl = Const(next);
        dph = Const(next >> 8);
      } else {
        ++dptrSteps;
      }
      dptrLoadedAt.reset();
      return;
    case kAdd:  // ADD A,#data: a table's low byte plus an index
      if (second.element != Element::kImmediate) break;
      a = IsConst(a) ? Const(a.number + second.value)
                     : Value{Value::Kind::kIndexLow, second.value, 0, a.kind == Value::Kind::kScaled ? a.stride : uint8_t{0}};
      return;
    case kAddc:
      if (second.element == Element::kImmediate) {  // a table's high byte plus the index's
        a = IsConst(a) ? Value{Value::Kind::kIndexHigh, static_cast<uint16_t>((a.number + second.value) & 0xFF), 0, 0}
                       : Value{Value::Kind::kIndexHigh, second.value, 0,
                               a.kind == Value::Kind::kScaledHigh ? a.stride : uint8_t{0}};
        return;
      }
      if (second.element == Element::kDirect) {  // the same with the index's high byte there
        const Value other = Read(*this, second);
        a = IsConst(a) ? Value{Value::Kind::kIndexHigh, a.number, 0,
                               other.kind == Value::Kind::kScaledHigh ? other.stride : uint8_t{0}}
                       : Value{};
        return;
      }
      break;
    case kMul:  // an index times the size of an entry
      // Taken as an index even where A holds a constant on this path: a loop's first round.
      if (IsConst(b)) {
        const auto stride = static_cast<uint8_t>(b.number);
        a = {Value::Kind::kScaled, 0, 0, stride};
        b = {Value::Kind::kScaledHigh, 0, 0, stride};
      } else {
        a = b = {};
      }
      return;
    case kMovc:
      if (second.element == Element::kAtADptr) {
        if (const std::optional<uint16_t> table = ConstantDptr()) {
          a = IsConst(a) ? readCode(*table + a.number) : Value{Value::Kind::kTableByte, *table, 0};
        } else if (dpl.kind == Value::Kind::kIndexLow && dph.kind == Value::Kind::kIndexHigh && IsConst(a) &&
                   a.number == 0) {
          a = {Value::Kind::kTableByte, static_cast<uint16_t>((dph.number << 8) | dpl.number), dptrSteps,
               dpl.stride != 0 ? dpl.stride : dph.stride};
        } else {
          a = {};
        }
      } else if (IsConst(a)) {  // MOVC A,@A+PC: the table follows the instruction
        a = readCode(instruction.address + 1u + a.number);
      } else if (a.kind == Value::Kind::kIndexLow) {
        a = {Value::Kind::kTableByte, static_cast<uint16_t>(instruction.address + 1u + a.number), 0};
      } else {
        a = {};
      }
      return;
    case kPush:
      if (depth == stack.size()) {
        std::copy(stack.begin() + 1, stack.end(), stack.begin());
        --depth;
      }
      stack[depth++] = Read(*this, first);
      return;
    case kPop:
      Write(*this, first, depth > 0 ? stack[--depth] : Value{});
      return;
    default:
      break;
  }
  Forget(*this, instruction);
}

}  // namespace vortan::trace
