/*
 * Plays a called 8051 routine on partly known register values to find where it comes back to,
 * where it jumps and which bytes after the call it reads as data. Play builds a Machine from the
 * caller's values and hands it to Player::Step one instruction at a time; a branch on an unknown
 * value copies the Machine and queues the copy as a second way. Step reports through StepResult
 * and notes reads and stores directly in the CallOutcome. Visit counts, seen states and spare
 * machines outlive a call, so Play must reset the first two.
 */
#include "vortan/trace/CallPlayer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>

#include "vortan/engine/DecodedInstruction.h"
#include "vortan/engine/OperandLayout.h"

namespace vortan::trace {

namespace {

using enum Mnemonic;
using Element = OperandElement;

using sfr::kAcc;
using sfr::kB;
using sfr::kDph;
using sfr::kDpl;
using sfr::kPsw;
using sfr::kSp;
// The played stack is kept apart from ram. A PUSH on a full stack ends the way as unknown, while a
// call that would not fit is stepped over.
constexpr size_t kStackCells = 64;
constexpr int kMaxLevels = 8;             // calls within calls that are played into
constexpr size_t kMaxWaitingWays = 24;    // branches on unknown values waiting to be played
constexpr uint16_t kMaxLoopRounds = 600;  // backward branches at one address (a text of 255 and more)
constexpr uint32_t kInlineReach = 1024;   // bytes after the call that count as read after it

// One byte as far as the play knows it. Copying a cell, as MOV, PUSH and XCH do, carries origin
// along; Of starts a cell without one, so a computed value no longer counts as what the caller
// handed over.
struct Cell {
  uint8_t value = 0;
  bool known = false;
  Origin origin = Origin::kNoOrigin;
  // A byte of the return address of the call played, or one computed from it (the pointer
  // a routine reads the bytes after its call through).
  bool fromReturn = false;
  static Cell Of(int byte, bool fromReturn = false) {
    return {static_cast<uint8_t>(byte & 0xFF), true, Origin::kNoOrigin, fromReturn};
  }
};

Cell FromValue(const Value& value, Origin origin) {
  Cell cell;
  // The origin is set even when the number is unknown, so that storing an unknown register value
  // is still noticed.
  cell.known = value.IsConstant();
  cell.value = static_cast<uint8_t>(value.number);
  cell.origin = origin;
  return cell;
}

uint64_t Mix(uint64_t hash, uint64_t word) {
  hash ^= word + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  return hash;
}
// The 0x100 keeps a known 0 (0x100) apart from an unknown cell (0).
uint64_t CellWord(const Cell& cell) { return cell.known ? 0x100u | cell.value : 0; }

}  // namespace

// The state of one way through the callee. There is no stack pointer, only depth, and a MOV to SP
// ends the way.
struct CallPlayer::Machine {
  uint16_t pc = 0;
  Cell a, b, dpl, dph, psw;
  // 1, 0, or -1 for unknown. CY lives here and not in psw, whose bit 7 can be stale; ReadDirect
  // joins the two when PSW is read as a byte.
  int8_t carry = -1;
  // Every change has to go through SetRam, or ramHash and knownRam no longer match the cells.
  std::array<Cell, 256> ram{};
  std::array<Cell, kStackCells> stack{};
  uint8_t depth = 0;
  // The stack depth at which each level's return address ends: level 0 is the callee.
  std::array<uint8_t, kMaxLevels> base{};
  uint8_t level = 0;

  // What is known of internal RAM, kept up to date by SetRam: the hash of a state and a
  // write through an unknown pointer cost no walk over all of it.
  uint64_t ramHash = 0;
  std::array<uint64_t, 4> knownRam{};  // a bit per address whose cell is known

  // Bits 3 and 4 of PSW choose the bank: with PSW 0x10, R3 is at 2 * 8 + 3 = 0x13. An unknown PSW
  // is taken as bank 0.
  uint8_t RegisterAddress(int n) const { return static_cast<uint8_t>((psw.known ? (psw.value >> 3) & 3 : 0) * 8 + n); }
  // An unknown cell hashes to 0 and so drops out of the XOR; the value + 1 keeps a known 0 at
  // address 0 from doing the same.
  static uint64_t CellHash(size_t address, const Cell& cell) {
    return cell.known ? (address * 0x9E3779B97F4A7C15ull) ^ ((cell.value + 1ull) * 0xC2B2AE3D27D4EB4Full) : 0;
  }
  void SetRam(size_t address, const Cell& cell) {
    // XOR undoes itself: the old cell's share is taken out and the new one's put in, so the hash
    // depends on the contents and not on the order of writes. This has to run before ram is
    // overwritten.
    ramHash ^= CellHash(address, ram[address]) ^ CellHash(address, cell);
    ram[address] = cell;
    const uint64_t bit = uint64_t{1} << (address % 64);
    knownRam[address / 64] = cell.known ? knownRam[address / 64] | bit : knownRam[address / 64] & ~bit;
  }
  // Every known byte of internal RAM but those of `keep` (a mask of the first 64 addresses)
  // becomes unknown.
  void ForgetRam(uint64_t keep) {
    for (size_t word = 0; word < knownRam.size(); ++word) {
      // `known` is a copy, so SetRam may clear bits of knownRam during the loop; each round drops
      // the lowest set bit.
      for (uint64_t known = knownRam[word] & ~(word == 0 ? keep : 0); known != 0; known &= known - 1)
        SetRam(word * 64 + static_cast<size_t>(std::countr_zero(known)), {});
    }
  }

