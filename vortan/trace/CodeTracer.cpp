#include "vortan/trace/CodeTracer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "vortan/core/HexText.h"
#include "vortan/engine/DecodedInstruction.h"
#include "vortan/engine/OperandLayout.h"
#include "vortan/trace/AddressTable.h"
#include "vortan/trace/CallPlayer.h"
#include "vortan/trace/CodeCandidates.h"
#include "vortan/trace/CodeConstants.h"
#include "vortan/trace/JumpPatterns.h"
#include "vortan/trace/RegisterValues.h"
#include "vortan/trace/VectorSlots.h"

namespace vortan::trace {

namespace {

std::string Hex4(uint32_t value) { return HexWord(static_cast<uint16_t>(value)); }

constexpr uint8_t kSp = 0x81, kIe = 0xA8;
// What the plays of calls may spend: steps per loaded byte, and at least this many.
constexpr uint32_t kPlayStepsPerByte = 4;
constexpr uint32_t kPlayStepsAtLeast = 1u << 16;
// A loop's jump back lies this close after its head; a record is at most this long.
constexpr uint16_t kLoopReach = 256;
constexpr uint16_t kLongestRecord = 64;
// An address handed to a routine is loaded this close before the call (MOV DPTR,#text;
// LCALL print), the two bytes of one in registers this close to each other.
constexpr uint16_t kHandedReach = 16;
constexpr uint16_t kPairReach = 6;
// --guess tries the bytes after a text of at least this many characters too.
constexpr uint32_t kShortestGuessedText = 4;

// The routine a path is in, and how many bytes it pushed since the routine was called. A
// routine that pops more than it pushed takes its return address: it reads what follows
// its call or goes back elsewhere.
struct Frame {
  uint16_t routine = 0;
  int16_t depth = 0;
  bool known = false;  // false once the path reset the stack pointer
};

class Tracer final : public TableReader {
 public:
  Tracer(const CodeImage& image, std::vector<bool> userData, TraceResult& result)
      : image_(image), userData_(std::move(userData)), result_(result), player_(image) {
    const auto loaded = static_cast<uint32_t>(image.loaded.count());
    playBudget_ = std::max<uint32_t>(kPlayStepsAtLeast, loaded * kPlayStepsPerByte);
    // About one edge an instruction and a branch in a few: room for them all at once, so
    // that the list is not copied again and again as it grows.
    edges_.reserve(loaded / 2);
  }

  // A place to start from: the reset, a vector slot, an entry point, a constant, a guess.
  void Enter(uint16_t entry, EntryKind kind) {
    result_.entries.push_back({entry, kind});
    result_.targets[entry] = true;
    if (!Loaded(entry)) {
      result_.notes.push_back(Hex4(entry) + ": the entry point was not loaded");
      return;
    }
    if (result_.roles[entry] == ByteRole::kOpcode) return;
    Queue(entry, nullptr, Frame{entry, 0, true});
  }

  // Follows every path queued, then the tables that wait for the paths, and the calls whose
  // routines turn out to return, until nothing is left.
  void Run() {
    for (;;) {
      while (!pending_.empty()) {
        const Pending start = pending_.back();
        pending_.pop_back();
        if (start.withValues) {
          const RegisterValues values = pendingValues_.back();
          pendingValues_.pop_back();
          Path(start.address, values, start.frame);
        } else {
          Path(start.address, {}, start.frame);
        }
      }
      if (deferred_.empty()) break;
      const std::vector<DeferredTable> tables = std::move(deferred_);
      deferred_.clear();
      for (const DeferredTable& table : tables) table.pattern->Read(table.at, table.sighting, *this);
      if (pending_.empty()) break;
    }
  }

