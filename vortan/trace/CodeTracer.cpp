#include "vortan/trace/CodeTracer.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <memory>

#include "vortan/engine/InstructionTable.h"
#include "vortan/trace/RegisterValues.h"

namespace vortan::trace {

namespace {

constexpr uint8_t kInvalidOpcode = 0xA5;
constexpr uint8_t kPopDph[] = {0xD0, 0x83}, kPopDpl[] = {0xD0, 0x82};

std::string Hex4(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value & 0xFFFF));
  return text;
}

bool IsJump(uint8_t op) { return op == 0x80 || op == 0x02 || (op & 0x1F) == 0x01; }

// The target of an AJMP/ACALL (addr11), an LJMP/LCALL (addr16) or of a relative branch.
uint16_t TargetOf(uint16_t address, std::span<const uint8_t> bytes) {
  const uint8_t op = bytes[0];
  const int length = static_cast<int>(bytes.size());
  if ((op & 0x1F) == 0x01 || (op & 0x1F) == 0x11)
    return static_cast<uint16_t>(((address + 2) & 0xF800) | ((op & 0xE0) << 3) | bytes[1]);
  if (op == 0x02 || op == 0x12) return static_cast<uint16_t>((bytes[1] << 8) | bytes[2]);
  return static_cast<uint16_t>(address + length + static_cast<int8_t>(bytes[length - 1]));
}

enum class Flow : uint8_t { kNext, kBranch, kJump, kCall, kEnd, kComputed };

Flow FlowOf(uint8_t op) {
  switch (EntryKind(InstructionTable[op])) {
    case OperandKind::kRel:
      return op == 0x80 ? Flow::kJump : Flow::kBranch;
    case OperandKind::kRn_Rel: case OperandKind::kBit_Rel: case OperandKind::kA_Imm_Rel:
    case OperandKind::kA_Direct_Rel: case OperandKind::kAtRi_Imm_Rel: case OperandKind::kRn_Imm_Rel:
    case OperandKind::kDirect_Rel:
      return Flow::kBranch;
    case OperandKind::kAddr11:
      return (op & 0x10) != 0 ? Flow::kCall : Flow::kJump;
    case OperandKind::kAddr16:
      return op == 0x12 ? Flow::kCall : Flow::kJump;
    case OperandKind::kAtADptr:
      return Flow::kComputed;
    default:
      return op == 0x22 || op == 0x32 ? Flow::kEnd : Flow::kNext;
  }
}

class Tracer {
 public:
  explicit Tracer(const CodeImage& image) : image_(&image) {}

  // Follows every path from `entry`. False when one of them ran into a fault (an overlap,
  // unloaded memory, the undefined opcode), which makes a vector's code doubtful.
  bool Run(uint16_t entry) {
    faults_ = 0;
    pending_.push_back({entry, {}});
    for (;;) {
      while (!pending_.empty()) {
        const Pending start = pending_.back();
        pending_.pop_back();
        Path(start.address, start.values);
      }
      if (!ReadWordTables()) break;
    }
    return faults_ == 0;
  }

  TraceResult& result() { return result_; }

 private:
  bool Loaded(uint32_t address) const { return address <= 0xFFFF && image_->loaded[address]; }
  uint8_t Byte(uint32_t address) const { return image_->bytes[address & 0xFFFF]; }

  void Note(std::string text) {
    ++faults_;
    result_.notes.push_back(std::move(text));
  }

  // A branch target, followed with the registers as they are at the branch (`values`).
  void Target(uint16_t from, uint16_t target, const RegisterValues& values = {}) {
    result_.targets[target] = true;
    if (!Loaded(target)) {
      Note(Hex4(from) + ": the branch to " + Hex4(target) + " leads into memory that was not loaded");
      return;
    }
    // Code that was followed before is not followed again.
    if (result_.roles[target] == ByteRole::kOpcode) return;
    pending_.push_back({target, values});
  }