  uint64_t Hash() const {
    uint64_t hash = pc;
    for (const Cell* cell : {&a, &b, &dpl, &dph, &psw}) hash = Mix(hash, CellWord(*cell));
    hash = Mix(hash, static_cast<uint64_t>(carry + 1) | static_cast<uint64_t>(depth) << 8 | static_cast<uint64_t>(level) << 16);
    // Popped cells above depth are left out, as a push overwrites them before they can be read
    // again.
    for (size_t i = 0; i < depth; ++i) hash = Mix(hash, CellWord(stack[i]));
    return Mix(hash, ramHash);
  }
};

namespace {

using Machine = CallPlayer::Machine;

// What one step of the play leads to.
enum class StepEnd : uint8_t {
  kGoOn,      // at the machine's pc
  kBothWays,  // a branch on something unknown: `other` is the second way
  kResume,    // back in the caller at `to`
  kJump,      // to `to`, an address the callee was handed or built
  kStop,      // a way that ends without coming back (a reset of the stack, a wait for ever)
  kUnknown,   // a way nothing more can be said about
};

struct StepResult {
  StepEnd end = StepEnd::kGoOn;
  uint16_t to = 0;
  uint16_t other = 0;
};

// Carries out single instructions on a Machine that Play owns. One Player serves all ways of a
// play; startDptr_ is taken at construction, before a step can change DPTR.
class Player {
 public:
  Player(const CodeImage& image, uint16_t returnTo, const Machine& start, CallOutcome& outcome)
      : image_(image), returnTo_(returnTo), startDptr_(Dptr(start)), outcome_(outcome) {}

