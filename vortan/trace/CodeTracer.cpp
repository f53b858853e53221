#include "vortan/trace/CodeTracer.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "vortan/core/HexText.h"
#include "vortan/engine/DecodedInstruction.h"
#include "vortan/trace/JumpPatterns.h"
#include "vortan/trace/RegisterValues.h"

namespace vortan::trace {

namespace {

std::string Hex4(uint32_t value) { return HexWord(static_cast<uint16_t>(value)); }

class Tracer final : public TableReader {
 public:
  Tracer(const CodeImage& image, const std::vector<bool>& userData) : image_(&image), userData_(&userData) {}

  // Follows every path from `entry`. False when one of them ran into a fault (an overlap,
  // unloaded memory, the undefined opcode), which makes a vector's code doubtful.
  bool Run(uint16_t entry) {
    faults_ = 0;
    Queue(entry, nullptr);
    for (;;) {
      while (!pending_.empty()) {
        const Pending start = pending_.back();
        pending_.pop_back();
        if (start.withValues) {
          const RegisterValues values = pendingValues_.back();
          pendingValues_.pop_back();
          Path(start.address, values);
        } else {
          Path(start.address, {});
        }
      }
      if (deferred_.empty()) break;
      const std::vector<DeferredTable> tables = std::move(deferred_);
      deferred_.clear();
      for (const DeferredTable& table : tables) table.pattern->Read(table.at, table.sighting, *this);
      if (pending_.empty()) break;
    }
    return faults_ == 0;
  }

  TraceResult& result() { return result_; }

  // A branch target, followed with the registers as they are at the branch (`values`). The
  // references of the instructions themselves are collected once the trace is done
  // (References below); those a table or a computed jump makes are kept here.
  void Target(uint16_t from, uint16_t target, std::optional<ReferenceKind> kind, const RegisterValues* values = nullptr) {
    if (kind) result_.references.push_back({from, target, *kind});
    result_.targets[target] = true;
    if (!Loaded(target)) {
      Note(Hex4(from) + ": the branch to " + Hex4(target) + " leads into memory that was not loaded");
      return;
    }
    // Code that was followed before is not followed again.
    if (result_.roles[target] == ByteRole::kOpcode) return;
    Queue(target, values);
  }

  // TableReader: what the patterns read tables with.
  bool Loaded(uint32_t address) const override { return address <= 0xFFFF && image_->loaded[address]; }
  uint8_t Byte(uint32_t address) const override { return image_->bytes[address & 0xFFFF]; }
  ByteRole Role(uint32_t address) const override { return result_.roles[address & 0xFFFF]; }
  bool IsTarget(uint32_t address) const override { return result_.targets[address & 0xFFFF]; }
  // A target read from a table, followed with no register known: queued once, however many
  // computed jumps use the table. Thousands of jumps into one long table would otherwise
  // queue its entries again for each jump, faster than they are followed.
  void Follow(uint16_t from, uint16_t target, ReferenceKind kind) override {
    if (Loaded(target) && tableTargets_[target]) {
      result_.references.push_back({from, target, kind});
      result_.targets[target] = true;
      return;
    }
    tableTargets_[target] = true;
    Target(from, target, kind);
  }
  bool FirstReadOfRunEntry(uint16_t entry) override {
    if (runEntries_[entry]) return false;
    runEntries_[entry] = true;
    return true;
  }
  void Found(const TableFound& table) override { result_.tables.push_back(table); }
  void Entry(const TableEntry& entry) override { result_.tableEntries.push_back(entry); }

 private:
  // Loaded and not in a range the user marked as data (there are none when `userData_` is empty).
  // A path to follow later, with the registers as given or none known. Tables queue thousands
  // of targets with none known: those take two bytes each.
  void Queue(uint16_t address, const RegisterValues* values) {
    const bool known = values != nullptr && !values->NothingKnown();
    pending_.push_back({address, known});
    if (known) pendingValues_.push_back(*values);
  }