  // A target read from a table, followed with no register known: queued once, however many
  // computed jumps use the table. Thousands of jumps into one long table would otherwise
  // queue its entries again for each jump, faster than they are followed.
  void TableTarget(uint16_t from, uint16_t target) {
    if (Loaded(target) && tableTargets_[target]) {
      result_.targets[target] = true;
      return;
    }
    tableTargets_[target] = true;
    Target(from, target);
  }

  void Path(uint16_t address, RegisterValues values) {
    uint16_t from = address;
    for (;;) {
      if (!Loaded(address)) {
        if (address != from) Note(Hex4(from) + ": the code runs on into " + Hex4(address) + ", which was not loaded");
        return;
      }
      const ByteRole role = result_.roles[address];
      if (role == ByteRole::kOpcode) return;
      if (role == ByteRole::kOperand) return Overlap(address, address);
      const uint8_t op = Byte(address);
      if (op == kInvalidOpcode) {
        Note(Hex4(address) + ": the flow from " + Hex4(from) + " reaches the undefined opcode A5h");
        return;
      }
      const int length = InstructionLength(op);
      for (int i = 1; i < length; ++i) {
        if (!Loaded(address + i)) {
          Note(Hex4(address) + ": the instruction runs into " + Hex4(address + i) + ", which was not loaded");
          return;
        }
        if (result_.roles[address + i] != ByteRole::kData) return Overlap(address, address + i);
      }
      result_.roles[address] = ByteRole::kOpcode;
      for (int i = 1; i < length; ++i) result_.roles[address + i] = ByteRole::kOperand;
      const std::span<const uint8_t> bytes = image_->bytes.subspan(address, static_cast<size_t>(length));
      values.Step(address, bytes, image_->bytes);
      const uint32_t next = address + static_cast<uint32_t>(length);
      from = address;
      switch (FlowOf(op)) {
        case Flow::kNext:
          break;
        case Flow::kBranch:
          Target(address, TargetOf(address, bytes), values);
          break;
        case Flow::kJump:
          Target(address, TargetOf(address, bytes), values);
          return;
        case Flow::kEnd:
          if (op == 0x22) PushedReturn(address, values);
          return;
        case Flow::kComputed:
          ComputedJump(address, values);
          return;
        case Flow::kCall: {
          const uint16_t callee = TargetOf(address, bytes);
          Target(address, callee, values.ForCallee());
          if (IsDptrTrampoline(callee)) {
            RegisterValues atJump = values;
            atJump.a = {Value::Kind::kConst, 0, 0};
            ComputedJump(address, atJump);
          }
          // The callee may change any register; what was pushed stays.
          RegisterValues after;
          after.stack = values.stack;
          after.depth = values.depth;
          values = after;
          if (ReadsInlineData(callee)) {
            // The callee takes its return address as a pointer to the bytes after the call and
            // returns after their terminating zero: a text placed in the code.
            uint32_t end = next;
            while (end <= 0xFFFF && Loaded(end) && Byte(end) != 0 && end - next < 256) ++end;
            if (!Loaded(end) || Byte(end) != 0 || end + 1 > 0xFFFF) return;
            address = static_cast<uint16_t>(end + 1);
            result_.targets[address] = true;
            values = {};
            continue;
          }
          break;
        }
      }
      if (next > 0xFFFF) return;
      address = static_cast<uint16_t>(next);
    }
  }

  // The instruction at `address` would take the byte `taken`, which belongs to an instruction
  // decoded before.
  void Overlap(uint16_t address, uint32_t taken) {
    uint32_t start = taken;
    while (start > 0 && result_.roles[start] == ByteRole::kOperand) --start;
    Note(Hex4(address) + ": the code reached here overlaps the instruction at " + Hex4(start) +
         ", which was reached first; that decode is kept");
  }