  // Pattern 6: every gathered constant that makes an address of code no path reached.
  void FollowConstants() {
    for (;;) {
      const std::vector<CodeConstants::Candidate> candidates = constants_.Candidates(image_);
      std::vector<bool> claimed;
      bool entered = false;
      for (const CodeConstants::Candidate& candidate : candidates) {
        if (!constantsTried_.insert(candidate.address).second) continue;
        if (claimed.empty()) claimed = ClaimedData(image_, result_, userData_);
        const bool first = CodeAt(candidate.address, claimed);
        const bool second = candidate.other != candidate.address && CodeAt(candidate.other, claimed);
        if (first == second) continue;  // neither, or both orders: nothing tells which
        Enter(first ? candidate.address : candidate.other, EntryKind::kConstant);
        entered = true;
      }
      if (!entered) return;
      Run();
    }
  }

  // Patterns 1 and 5: the interrupt vector slots that hold code.
  void FollowVectors(uint16_t base) {
    const std::vector<bool> claimed = ClaimedData(image_, result_, userData_);
    for (const uint16_t slot : VectorSlotsWithCode(image_, result_, claimed, base, interruptsEnabled_)) {
      if (result_.roles[slot] != ByteRole::kData) continue;
      Enter(slot, EntryKind::kVector);
      Run();
    }
  }

  // Pattern 7: the first bytes of each run nothing reached, where they decode as code.
  void Guess(uint16_t base) {
    std::vector<bool> claimed = ClaimedData(image_, result_, userData_);
    const auto free = [&](uint32_t address) {
      return Loaded(address) && result_.roles[address] == ByteRole::kData && !claimed[address];
    };
    for (uint32_t address = base; address <= 0xFFFF; ++address) {
      // A run starts where the bytes before are no free data, or end a text (its zero, or
      // its last character before a byte that is none).
      if (!free(address) || (address > 0 && free(address - 1) && !AfterText(address))) continue;
      if (!DecodesAsCode(image_, result_, claimed, static_cast<uint16_t>(address)) ||
          !ReachedCodeDecodes(image_, result_, claimed, static_cast<uint16_t>(address)))
        continue;
      const size_t tables = result_.tableEntries.size(), inlineData = result_.inlineData.size();
      Enter(static_cast<uint16_t>(address), EntryKind::kGuessed);
      result_.comments.emplace(static_cast<uint16_t>(address), std::string(kGuessedComment));
      Run();
      if (result_.tableEntries.size() != tables || result_.inlineData.size() != inlineData)
        claimed = ClaimedData(image_, result_, userData_);
    }
  }

  // Whether the bytes just before `address` end a text of at least four characters.
  bool AfterText(uint32_t address) const {
    const auto printable = [&](uint32_t at) { return Loaded(at) && Byte(at) >= 0x20 && Byte(at) < 0x7F; };
    // The zero after a text belongs to it; without one, a text goes on while its bytes do.
    if (Byte(address) == 0x00) return false;
    uint32_t end = address;
    if (Byte(end - 1) == 0x00) {
      --end;
    } else if (printable(address)) {
      return false;
    }
    uint32_t start = end;
    while (start > 0 && end - start < kShortestGuessedText && printable(start - 1)) --start;
    return end - start >= kShortestGuessedText;
  }

  // The routines whose calls still wait for them to return never do.
  // By address, each once.
  void Finish() {
    for (const WaitingCall& call : waiting_) {
      if (!call.done && !consumer_[call.routine]) result_.noReturn.push_back(call.routine);
    }
    std::sort(result_.noReturn.begin(), result_.noReturn.end());
    result_.noReturn.erase(std::unique(result_.noReturn.begin(), result_.noReturn.end()), result_.noReturn.end());
  }

  // TableReader: what the patterns read tables with.
  bool Loaded(uint32_t address) const override { return address <= 0xFFFF && image_.loaded[address]; }
  uint8_t Byte(uint32_t address) const override { return image_.bytes[address & 0xFFFF]; }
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
    Target(from, target, nullptr, Frame{target, 0, true}, false, kind);
  }
  bool FirstReadOfRunEntry(uint16_t entry) override {
    if (runEntries_[entry]) return false;
    runEntries_[entry] = true;
    return true;
  }
  uint8_t RecordStride(uint16_t table) const override {
    const auto found = recordStrides_.find(table);
    return found == recordStrides_.end() ? 0 : found->second;
  }
  void Found(const TableFound& table) override { result_.tables.push_back(table); }
  void Entry(const TableEntry& entry) override { result_.tableEntries.push_back(entry); }

