#include "vortan/views/DisassemblyView.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"
#include "vortan/engine/Assembler.h"
#include "vortan/engine/Disassembler.h"
#include "vortan/log/ListingCommands.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/LineInput.h"
#include "vortan/ui/MainScreen.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"
#include "vortan/ui/UndoKeys.h"
#include "vortan/views/CodeRows.h"
#include "vortan/views/SearchCommand.h"
#include "vortan/views/StartAddress.h"
#include "vortan/views/TracedView.h"
#include "vortan/views/ViewLegend.h"

namespace vortan {

namespace {

// Control keys that end the edit of the cursor line for the view to act on.
constexpr std::array<uint8_t, 4> kViewKeys{kKeyUndo, kKeyRedo, kKeySearch, kKeyTracedView};

constexpr std::array<LegendEntry, 16> kLegend{{
    {3, 2, "<\x18>", kAttrKey},
    {7, 2, "1 Instr.back", kAttrValue},
    {3, 3, "<\x19>", kAttrKey},
    {7, 3, "1 Instr.forward", kAttrValue},
    {24, 2, "<PgUp>", kAttrKey},
    {31, 2, "1 Page back", kAttrValue},
    {24, 3, "<PgDn>", kAttrKey},
    {31, 3, "1 Page forward", kAttrValue},
    {46, 2, "<F9>", kAttrKey},
    {52, 2, "New Address", kAttrValue},
    {46, 3, "<F10>", kAttrKey},
    {52, 3, "Write LOG-File", kAttrValue},
    {3, 4, "<Esc>", kAttrKey},
    {9, 4, "Exit Sub-Menu", kAttrValue},
    {71, 3, " Disass.", kAttrKey},
    {71, 4, "Sub-Menu", kAttrKey},
}};

void Show(const Session& session, const CodeWindow& window, const MoveOutcome& outcome, int lineBefore) {
  if (outcome.redraw == Redraw::kPage) {
    DrawCodePage(session, window);
  } else if (outcome.redraw == Redraw::kCursorRows) {
    DrawCodeLine(session, window, RowOfCodeLine(lineBefore), window.topLine + lineBefore, false);
    DrawCodeLine(session, window, RowOfCodeLine(window.cursorLine), window.CursorIndex(), true);
  }
  if (outcome.message) ShowError(*outcome.message);
}

// F9, and the opening of the view. False when no address was accepted: the view that is
// opening closes again, an open view stays where it was.
bool NewStartAddress(const Session& session, CodeWindow& window) {
  const std::optional<uint16_t> asked = AskStartAddress();
  if (!asked) {
    ShowError(Message::InvalidAddress);
    ClearMessageLine();
    return false;
  }
  const uint16_t start = *asked;
  if (!FirstPageFits(session.code, start, window.workLines)) {
    ShowError(Message::EndOfCodeMemory);
    return false;
  }
  StartCodeWindow(session.code, window, start);
  DrawCodePage(session, window);
  return true;
}

// The mnemonic and operands of the cursor instruction, as the edit field starts.
std::string EditText(const Session& session, uint16_t address) {
  return EditTextOf(DisassembleInstruction(session.code, address, session.ShownNames()).text);
}

// Enter after a change: the typed text becomes the instruction at the cursor. A change of
// length moves every following row; the rows above stay. A line the assembler refuses is
// returned, to be shown in the field again for correction.
std::optional<std::string> AssembleAtCursor(Session& session, CodeWindow& window, const std::string& typed) {
  const std::string text = AssemblerCase(typed) + ' ';
  const uint16_t address = window.CursorAddress();
  const AssembledInstruction instruction = AssembleLine(text, session.TypedNames(), address);
  // Only bytes the assembler produced are stored; a result without any is refused too.
  if (!instruction.valid || instruction.length < 1) {
    ShowError(Message::InvalidInstruction, instruction.reason);
    DrawCodeLine(session, window, RowOfCodeLine(window.cursorLine), window.CursorIndex(), true);
    return typed;
  }
  // An instruction that would run past FFFFh is refused rather than wrapped onto the reset
  // vector at 0000h.
  if (address + static_cast<uint32_t>(instruction.length) > 0x10000) {
    ShowError(Message::CodeMemoryLimitReached);
    DrawCodeLine(session, window, RowOfCodeLine(window.cursorLine), window.CursorIndex(), true);
    return std::nullopt;
  }
  session.code.Store(address, std::span(instruction.bytes.data(), static_cast<size_t>(instruction.length)));
  ShowUnsavedMark(session.code);
  BuildInstructionStarts(session.code, window.InstructionStarts, window.CursorIndex(), address);
  for (int line = window.cursorLine; line < window.workLines; ++line) {
    DrawCodeLine(session, window, RowOfCodeLine(line), window.topLine + line, line == window.cursorLine);
  }
  return std::nullopt;
}

// After an undo or a redo the instructions from the top row on may start elsewhere: they
// are listed again from the top row's address, the rows above the window kept.
void RedrawAfterUndo(const Session& session, CodeWindow& window) {
  BuildInstructionStarts(session.code, window.InstructionStarts, window.topLine, window.EntryAt(window.topLine));
  DrawCodePage(session, window);
}

// The window with the cursor on an address found by a search: the view starts at it as
// after F9. Where the first page from it would run past FFFFh, the page starts up to a page
// of instructions earlier, on an address whose instructions lead to it. Nothing where no
// page can show it (its own instruction runs past FFFFh).
std::optional<CodeWindow> WindowAt(const CodeMemory& code, const CodeWindow& window, uint16_t address) {
  CodeWindow moved = window;
  if (FirstPageFits(code, address, window.workLines)) {
    StartCodeWindow(code, moved, address);
    return moved;
  }
  for (int back = 1; back <= 3 * window.workLines && back <= address; ++back) {
    const auto start = static_cast<uint16_t>(address - back);
    if (!FirstPageFits(code, start, window.workLines)) continue;
    StartCodeWindow(code, moved, start);
    for (int line = 0; line < window.workLines; ++line) {
      if (moved.EntryAt(line) != address) continue;
      moved.cursorLine = line;
      return moved;
    }
  }
  return std::nullopt;
}

// Ctrl-F (ask) and F3 (repeat). A hit no page can show is refused: the view, its cursor and
// the screen stay as they were, so the next typed instruction goes where the cursor shows.
void Search(Session& session, CodeWindow& window, bool ask) {
  SearchFromCursor(session, window.CursorAddress(), ask, true, [&](uint16_t found) {
    const std::optional<CodeWindow> moved = WindowAt(session.code, window, found);
    if (!moved) {
      ShowError(Message::EndOfCodeMemory);
      return false;
    }
    window = *moved;
    DrawCodePage(session, window);
    return true;
  });
  ShowCodePrompt();
}

// Back from the traced lines (Ctrl-T): the cursor on the instruction at `address`, in `row`
// where the list allows it. The list is worked out again from its start (the traced form
// may have changed code anywhere); an address it holds keeps it, any other starts it anew as
// a search hit does.
void AnchorAt(const Session& session, CodeWindow& window, uint16_t address, int row) {
  BuildInstructionStarts(session.code, window.InstructionStarts, 0, window.EntryAt(0));
  for (int index = 0; index < kInstructionStartCount; ++index) {
    if (window.EntryAt(index) != address) continue;
    const int top = std::clamp(index - row, 0, kInstructionStartCount - window.workLines);
    bool wraps = false;
    for (int line = top; line + 1 < top + window.workLines; ++line) wraps = wraps || window.WrapsAfter(line);
    if (wraps) break;
    window.topLine = top;
    window.cursorLine = index - top;
    DrawCodePage(session, window);
    return;
  }
  if (const std::optional<CodeWindow> moved = WindowAt(session.code, window, address)) window = *moved;
  DrawCodePage(session, window);
}

// The key that ended the edit, when it is an extended key. Returns false to leave the view.
bool ActOnKey(Session& session, CodeWindow& window, uint8_t scan) {
  const int lineBefore = window.cursorLine;
  switch (scan) {
    case kScanUp:
      Show(session, window, InstructionBack(window), lineBefore);
      break;
    case kScanDown:
      Show(session, window, InstructionForward(window), lineBefore);
      break;
    case kScanPgUp:
      Show(session, window, CodePageBack(window), lineBefore);
      break;
    case kScanPgDn:
      Show(session, window, CodePageForward(window), lineBefore);
      break;
    case kScanF9:
      NewStartAddress(session, window);
      ShowCodePrompt();
      break;
    case kScanF10:
      CodeViewLogCommand(session);
      ShowCodePrompt();
      break;
    case kScanF3:
      Search(session, window, false);
      break;
    default:
      ShowError(Message::InvalidInput);
      break;
  }
  return true;
}

void LeaveView() {
  HideViewCursor();
  DrawMainMenu();
}

}  // namespace

void DrawCodeLine(const Session& session, const CodeWindow& window, int row, int index, bool highlighted) {
  DrawCodeRow(row - RowOfCodeLine(0), DisassembleInstruction(session.code, window.EntryAt(index), session.ShownNames()).text,
              highlighted);
}

void DrawCodePage(const Session& session, const CodeWindow& window) {
  for (int line = 0; line < window.workLines; ++line) {
    DrawCodeLine(session, window, RowOfCodeLine(line), window.topLine + line, line == window.cursorLine);
  }
}

void RunDisassemblyView(Session& session) {
  CodeWindow window;
  window.workLines = ScreenLayout.workLines;
  DrawViewLegend(kLegend);
  ClearMessageLine();
  ShowCursor();
  if (!NewStartAddress(session, window)) {
    LeaveView();
    return;
  }
  ShowCodePrompt();
  PlaceHistory history;  // Ctrl-B's places, across F9 and Ctrl-T

  // A line the assembler refused stays in the field for the next edit of the row.
  std::optional<std::string> refused;
  for (;;) {
    const bool retyping = refused.has_value();
    const EditedLine line =
        EditCodeRow(window.cursorLine, retyping ? *refused : EditText(session, window.CursorAddress()), kViewKeys);
    refused.reset();
    if (line.exitKey == kKeyEsc) break;
    if (IsUndoKey(line.exitKey)) {
      UndoOrRedo(session, line.exitKey, [&] { RedrawAfterUndo(session, window); });
      continue;
    }
    if (line.exitKey == kKeySearch) {
      Search(session, window, true);
      continue;
    }
    if (line.exitKey == kKeyTracedView) {
      const TracedViewResult traced = RunTracedView(session, window.CursorAddress(), window.cursorLine, history);
      if (traced.exit == TracedExit::kLeaveView) break;
      AnchorAt(session, window, traced.cursor, traced.row);
      ShowCodePrompt();
      continue;
    }
    if (line.exitKey == kKeyEnter) {
      if (line.changed || retyping) refused = AssembleAtCursor(session, window, line.text);
      continue;
    }
    if (!ActOnKey(session, window, line.exitScan)) break;
  }
  LeaveView();
}

}  // namespace vortan
