#pragma once
// Ctrl-Z and Ctrl-Y, the same in the main menu and in both views: take back the last change
// of code memory, or do it again, with a message that says which.
#include <cstdint>
#include <functional>
#include <optional>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"

namespace vortan {

// Raw mode delivers both as plain bytes; no other key of the workbench sends them.
constexpr uint8_t kKeyRedo = 0x19;  // Ctrl-Y
constexpr uint8_t kKeyUndo = 0x1A;  // Ctrl-Z

inline bool IsUndoKey(uint8_t key) { return key == kKeyUndo || key == kKeyRedo; }

// Undoes (Ctrl-Z) or redoes (Ctrl-Y) one step of code memory or of the notes on it,
// whichever came last, lets `redraw` draw what changed, and then shows "Undo: load of
// prog.hex", "Redo: 3 bytes at 0100h" or "Undo: name START at 0100h" in the message row, so
// that the message stands over the new rows; or "Nothing to undo" / "Nothing to redo".
// Returns what changed (a step of the notes changes no byte: its count is 0).
std::optional<JournalStep> UndoOrRedo(Session& session, uint8_t key, const std::function<void()>& redraw = {});

}  // namespace vortan