  // Changes `m` in place and returns what Play has to decide. The pc is moved past the instruction
  // first, so a case that returns {} goes on with the next one unless it has set another pc.
  StepResult Step(Machine& m) {
    const uint16_t pc = m.pc;
    if (!Loaded(pc)) return {StepEnd::kUnknown};
    const DecodedInstruction in = Decode(pc, {Byte(pc), Byte(pc + 1u), Byte(pc + 2u)});
    // The bytes were fetched before the length was known, so the last one is checked here; an
    // instruction that runs past 0xFFFF fails as well.
    if (in.GetFlow() == Flow::kUndefined || !Loaded(pc + in.Length() - 1u)) return {StepEnd::kUnknown};
    const uint16_t next = static_cast<uint16_t>(in.End());
    const int count = in.OperandCount();
    const Operand first = count > 0 ? in.OperandAt(0) : Operand{};
    const Operand second = count > 1 ? in.OperandAt(1) : Operand{};
    m.pc = next;
    switch (in.GetMnemonic()) {
      case kNop: return {};
      case kAjmp:
      case kLjmp:
      case kSjmp: m.pc = first.value; return {};
      case kJmp: return ComputedJump(m, Add16(m.a, Dptr(m)));
      case kAcall:
      case kLcall: return Call(m, first.value, next);
      case kRet:
      case kReti: return Return(m);
      case kJz:
      case kJnz: {
        if (!m.a.known) return Both(m, first.value, next);
        const bool zero = m.a.value == 0;
        // JNZ with A = 5: both sides of the inner comparison are false, hence equal, and the jump
        // is taken.
        return Go(m, (in.GetMnemonic() == kJz) == zero ? first.value : next);
      }
      case kJc:
      case kJcEntry:
      case kJnc:
        if (m.carry < 0) return Both(m, first.value, next);
        return Go(m, (in.GetMnemonic() == kJnc) == (m.carry == 0) ? first.value : next);
      case kJb:
      case kJnb:
      case kJbc: {
        const auto bit = static_cast<uint8_t>(first.value);
        const std::optional<bool> set = ReadBit(m, bit);
        // ReadBit has to come first because JBC tests the bit before clearing it.
        if (in.GetMnemonic() == kJbc) WriteBit(m, bit, std::optional<bool>(false), set.has_value());
        if (!set) return Both(m, second.value, next);
        return Go(m, (in.GetMnemonic() == kJnb) != *set ? second.value : next);
      }
      case kCjne: {
        const Cell left = Read(m, first, pc);
        const Cell right = Read(m, second, pc);
        const uint16_t target = in.OperandAt(2).value;
        if (!left.known || !right.known) {
          // CJNE also sets CY to left < right, so an unknown operand makes the carry unknown on
          // both ways.
          m.carry = -1;
          return Both(m, target, next);
        }
        m.carry = left.value < right.value ? 1 : 0;
        return Go(m, left.value != right.value ? target : next);
      }
      case kDjnz: {
        const Cell counter = Read(m, first, pc);
        const uint16_t target = second.value;
        // DJNZ to itself only counts down: a delay, played as one step.
        if (target == pc) {
          Write(m, first, Cell::Of(0));
          return {};
        }
        if (!counter.known) {
          Write(m, first, Cell{});
          return Both(m, target, next);
        }
        // A counter of 0 becomes 0xFF, so such a loop runs 256 times, as on the chip.
        const Cell left = Cell::Of(counter.value - 1);
        Write(m, first, left);
        return Go(m, left.value != 0 ? target : next);
      }
      case kMov:
        if (first.element == Element::kDptr) {
          m.dph = Cell::Of(second.value >> 8);
          m.dpl = Cell::Of(second.value);
        } else if (first.element == Element::kC) {
          const std::optional<bool> bit = ReadBit(m, static_cast<uint8_t>(second.value));
          m.carry = bit ? static_cast<int8_t>(*bit) : int8_t{-1};
        } else if (second.element == Element::kC) {
          WriteBit(m, static_cast<uint8_t>(first.value), CarryBit(m), true);
        } else if (!Write(m, first, Read(m, second, pc))) {
          return {StepEnd::kStop};
        }
        return {};
      case kMovc: {
        std::optional<uint16_t> address;
        if (second.element == Element::kAtAPc) {
          // The offset counts from the instruction after the MOVC: at 0x0100 with A = 4 it reads
          // 0x0105.
          if (m.a.known) address = static_cast<uint16_t>(next + m.a.value);
        } else {
          address = Add16(m.a, Dptr(m));
          // The values are compared, and A need not be known: it is enough that DPTR holds the
          // same address as on entry.
          if (startDptr_ && Dptr(m) == startDptr_) outcome_.readsThroughDptr = true;
          // Read through a pointer made from the return address: the bytes after the call.
          if (address && m.dpl.fromReturn && m.dph.fromReturn) NoteRead(*address);
        }
        m.a = address && Loaded(*address) ? Cell::Of(Byte(*address)) : Cell{};
        return {};
      }
      case kMovx:
        if (first.element == Element::kA) {
          // External RAM is not modelled: a read makes A unknown, and a write matters only when A
          // still holds a value the caller handed over.
          m.a = {};
        } else if (m.a.origin != Origin::kNoOrigin) {
          outcome_.stored |= OriginBit(m.a.origin);
        }
        return {};
      case kPush: {
        if (m.depth == kStackCells) return {StepEnd::kUnknown};
        m.stack[m.depth++] = Read(m, first, pc);
        return {};
      }
      case kPop: {
        Cell value;
        if (m.depth > 0) value = m.stack[--m.depth];
        // base[0] is 2, so the flag is set as soon as the callee pops one byte of its own return
        // address. Pops in nested calls do not set it.
        if (m.level == 0 && m.depth < m.base[0]) outcome_.consumesReturn = true;
        if (!Write(m, first, value)) return {StepEnd::kStop};
        return {};
      }
      case kXch: {
        const Cell other = Read(m, second, pc);
        Write(m, second, m.a);
        m.a = other;
        return {};
      }
      case kXchd: {
        const Cell other = Read(m, second, pc);
        const Cell a = m.a;
        // A = 0x12 and a byte of 0x34 become 0x14 and 0x32. Each result mixes both bytes, so both
        // must be known.
        m.a = a.known && other.known ? Cell::Of((a.value & 0xF0) | (other.value & 0x0F)) : Cell{};
        Write(m, second, a.known && other.known ? Cell::Of((other.value & 0xF0) | (a.value & 0x0F)) : Cell{});
        return {};
      }
      case kClr:
      case kSetb:
      case kCpl: return BitOrA(m, in.GetMnemonic(), first);
      case kInc:
      case kDec: {
        const int step = in.GetMnemonic() == kInc ? 1 : -1;
        if (first.element == Element::kDptr) {
          const std::optional<uint16_t> dptr = Dptr(m);
          const bool fromReturn = m.dpl.fromReturn && m.dph.fromReturn;
          // Both halves come from one 16-bit sum: 0x12FF gives 0x00 and 0x13. fromReturn is kept
          // so that stepping DPTR through the bytes after the call is still recognised.
          m.dpl = dptr ? Cell::Of(*dptr + 1, fromReturn) : Cell{};
          m.dph = dptr ? Cell::Of((*dptr + 1) >> 8, fromReturn) : Cell{};
          return {};
        }
        const Cell value = Read(m, first, pc);
        if (!Write(m, first, value.known ? Cell::Of(value.value + step) : Cell{})) return {StepEnd::kStop};
        return {};
      }
      case kAdd:
      case kAddc:
      case kSubb: {
        const Cell other = Read(m, second, pc);
        const int carryIn = in.GetMnemonic() == kAdd ? 0 : m.carry;
        if (!m.a.known || !other.known || carryIn < 0) {
          m.a = {};
          m.carry = -1;
          return {};
        }
        // SUBB of 0x20 from 0x10 with CY clear gives -16: the borrow sets CY and A becomes 0xF0.
        const int result = in.GetMnemonic() == kSubb ? m.a.value - other.value - carryIn : m.a.value + other.value + carryIn;
        m.carry = in.GetMnemonic() == kSubb ? (result < 0 ? 1 : 0) : (result > 0xFF ? 1 : 0);
        // One marked operand is enough, so a pointer advanced by an offset still counts as made
        // from the return address.
        m.a = Cell::Of(result, m.a.fromReturn || other.fromReturn);
        return {};
      }
      case kAnl:
      case kOrl:
      case kXrl: {
        if (first.element == Element::kC) {
          const std::optional<bool> bit = ReadBit(m, static_cast<uint8_t>(second.value));
          const bool inverted = second.element == Element::kNotBit;
          if (m.carry >= 0 && bit) {
            const bool b = *bit != inverted;
            m.carry = static_cast<int8_t>(in.GetMnemonic() == kAnl ? (m.carry != 0 && b) : (m.carry != 0 || b));
          } else {
            m.carry = -1;
          }
          return {};
        }
        const Cell left = Read(m, first, pc);
        const Cell right = Read(m, second, pc);
        Cell result;
        if (left.known && right.known) {
          const int l = left.value, r = right.value;
          result = Cell::Of(in.GetMnemonic() == kAnl ? l & r : in.GetMnemonic() == kOrl ? l | r : l ^ r);
        } else if (in.GetMnemonic() == kAnl && ((left.known && left.value == 0) || (right.known && right.value == 0))) {
          // ANL with a known 0 gives 0 whatever the other side holds.
          result = Cell::Of(0);
        }
        if (!Write(m, first, result)) return {StepEnd::kStop};
        return {};
      }
      case kRl:
      case kRr:
      case kRlc:
      case kRrc:
      case kSwap: Rotate(m, in.GetMnemonic()); return {};
      case kDa:
        m.a = {};
        m.carry = -1;
        return {};
      case kMul:
      case kDiv: {
        const Cell a = m.a, b = m.b;
        // MUL and DIV clear CY whatever the operands are, so it is known even when the result is
        // not.
        m.carry = 0;
        if (!a.known || !b.known || (in.GetMnemonic() == kDiv && b.value == 0)) {
          m.a = m.b = {};
          return {};
        }
        if (in.GetMnemonic() == kMul) {
          const int product = a.value * b.value;
          m.a = Cell::Of(product);
          m.b = Cell::Of(product >> 8);
        } else {
          m.a = Cell::Of(a.value / b.value);
          m.b = Cell::Of(a.value % b.value);
        }
        return {};
      }
      // An instruction not modelled above ends the way, as its effect on the machine is not known.
      default: return {StepEnd::kUnknown};
    }
  }