 private:
  struct Pending {
    uint16_t address;
    Frame frame;
    bool withValues;  // the registers are the top of pendingValues_
  };
  struct DeferredTable {
    const JumpPattern* pattern;
    uint16_t at;
    Sighting sighting;
  };
  // A call whose routine is not known to return yet, in a list per routine.
  struct WaitingCall {
    uint16_t site;
    uint16_t after;    // the address after the call
    uint16_t routine;  // the routine called
    Frame frame;
    RegisterValues values;  // before the call
    int32_t nextCall = -1;  // the next call of the same routine
    bool done = false;
  };
  // An edge of the flow, kept by its end: the instruction `from` goes on at the edge's end.
  struct Edge {
    uint16_t from;
    int32_t next;
  };

  // A path to follow later, with the registers as given or none known. Tables queue
  // thousands of targets with none known: those take a few bytes each.
  void Queue(uint16_t address, const RegisterValues* values, Frame frame) {
    const bool known = values != nullptr && !values->NothingKnown();
    pending_.push_back({address, frame, known});
    if (known) pendingValues_.push_back(*values);
  }

  // Loaded and not in a range the user marked as data.
  bool CodeMayLieAt(uint32_t address) const { return Loaded(address) && (userData_.empty() || !userData_[address]); }

  void Note(std::string text) { result_.notes.push_back(std::move(text)); }

  // A branch target, followed with the registers as they are at the branch (`values`). The
  // references of the instructions themselves are collected once the trace is done
  // (References below); those a table or a computed jump makes are kept here. `edge`: the
  // branch goes on there (not so for a call).
  void Target(uint16_t from, uint16_t target, const RegisterValues* values, Frame frame, bool edge,
              std::optional<ReferenceKind> kind = std::nullopt) {
    if (kind) result_.references.push_back({from, target, *kind});
    result_.targets[target] = true;
    if (!Loaded(target)) {
      Note(Hex4(from) + ": the branch to " + Hex4(target) + " leads into memory that was not loaded");
      // What lies there may return.
      if (edge) Returns(from);
      return;
    }
    if (edge) AddEdge(from, target);
    // Code that was followed before is not followed again.
    if (result_.roles[target] == ByteRole::kOpcode) {
      if (values != nullptr) LoopStep(from, target, *values);
      return;
    }
    Queue(target, values, frame);
  }

