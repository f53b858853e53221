#include "vortan/core/ImageNotes.h"

#include <utility>

namespace vortan {

// The notes are small (a few hundred directives); each step keeps the whole of them.
namespace {
constexpr size_t kStepBound = 1000;  // the oldest steps beyond this many are forgotten
}  // namespace

void ImageNotes::Reset(std::string fileName, ControlFile control) {
  fileName_ = std::move(fileName);
  control_ = std::move(control);
  undo_.clear();
  redo_.clear();
  unwritten_ = false;
  ++revision_;
}

void ImageNotes::Change(CodeMemory& code, ControlFile next, std::string what) {
  if (next == control_) return;
  undo_.push_back({std::move(control_), std::move(what), code.JournalState(), 0});
  if (undo_.size() > kStepBound) undo_.erase(undo_.begin());
  control_ = std::move(next);
  redo_.clear();
  code.DropRedo();
  ++revision_;
  Stored();
}

JournalStep ImageNotes::Swap(Step& step) {
  std::swap(step.other, control_);
  ++revision_;
  Stored();
  return {step.what, 0, 0};
}

std::optional<JournalStep> ImageNotes::Undo(CodeMemory& code) {
  if (undo_.empty() || undo_.back().codeState != code.JournalState()) return code.Undo();
  Step step = std::move(undo_.back());
  undo_.pop_back();
  const JournalStep done = Swap(step);
  step.codeNewest = code.NewestStep();
  redo_.push_back(std::move(step));
  return done;
}

std::optional<JournalStep> ImageNotes::Redo(CodeMemory& code) {
  // A step of code memory made after the notes' step was taken back makes it unreachable.
  if (!redo_.empty() && redo_.back().codeNewest != code.NewestStep()) redo_.clear();
  if (redo_.empty() || redo_.back().codeState != code.JournalState()) return code.Redo();
  Step step = std::move(redo_.back());
  redo_.pop_back();
  const JournalStep done = Swap(step);
  undo_.push_back(std::move(step));
  return done;
}

}  // namespace vortan
