#pragma once
// The one 64 KB image of 8051 code memory with its 1 KB block flags, and the journal of
// every change made to it. Everything that changes code memory goes through Store (an
// assembled instruction, a typed digit) and a load group (a load with the clear before it),
// so that each change can be undone and redone and the workbench knows whether there is
// anything unsaved.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vortan {

// Code memory is two separately allocated halves of 32 KB: 0000h-7FFFh and 8000h-FFFFh.
constexpr uint32_t kCodeHalfSize = 0x8000;
constexpr uint32_t kCodeSize = 2 * kCodeHalfSize;
constexpr int kBlockCount = 64;  // one flag per 1 KB block
using BlockFlags = std::array<bool, kBlockCount>;

// The flag index of an address: its bits 15-10.
inline int BlockOfAddress(uint16_t address) { return address >> 10; }

// What an undo or a redo changed: the text of its message and the addresses to redraw.
struct JournalStep {
  std::string what;     // "load of prog.hex", "3 bytes at 0100h"
  uint16_t first = 0;   // the first address changed
  uint32_t count = 0;   // how many from there on (65536 for the whole image)
};

// How a store meets the journal: as a step of its own, or joined to the last step when that
// stored exactly the same addresses (the second hex digit typed into a byte joins the first).
enum class StoreStep { kNew, kJoinLast };

class CodeMemory {
 public:
  class LoadGroup;

  CodeMemory() = default;
  CodeMemory(const CodeMemory&) = delete;
  CodeMemory& operator=(const CodeMemory&) = delete;

  // The journal forgets its oldest changes beyond this many bytes of kept contents; a load
  // keeps 64 KB and the flags, a typed change some 100 bytes: some 1000 loads or half a
  // million typed changes fit.
  static constexpr size_t kJournalByteBound = 64u << 20;

  // Allocates both halves, filled with 00h, and starts an empty journal. False when the
  // memory is not there. A second call (tests) reuses the halves, cleared.
  bool Allocate();

  uint8_t Byte(uint16_t address) const { return halves_[address >> 15][address & 0x7FFF]; }
  // One byte stored through the journal.
  bool StoreByte(uint16_t address, uint8_t value, StoreStep step = StoreStep::kNew) {
    return Store(address, std::span(&value, 1), step);
  }
  // The three bytes from `address` on, those past FFFFh from 0000h on: what the disassembler
  // reads for every line, taken straight from the half when all three lie in it.
  std::array<uint8_t, 3> ThreeBytes(uint16_t address) const {
    const uint16_t offset = address & 0x7FFF;
    if (offset <= kCodeHalfSize - 3) {
      const uint8_t* at = halves_[address >> 15].get() + offset;
      return {at[0], at[1], at[2]};
    }
    return {Byte(address), Byte(static_cast<uint16_t>(address + 1)), Byte(static_cast<uint16_t>(address + 2))};
  }
  const BlockFlags& Blocks() const { return blocks_; }
  // A block that a load filled or that holds a byte other than 00h (typed in, or a load's
  // leftover after an undo): what the user's work occupies, for what is downloaded, traced
  // or kept in a recovery file.
  bool BlockHoldsWork(int block) const;
  // The whole image in one block of 64 KB, for the tracer and the listings.
  void CopyTo(std::span<uint8_t, kCodeSize> out) const;

  // Stores `bytes` from `address` on; those past FFFFh go to 0000h on. One step of the
  // journal ("N bytes at XXXXh"), or none and false when no byte changes. With kJoinLast the
  // bytes join the last step instead when it stored exactly these addresses and has not been
  // undone or saved since; a join that brings the bytes back to what they were before that
  // step removes it.
  bool Store(uint16_t address, std::span<const uint8_t> bytes, StoreStep step = StoreStep::kNew);

  // Opens a load named `name` (the file). Only one is open at a time, and nothing else
  // changes code memory while it is.
  LoadGroup BeginLoad(std::string name);

  // Takes back the last step, or does the last step taken back again. Nothing (and no
  // value) when there is none.
  std::optional<JournalStep> Undo();
  std::optional<JournalStep> Redo();
  // Where the journal stands: the step last done (it comes back with an undo and a redo),
  // and the newest step ever made. Other journals (the notes on the image) order their steps
  // against these.
  uint64_t JournalState() const { return State(); }
  uint64_t NewestStep() const { return nextId_ - 1; }
  // A change elsewhere ends what can be redone here.
  void DropRedo();