  void Path(uint16_t address, RegisterValues values, Frame frame) {
    const uint16_t from = address;
    std::optional<uint16_t> previous;  // the instruction before on this path
    for (;;) {
      if (!CodeMayLieAt(address)) {
        if (!Loaded(address)) {
          if (address != from) Note(Hex4(from) + ": the code runs on into " + Hex4(address) + ", which was not loaded");
        } else {
          Note(Hex4(from) + ": the code reaches " + Hex4(address) + ", which is marked as data");
        }
        return Unknown(previous);
      }
      const ByteRole role = result_.roles[address];
      if (role == ByteRole::kOpcode) {
        if (previous) AddEdge(*previous, address);
        return;
      }
      if (role == ByteRole::kOperand) {
        Overlap(address, address);
        return Unknown(previous);
      }
      const DecodedInstruction instruction = Decode(address, {Byte(address), Byte(address + 1u), Byte(address + 2u)});
      if (instruction.GetFlow() == Flow::kUndefined) {
        Note(Hex4(address) + ": the flow from " + Hex4(from) + " reaches the undefined opcode " +
             HexByte(instruction.Opcode()) + "h");
        return Unknown(previous);
      }
      const int length = instruction.Length();
      for (int i = 1; i < length; ++i) {
        if (!CodeMayLieAt(address + static_cast<uint32_t>(i))) {
          Note(Hex4(address) + ": the instruction runs into " + Hex4(address + i) +
               (Loaded(address + static_cast<uint32_t>(i)) ? ", which is marked as data" : ", which was not loaded"));
          return Unknown(previous);
        }
        if (result_.roles[address + i] != ByteRole::kData) {
          Overlap(address, address + static_cast<uint32_t>(i));
          return Unknown(previous);
        }
      }
      result_.roles[address] = ByteRole::kOpcode;
      for (int i = 1; i < length; ++i) result_.roles[address + i] = ByteRole::kOperand;
      if (previous) AddEdge(*previous, address);
      if (const std::optional<uint16_t> dptr = values.ConstantDptr()) {
        dptrSeen_.Set(address, *dptr);
        dptrKnown_[address] = true;
      }
      Observe(instruction, values, frame);
      values.Step(instruction, image_.bytes);
      const uint32_t next = instruction.End();
      switch (instruction.GetFlow()) {
        case Flow::kNext:
        case Flow::kUndefined:
          break;
        case Flow::kBranch: {
          RegisterValues taken = values;
          taken.Branch(instruction, true);
          Target(address, *CodeTarget(instruction), &taken, frame, true);
          values.Branch(instruction, false);
          break;
        }
        case Flow::kJump:
          Target(address, *CodeTarget(instruction), &values, frame, true);
          return;
        case Flow::kReturn:
          Returns(address);
          if (instruction.GetMnemonic() == Mnemonic::kRet) PushedReturn(address, values);
          return;
        case Flow::kComputed:
          Returns(address);
          ComputedJumpAt(address, values);
          return;
        case Flow::kCall:
          if (!Call(instruction, values, frame)) return;
          break;
      }
      if (next > 0xFFFF) return Unknown(address);
      previous = address;
      address = static_cast<uint16_t>(next);
    }
  }

  // What an instruction tells besides its flow: data read through DPTR, constants stored,
  // interrupts enabled, the stack pointer set, the return address taken.
  void Observe(const DecodedInstruction& instruction, const RegisterValues& before, Frame& frame) {
    ReadThroughDptr(instruction, before);
    constants_.Observe(instruction, before);
    if (instruction.Writes(kWritesDirect)) {
      const auto direct = static_cast<uint8_t>(instruction.Find(OperandElement::kDirect)->value);
      if (direct == kIe) interruptsEnabled_ = true;
      if (direct == kSp) {
        // A new stack: the path leaves its caller behind and does not return to it.
        abandons_[instruction.address] = true;
        frame.known = false;
      }
    }
    if (instruction.Writes(kWritesBit) &&
        ByteOfBit(static_cast<uint8_t>(instruction.Find(OperandElement::kBit)->value)) == kIe)
      interruptsEnabled_ = true;
    if (instruction.GetMnemonic() == Mnemonic::kPush) ++frame.depth;
    if (instruction.GetMnemonic() == Mnemonic::kPop) {
      if (frame.known && frame.depth == 0) Consumer(frame.routine);
      --frame.depth;
    }
  }

  // A call: the routine is followed on its own; the caller goes on after the call once the
  // routine is known to return, or where the routine returns to when it takes its return
  // address. True when the path goes on after the call at once.
  bool Call(const DecodedInstruction& instruction, RegisterValues& values, const Frame& frame) {
    const uint16_t site = instruction.address;
    const uint16_t callee = *CodeTarget(instruction);
    const RegisterValues calleeValues = values.ForCallee();
    Target(site, callee, &calleeValues, Frame{callee, 0, true}, false);
    if (EffectOf(callee) == CalleeEffect::kJumpsToDptr) {
      RegisterValues atJump = values;
      atJump.a = Value::Constant(0);
      ComputedJumpAt(site, atJump);
    }
    if (instruction.End() > 0xFFFF) return false;
    const auto next = static_cast<uint16_t>(instruction.End());
    if (Loaded(callee) && !consumer_[callee]) HandedAddresses(site, next, callee, values);
    // A routine out of the image or in the user's data: what lies there may return.
    if (!CodeMayLieAt(callee) || (returns_[callee] && !consumer_[callee])) {
      values = After(values);
      return true;
    }
    if (consumer_[callee]) {
      PlayConsumer(site, next, callee, values, frame);
      return false;
    }
    waiting_.push_back({site, next, callee, frame, values});
    int32_t& head = callHead_.At(callee);
    waiting_.back().nextCall = head;
    head = static_cast<int32_t>(waiting_.size() - 1);
    called_[callee] = true;
    return false;
  }

