#include "vortan/core/CodeMemory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "vortan/core/HexText.h"

namespace vortan {

bool CodeMemory::Allocate() {
  // A second call reuses the halves, cleared.
  for (std::unique_ptr<uint8_t[]>& half : halves_) {
    if (half == nullptr) half.reset(new (std::nothrow) uint8_t[kCodeHalfSize]);
    if (half == nullptr) return false;
    std::memset(half.get(), 0, kCodeHalfSize);
  }
  blocks_.fill(false);
  undo_.clear();
  redo_.clear();
  journalBytes_ = 0;
  baseState_ = savedState_ = nextId_++;
  return true;
}

void CodeMemory::Write(uint16_t address, std::span<const uint8_t> bytes) {
  // Mostly the bytes of one record of a file, which lie in one half. (A record may have
  // none: an empty span may have no data to copy from.)
  if (bytes.empty()) return;
  const uint32_t offset = address & (kCodeHalfSize - 1);
  if (bytes.size() <= kCodeHalfSize - offset) {
    std::memcpy(halves_[address >> 15].get() + offset, bytes.data(), bytes.size());
    return;
  }
  // Else in pieces that end at the end of a half at the latest.
  while (!bytes.empty()) {
    const uint32_t offset = address & (kCodeHalfSize - 1);
    const size_t count = std::min<size_t>(bytes.size(), kCodeHalfSize - offset);
    std::memcpy(halves_[address >> 15].get() + offset, bytes.data(), count);
    address = static_cast<uint16_t>(address + count);
    bytes = bytes.subspan(count);
  }
}

void CodeMemory::CopyTo(std::span<uint8_t, kCodeSize> out) const {
  std::memcpy(out.data(), halves_[0].get(), kCodeHalfSize);
  std::memcpy(out.data() + kCodeHalfSize, halves_[1].get(), kCodeHalfSize);
}

CodeMemory::Placement CodeMemory::FoldToCodeSize(uint16_t address, std::span<const uint8_t> bytes) {
  if (bytes.size() <= kCodeSize) return {address, bytes};
  return {static_cast<uint16_t>(address + (bytes.size() - kCodeSize)), bytes.last(kCodeSize)};
}

CodeMemory::Step* CodeMemory::JoinableStep(uint16_t address, size_t count) {
  // A step taken back and done again is still the last one; one the present contents were
  // saved at is no longer open to change.
  if (undo_.empty() || !redo_.empty() || State() == savedState_) return nullptr;
  Step& last = undo_.back();
  const bool store = last.load.empty() && !last.blocks;
  return store && last.first == address && last.bytes.size() == count ? &last : nullptr;
}

bool CodeMemory::Store(uint16_t address, std::span<const uint8_t> bytes, StoreStep join) {
  if (bytes.empty()) return false;
  const Placement placed = FoldToCodeSize(address, bytes);
  address = placed.address;
  bytes = placed.bytes;
  std::vector<uint8_t> before(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) before[i] = Byte(static_cast<uint16_t>(address + i));
  // A store of the bytes that are there already (a digit typed over itself) is no change:
  // nothing to undo, nothing unsaved.
  if (std::equal(before.begin(), before.end(), bytes.begin())) return false;
  Write(address, bytes);
  if (Step* last = join == StoreStep::kJoinLast ? JoinableStep(address, bytes.size()) : nullptr) {
    if (std::equal(last->bytes.begin(), last->bytes.end(), bytes.begin())) {
      // Back to the contents before the step: as if neither store had been made.
      journalBytes_ -= Cost(*last);
      undo_.pop_back();
    } else {
      last->id = nextId_++;  // the same step, now leading to other contents
    }
    return true;
  }
  Record(Step{nextId_++, {}, address, std::move(before), std::nullopt});
  return true;
}

void CodeMemory::MarkFilled(uint16_t first, uint32_t count) {
  uint32_t start = first;
  while (count > 0) {
    const uint32_t run = std::min(count, 0x10000 - start);
    const uint32_t last = start + run - 1;
    for (uint32_t block = start >> 10; block <= last >> 10; ++block) blocks_[block] = true;
    count -= run;
    start = 0;
  }
}

CodeMemory::LoadGroup CodeMemory::BeginLoad(std::string name) { return LoadGroup(*this, std::move(name)); }

CodeMemory::Step CodeMemory::WholeImageStep(std::string load) {
  // The halves copied in as they are, with no filling of the step's bytes before.
  Step step{nextId_++, std::move(load), 0, {}, blocks_};
  step.bytes.reserve(kCodeSize);
  for (const std::unique_ptr<uint8_t[]>& half : halves_) step.bytes.insert(step.bytes.end(), half.get(), half.get() + kCodeHalfSize);
  return step;
}

bool CodeMemory::SameAsWholeImage(const Step& step) const {
  return step.blocks == blocks_ && std::memcmp(step.bytes.data(), halves_[0].get(), kCodeHalfSize) == 0 &&
         std::memcmp(step.bytes.data() + kCodeHalfSize, halves_[1].get(), kCodeHalfSize) == 0;
}

CodeMemory::LoadGroup::LoadGroup(CodeMemory& code, std::string name)
    : code_(&code), before_(code.WholeImageStep(std::move(name))) {}

CodeMemory::LoadGroup::LoadGroup(LoadGroup&& other) noexcept
    : code_(std::exchange(other.code_, nullptr)), before_(std::move(other.before_)) {}

CodeMemory::LoadGroup::~LoadGroup() {
  if (code_ == nullptr) return;
  // Not committed: the image and the flags as they were before the load.
  for (int h = 0; h < 2; ++h) {
    std::memcpy(code_->halves_[h].get(), before_.bytes.data() + h * kCodeHalfSize, kCodeHalfSize);
  }
  code_->blocks_ = *before_.blocks;
}

void CodeMemory::LoadGroup::Clear() {
  for (const std::unique_ptr<uint8_t[]>& half : code_->halves_) std::memset(half.get(), 0, kCodeHalfSize);
  code_->blocks_.fill(false);
}

void CodeMemory::LoadGroup::Store(uint16_t address, std::span<const uint8_t> bytes) {
  const Placement placed = FoldToCodeSize(address, bytes);
  code_->Write(placed.address, placed.bytes);
}

void CodeMemory::LoadGroup::MarkFilled(uint16_t first, uint32_t count) { code_->MarkFilled(first, count); }

bool CodeMemory::LoadGroup::Commit() {
  CodeMemory& code = *std::exchange(code_, nullptr);
  if (code.SameAsWholeImage(before_)) return false;
  code.Record(std::move(before_));
  return true;
}

void CodeMemory::Record(Step step) {
  // A new change makes the steps taken back unreachable.
  DropRedo();
  journalBytes_ += Cost(step);
  undo_.push_back(std::move(step));
  while (journalBytes_ > kJournalByteBound && undo_.size() > 1) {
    journalBytes_ -= Cost(undo_.front());
    baseState_ = undo_.front().id;
    undo_.pop_front();
  }
}

void CodeMemory::Swap(Step& step) {
  if (step.bytes.size() == kCodeSize && step.first == 0) {
    for (int h = 0; h < 2; ++h) {
      std::swap_ranges(halves_[h].get(), halves_[h].get() + kCodeHalfSize, step.bytes.begin() + h * kCodeHalfSize);
    }
  } else {
    for (size_t i = 0; i < step.bytes.size(); ++i) {
      const auto address = static_cast<uint16_t>(step.first + i);
      std::swap(halves_[address >> 15][address & 0x7FFF], step.bytes[i]);
    }
  }
  if (step.blocks) std::swap(*step.blocks, blocks_);
}

JournalStep CodeMemory::Describe(const Step& step) {
  const auto count = static_cast<uint32_t>(step.bytes.size());
  if (step.blocks) return {"load of " + step.load, 0, count};
  return {std::to_string(count) + (count == 1 ? " byte at " : " bytes at ") + HexWord(step.first) + "h", step.first,
          count};
}

template <typename From, typename To>
std::optional<JournalStep> CodeMemory::Move(From& from, To& to) {
  if (from.empty()) return std::nullopt;
  Step step = std::move(from.back());
  from.pop_back();
  Swap(step);
  JournalStep done = Describe(step);
  to.push_back(std::move(step));
  return done;
}

bool CodeMemory::StepLiesWithin(const Step& step, uint16_t first, uint16_t last) {
  const uint32_t end = step.first + static_cast<uint32_t>(step.bytes.size()) - 1;
  // A step that runs past FFFFh on to 0000h (or a whole image) lies only in the whole image.
  if (step.bytes.size() >= kCodeSize || end > 0xFFFF) return first == 0 && last == 0xFFFF;
  return step.first >= first && end <= last;
}

bool CodeMemory::ChangesLieWithin(uint16_t first, uint16_t last) const {
  const uint64_t present = State();
  if (present == savedState_) return true;
  const auto within = [&](const Step& step) { return StepLiesWithin(step, first, last); };
  // The saved contents lie behind the present ones: the steps done since then differ.
  if (savedState_ == baseState_) return std::all_of(undo_.begin(), undo_.end(), within);
  for (auto step = undo_.begin(); step != undo_.end(); ++step) {
    if (step->id == savedState_) return std::all_of(step + 1, undo_.end(), within);
  }
  // The saved contents lie ahead (undone since): the steps taken back up to them differ.
  for (auto step = redo_.rbegin(); step != redo_.rend(); ++step) {
    if (!within(*step)) return false;
    if (step->id == savedState_) return true;
  }
  return first == 0 && last == 0xFFFF;
}

void CodeMemory::DropRedo() {
  for (const Step& gone : redo_) journalBytes_ -= Cost(gone);
  redo_.clear();
}

std::optional<JournalStep> CodeMemory::Undo() { return Move(undo_, redo_); }
std::optional<JournalStep> CodeMemory::Redo() { return Move(redo_, undo_); }

bool CodeMemory::BlockHoldsWork(int block) const {
  if (blocks_[static_cast<size_t>(block)]) return true;
  const uint32_t first = static_cast<uint32_t>(block) * (kCodeSize / kBlockCount);
  for (uint32_t address = first; address < first + kCodeSize / kBlockCount; ++address) {
    if (Byte(static_cast<uint16_t>(address)) != 0) return true;
  }
  return false;
}

}  // namespace vortan