 private:
  bool Loaded(uint32_t address) const { return address <= 0xFFFF && image_.loaded[address]; }
  uint8_t Byte(uint32_t address) const { return image_.bytes[address & 0xFFFF]; }

  static std::optional<uint16_t> Dptr(const Machine& m) {
    if (!m.dpl.known || !m.dph.known) return std::nullopt;
    return static_cast<uint16_t>(m.dph.value << 8 | m.dpl.value);
  }
  static std::optional<uint16_t> Add16(const Cell& a, std::optional<uint16_t> base) {
    if (!a.known || !base) return std::nullopt;
    return static_cast<uint16_t>(*base + a.value);
  }
  static StepResult Go(Machine& m, uint16_t to) {
    m.pc = to;
    return {};
  }
  static StepResult Both(Machine& m, uint16_t target, uint16_t next) {
    // The machine itself takes the fall-through; Play makes the copy that goes to the target.
    m.pc = next;
    return {StepEnd::kBothWays, 0, target};
  }

  // Widens the range from inlineStart up to, but not including, inlineEnd so that it covers
  // `address`. It compares 16-bit offsets from returnTo_, not addresses, so a range across 0xFFFF
  // stays in order, and an address just before the return point becomes a large offset and is left
  // out. With a return to 0x1000, reads at 0x1000 and 0x1003 give 0x1000 to 0x1004.
  void NoteRead(uint16_t address) {
    const uint32_t offset = static_cast<uint16_t>(address - returnTo_);
    if (offset >= kInlineReach) return;
    if (outcome_.inlineEnd == outcome_.inlineStart) {
      outcome_.inlineStart = address;
      outcome_.inlineEnd = static_cast<uint16_t>(address + 1);
      return;
    }
    if (static_cast<uint16_t>(address - returnTo_) < static_cast<uint16_t>(outcome_.inlineStart - returnTo_))
      outcome_.inlineStart = address;
    if (static_cast<uint16_t>(address + 1 - returnTo_) > static_cast<uint16_t>(outcome_.inlineEnd - returnTo_))
      outcome_.inlineEnd = static_cast<uint16_t>(address + 1);
  }