  // What a caller's registers hold after a call: what it pushed before.
  static RegisterValues After(const RegisterValues& values) {
    RegisterValues after;
    after.stack = values.stack;
    after.depth = values.depth;
    return after;
  }

  // Pattern 6: a call that hands the routine an address (DPTR loaded with MOV DPTR,#x, or two
  // registers loaded with immediates) is played once to see what the routine does with it.
  void HandedAddresses(uint16_t site, uint16_t next, uint16_t callee, const RegisterValues& values) {
    if (ignoresAddresses_.count(callee) != 0 || !HandsAnAddress(site, values)) return;
    const CallOutcome outcome = player_.Play(site, next, callee, values, CallPlayer::kHandedAddress, playBudget_);
    Learn(site, outcome, values);
    if (outcome.jumps.empty() && !outcome.readsThroughDptr && outcome.stored == 0 && outcome.complete)
      ignoresAddresses_.insert(callee);
  }

  // Whether the registers hold an address of loaded bytes no path decoded yet, loaded just
  // before the call at `site`.
  bool HandsAnAddress(uint16_t site, const RegisterValues& values) const {
    const auto candidate = [&](uint16_t address) { return Loaded(address) && result_.roles[address] != ByteRole::kOpcode; };
    const auto immediate = [&](const Value& value) {
      return value.kind == Value::Kind::kConst && value.source == Value::Source::kImmediate && value.from < site &&
             site - value.from <= kHandedReach;
    };
    if (values.dptrLoadedAt && immediate(values.dpl) && immediate(values.dph)) {
      if (candidate(*values.ConstantDptr())) return true;
    }
    for (size_t n = 0; n + 1 < values.r.size(); ++n) {
      const Value& low = values.r[n];
      const Value& high = values.r[n + 1];
      if (!immediate(low) || !immediate(high) || std::max(low.from, high.from) - std::min(low.from, high.from) > kPairReach)
        continue;
      if (candidate(static_cast<uint16_t>(high.number << 8 | low.number)) ||
          candidate(static_cast<uint16_t>(low.number << 8 | high.number)))
        return true;
    }
    return false;
  }

  // What a play found: code jumped to through a handed address, data read through DPTR,
  // addresses stored.
  void Learn(uint16_t site, const CallOutcome& outcome, const RegisterValues& values) {
    for (const uint16_t jump : outcome.jumps) Follow(site, jump, ReferenceKind::kComputed);
    if (outcome.readsThroughDptr && values.dptrLoadedAt) {
      const uint16_t dptr = *values.ConstantDptr();
      if (result_.roles[dptr] == ByteRole::kData) {
        result_.dataTargets[dptr] = true;
        result_.addressConstants[*values.dptrLoadedAt] = dptr;
        result_.references.push_back({*values.dptrLoadedAt, dptr, ReferenceKind::kLoads});
      }
    }
    constants_.ObservePlay(outcome, values);
  }