  // A routine that only jumps to DPTR: CLR A, JMP @A+DPTR (a compiler's call through a pointer).
  bool IsDptrTrampoline(uint16_t callee) const {
    return Loaded(callee) && Loaded(callee + 1u) && Byte(callee) == 0xE4 && Byte(callee + 1u) == 0x73;
  }

  // A routine that starts by popping its return address into DPTR reads the bytes after its call.
  bool ReadsInlineData(uint16_t callee) const {
    if (!Loaded(callee) || !Loaded(callee + 3u)) return false;
    const std::array<uint8_t, 4> head = {Byte(callee), Byte(callee + 1u), Byte(callee + 2u), Byte(callee + 3u)};
    const auto is = [&](int at, const uint8_t (&pair)[2]) { return head[at] == pair[0] && head[at + 1] == pair[1]; };
    return (is(0, kPopDph) && is(2, kPopDpl)) || (is(0, kPopDpl) && is(2, kPopDph));
  }

  void ComputedJump(uint16_t at, const RegisterValues& values) {
    const Value& a = values.a;
    const Value& dpl = values.dpl;
    const Value& dph = values.dph;
    using Kind = Value::Kind;
    if (dpl.kind == Kind::kConst && dph.kind == Kind::kConst) {
      const auto table = static_cast<uint16_t>((dph.number << 8) | dpl.number);
      // A = 0 (CLR A) makes it a jump to one address. Any other A is an index, even where
      // this path knows its value (a loop's first round): the table's jumps are all followed.
      if (a.kind == Kind::kConst && a.number == 0) return TableTarget(at, table);
      if (a.kind == Kind::kConst) TableTarget(at, static_cast<uint16_t>(table + a.number));
      return JumpRun(at, table);
    }
    if (dpl.kind != Kind::kTableByte || dph.kind != Kind::kTableByte || a.kind != Kind::kConst || a.number != 0)
      return;
    if (dpl.number == dph.number && (dpl.offset + 1 == dph.offset || dph.offset + 1 == dpl.offset)) {
      const uint8_t stride = dpl.stride != 0 ? dpl.stride : 2;
      if (stride < 2) return;
      wordTables_.push_back({static_cast<uint16_t>(dpl.number + std::min(dpl.offset, dph.offset)),
                             dpl.offset < dph.offset, stride});
    } else if (dpl.number != dph.number && dpl.offset == dph.offset) {
      SplitTable(at, dpl.number, dph.number);
    }
  }

  // A RET after two pushes this path made jumps to the address they pushed, low byte first.
  void PushedReturn(uint16_t at, const RegisterValues& values) {
    if (values.depth < 2) return;
    RegisterValues atJump;
    atJump.dpl = values.stack[values.depth - 2];
    atJump.dph = values.stack[values.depth - 1];
    atJump.a = {Value::Kind::kConst, 0, 0};
    ComputedJump(at, atJump);
  }

  // A table of jumps (SJMP, AJMP or LJMP of one kind) indexed by A: followed while the
  // instructions there are jumps of the table's kind.
  void JumpRun(uint16_t at, uint16_t table) {
    if (!Loaded(table) || !IsJump(Byte(table))) return;
    // A table read before gave all its entries then: no later read can find more.
    if (jumpTables_[table]) return;
    jumpTables_[table] = true;
    const int length = InstructionLength(Byte(table));
    const bool ajmp = (Byte(table) & 0x1F) == 0x01;
    for (uint32_t entry = table; entry + length - 1 <= 0xFFFF && Loaded(entry + length - 1); entry += length) {
      const uint8_t op = Byte(entry);
      if (ajmp ? (op & 0x1F) != 0x01 : op != Byte(table)) break;
      if (result_.roles[entry] == ByteRole::kOperand) break;
      TableTarget(at, static_cast<uint16_t>(entry));
    }
  }

