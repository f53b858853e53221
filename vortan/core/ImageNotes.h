#pragma once
// The user's notes on the image in code memory: the control file of the loaded file (names,
// comments, marks of code, data, text and tables), the name it is kept under beside that
// file, and the journal of the changes made to it in the workbench. Its steps interleave
// with those of code memory: each remembers where code memory's journal stood when it was
// taken, so that Ctrl-Z takes back whichever change came last, and Ctrl-Y does them again in
// their order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/ControlDirectives.h"

namespace vortan {

class ImageNotes {
 public:
  const ControlFile& Control() const { return control_; }
  // NAME.ctl beside the loaded file; empty while nothing was loaded from a file.
  const std::string& FileName() const { return fileName_; }
  // Counts every change, undo, redo and reset: a view that traced the image at one revision
  // traces again at another.
  uint64_t Revision() const { return revision_; }

  // Where the notes go after every change, undo and redo of theirs (the workbench writes
  // NAME.ctl; core makes no file call); false when they could not be written. Not called
  // while FileName() is empty.
  using Store = std::function<bool(const std::string& fileName, const ControlFile& control)>;
  void SetStore(Store store) { store_ = std::move(store); }
  // True while the notes hold a change that no file has: the last write failed, or there is
  // no file to write to. A command that would drop the notes (the exit, a load) asks first.
  bool Unwritten() const { return unwritten_; }

  // A load: the notes of the file loaded (none when it has no control file), no steps.
  void Reset(std::string fileName, ControlFile control);
  // One step, named `what` ("name START at 0100h"). It ends what code memory could redo.
  void Change(CodeMemory& code, ControlFile next, std::string what);

  // Ctrl-Z and Ctrl-Y over both journals: the step of the notes when it came last (first
  // to be done again), else code memory's. A code memory step is told by its count of
  // addresses; a step of the notes has none and starts at 0000h.
  std::optional<JournalStep> Undo(CodeMemory& code);
  std::optional<JournalStep> Redo(CodeMemory& code);

 private:
  struct Step {
    ControlFile other;  // the notes before the step (in undo_) or after it (in redo_)
    std::string what;
    uint64_t codeState;   // where code memory's journal stood when the step was taken
    uint64_t codeNewest;  // in redo_: the newest step of code memory when it was taken back
  };
  JournalStep Swap(Step& step);
  void Stored() { unwritten_ = fileName_.empty() || !store_ || !store_(fileName_, control_); }

  ControlFile control_;
  std::string fileName_;
  uint64_t revision_ = 0;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
  Store store_;
  bool unwritten_ = false;
};

}  // namespace vortan