  bool CodeMayLieAt(uint32_t address) const {
    return Loaded(address) && (userData_->empty() || !(*userData_)[address]);
  }

  void Note(std::string text) {
    ++faults_;
    result_.notes.push_back(std::move(text));
  }

  void Path(uint16_t address, RegisterValues values) {
    uint16_t from = address;
    for (;;) {
      if (!CodeMayLieAt(address)) {
        if (!Loaded(address)) {
          if (address != from) Note(Hex4(from) + ": the code runs on into " + Hex4(address) + ", which was not loaded");
        } else {
          Note(Hex4(from) + ": the code reaches " + Hex4(address) + ", which is marked as data");
        }
        return;
      }
      const ByteRole role = result_.roles[address];
      if (role == ByteRole::kOpcode) return;
      if (role == ByteRole::kOperand) return Overlap(address, address);
      const DecodedInstruction instruction = Decode(address, {Byte(address), Byte(address + 1u), Byte(address + 2u)});
      if (instruction.GetFlow() == Flow::kUndefined) {
        Note(Hex4(address) + ": the flow from " + Hex4(from) + " reaches the undefined opcode " +
             HexByte(instruction.Opcode()) + "h");
        return;
      }
      const int length = instruction.Length();
      for (int i = 1; i < length; ++i) {
        if (!CodeMayLieAt(address + static_cast<uint32_t>(i))) {
          Note(Hex4(address) + ": the instruction runs into " + Hex4(address + i) +
               (Loaded(address + static_cast<uint32_t>(i)) ? ", which is marked as data" : ", which was not loaded"));
          return;
        }
        if (result_.roles[address + i] != ByteRole::kData) return Overlap(address, address + static_cast<uint32_t>(i));
      }
      result_.roles[address] = ByteRole::kOpcode;
      for (int i = 1; i < length; ++i) result_.roles[address + i] = ByteRole::kOperand;
      ReadThroughDptr(instruction, values);
      values.Step(instruction, image_->bytes);
      const uint32_t next = instruction.End();
      from = address;
      switch (instruction.GetFlow()) {
        case Flow::kNext:
        case Flow::kUndefined:
          break;
        case Flow::kBranch:
          Target(address, *CodeTarget(instruction), std::nullopt, &values);
          break;
        case Flow::kJump:
          Target(address, *CodeTarget(instruction), std::nullopt, &values);
          return;
        case Flow::kReturn:
          if (instruction.GetMnemonic() == Mnemonic::kRet) PushedReturn(address, values);
          return;
        case Flow::kComputed:
          ComputedJumpAt(address, values);
          return;
        case Flow::kCall: {
          const uint16_t callee = *CodeTarget(instruction);
          const RegisterValues calleeValues = values.ForCallee();
          Target(address, callee, std::nullopt, &calleeValues);
          const CalleeEffect effect = EffectOf(callee);
          if (effect == CalleeEffect::kJumpsToDptr) {
            RegisterValues atJump = values;
            atJump.a = {Value::Kind::kConst, 0, 0};
            ComputedJumpAt(address, atJump);
          }
          // The callee may change any register; what was pushed stays.
          RegisterValues after;
          after.stack = values.stack;
          after.depth = values.depth;
          values = after;
          if (effect == CalleeEffect::kReadsInlineText) {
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

  CalleeEffect EffectOf(uint16_t callee) const {
    for (const CalleePattern* pattern : CalleePatterns()) {
      if (const std::optional<CalleeEffect> effect = pattern->Match(callee, *this)) return *effect;
    }
    return CalleeEffect::kReturns;
  }

  // The address MOV DPTR,#data16 loaded, used: named in the listing where it is labelled.
  void UseOfLoadedDptr(const RegisterValues& values) {
    const std::optional<uint16_t> dptr = values.ConstantDptr();
    if (!dptr || !values.dptrLoadedAt) return;
    result_.addressConstants[*values.dptrLoadedAt] = *dptr;
    result_.references.push_back({*values.dptrLoadedAt, *dptr, ReferenceKind::kLoads});
  }

  // MOVC A,@A+DPTR and MOVX through DPTR as MOV DPTR,#data16 left it: data code reads there.
  void ReadThroughDptr(const DecodedInstruction& instruction, const RegisterValues& values) {
    if (!values.dptrLoadedAt) return;
    const Mnemonic mnemonic = instruction.GetMnemonic();
    const bool movc = mnemonic == Mnemonic::kMovc && instruction.Find(OperandElement::kAtADptr);
    const bool movx = mnemonic == Mnemonic::kMovx && instruction.Find(OperandElement::kAtDptr);
    if (!(movc || movx)) return;
    const std::optional<uint16_t> dptr = values.ConstantDptr();
    if (!dptr) return;
    result_.dataTargets[*dptr] = true;
    result_.references.push_back({instruction.address, *dptr, ReferenceKind::kReads});
    UseOfLoadedDptr(values);
  }

  // The first pattern that recognises the jump reads its table, now or once every path has
  // been followed.
  void ComputedJumpAt(uint16_t at, const RegisterValues& values) {
    const ComputedJump jump{at, values};
    for (const JumpPattern* pattern : JumpPatterns()) {
      const std::optional<Sighting> sighting = pattern->Match(jump);
      if (!sighting) continue;
      UseOfLoadedDptr(values);
      if (sighting->afterPaths) {
        deferred_.push_back({pattern, at, *sighting});
      } else {
        pattern->Read(at, *sighting, *this);
      }
      return;
    }
  }

  // A RET after two pushes this path made jumps to the address they pushed, low byte first.
  void PushedReturn(uint16_t at, const RegisterValues& values) {
    if (values.depth < 2) return;
    RegisterValues atJump;
    atJump.dpl = values.stack[values.depth - 2];
    atJump.dph = values.stack[values.depth - 1];
    atJump.a = {Value::Kind::kConst, 0, 0};
    ComputedJumpAt(at, atJump);
  }

  struct Pending {
    uint16_t address;
    bool withValues;  // the registers are the top of pendingValues_
  };
  struct DeferredTable {
    const JumpPattern* pattern;
    uint16_t at;
    Sighting sighting;
  };

  const CodeImage* image_;
  const std::vector<bool>* userData_;  // the user's data, text and word ranges
  TraceResult result_;
  std::vector<Pending> pending_;
  std::vector<RegisterValues> pendingValues_;
  std::vector<DeferredTable> deferred_;
  std::vector<bool> tableTargets_ = std::vector<bool>(65536, false);  // queued by Follow
  std::vector<bool> runEntries_ = std::vector<bool>(65536, false);    // read as part of a run of jumps
  int faults_ = 0;
};

// Every reference: those of the jumps, branches and calls the trace kept as code, and those
// the tables and computed jumps made; by target, then by referrer, each once. There are tens
// of thousands in a large image: they are gathered by referrer, then sorted by target in two
// stable passes of one byte each.
void References(const CodeImage& image, TraceResult& result) {
  std::vector<CrossReference> kept = std::move(result.references);
  std::sort(kept.begin(), kept.end(),
            [](const CrossReference& a, const CrossReference& b) { return std::tie(a.from, a.kind) < std::tie(b.from, b.kind); });
  std::vector<CrossReference> all;
  all.reserve(kept.size() + 4096);
  auto next = kept.begin();
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    for (; next != kept.end() && next->from == address; ++next) all.push_back(*next);
    if (result.roles[address] != ByteRole::kOpcode) continue;
    const DecodedInstruction instruction =
        Decode(static_cast<uint16_t>(address),
               {image.bytes[address], image.bytes[(address + 1) & 0xFFFF], image.bytes[(address + 2) & 0xFFFF]});
    const std::optional<uint16_t> target = CodeTarget(instruction);
    if (!target) continue;
    const Flow flow = instruction.GetFlow();
    all.push_back({static_cast<uint16_t>(address), *target,
                   flow == Flow::kCall ? ReferenceKind::kCall : flow == Flow::kJump ? ReferenceKind::kJump : ReferenceKind::kBranch});
  }
  std::vector<CrossReference> sorted(all.size());
  for (const int shift : {0, 8}) {
    std::array<uint32_t, 257> first{};
    for (const CrossReference& reference : all) ++first[((reference.to >> shift) & 0xFF) + 1u];
    for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    for (const CrossReference& reference : all) sorted[first[(reference.to >> shift) & 0xFF]++] = reference;
    all.swap(sorted);
  }
  all.erase(std::unique(all.begin(), all.end()), all.end());
  result.references = std::move(all);
}

// Table entries by address, each once.
void Order(TraceResult& result) {
  const auto byAddress = [](const TableEntry& a, const TableEntry& b) { return a.address < b.address; };
  std::stable_sort(result.tableEntries.begin(), result.tableEntries.end(), byAddress);
  result.tableEntries.erase(std::unique(result.tableEntries.begin(), result.tableEntries.end(),
                                        [](const TableEntry& a, const TableEntry& b) { return a.address == b.address; }),
                            result.tableEntries.end());
}

}  // namespace

TraceResult TraceCode(const CodeImage& image, const TraceHints& hints) {
  // A program linked to run from another address than 0000h (one a monitor starts) has its
  // vectors where its code starts.
  uint32_t base = 0;
  while (base <= 0xFFFF && !image.loaded[base]) ++base;
  if (base > 0xFFFF) return {};
  std::vector<bool> userData;
  std::vector<uint16_t> entries = hints.entries;
  for (const UserRange& range : hints.ranges) {
    if (range.kind == RangeKind::kCode) {
      entries.push_back(range.first);
      continue;
    }
    if (userData.empty()) userData.assign(65536, false);
    for (uint32_t address = range.first; address <= range.last; ++address) userData[address] = true;
  }
  Tracer tracer(image, userData);
  tracer.result().targets[base] = true;
  tracer.Run(static_cast<uint16_t>(base));
  // An entry point named more than once is traced, and noted, once.
  std::vector<uint16_t> traced;
  for (const uint16_t entry : entries) {
    if (std::find(traced.begin(), traced.end(), entry) != traced.end()) continue;
    traced.push_back(entry);
    tracer.result().targets[entry] = true;
    if (!image.loaded[entry]) tracer.result().notes.push_back(Hex4(entry) + ": the entry point was not loaded");
    tracer.Run(entry);
  }
  // Each word of a range of code addresses leads to code.
  for (const UserRange& range : hints.ranges) {
    if (range.kind != RangeKind::kWords) continue;
    for (uint32_t entry = range.first; entry + 1 <= range.last; entry += 2) {
      const auto target = static_cast<uint16_t>(image.bytes[entry] << 8 | image.bytes[entry + 1]);
      tracer.Follow(static_cast<uint16_t>(entry), target, ReferenceKind::kTable);
      tracer.Entry({static_cast<uint16_t>(entry), EntryForm::kWordHighFirst, target});
      tracer.Run(target);
    }
  }
  for (const uint16_t offset : kInterruptVectors) {
    const uint32_t vector = base + offset;
    if (vector > 0xFFFF || !image.loaded[vector] || (!userData.empty() && userData[vector]) ||
        tracer.result().roles[vector] != ByteRole::kData)
      continue;
    // A vector that no code leads to may hold code or anything else: it counts when its code
    // can be followed without a fault.
    Tracer trial = tracer;
    if (trial.Run(static_cast<uint16_t>(vector))) {
      trial.result().targets[vector] = true;
      tracer = std::move(trial);
    }
  }
  Order(tracer.result());
  References(image, tracer.result());
  return std::move(tracer.result());
}

}  // namespace vortan::trace
