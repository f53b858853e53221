/*
 * Runs one undo or redo on the session's notes and code memory and reports the outcome.
 */
#include "vortan/ui/UndoKeys.h"

#include <string>

#include "vortan/ui/MainScreen.h"
#include "vortan/ui/Messages.h"

namespace vortan {

std::optional<JournalStep> UndoOrRedo(Session& session, uint8_t key, const std::function<void()>& redraw) {
  // Every other key counts as redo, so callers filter with IsUndoKey first.
  const bool undo = key == kKeyUndo;
  CodeMemory& code = session.code;
  const std::optional<JournalStep> step = undo ? session.notes.Undo(code) : session.notes.Redo(code);
  if (!step) {
    ShowNotice(undo ? "Nothing to undo" : "Nothing to redo");
    return std::nullopt;
  }
  ShowUnsavedMark(code);
  if (redraw) redraw();
  ShowNotice((undo ? "Undo: " : "Redo: ") + step->what);
  return step;
}

}  // namespace vortan
