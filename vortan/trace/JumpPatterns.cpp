#include "vortan/trace/JumpPatterns.h"

#include <algorithm>
#include <array>
#include <utility>

#include "vortan/engine/DecodedInstruction.h"

namespace vortan::trace {

namespace {

using Kind = Value::Kind;

using sfr::kDph;
using sfr::kDpl;

bool IsConstant(const Value& value, std::optional<uint16_t> number = std::nullopt) {
  return value.kind == Kind::kConst && (!number || value.number == *number);
}

// The instruction at `address` as the reader has it.
DecodedInstruction InstructionAt(const TableReader& reader, uint32_t address) {
  return Decode(static_cast<uint16_t>(address),
                {reader.Byte(address), reader.Byte(address + 1), reader.Byte(address + 2)});
}

// DPL and DPH read with MOVC from a record at a constant DPTR, A = 0, where a loop that
// starts with DPTR at the table steps it on by the size of a record: a table of records
// (a key, maybe a name, a routine) walked until the key matches, the routine entered. Read
// once every path has been followed, so that the loop's step is known: from the first
// record on, while the records hold plausible code addresses and their key is no 00h or
// FFh (the end marks such tables have). Without a loop, the one address read.
class TableOfRecords final : public JumpPattern {
  static constexpr uint32_t kLongestField = 64;  // a record's address field lies this far into it at most

