#pragma once
// The traced form of the disassembly view (Ctrl-T): code memory as the tracer and the notes
// of the loaded file see it, with label lines, labels in the operands, data lines and the
// user's comments. Ctrl-G follows the cursor line's target and Ctrl-B goes back, Ctrl-X
// lists who refers to the cursor's address, Ctrl-N names it, Ctrl-K comments it, and F5 to
// F8 mark the cursor line and the lines below it as code, data, text or a table of words.
// Every change of the notes is a step of the journal, stored by the session's notes at once.
#include <cstdint>

#include "vortan/browse/PlaceHistory.h"
#include "vortan/core/Session.h"

namespace vortan {

// Raw mode delivers these as plain bytes; the view acts on them.
constexpr uint8_t kKeyTracedView = 0x14;  // Ctrl-T
constexpr uint8_t kKeyFollow = 0x07;      // Ctrl-G
constexpr uint8_t kKeyBack = 0x02;        // Ctrl-B
constexpr uint8_t kKeyReferences = 0x18;  // Ctrl-X
constexpr uint8_t kKeyName = 0x0E;        // Ctrl-N
constexpr uint8_t kKeyComment = 0x0B;     // Ctrl-K

enum class TracedExit { kPlainView, kLeaveView };

struct TracedViewResult {
  TracedExit exit = TracedExit::kLeaveView;
  uint16_t cursor = 0;  // the cursor's address when the view went back to the plain lines
  int row = 0;
};

// Runs the traced form from the cursor at `address` in `row` until Ctrl-T (back to the
// plain lines at the cursor) or Esc (the view is left). `history` outlives both forms, so
// that Ctrl-B also goes back across F9 and Ctrl-T.
TracedViewResult RunTracedView(Session& session, uint16_t address, int row, PlaceHistory& history);

}  // namespace vortan
