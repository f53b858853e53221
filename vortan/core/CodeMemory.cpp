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
  openLoad_.reset();
  baseState_ = savedState_ = nextId_++;
  return true;
}

void CodeMemory::Write(uint16_t address, std::span<const uint8_t> bytes) {
  // In pieces that end at the end of a half at the latest.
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

void CodeMemory::Store(uint16_t address, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // More than 64 KB goes round code memory: only the last 64 KB stay, and they start where
  // the first of them lands.
  if (bytes.size() > kCodeSize) {
    address = static_cast<uint16_t>(address + (bytes.size() - kCodeSize));
    bytes = bytes.last(kCodeSize);
  }
  if (!openLoad_) {
    Step step{nextId_++, {}, address, std::vector<uint8_t>(bytes.size()), std::nullopt};
    bool changes = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
      step.bytes[i] = Byte(static_cast<uint16_t>(address + i));
      changes = changes || step.bytes[i] != bytes[i];
    }
    // A store of the bytes that are there already (a digit typed over itself) is no change:
    // nothing to undo, nothing unsaved.
    if (!changes) return;
    Record(std::move(step));
  }
  Write(address, bytes);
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

void CodeMemory::Clear() {
  // Outside a load the clear is a step of its own, kept as the whole image before it.
  if (!openLoad_) Record(WholeImageStep({}));
  for (const std::unique_ptr<uint8_t[]>& half : halves_) std::memset(half.get(), 0, kCodeHalfSize);
  blocks_.fill(false);
}

void CodeMemory::BeginLoad(std::string name) {
  openLoad_ = WholeImageStep(std::move(name));
}

CodeMemory::Step CodeMemory::WholeImageStep(std::string load) {
  Step step{nextId_++, std::move(load), 0, std::vector<uint8_t>(kCodeSize), blocks_};
  for (int h = 0; h < 2; ++h) std::memcpy(step.bytes.data() + h * kCodeHalfSize, halves_[h].get(), kCodeHalfSize);
  return step;
}

bool CodeMemory::EndLoad() {
  if (!openLoad_) return false;
  Step step = std::move(*openLoad_);
  openLoad_.reset();
  const bool same = step.blocks == blocks_ &&
                    std::memcmp(step.bytes.data(), halves_[0].get(), kCodeHalfSize) == 0 &&
                    std::memcmp(step.bytes.data() + kCodeHalfSize, halves_[1].get(), kCodeHalfSize) == 0;
  if (same) return false;
  Record(std::move(step));
  return true;
}

void CodeMemory::Record(Step step) {
  // A new change makes the steps taken back unreachable.
  for (const Step& gone : redo_) journalBytes_ -= Cost(gone);
  redo_.clear();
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
  if (!step.load.empty()) return {"load of " + step.load, 0, count};
  if (step.blocks) return {"clear of code memory", 0, count};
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

std::optional<JournalStep> CodeMemory::Undo() { return Move(undo_, redo_); }
std::optional<JournalStep> CodeMemory::Redo() { return Move(redo_, undo_); }

}  // namespace vortan
