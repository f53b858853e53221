#include "vortan/ui/UndoKeys.h"

#include <string>

#include "vortan/ui/MainScreen.h"
#include "vortan/ui/Messages.h"

namespace vortan {

std::optional<JournalStep> UndoOrRedo(uint8_t key) {
  const bool undo = key == kKeyUndo;
  const std::optional<JournalStep> step = undo ? Code().Undo() : Code().Redo();
  if (!step) {
    ShowNotice(undo ? "Nothing to undo" : "Nothing to redo");
    return std::nullopt;
  }
  ShowUnsavedMark();
  ShowNotice((undo ? "Undo: " : "Redo: ") + step->what);
  return step;
}

}  // namespace vortan