  // Direct addressing: from 0x80 on an address is a special function register and not RAM. Those
  // not listed, SP among them, read as unknown.
  Cell ReadDirect(const Machine& m, uint8_t address) const {
    if (address < 0x80) return m.ram[address];
    switch (address) {
      case kAcc: return m.a;
      case kB: return m.b;
      case kDpl: return m.dpl;
      case kDph: return m.dph;
      case kPsw:
        if (!m.psw.known || m.carry < 0) return {};
        return Cell::Of((m.psw.value & 0x7F) | (m.carry << 7));
      default: return {};
    }
  }
  // False when the write ends the way: a new stack pointer leaves the caller's frame behind.
  static bool WriteDirect(Machine& m, uint8_t address, Cell value) {
    if (address < 0x80) {
      m.SetRam(address, value);
      return true;
    }
    switch (address) {
      case kAcc: m.a = value; break;
      case kB: m.b = value; break;
      case kDpl: m.dpl = value; break;
      case kDph: m.dph = value; break;
      case kPsw:
        m.psw = value;
        // The carry is split off again: 0x90 sets CY, and its bits 3 and 4 select bank 2.
        m.carry = value.known ? static_cast<int8_t>(value.value >> 7) : int8_t{-1};
        break;
      case kSp: return false;
      default: break;
    }
    return true;
  }

  Cell Read(const Machine& m, const Operand& operand, uint16_t) const {
    switch (operand.element) {
      case Element::kA: return m.a;
      case Element::kRn: return m.ram[m.RegisterAddress(operand.value)];
      case Element::kDirect: return ReadDirect(m, static_cast<uint8_t>(operand.value));
      case Element::kImmediate: return Cell::Of(operand.value);
      case Element::kAtRi: {
        // Through a pointer all 256 bytes are RAM: @R0 with R0 = 0xE0 reads ram[0xE0], while the
        // direct address 0xE0 is ACC.
        const Cell pointer = m.ram[m.RegisterAddress(operand.value)];
        return pointer.known ? m.ram[pointer.value] : Cell{};
      }
      default: return {};
    }
  }
  // Writes `value` where `operand` says; false when the write ends the way (SP).
  bool Write(Machine& m, const Operand& operand, Cell value) {
    switch (operand.element) {
      case Element::kA: m.a = value; return true;
      case Element::kRn: m.SetRam(m.RegisterAddress(operand.value), value); return true;
      case Element::kDirect:
        // Addresses below 0x08 are R0-R7 of bank 0, where a copy does not count as stored; neither
        // does one in a special function register.
        if (operand.value >= 0x08 && operand.value < 0x80 && value.origin != Origin::kNoOrigin)
          outcome_.stored |= OriginBit(value.origin);
        return WriteDirect(m, static_cast<uint8_t>(operand.value), value);
      case Element::kAtRi: {
        if (value.origin != Origin::kNoOrigin) outcome_.stored |= OriginBit(value.origin);
        const Cell pointer = m.ram[m.RegisterAddress(operand.value)];
        if (pointer.known) {
          m.SetRam(pointer.value, value);
        } else {
          // Any byte of internal RAM but the registers: code that writes its own registers
          // through a pointer it computed is rare, and the registers hold what the caller
          // handed over.
          m.ForgetRam(uint64_t{0xFF} << m.RegisterAddress(0));
        }
        return true;
      }
      default: return true;
    }
  }

