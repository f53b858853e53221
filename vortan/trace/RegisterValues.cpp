#include "vortan/trace/RegisterValues.h"

#include <algorithm>

#include "vortan/engine/OperandLayout.h"

namespace vortan::trace {

namespace {

using enum Mnemonic;
using Element = OperandElement;
using Kind = Value::Kind;

using sfr::kAcc;
using sfr::kB;
using sfr::kDph;
using sfr::kDpl;
using sfr::kPsw;
constexpr uint8_t kFirstVariable = 0x08, kLastVariable = 0x7F;

Value Const(int byte) { return Value::Constant(byte); }
bool IsConst(const Value& value) { return value.kind == Kind::kConst; }

// A constant that carries where it came from.
Value Immediate(int byte, uint16_t at, uint8_t half = 0) {
  Value value = Const(byte);
  value.source = Value::Source::kImmediate;
  value.from = at;
  value.offset = half;
  return value;
}

// An index the path does not know, bounded or not, as A holds it after an instruction
// that keeps it an index: `stride` * i + `number`.
Value Index(uint16_t number, uint8_t stride, uint8_t count = 0) {
  Value value;
  value.kind = Kind::kIndexLow;
  value.number = static_cast<uint16_t>(number & 0xFF);
  value.stride = stride;
  value.count = count;
  return value;
}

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

const Value* DirectSlot(const RegisterValues& values, uint8_t direct) {
  return DirectSlot(const_cast<RegisterValues&>(values), direct);
}

void SetDirect(RegisterValues& values, uint8_t direct, Value value) {
  if (Value* slot = DirectSlot(values, direct)) {
    *slot = value;
  } else if (direct >= kFirstVariable && direct <= kLastVariable && value.kind != Kind::kUnknown) {
    values.memory[values.nextMemory] = {direct, value};
    values.nextMemory = static_cast<uint8_t>((values.nextMemory + 1) % values.memory.size());
  }
  if (direct == kDpl || direct == kDph) {
    values.dptrSteps = 0;
    values.dptrLoadedAt.reset();
  }
  if (direct == kAcc) values.carryBelow = 0;
  if (direct == kPsw) values.carry = -1, values.carryBelow = 0;
}

Value GetDirect(const RegisterValues& values, uint8_t direct) {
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

// A bit write changes its byte: ACC, B, PSW (the carry among them) or a variable of RAM
// 20h-2Fh.
void SetBit(RegisterValues& values, uint8_t bit) {
  const uint8_t byte = ByteOfBit(bit);
  if (DirectSlot(values, byte) != nullptr) SetDirect(values, byte, {});
  if (byte == kPsw || byte == kAcc) values.carry = -1, values.carryBelow = 0;
}

void Write(RegisterValues& values, const Operand& operand, Value value) {
  switch (operand.element) {
    case Element::kA:
      values.a = value;
      values.carryBelow = 0;
      break;
    case Element::kRn: values.r[operand.value] = value; break;
    case Element::kDirect: SetDirect(values, static_cast<uint8_t>(operand.value), value); break;
    case Element::kAtRi: SetIndirect(values, operand.value, value); break;
    case Element::kBit: SetBit(values, static_cast<uint8_t>(operand.value)); break;
    default: break;  // C: kept apart
  }
}

// What the row says the instruction writes, unknown from now on.
void Forget(RegisterValues& values, const DecodedInstruction& instruction) {
  if (instruction.Writes(kWritesA)) values.a = {}, values.carryBelow = 0;
  if (instruction.Writes(kWritesB)) values.b = {};
  if (instruction.Writes(kWritesCarry)) values.carry = -1, values.carryBelow = 0;
  if (instruction.Writes(kWritesRn)) values.r[instruction.Find(Element::kRn)->value] = {};
  if (instruction.Writes(kWritesDirect)) SetDirect(values, static_cast<uint8_t>(instruction.Find(Element::kDirect)->value), {});
  if (instruction.Writes(kWritesBit)) SetBit(values, static_cast<uint8_t>(instruction.Find(Element::kBit)->value));
  if (instruction.Writes(kWritesAtRi)) SetIndirect(values, instruction.Find(Element::kAtRi)->value, {});
  if (instruction.Writes(kWritesDptr)) {
    values.dpl = values.dph = {};
    values.dptrLoadedAt.reset();
  }
}

// A + operand for ADD (carry in 0) and ADDC (the carry as known): constants give a constant
// and the carry; an index plus a constant stays an index; the high byte of a table's address
// plus the carry of its low byte is the high byte of an indexed address.
void Add(RegisterValues& values, const Value& other, bool withCarry) {
  const int carryIn = withCarry ? values.carry : 0;
  Value& a = values.a;
  values.carryBelow = 0;
  if (IsConst(a) && IsConst(other) && carryIn >= 0) {
    const int sum = a.number + other.number + carryIn;
    a = Const(sum);
    values.carry = static_cast<int8_t>(sum > 0xFF ? 1 : 0);
    return;
  }
  values.carry = -1;
  const bool constantA = IsConst(a);
  const Value& constant = constantA ? a : other;
  const Value& rest = constantA ? other : a;
  if (!IsConst(constant)) {
    a = {};
    return;
  }
  if (!withCarry) {
    // A table's low byte plus an index, or an index moved on by a constant.
    if (rest.kind == Kind::kIndexLow) {
      a = Index(rest.number + constant.number, rest.stride);
    } else if (rest.kind == Kind::kScaled) {
      a = Index(constant.number, rest.stride);
    } else if (rest.kind == Kind::kUnknown) {
      a = Index(constant.number, 0);
    } else {
      a = {};
    }
    return;
  }
  if (IsConst(rest)) {
    a = {Kind::kIndexHigh, Value::Source::kNone, 0, 0, 0, static_cast<uint16_t>((a.number + other.number) & 0xFF), 0};
  } else if (rest.kind == Kind::kScaledHigh || rest.kind == Kind::kUnknown) {
    const uint8_t stride = rest.kind == Kind::kScaledHigh ? rest.stride : uint8_t{0};
    a = {Kind::kIndexHigh, Value::Source::kNone, 0, stride, 0, static_cast<uint16_t>(constant.number & 0xFF), 0};
  } else {
    a = {};
  }
}

// A as an index after an AND with a mask of low bits: below the mask plus one.
bool ReadFromTable(const Value& value) { return IsConst(value) && value.source == Value::Source::kTable; }

Value Masked(const Value& a, uint8_t mask) {
  if (IsConst(a)) return Const(a.number & mask);
  if ((mask & (mask + 1)) != 0 || a.kind != Kind::kUnknown) return {};
  return Index(0, 1, static_cast<uint8_t>(std::min(mask + 1, 255)));
}

Value Rotated(const Value& a, bool left) {
  if (IsConst(a)) return Const(left ? (a.number << 1) | (a.number >> 7) : (a.number >> 1) | (a.number << 7));
  if (!left) return {};
  // RL A doubles an index below 80h: a table of words indexed by a number.
  if (a.kind == Kind::kUnknown) return Index(0, 2);
  if (a.kind == Kind::kIndexLow && a.stride < 0x80) {
    Value doubled = Index(a.number * 2, static_cast<uint8_t>(std::max<int>(a.stride, 1) * 2), a.count);
    return doubled;
  }
  return {};
}

}  // namespace

Value RegisterValues::Read(const Operand& operand, uint16_t at) const {
  switch (operand.element) {
    case Element::kA: return a;
    case Element::kRn: return r[operand.value];
    case Element::kDirect: return GetDirect(*this, static_cast<uint8_t>(operand.value));
    case Element::kImmediate: return Immediate(operand.value, at);
    case Element::kAtRi: {
      const Value& pointer = r[operand.value];
      return IsConst(pointer) && pointer.number < 0x80 ? GetDirect(*this, static_cast<uint8_t>(pointer.number)) : Value{};
    }
    default: return {};
  }
}

bool RegisterValues::NothingKnown() const {
  const auto unknown = [](const Value& value) { return value.kind == Kind::kUnknown; };
  return unknown(a) && unknown(b) && unknown(dpl) && unknown(dph) && std::all_of(r.begin(), r.end(), unknown) &&
         depth == 0 && !dptrLoadedAt && carry < 0 &&
         std::all_of(memory.begin(), memory.end(), [&](const MemoryValue& slot) { return unknown(slot.value); });
}

void RegisterValues::Branch(const DecodedInstruction& instruction, bool taken) {
  const Mnemonic mnemonic = instruction.GetMnemonic();
  // JC taken or JNC not taken: the carry is set, so A is below the compared number.
  const bool carrySet = (mnemonic == kJc || mnemonic == kJcEntry) ? taken : mnemonic == kJnc ? !taken : false;
  if (carrySet && carryBelow != 0) {
    const uint16_t below = carryBelow;
    if (a.kind == Kind::kUnknown || ReadFromTable(a)) {
      a = Index(0, 1, static_cast<uint8_t>(std::min<int>(below, 255)));
    } else if (a.kind == Kind::kIndexLow && a.stride > 0 && a.number < below) {
      a.count = static_cast<uint8_t>(std::min<int>((below - a.number + a.stride - 1) / a.stride, 255));
    }
    carryBelow = below;  // what A was compared with still holds for this way
  }
}

void RegisterValues::Step(const DecodedInstruction& instruction, std::span<const uint8_t, 65536> code) {
  // What writes no register, no RAM, no flags and no DPTR (the jumps, the calls, MOVX to
  // external memory) changes nothing here.
  constexpr uint16_t kFollowed = kWritesA | kWritesB | kWritesDirect | kWritesBit | kWritesRn | kWritesAtRi |
                                 kWritesDptr | kWritesStack | kWritesCarry;
  if ((instruction.row->writes & kFollowed) == 0) return;
  const int count = instruction.OperandCount();
  const Operand first = count > 0 ? instruction.OperandAt(0) : Operand{};
  const Operand second = count > 1 ? instruction.OperandAt(1) : Operand{};
  const uint16_t at = instruction.address;
  // A byte read from code memory at `address`, from `table` + `offset`.
  const auto readCode = [&](uint32_t table, uint32_t offset) {
    Value value = Const(code[(table + offset) & 0xFFFF]);
    value.source = Value::Source::kTable;
    value.from = static_cast<uint16_t>(table);
    value.offset = static_cast<uint8_t>(offset);
    return value;
  };

  switch (instruction.GetMnemonic()) {
    case kMov:
      if (first.element == Element::kDptr) {  // MOV DPTR,#data16
        dph = Immediate(second.value >> 8, at, 1);
        dpl = Immediate(second.value, at, 0);
        dptrSteps = 0;
        dptrLoadedAt = at;
      } else if (first.element == Element::kC) {
        carry = -1, carryBelow = 0;
      } else if (second.element == Element::kC) {
        Forget(*this, instruction);
      } else {
        Write(*this, first, Read(second, at));
      }
      return;
    case kClr:
    case kSetb:
      if (first.element == Element::kC) {
        carry = instruction.GetMnemonic() == kClr ? 0 : 1;
        carryBelow = 0;
        return;
      }
      if (first.element != Element::kA) break;
      a = Const(0);
      carryBelow = 0;
      return;
    case kXch:
      if (second.element == Element::kAtRi && !IsConst(r[second.value])) break;
      {
        const Value other = Read(second, at);
        Write(*this, second, a);
        a = other;
        carryBelow = 0;
      }
      return;
    case kInc:
    case kDec: {
      const int step = instruction.GetMnemonic() == kInc ? 1 : -1;
      if (first.element == Element::kDptr) {
        if (const std::optional<uint16_t> dptr = ConstantDptr()) {
          const int next = *dptr + 1;
          dpl = Const(next);
          dph = Const(next >> 8);
        } else {
          ++dptrSteps;
        }
        dptrLoadedAt.reset();
        return;
      }
      const Value value = Read(first, at);
      if (IsConst(value)) {
        Write(*this, first, Const(value.number + step));
      } else if (value.kind == Kind::kIndexLow && first.element == Element::kA) {
        a = Index(value.number + step, value.stride, value.count);
      } else {
        Write(*this, first, {});
      }
      if (first.element == Element::kA) carryBelow = 0;
      return;
    }
    case kAdd:
    case kAddc:
      if (first.element != Element::kA) break;
      // ADD A,ACC doubles an index as RL A does: a table of words indexed by a number.
      if (instruction.GetMnemonic() == kAdd && second.element == Element::kDirect && second.value == kAcc && !IsConst(a)) {
        a = Rotated(a, true);
        carry = -1, carryBelow = 0;
        return;
      }
      Add(*this, Read(second, at), instruction.GetMnemonic() == kAddc);
      return;
    case kSubb:
      if (first.element == Element::kA && IsConst(a) && carry >= 0) {
        const Value other = Read(second, at);
        if (IsConst(other)) {
          const int difference = a.number - other.number - carry;
          a = Const(difference);
          carry = static_cast<int8_t>(difference < 0 ? 1 : 0);
          carryBelow = 0;
          return;
        }
      }
      break;
    case kAnl:
    case kOrl:
    case kXrl:
      if (first.element == Element::kA) {
        const Value other = Read(second, at);
        if (instruction.GetMnemonic() == kAnl && IsConst(other)) {
          a = Masked(a, static_cast<uint8_t>(other.number));
        } else if (IsConst(a) && IsConst(other)) {
          a = Const(instruction.GetMnemonic() == kOrl ? a.number | other.number : a.number ^ other.number);
        } else {
          a = {};
        }
        carryBelow = 0;
        return;
      }
      break;
    case kRl:
    case kRr:
      a = Rotated(a, instruction.GetMnemonic() == kRl);
      carryBelow = 0;
      return;
    case kSwap:
      a = IsConst(a) ? Const((a.number << 4) | (a.number >> 4)) : Value{};
      carryBelow = 0;
      return;
    case kCpl:
      if (first.element == Element::kA) {
        a = IsConst(a) ? Const(~a.number) : Value{};
        carryBelow = 0;
        return;
      }
      if (first.element == Element::kC) {
        if (carry >= 0) carry = static_cast<int8_t>(1 - carry);
        carryBelow = 0;
        return;
      }
      break;
    case kCjne: {
      const Value left = Read(first, at);
      const Value right = Read(second, at);
      // A byte read from code memory as this path first met it (a token of a byte-code
      // program, a key of a table) is one of many values the compare is there for.
      if (IsConst(left) && IsConst(right) && !ReadFromTable(left)) {
        carry = static_cast<int8_t>(left.number < right.number ? 1 : 0);
        carryBelow = 0;
      } else {
        carry = -1;
        carryBelow = first.element == Element::kA && second.element == Element::kImmediate ? second.value : 0;
      }
      return;
    }
    case kMul:  // an index times the size of an entry
      // Taken as an index even where A holds a constant on this path: a loop's first round.
      if (IsConst(b)) {
        const auto stride = static_cast<uint8_t>(b.number);
        a = {Kind::kScaled, Value::Source::kNone, 0, stride, 0, 0, 0};
        b = {Kind::kScaledHigh, Value::Source::kNone, 0, stride, 0, 0, 0};
      } else {
        a = b = {};
      }
      carry = 0, carryBelow = 0;
      return;
    case kMovc:
      carryBelow = 0;
      if (second.element == Element::kAtADptr) {
        if (const std::optional<uint16_t> table = ConstantDptr()) {
          if (IsConst(a)) {
            a = readCode(*table, a.number);
          } else if (a.kind == Kind::kIndexLow) {
            a = {Kind::kTableByte, Value::Source::kNone, static_cast<uint8_t>(a.number), a.stride, a.count, *table, 0};
          } else {
            a = {Kind::kTableByte, Value::Source::kNone, 0, 0, 0, *table, 0};
          }
        } else if (dpl.kind == Kind::kIndexLow && dph.kind == Kind::kIndexHigh && IsConst(a) && a.number == 0) {
          a = {Kind::kTableByte, Value::Source::kNone, dptrSteps, dpl.stride != 0 ? dpl.stride : dph.stride, 0,
               static_cast<uint16_t>((dph.number << 8) | dpl.number), 0};
        } else {
          a = {};
        }
      } else if (IsConst(a)) {  // MOVC A,@A+PC: the table follows the instruction
        a = readCode(at + 1u, a.number);
      } else if (a.kind == Kind::kIndexLow) {
        a = {Kind::kTableByte, Value::Source::kNone, 0, 0, 0, static_cast<uint16_t>(at + 1u + a.number), 0};
      } else {
        a = {};
      }
      return;
    case kPush:
      if (depth == stack.size()) {
        std::copy(stack.begin() + 1, stack.end(), stack.begin());
        --depth;
      }
      stack[depth++] = Read(first, at);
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