  // Pattern 4: a routine that takes its return address, played at this call: the bytes it
  // reads after the call are data, the caller goes on where the routine returns to.
  void PlayConsumer(uint16_t site, uint16_t next, uint16_t callee, const RegisterValues& values, const Frame& frame) {
    const RegisterValues after = After(values);
    // A routine whose play told nothing before is not played again: it returns, as far as
    // anyone can tell.
    if (unplayable_.count(callee) != 0) {
      AddEdge(site, next);
      Queue(next, &after, frame);
      return;
    }
    const CallOutcome outcome = player_.Play(site, next, callee, values, CallPlayer::kReadsAfterCall, playBudget_);
    Learn(site, outcome, values);
    const bool readAfter = outcome.inlineEnd != outcome.inlineStart && outcome.inlineStart == next;
    if (readAfter) result_.inlineData.push_back({site, next, outcome.inlineEnd});
    bool resumed = false;
    for (const uint16_t resume : outcome.resumes) {
      if (static_cast<uint16_t>(resume - next) >= 0x400) continue;
      resumed = true;
      if (resume != next) result_.targets[resume] = true;
      AddEdge(site, resume);
      Queue(resume, &after, frame);
    }
    // Nothing found out: taken as a routine that returns, as any other.
    if (!resumed && !readAfter && !outcome.complete) {
      unplayable_.insert(callee);
      AddEdge(site, next);
      Queue(next, &after, frame);
    }
  }

  // The routine takes its return address: every call waiting for it is played now.
  void Consumer(uint16_t routine) {
    if (consumer_[routine]) return;
    consumer_[routine] = true;
    ReleaseCalls(routine);
  }

  // The calls waiting for `routine`: played where it takes its return address, else they go
  // on after the call.
  void ReleaseCalls(uint16_t routine) {
    for (int32_t call = callHead_.Get(routine); call >= 0;) {
      WaitingCall& waiting = waiting_[static_cast<size_t>(call)];
      call = waiting.nextCall;
      if (waiting.done) continue;
      waiting.done = true;
      const WaitingCall copy = waiting;  // waiting_ may grow meanwhile
      if (consumer_[routine]) {
        PlayConsumer(copy.site, copy.after, routine, copy.values, copy.frame);
      } else {
        const RegisterValues after = After(copy.values);
        AddEdge(copy.site, copy.after);
        Queue(copy.after, &after, copy.frame);
      }
    }
  }

  void AddEdge(uint16_t from, uint16_t to) {
    int32_t& head = edgeHead_.At(to);
    edges_.push_back({from, head});
    head = static_cast<int32_t>(edges_.size() - 1);
    if (returns_[to]) Returns(from);
  }

  // The instruction at `node` may lead to a return: so may every instruction that goes on
  // there, and a routine whose first instruction may returns lets its callers go on.
  void Returns(uint16_t node) {
    if (returns_[node] || abandons_[node]) return;
    returns_[node] = true;
    returning_.push_back(node);
    if (propagating_) return;
    propagating_ = true;
    while (!returning_.empty()) {
      const uint16_t at = returning_.back();
      returning_.pop_back();
      for (int32_t edge = edgeHead_.Get(at); edge >= 0; edge = edges_[static_cast<size_t>(edge)].next) {
        const uint16_t before = edges_[static_cast<size_t>(edge)].from;
        if (returns_[before] || abandons_[before]) continue;
        returns_[before] = true;
        returning_.push_back(before);
      }
      if (called_[at]) ReleaseCalls(at);
    }
    propagating_ = false;
  }

  // A path that ends where nothing is known (unloaded bytes, an overlap, the undefined
  // opcode): what came before may return.
  void Unknown(std::optional<uint16_t> last) {
    if (last) Returns(*last);
  }

  // A jump back to a loop's head: where DPTR was a constant at the head and is a constant a
  // little higher now, the loop steps through records of that size (pattern 3).
  void LoopStep(uint16_t from, uint16_t head, const RegisterValues& values) {
    if (from < head || from - head >= kLoopReach) return;
    const std::optional<uint16_t> dptr = values.ConstantDptr();
    if (!dptrKnown_[head] || !dptr) return;
    const uint16_t seen = dptrSeen_.Get(head);
    const auto stride = static_cast<uint16_t>(*dptr - seen);
    if (stride == 0 || stride > kLongestRecord) return;
    recordStrides_[seen] = static_cast<uint8_t>(stride);
  }