  static std::optional<bool> CarryBit(const Machine& m) {
    if (m.carry < 0) return std::nullopt;
    return m.carry != 0;
  }
  std::optional<bool> ReadBit(const Machine& m, uint8_t bit) const {
    // 0xD7 is CY, which is held in carry and not in psw.
    if (bit == 0xD7) return CarryBit(m);
    const Cell byte = ReadDirect(m, ByteOfBit(bit));
    if (!byte.known) return std::nullopt;
    return ((byte.value >> (bit & 7)) & 1) != 0;
  }
  void WriteBit(Machine& m, uint8_t bit, std::optional<bool> value, bool keepKnown) {
    if (bit == 0xD7) {
      m.carry = value ? static_cast<int8_t>(*value) : int8_t{-1};
      return;
    }
    const uint8_t address = ByteOfBit(bit);
    Cell byte = ReadDirect(m, address);
    // PSW is taken and put back raw: ReadDirect would give unknown whenever CY is unknown, and
    // WriteDirect would overwrite carry with the old bit 7.
    if (address == kPsw) byte = m.psw;
    // A cell has one flag for all its bits, so one unknown bit makes the whole byte unknown.
    if (byte.known && value && keepKnown) {
      byte.value = static_cast<uint8_t>(*value ? byte.value | (1u << (bit & 7)) : byte.value & ~(1u << (bit & 7)));
    } else {
      byte = {};
    }
    byte.origin = Origin::kNoOrigin;
    if (address == kPsw) {
      m.psw = byte;
    } else if (address != kSp) {
      WriteDirect(m, address, byte);
    }
  }

  StepResult BitOrA(Machine& m, Mnemonic mnemonic, const Operand& operand) {
    if (operand.element == Element::kA) {
      if (mnemonic == kClr) m.a = Cell::Of(0);
      else if (mnemonic == kCpl) m.a = m.a.known ? Cell::Of(~m.a.value) : Cell{};
      return {};
    }
    if (operand.element == Element::kC) {
      if (mnemonic == kClr) m.carry = 0;
      else if (mnemonic == kSetb) m.carry = 1;
      else if (m.carry >= 0) m.carry = static_cast<int8_t>(1 - m.carry);
      return {};
    }
    const auto bit = static_cast<uint8_t>(operand.value);
    if (mnemonic == kCpl) {
      const std::optional<bool> now = ReadBit(m, bit);
      WriteBit(m, bit, now ? std::optional<bool>(!*now) : std::nullopt, true);
    } else {
      WriteBit(m, bit, mnemonic == kSetb, true);
    }
    return {};
  }

  static void Rotate(Machine& m, Mnemonic mnemonic) {
    const Cell a = m.a;
    // Only the rotates through carry need CY; RL, RR and SWAP leave it as it is, known or not.
    if (!a.known || ((mnemonic == kRlc || mnemonic == kRrc) && m.carry < 0)) {
      m.a = {};
      if (mnemonic == kRlc || mnemonic == kRrc) m.carry = -1;
      return;
    }
    const int v = a.value;
    switch (mnemonic) {
      case kRl: m.a = Cell::Of(v << 1 | v >> 7); break;
      case kRr: m.a = Cell::Of(v >> 1 | v << 7); break;
      case kSwap: m.a = Cell::Of(v << 4 | v >> 4); break;
      case kRlc:
        // The old carry has to enter A before the bit shifted out replaces it.
        m.a = Cell::Of(v << 1 | m.carry);
        m.carry = static_cast<int8_t>(v >> 7);
        break;
      default:
        m.a = Cell::Of(v >> 1 | m.carry << 7);
        m.carry = static_cast<int8_t>(v & 1);
        break;
    }
  }

  StepResult Call(Machine& m, uint16_t target, uint16_t next) {
    // A routine outside the image (a monitor's, in ROM not loaded) or too deep a nesting:
    // taken to return with every register changed.
    if (!Loaded(target) || m.level + 1 >= kMaxLevels || m.depth + 2u > kStackCells) {
      // The pc already points after the call, so the play goes on there. The register bank and the
      // rest of RAM are taken as unchanged.
      m.a = m.b = m.dpl = m.dph = {};
      m.carry = -1;
      for (int n = 0; n < 8; ++n) m.SetRam(m.RegisterAddress(n), {});
      return {};
    }
    // Low byte first, as the chip pushes it, so Return pops the high byte first. fromReturn stays
    // false, because the mark is for the return address of the call being played and not for calls
    // inside it.
    m.stack[m.depth++] = Cell::Of(next);
    m.stack[m.depth++] = Cell::Of(next >> 8);
    m.base[++m.level] = m.depth;
    m.pc = target;
    return {};
  }