 public:
  std::string_view Name() const override { return "table of records"; }
  std::optional<Sighting> Match(const ComputedJump& jump) const override {
    const Value& dpl = jump.values.dpl;
    const Value& dph = jump.values.dph;
    const auto readFromTable = [](const Value& value) {
      return value.kind == Kind::kConst && value.source == Value::Source::kTable;
    };
    if (!readFromTable(dpl) || !readFromTable(dph) || !IsConstant(jump.values.a, 0)) return std::nullopt;
    // The two bytes of the address lie side by side, read at one DPTR or with INC DPTR
    // between them.
    const uint16_t low = static_cast<uint16_t>(dpl.from + dpl.offset), high = static_cast<uint16_t>(dph.from + dph.offset);
    if (static_cast<uint16_t>(low + 1) != high && static_cast<uint16_t>(high + 1) != low) return std::nullopt;
    Sighting sighting;
    sighting.base = std::min(dpl.from, dph.from);
    sighting.start = std::min(low, high);
    sighting.lowFirst = low < high;
    sighting.afterPaths = true;
    return sighting;
  }
  // The record table the loop steps through starts at the address's record, a field or a
  // few INC DPTR before it.
  static std::pair<uint16_t, uint8_t> RecordOf(const Sighting& table, const TableReader& reader) {
    for (uint32_t base = table.base; base + kLongestField > table.start; --base) {
      const uint8_t stride = reader.RecordStride(static_cast<uint16_t>(base));
      if (stride != 0 && stride >= table.start - base + 2) return {static_cast<uint16_t>(base), stride};
      if (base == 0) break;
    }
    return {table.base, 0};
  }
  void Read(uint16_t at, const Sighting& sighting, TableReader& reader) const override {
    Sighting table = sighting;
    const auto [base, stride] = RecordOf(sighting, reader);
    table.base = base;
    const auto word = [&](uint32_t entry) {
      const uint8_t first = reader.Byte(entry), second = reader.Byte(entry + 1);
      return static_cast<uint16_t>(table.lowFirst ? first | (second << 8) : (first << 8) | second);
    };
    const uint16_t field = static_cast<uint16_t>(table.start - table.base);
    if (stride == 0 || stride < field + 2) {
      reader.Follow(at, word(table.start), ReferenceKind::kComputed);
      return;
    }
    uint16_t count = 0;
    for (uint32_t record = table.base; record + field + 1 <= 0xFFFF; record += stride) {
      const uint32_t entry = record + field;
      if (!reader.Loaded(entry) || !reader.Loaded(entry + 1) || reader.Role(entry) != ByteRole::kData ||
          reader.Role(entry + 1) != ByteRole::kData)
        break;
      if (field > 0 && (reader.Byte(record) == 0x00 || reader.Byte(record) == 0xFF)) break;
      const uint16_t target = word(entry);
      if (!reader.Loaded(target) || reader.Role(target) == ByteRole::kOperand ||
          (target >= table.base && target < record + stride))
        break;
      reader.Follow(static_cast<uint16_t>(entry), target, ReferenceKind::kTable);
      reader.Entry({static_cast<uint16_t>(entry), table.lowFirst ? EntryForm::kWordLowFirst : EntryForm::kWordHighFirst,
                    target});
      ++count;
    }
    if (count > 0) reader.Found({TableKind::kWords, at, table.start, 0, count, stride, table.lowFirst});
  }
};

// CLR A with a constant DPTR: a jump to that one address.
class OneAddressThroughDptr final : public JumpPattern {
 public:
  std::string_view Name() const override { return "one address through DPTR"; }
  std::optional<Sighting> Match(const ComputedJump& jump) const override {
    const std::optional<uint16_t> dptr = jump.values.ConstantDptr();
    if (!dptr || !IsConstant(jump.values.a, 0)) return std::nullopt;
    Sighting sighting;
    sighting.start = *dptr;
    return sighting;
  }
  void Read(uint16_t at, const Sighting& sighting, TableReader& reader) const override {
    reader.Follow(at, sighting.start, ReferenceKind::kComputed);
  }
};

// A constant DPTR indexed by A: a table of jumps (SJMP, AJMP or LJMP of one kind), followed
// while the instructions there are jumps of the table's kind. Any A is taken as an index, even
// where this path knows its value (a loop's first round): the table's jumps are all followed.
class RunOfJumps final : public JumpPattern {
 public:
  std::string_view Name() const override { return "table of jumps"; }
  std::optional<Sighting> Match(const ComputedJump& jump) const override {
    const std::optional<uint16_t> dptr = jump.values.ConstantDptr();
    if (!dptr) return std::nullopt;
    Sighting sighting;
    sighting.start = *dptr;
    if (IsConstant(jump.values.a)) sighting.indexedBy = jump.values.a.number;
    return sighting;
  }
  void Read(uint16_t at, const Sighting& sighting, TableReader& reader) const override {
    if (sighting.indexedBy) {
      reader.Follow(at, static_cast<uint16_t>(sighting.start + *sighting.indexedBy), ReferenceKind::kComputed);
    }
    const uint16_t table = sighting.start;
    if (!reader.Loaded(table)) return;
    const DecodedInstruction first = InstructionAt(reader, table);
    if (first.GetFlow() != Flow::kJump) return;
    const int length = first.Length();
    uint16_t count = 0;
    for (uint32_t entry = table; entry + length - 1 <= 0xFFFF && reader.Loaded(entry + length - 1); entry += length) {
      if (InstructionAt(reader, entry).GetMnemonic() != first.GetMnemonic()) break;
      if (reader.Role(entry) == ByteRole::kOperand) break;
      // Entered here before, the run was read from here to its end then.
      if (!reader.FirstReadOfRunEntry(static_cast<uint16_t>(entry))) break;
      reader.Follow(at, static_cast<uint16_t>(entry), ReferenceKind::kComputed);
      ++count;
    }
    if (count > 0) reader.Found({TableKind::kJumps, at, table, 0, count, static_cast<uint8_t>(length), false});
  }
};

// DPL and DPH both bytes read with MOVC from tables, and A = 0: a jump to the address they make.
bool AddressReadFromTables(const ComputedJump& jump) {
  return jump.values.dpl.kind == Kind::kTableByte && jump.values.dph.kind == Kind::kTableByte &&
         IsConstant(jump.values.a, 0);
}

// DPL and DPH read with MOVC from one table of words (or records that hold a word), A = 0:
// a table of 16-bit code addresses. How long it is no instruction tells, so it is read once
// every path has been followed, entry by entry while the entry lies in data and holds a
// loaded address that is not inside an instruction.
class TableOfAddresses final : public JumpPattern {
 public:
  std::string_view Name() const override { return "table of code addresses"; }
  std::optional<Sighting> Match(const ComputedJump& jump) const override {
    const Value& dpl = jump.values.dpl;
    const Value& dph = jump.values.dph;
    if (!AddressReadFromTables(jump)) return std::nullopt;
    if (dpl.number != dph.number || (dpl.offset + 1 != dph.offset && dph.offset + 1 != dpl.offset)) return std::nullopt;
    // An index below 2 apart is one the caller doubled before: words.
    const uint8_t stride = std::max<uint8_t>(dpl.stride != 0 ? dpl.stride : dph.stride, 2);
    Sighting sighting;
    sighting.start = static_cast<uint16_t>(dpl.number + std::min(dpl.offset, dph.offset));
    sighting.stride = stride;
    sighting.lowFirst = dpl.offset < dph.offset;
    sighting.count = std::max(dpl.count, dph.count);
    sighting.afterPaths = true;
    return sighting;
  }
  // Entry by entry while it is a plausible code address; where a compare bounded the index,
  // exactly that many entries.
  void Read(uint16_t at, const Sighting& table, TableReader& reader) const override {
    uint16_t count = 0;
    for (uint32_t entry = table.start; entry + 1 <= 0xFFFF; entry += table.stride) {
      if (table.count != 0 && count == table.count) break;
      if (!reader.Loaded(entry) || !reader.Loaded(entry + 1) || reader.Role(entry) != ByteRole::kData ||
          reader.Role(entry + 1) != ByteRole::kData)
        break;
      if (table.count == 0 && entry != table.start && reader.IsTarget(entry)) break;
      const uint8_t first = reader.Byte(entry), second = reader.Byte(entry + 1);
      const auto target = static_cast<uint16_t>(table.lowFirst ? first | (second << 8) : (first << 8) | second);
      if (!reader.Loaded(target) || reader.Role(target) == ByteRole::kOperand ||
          (target >= table.start && target <= entry + 1))
        break;
      reader.Follow(static_cast<uint16_t>(entry), target, ReferenceKind::kTable);
      reader.Entry({static_cast<uint16_t>(entry), table.lowFirst ? EntryForm::kWordLowFirst : EntryForm::kWordHighFirst,
                    target});
      ++count;
    }
    if (count > 0) reader.Found({TableKind::kWords, at, table.start, 0, count, table.stride, table.lowFirst});
  }
};

// DPL and DPH read with MOVC at one index from two tables, A = 0: the low bytes of the
// addresses in one, the high bytes in the other, the first ending where the second begins.
class SplitTables final : public JumpPattern {
 public:
  std::string_view Name() const override { return "tables of low and high bytes"; }
  std::optional<Sighting> Match(const ComputedJump& jump) const override {
    const Value& dpl = jump.values.dpl;
    const Value& dph = jump.values.dph;
    if (!AddressReadFromTables(jump) || dpl.number == dph.number || dpl.offset != dph.offset) return std::nullopt;
    Sighting sighting;
    sighting.start = dpl.number;
    sighting.highStart = dph.number;
    return sighting;
  }
  void Read(uint16_t at, const Sighting& tables, TableReader& reader) const override {
    const uint16_t low = tables.start, high = tables.highStart;
    const int count = low < high ? high - low : low - high;
    if (count <= 0 || count > 256) return;
    for (int i = 0; i < count; ++i) {
      const uint32_t lowByte = low + static_cast<uint32_t>(i), highByte = high + static_cast<uint32_t>(i);
      if (!reader.Loaded(lowByte) || !reader.Loaded(highByte)) return;
      const auto target = static_cast<uint16_t>(reader.Byte(lowByte) | (reader.Byte(highByte) << 8));
      reader.Follow(static_cast<uint16_t>(lowByte), target, ReferenceKind::kTable);
      reader.Entry({static_cast<uint16_t>(lowByte), EntryForm::kLowByte, target});
      reader.Entry({static_cast<uint16_t>(highByte), EntryForm::kHighByte, target});
    }
    reader.Found({TableKind::kSplit, at, low, high, static_cast<uint16_t>(count), 1, true});
  }
};

// A routine that only jumps to DPTR: CLR A, JMP @A+DPTR (a compiler's call through a pointer).
class JumpsToDptr final : public CalleePattern {
 public:
  std::string_view Name() const override { return "jump to DPTR"; }
  std::optional<CalleeEffect> Match(uint16_t callee, const TableReader& reader) const override {
    if (!reader.Loaded(callee) || !reader.Loaded(callee + 1u)) return std::nullopt;
    const DecodedInstruction clear = InstructionAt(reader, callee);
    const DecodedInstruction jump = InstructionAt(reader, clear.End());
    if (clear.GetMnemonic() != Mnemonic::kClr || clear.OperandAt(0).element != OperandElement::kA ||
        jump.GetFlow() != Flow::kComputed)
      return std::nullopt;
    return CalleeEffect::kJumpsToDptr;
  }
};

const TableOfRecords kTableOfRecords;
const OneAddressThroughDptr kOneAddress;
const RunOfJumps kRunOfJumps;
const TableOfAddresses kTableOfAddresses;
const SplitTables kSplitTables;
const std::array<const JumpPattern*, 5> kJumpPatterns = {&kTableOfRecords, &kOneAddress, &kRunOfJumps,
                                                         &kTableOfAddresses, &kSplitTables};

const JumpsToDptr kJumpsToDptr;
const std::array<const CalleePattern*, 1> kCalleePatterns = {&kJumpsToDptr};

}  // namespace

std::span<const JumpPattern* const> JumpPatterns() { return kJumpPatterns; }
std::span<const CalleePattern* const> CalleePatterns() { return kCalleePatterns; }

}  // namespace vortan::trace