  // Pattern 6: code at `address`, where a constant points: loaded bytes no path decoded,
  // nothing claims and code does not read, that decode as code.
  bool CodeAt(uint16_t address, const std::vector<bool>& claimed) const {
    return Loaded(address) && result_.roles[address] == ByteRole::kData && !claimed[address] &&
           !result_.dataTargets[address] && DecodesAsCode(image_, result_, claimed, address);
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
  // MOVC A,@A+PC reads from the address after it on: that address is labelled (a program
  // writes the distance to its table from there), and the table where A is known.
  void ReadThroughDptr(const DecodedInstruction& instruction, const RegisterValues& values) {
    const Mnemonic mnemonic = instruction.GetMnemonic();
    if (mnemonic == Mnemonic::kMovc && instruction.Find(OperandElement::kAtAPc) && instruction.End() <= 0xFFFF) {
      const auto after = static_cast<uint16_t>(instruction.End());
      result_.targets[after] = true;
      if (values.a.IsConstant()) {
        const auto table = static_cast<uint16_t>(after + values.a.number);
        result_.dataTargets[table] = true;
        result_.references.push_back({instruction.address, table, ReferenceKind::kReads});
      }
      return;
    }
    if (!values.dptrLoadedAt) return;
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
  // Two immediates pushed below them are the address the routine entered so returns to (a
  // simulated call): code too.
  void PushedReturn(uint16_t at, const RegisterValues& values) {
    if (values.depth < 2) return;
    RegisterValues atJump;
    atJump.dpl = values.stack[values.depth - 2];
    atJump.dph = values.stack[values.depth - 1];
    atJump.a = Value::Constant(0);
    ComputedJumpAt(at, atJump);
    if (values.depth < 4) return;
    const Value& low = values.stack[values.depth - 4];
    const Value& high = values.stack[values.depth - 3];
    const auto immediate = [](const Value& value) {
      return value.kind == Value::Kind::kConst && value.source == Value::Source::kImmediate;
    };
    if (immediate(low) && immediate(high)) Follow(at, static_cast<uint16_t>(high.number << 8 | low.number), ReferenceKind::kComputed);
  }

  const CodeImage& image_;
  const std::vector<bool> userData_;  // the user's data, text and word ranges (empty: none)
  TraceResult& result_;
  CallPlayer player_;
  uint32_t playBudget_ = 0;
  CodeConstants constants_;
  std::set<uint16_t> constantsTried_;
  std::set<uint16_t> ignoresAddresses_;  // routines a play found to do nothing with an address
  std::set<uint16_t> unplayable_;        // routines that take their return address, whose play told nothing
  std::vector<Pending> pending_;
  std::vector<RegisterValues> pendingValues_;
  std::vector<DeferredTable> deferred_;
  std::vector<bool> tableTargets_ = std::vector<bool>(65536, false);  // queued by Follow
  std::vector<bool> runEntries_ = std::vector<bool>(65536, false);    // read as part of a run of jumps
  // DPTR at each instruction's first visit, where it was a constant.
  std::vector<bool> dptrKnown_ = std::vector<bool>(65536, false);
  AddressTable<uint16_t, 0> dptrSeen_;
  std::map<uint16_t, uint8_t> recordStrides_;                         // by the table a loop steps through
  // Which instructions may lead to a return, which leave the caller's stack behind, and the
  // flow's edges by their end, for the one propagation of returns.
  std::vector<bool> returns_ = std::vector<bool>(65536, false);
  std::vector<bool> abandons_ = std::vector<bool>(65536, false);
  AddressTable<int32_t, -1> edgeHead_;
  std::vector<Edge> edges_;
  std::vector<uint16_t> returning_;
  bool propagating_ = false;
  std::vector<bool> consumer_ = std::vector<bool>(65536, false);  // routines that take their return address
  AddressTable<int32_t, -1> callHead_;
  // The routines with calls in callHead_: a return propagated to any instruction asks, and
  // few are routines called.
  std::vector<bool> called_ = std::vector<bool>(65536, false);
  std::vector<WaitingCall> waiting_;
  bool interruptsEnabled_ = false;
};

// Every reference: those of the jumps, branches and calls the trace kept as code, and those
// the tables and computed jumps made; by target, then by referrer, each once. There are tens
// of thousands in a large image: they are gathered by referrer, then sorted by target in two
// stable passes of one byte each.
void References(const CodeImage& image, TraceResult& result) {
  const auto byReferrer = [](const CrossReference& a, const CrossReference& b) { return a.from < b.from; };
  std::vector<CrossReference> kept = std::move(result.references);
  std::sort(kept.begin(), kept.end(),
            [](const CrossReference& a, const CrossReference& b) { return std::tie(a.from, a.kind) < std::tie(b.from, b.kind); });
  // Those of the instructions, by address; the walk steps from instruction to instruction
  // over their operand bytes.
  std::vector<CrossReference> own;
  own.reserve(16384);
  for (uint32_t address = 0; address <= 0xFFFF;) {
    if (result.roles[address] != ByteRole::kOpcode) {
      ++address;
      continue;
    }
    const DecodedInstruction instruction =
        Decode(static_cast<uint16_t>(address),
               {image.bytes[address], image.bytes[(address + 1) & 0xFFFF], image.bytes[(address + 2) & 0xFFFF]});
    address = instruction.End();
    const std::optional<uint16_t> target = CodeTarget(instruction);
    if (!target) continue;
    const Flow flow = instruction.GetFlow();
    own.push_back({instruction.address, *target,
                   flow == Flow::kCall ? ReferenceKind::kCall : flow == Flow::kJump ? ReferenceKind::kJump : ReferenceKind::kBranch});
  }
  // By referrer, the kept ones of an address before its instruction's own.
  std::vector<CrossReference> all(kept.size() + own.size());
  std::merge(kept.begin(), kept.end(), own.begin(), own.end(), all.begin(), byReferrer);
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
  std::sort(result.inlineData.begin(), result.inlineData.end(),
            [](const InlineData& a, const InlineData& b) { return a.start < b.start; });
}

}  // namespace

TraceResult TraceCode(const CodeImage& image, const TraceHints& hints) {
  TraceResult result;
  result.names = hints.names;
  result.ramNames = hints.ramNames;
  result.comments = hints.comments;
  // A program linked to run from another address than 0000h (one a monitor starts) has its
  // reset where its code starts.
  uint32_t base = 0;
  while (base <= 0xFFFF && !image.loaded[base]) ++base;
  if (base > 0xFFFF) return result;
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
  Tracer tracer(image, std::move(userData), result);
  tracer.Enter(static_cast<uint16_t>(base), EntryKind::kReset);
  tracer.Run();
  // Then the user's entry points, one by one in their order: a control file the tracer
  // wrote lists the places it started from in the order it did, and traced again it gives
  // the same code. An entry point named more than once is traced, and noted, once.
  std::set<uint16_t> traced;
  for (const uint16_t entry : entries) {
    if (!traced.insert(entry).second) continue;
    tracer.Enter(entry, EntryKind::kUser);
    tracer.Run();
  }
  // Each word of a range of code addresses leads to code.
  for (const UserRange& range : hints.ranges) {
    if (range.kind != RangeKind::kWords) continue;
    for (uint32_t entry = range.first; entry + 1 <= range.last; entry += 2) {
      const auto target = static_cast<uint16_t>(image.bytes[entry] << 8 | image.bytes[entry + 1]);
      tracer.Follow(static_cast<uint16_t>(entry), target, ReferenceKind::kTable);
      tracer.Entry({static_cast<uint16_t>(entry), EntryForm::kWordHighFirst, target});
    }
  }
  tracer.Run();
  tracer.FollowConstants();
  tracer.FollowVectors(static_cast<uint16_t>(base));
  tracer.FollowConstants();
  if (hints.guess) tracer.Guess(static_cast<uint16_t>(base));
  tracer.Finish();
  Order(result);
  References(image, result);
  return result;
}

}  // namespace vortan::trace
