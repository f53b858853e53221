/*
 * Moves a page of rows over a prebuilt list of instruction addresses, changing only topLine and
 * cursorLine. Each move returns what to redraw and, at a limit, a message.
 */
#include "vortan/views/CodeWindow.h"

namespace vortan {

void StartCodeWindow(const CodeMemory& code, CodeWindow& window, uint16_t start) {
  window.topLine = 0;
  window.cursorLine = 0;
  BuildInstructionStarts(code, window.InstructionStarts, 0, start);
}

MoveOutcome InstructionBack(CodeWindow& window) {
  if (window.cursorLine > 0) {
    --window.cursorLine;
  } else if (window.topLine > 0) {
    --window.topLine;
  } else {
    return {Redraw::kNothing, Message::DisassemblerStartReached};
  }
  return {Redraw::kPage, {}};
}

MoveOutcome InstructionForward(CodeWindow& window) {
  if (window.cursorLine < window.workLines - 1) {
    ++window.cursorLine;
    return {Redraw::kCursorRows, {}};
  }
  const int next = window.topLine + window.workLines;  // the entry that would become the last row
  // This bound comes first because WrapsAfter(next - 1) reads entry `next`.
  if (next > kLastInstructionStart) return {Redraw::kNothing, Message::DisplayBufferExceeded};
  if (window.WrapsAfter(next - 1)) return {Redraw::kNothing, Message::CodeMemoryLimitReached};
  ++window.topLine;
  return {Redraw::kPage, {}};
}

MoveOutcome CodePageBack(CodeWindow& window) {
  if (window.topLine == 0) return {Redraw::kNothing, Message::DisassemblerStartReached};
  // A partial page goes to the top: with 16 rows, topLine 40 becomes 24, but 10 becomes 0.
  window.topLine = window.topLine > window.workLines ? window.topLine - window.workLines : 0;
  return {Redraw::kPage, {}};
}

MoveOutcome CodePageForward(CodeWindow& window) {
  const int newTop = window.topLine + window.workLines;
  const int afterPage = newTop + window.workLines;
  if (afterPage > kLastInstructionStart) {
    // Puts the list's last entry in the last row, so this page may overlap the one before.
    window.topLine = kInstructionStartCount - window.workLines;
    return {Redraw::kPage, Message::DisplayBufferExceeded};
  }
  if (window.WrapsAfter(newTop - 1)) return {Redraw::kNothing, Message::CodeMemoryLimitReached};
  // Addresses rise until they wrap, so a lower entry after the page than at its top means a wrap
  // in between.
  if (window.EntryAt(afterPage) >= window.EntryAt(newTop)) {
    window.topLine = newTop;
    return {Redraw::kPage, {}};
  }
  // The addresses wrap inside the next page or right after it: the page ends with the last
  // instruction before the wrap.
  int last = window.topLine;
  while (last < kLastInstructionStart && !window.WrapsAfter(last)) ++last;
  // With 16 rows, topLine 0 and the wrap after entry 20, `last` is 20 and topLine becomes 5,
  // showing entries 5 to 20.
  window.topLine = last - window.workLines + 1;
  return {Redraw::kPage, {}};
}

}  // namespace vortan
