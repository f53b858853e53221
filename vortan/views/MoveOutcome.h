#pragma once
// What a move of a view's cursor or window asks the view to draw, and the message that
// follows the drawing.
#include <optional>

#include "vortan/ui/Messages.h"

namespace vortan {

enum class Redraw {
  kNothing,
  kCursorRows,  // the window stayed: the row the cursor left and the row it entered
  kPage,        // the window moved: every row
};

struct MoveOutcome {
  Redraw redraw = Redraw::kNothing;
  std::optional<Message> message;
};

}  // namespace vortan