  // Two tables of the low and the high bytes of the targets, the first ending where the
  // second begins.
  void SplitTable(uint16_t at, uint16_t low, uint16_t high) {
    const int count = low < high ? high - low : low - high;
    if (count <= 0 || count > 256) return;
    for (int i = 0; i < count; ++i) {
      if (!Loaded(low + static_cast<uint32_t>(i)) || !Loaded(high + static_cast<uint32_t>(i))) return;
      TableTarget(at, static_cast<uint16_t>(Byte(low + static_cast<uint32_t>(i)) | (Byte(high + static_cast<uint32_t>(i)) << 8)));
    }
  }

  // Tables of 16-bit code addresses (function pointers) whose length no instruction tells:
  // read once every path has been followed, entry by entry while the entry lies in data
  // and points at loaded memory that is not inside an instruction.
  bool ReadWordTables() {
    bool found = false;
    while (!wordTables_.empty()) {
      const WordTable table = wordTables_.back();
      wordTables_.pop_back();
      for (uint32_t entry = table.start; entry + 1 <= 0xFFFF; entry += table.stride) {
        if (!Loaded(entry) || !Loaded(entry + 1) || result_.roles[entry] != ByteRole::kData ||
            result_.roles[entry + 1] != ByteRole::kData || (entry != table.start && result_.targets[entry]))
          break;
        const uint8_t first = Byte(entry), second = Byte(entry + 1);
        const auto target = static_cast<uint16_t>(table.lowFirst ? first | (second << 8) : (first << 8) | second);
        if (!Loaded(target) || result_.roles[target] == ByteRole::kOperand || (target >= table.start && target <= entry + 1))
          break;
        if (!tableTargets_[target]) {
          tableTargets_[target] = true;
          pending_.push_back({target, {}});
          found = true;
        }
        result_.targets[target] = true;
      }
    }
    return found;
  }

  struct WordTable {
    uint16_t start;  // the first entry's address
    bool lowFirst;
    uint8_t stride;  // from one entry to the next: 2, or the size of a record holding the address
  };

  const CodeImage* image_;
  TraceResult result_;
  struct Pending {
    uint16_t address;
    RegisterValues values;
  };
  std::vector<Pending> pending_;
  std::vector<WordTable> wordTables_;
  std::vector<bool> tableTargets_ = std::vector<bool>(65536, false);  // queued by TableTarget
  std::vector<bool> jumpTables_ = std::vector<bool>(65536, false);    // read by JumpRun
  int faults_ = 0;
};

}  // namespace

TraceResult TraceCode(const CodeImage& image, std::span<const uint16_t> entries) {
  // A program linked to run from another address than 0000h (one a monitor starts) has its
  // vectors where its code starts.
  uint32_t base = 0;
  while (base <= 0xFFFF && !image.loaded[base]) ++base;
  if (base > 0xFFFF) return {};
  Tracer tracer(image);
  tracer.result().targets[base] = true;
  tracer.Run(static_cast<uint16_t>(base));
  // An entry point named more than once is traced, and noted, once.
  auto named = std::make_unique<std::bitset<65536>>();
  for (const uint16_t entry : entries) {
    if (named->test(entry)) continue;
    named->set(entry);
    tracer.result().targets[entry] = true;
    if (!image.loaded[entry]) tracer.result().notes.push_back(Hex4(entry) + ": the entry point was not loaded");
    tracer.Run(entry);
  }
  for (const uint16_t offset : kInterruptVectors) {
    const uint32_t vector = base + offset;
    if (vector > 0xFFFF || !image.loaded[vector] || tracer.result().roles[vector] != ByteRole::kData) continue;
    // A vector that no code leads to may hold code or anything else: it counts when its code
    // can be followed without a fault.
    Tracer trial = tracer;
    if (trial.Run(static_cast<uint16_t>(vector))) {
      trial.result().targets[vector] = true;
      tracer = std::move(trial);
    }
  }
  return std::move(tracer.result());
}

}  // namespace vortan::trace