  // RET: to the two bytes on top of the stack. Below the level's return address, the level
  // is left (at level 0: back to the caller); above it, a jump to pushed bytes.
  StepResult Return(Machine& m) {
    if (m.depth < 2) return {StepEnd::kUnknown};
    const Cell high = m.stack[--m.depth];
    const Cell low = m.stack[--m.depth];
    if (!high.known || !low.known) return {StepEnd::kUnknown};
    const auto to = static_cast<uint16_t>(high.value << 8 | low.value);
    // depth + 2 is the depth before the two pops. With base[0] = 2, a RET at depth 2 resumes in
    // the caller, while one at depth 4, after two pushes, is a jump to the pushed address. A
    // return address that was popped, changed and pushed back is at depth 2 again, so the RET
    // resumes at the changed address.
    if (m.depth + 2 <= m.base[m.level]) {
      if (m.level == 0) return {StepEnd::kResume, to};
      --m.level;
      m.pc = to;
      return {};
    }
    if (m.level == 0) return {StepEnd::kJump, to};
    m.pc = to;
    return {};
  }

  // JMP @A+DPTR: once a level has taken its return address, a jump leaves that level (the
  // routines that return past the bytes after their call); before, a jump within it.
  StepResult ComputedJump(Machine& m, std::optional<uint16_t> to) {
    if (!to) return {StepEnd::kUnknown};
    if (m.depth + 2 <= m.base[m.level]) {
      if (m.level == 0) {
        // The distance wraps at 16 bits. With returnTo_ 0x2000, a jump to 0x2005 is a resume;
        // 0x1FF0 gives 0xFFF0 and stays a jump.
        const bool nearCall = static_cast<uint16_t>(*to - returnTo_) < kInlineReach;
        return {nearCall ? StepEnd::kResume : StepEnd::kJump, *to};
      }
      m.base[m.level] = 0;
      --m.level;
      m.pc = *to;
      return {};
    }
    if (m.level == 0) return {StepEnd::kJump, *to};
    m.pc = *to;
    return {};
  }