  // The present contents count as saved: after a load or a successful save.
  void MarkSaved() { savedState_ = State(); }
  // True when code memory differs from what was last loaded or saved by a step of the
  // journal (an undo back to the saved contents counts as no change).
  bool HasUnsavedChanges() const { return State() != savedState_; }
  // True when every change between the saved contents and the present ones lies in
  // first..last, so that a save of that range holds them all. A save of part of the image
  // counts as a save only then: edits outside it must still ask before the exit. When the
  // journal no longer knows the way (its oldest steps forgotten), only the whole image does.
  bool ChangesLieWithin(uint16_t first, uint16_t last) const;

  size_t JournalBytes() const { return journalBytes_; }

 private:
  // One step: the contents of the changed range before (in the undo list) or after (in the
  // redo list) it. Undo and redo both swap the kept contents with code memory's.
  struct Step {
    uint64_t id = 0;
    std::string load;  // the file name of a load, empty for a store
    uint16_t first = 0;
    std::vector<uint8_t> bytes;
    std::optional<BlockFlags> blocks;
  };

  void Record(Step step);
  // A step that keeps the whole image and its flags as they are now: what a load changes.
  Step WholeImageStep(std::string load);
  bool SameAsWholeImage(const Step& step) const;
  // The last step when `bytes` from `address` may join it (StoreStep::kJoinLast).
  Step* JoinableStep(uint16_t address, size_t count);
  // Takes the last step of `from`, swaps it with code memory and puts it on `to`.
  template <typename From, typename To>
  std::optional<JournalStep> Move(From& from, To& to);
  void Swap(Step& step);
  static JournalStep Describe(const Step& step);
  static bool StepLiesWithin(const Step& step, uint16_t first, uint16_t last);
  static size_t Cost(const Step& step) { return step.bytes.size() + sizeof(Step) + step.load.size(); }
  uint64_t State() const { return undo_.empty() ? baseState_ : undo_.back().id; }
  void Write(uint16_t address, std::span<const uint8_t> bytes);
  // Bytes placed in code memory: more than 64 KB go round it, so only the last 64 KB stay,
  // and they start where the first of them lands.
  struct Placement {
    uint16_t address;
    std::span<const uint8_t> bytes;
  };
  static Placement FoldToCodeSize(uint16_t address, std::span<const uint8_t> bytes);
  void MarkFilled(uint16_t first, uint32_t count);

  std::array<std::unique_ptr<uint8_t[]>, 2> halves_;
  BlockFlags blocks_{};
  std::deque<Step> undo_;
  std::vector<Step> redo_;
  size_t journalBytes_ = 0;
  uint64_t nextId_ = 1;
  uint64_t baseState_ = 0;   // the state with nothing left to undo
  uint64_t savedState_ = 0;
};

// A load under way, and the only way to clear code memory, store a file's bytes and mark
// their blocks as filled. What it changes becomes one step of the journal ("load of
// <name>") when it is committed; a group that ends without Commit (a file that broke off
// part-way) puts the bytes and the flags back exactly as they were before it.
class CodeMemory::LoadGroup {
 public:
  LoadGroup(LoadGroup&& other) noexcept;
  LoadGroup(const LoadGroup&) = delete;
  LoadGroup& operator=(const LoadGroup&) = delete;
  LoadGroup& operator=(LoadGroup&&) = delete;
  ~LoadGroup();

  // Every byte to 00h and every block flag off.
  void Clear();
  // Stores as CodeMemory::Store does, as part of the load.
  void Store(uint16_t address, std::span<const uint8_t> bytes);
  // Marks the blocks of `count` bytes from `first` on (folded at FFFFh) as filled.
  void MarkFilled(uint16_t first, uint32_t count);
  // Ends the load and keeps what it changed. True when that is anything (the load is then a
  // step of the journal); a load that changed nothing leaves no step.
  bool Commit();

 private:
  friend class CodeMemory;
  LoadGroup(CodeMemory& code, std::string name);
  CodeMemory* code_;  // null once committed or moved from
  Step before_;       // the image and the flags before the load
};

using LoadGroup = CodeMemory::LoadGroup;

}  // namespace vortan