  const CodeImage& image_;
  uint16_t returnTo_;
  std::optional<uint16_t> startDptr_;
  CallOutcome& outcome_;
};

}  // namespace

CallPlayer::CallPlayer(const CodeImage& image) : image_(image), seen_(kSeenSlots, 0) {}

// Copies `state` into a machine left over from an earlier way, if there is one, which saves an
// allocation at each branch on an unknown value.
std::unique_ptr<CallPlayer::Machine> CallPlayer::Reuse(const Machine& state) {
  if (spare_.empty()) return std::make_unique<Machine>(state);
  std::unique_ptr<Machine> machine = std::move(spare_.back());
  spare_.pop_back();
  *machine = state;
  return machine;
}

// A state met at a backward branch: true the first time. When the table fills up, a state
// is taken as new again (the loop bound still ends the play).
bool CallPlayer::FirstTimeSeen(uint64_t hash) {
  // The limit of three quarters leaves empty slots, so the probing below ends. 0 marks an empty
  // slot, so `hash` must not be 0.
  if (seenSlots_.size() * 4 > kSeenSlots * 3) return true;
  for (uint32_t slot = static_cast<uint32_t>(hash % kSeenSlots);; slot = (slot + 1) % kSeenSlots) {
    if (seen_[slot] == hash) return false;
    if (seen_[slot] == 0) {
      seen_[slot] = hash;
      seenSlots_.push_back(slot);
      return true;
    }
  }
}
// Defined here because the machines in spare_ can be deleted only where Machine is a complete
// type.
CallPlayer::~CallPlayer() = default;

// Plays the newest waiting way first, until none is left or the steps run out. When complete is
// false, the outcome holds only what was found so far. `budget` is lowered by the steps used, also
// when the play is given up.
CallOutcome CallPlayer::Play(uint16_t, uint16_t returnTo, uint16_t callee, const RegisterValues& caller, Limits limits,
                             uint32_t& budget) {
  CallOutcome outcome;
  outcome.inlineStart = outcome.inlineEnd = returnTo;
  std::unique_ptr<Machine> start = Reuse(Machine{});
  Machine& m = *start;
  m.pc = callee;
  m.a = FromValue(caller.a, Origin::kA);
  m.b = FromValue(caller.b, Origin::kB);
  m.dpl = FromValue(caller.dpl, Origin::kDpl);
  m.dph = FromValue(caller.dph, Origin::kDph);
  m.carry = caller.carry;
  // The cast counts up from kR0, so the origins of R0 to R7 have to be consecutive.
  for (int n = 0; n < 8; ++n)
    m.SetRam(static_cast<size_t>(n), FromValue(caller.r[static_cast<size_t>(n)], static_cast<Origin>(static_cast<int>(Origin::kR0) + n)));
  for (const MemoryValue& slot : caller.memory) {
    // Addresses below 0x08 are R0-R7, which the loop above has already set with their origins.
    if (slot.address >= 0x08 && slot.value.IsConstant()) m.SetRam(slot.address, FromValue(slot.value, Origin::kNoOrigin));
  }
  // The fromReturn mark starts with these two bytes; by following it Step recognises reads of the
  // bytes after the call.
  m.stack[m.depth++] = Cell::Of(returnTo, true);
  m.stack[m.depth++] = Cell::Of(returnTo >> 8, true);
  m.base[0] = m.depth;
  m.psw = Cell::Of(0);  // bank 0, as the tracker takes R0-R7

  Player player(image_, returnTo, m, outcome);
  std::vector<std::unique_ptr<Machine>> waiting;
  waiting.push_back(std::move(start));
  const auto addUnique = [](std::vector<uint16_t>& list, uint16_t address) {
    if (std::find(list.begin(), list.end(), address) == list.end()) list.push_back(address);
  };
  uint32_t left = std::min(budget, limits.steps);
  const uint32_t given = left;
  bool givenUp = false;
  while (!waiting.empty() && !givenUp) {
    std::unique_ptr<Machine> way = std::move(waiting.back());
    waiting.pop_back();
    for (;;) {
      // untilRead, unless it is 0, ends the play once that many steps have passed with no read
      // after the call and no way back to the caller.
      const bool nothingRead = outcome.inlineEnd == outcome.inlineStart && outcome.resumes.empty();
      if (left == 0 || (limits.untilRead != 0 && nothingRead && given - left >= limits.untilRead)) {
        outcome.complete = false;
        givenUp = true;
        break;
      }
      --left;
      const uint16_t at = way->pc;
      StepResult result = player.Step(*way);
      if (result.end == StepEnd::kBothWays) {
        // A branch that waits on itself (JNB TI,$) only goes on.
        if (result.other == at) {
          result.end = StepEnd::kGoOn;
        } else if (waiting.size() >= kMaxWaitingWays) {
          // The branch target is dropped and only the fall-through is played, so the outcome
          // cannot be complete.
          outcome.complete = false;
          result.end = StepEnd::kGoOn;
        } else {
          // Copied after Step, so that both ways have the effects of the instruction, such as a
          // DJNZ counter made unknown.
          std::unique_ptr<Machine> other = Reuse(*way);
          other->pc = result.other;
          waiting.push_back(std::move(other));
          result.end = StepEnd::kGoOn;
        }
      }
      if (result.end == StepEnd::kResume) {
        addUnique(outcome.resumes, result.to);
        break;
      }
      if (result.end == StepEnd::kJump) {
        addUnique(outcome.jumps, result.to);
        break;
      }
      if (result.end == StepEnd::kStop) break;
      if (result.end == StepEnd::kUnknown) {
        outcome.complete = false;
        break;
      }
      // A way back to where the play has been: counted, and ended where it repeats a state.
      if (way->pc <= at) {
        // A loop has to step to an equal or lower address somewhere, so looking only at such steps
        // is enough to catch it. The count covers all ways of the play together.
        const uint16_t rounds = static_cast<uint16_t>(visits_.Get(way->pc) + 1);
        if (rounds == 1) touched_.push_back(way->pc);
        visits_.Set(way->pc, rounds);
        // Ends loops whose state is new in each round, as with a running counter: the 601st
        // arrival at an address is one too many.
        if (rounds > kMaxLoopRounds) {
          outcome.complete = false;
          break;
        }
        // The | 1 keeps the hash off 0, the mark of an empty slot. A repeated state leaves
        // complete alone, because going on from it would only repeat what is already covered.
        if (!FirstTimeSeen(way->Hash() | 1)) break;
      }
    }
    spare_.push_back(std::move(way));
  }
  for (std::unique_ptr<Machine>& way : waiting) spare_.push_back(std::move(way));
  budget -= given - left;
  // Only the entries this play touched are set back; the next play relies on finding zeros in
  // visits_ and seen_.
  for (const uint16_t address : touched_) visits_.Set(address, 0);
  touched_.clear();
  for (const uint32_t slot : seenSlots_) seen_[slot] = 0;
  seenSlots_.clear();
  return outcome;
}

}  // namespace vortan::trace
