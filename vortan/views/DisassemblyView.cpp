#include "vortan/views/DisassemblyView.h"

#include <algorithm>
#include <array>
#include <memory>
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
#include "vortan/views/CodeForm.h"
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

// The plain lines: the list of 2001 instructions from the start address.
class PlainLines : public CodeForm {
 public:
  explicit PlainLines(Session& session) : session_(session) { window_.workLines = ScreenLayout.workLines; }

  // The opening of the view: false when no start address was accepted.
  bool Open() { return NewStartAddress(session_, window_); }

  void ShowAt(uint16_t address, int row) override { AnchorAt(session_, window_, address, row); }
  uint16_t CursorAddress() const override { return window_.CursorAddress(); }
  int CursorRow() const override { return window_.cursorLine; }
  std::string EditText() const override {
    return EditTextOf(DisassembleInstruction(session_.code, window_.CursorAddress(), session_.ShownNames()).text);
  }
  std::span<const uint8_t> EndingKeys() const override { return kViewKeys; }
  std::optional<std::string> Assemble(const std::string& typed) override {
    return AssembleAtCursor(session_, window_, typed);
  }
  void Redraw() override { RedrawAfterUndo(session_, window_); }
  // A hit no page can show is refused: the view, its cursor and the screen stay as they
  // were, so the next typed instruction goes where the cursor shows.
  bool MoveToHit(uint16_t found) override {
    const std::optional<CodeWindow> moved = WindowAt(session_.code, window_, found);
    if (!moved) {
      ShowError(Message::EndOfCodeMemory);
      return false;
    }
    window_ = *moved;
    DrawCodePage(session_, window_);
    return true;
  }
  void NewStart() override { NewStartAddress(session_, window_); }
  bool ActOnKey(uint8_t key, uint8_t scan) override {
    if (key != 0) return false;
    const int lineBefore = window_.cursorLine;
    switch (scan) {
      case kScanUp: Show(session_, window_, InstructionBack(window_), lineBefore); return true;
      case kScanDown: Show(session_, window_, InstructionForward(window_), lineBefore); return true;
      case kScanPgUp: Show(session_, window_, CodePageBack(window_), lineBefore); return true;
      case kScanPgDn: Show(session_, window_, CodePageForward(window_), lineBefore); return true;
      default: return false;
    }
  }

 private:
  Session& session_;
  CodeWindow window_;
};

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

// The one key loop of both forms: Esc, Enter, undo and redo, search, F9, F10 and Ctrl-T
// here, every other key to the form shown.
void RunDisassemblyView(Session& session) {
  DrawViewLegend(kLegend);
  ClearMessageLine();
  ShowCursor();
  PlainLines plain(session);
  if (!plain.Open()) {
    LeaveView();
    return;
  }
  ShowCodePrompt();
  std::unique_ptr<CodeForm> traced;  // made at the first Ctrl-T, kept with its places for Ctrl-B
  CodeForm* form = &plain;

  // A line the assembler refused stays in the field for the next edit of the row.
  std::optional<std::string> refused;
  for (;;) {
    form->Refresh();
    const bool retyping = refused.has_value();
    const EditedLine line = EditCodeRow(form->CursorRow(), retyping ? *refused : form->EditText(), form->EndingKeys());
    refused.reset();
    const bool extended = line.exitKey == 0;
    if (line.exitKey == kKeyEsc) break;
    if (line.exitKey == kKeyEnter) {
      if (line.changed || retyping) refused = form->Assemble(line.text);
    } else if (IsUndoKey(line.exitKey)) {
      UndoOrRedo(session, line.exitKey, [&] { form->Redraw(); });
    } else if (line.exitKey == kKeySearch || (extended && line.exitScan == kScanF3)) {
      // Ctrl-F asks, F3 repeats.
      SearchFromCursor(session, form->CursorAddress(), line.exitKey == kKeySearch, true,
                       [&](uint16_t found) { return form->MoveToHit(found); });
      ShowCodePrompt();
    } else if (line.exitKey == kKeyTracedView) {
      if (traced == nullptr) traced = MakeTracedLines(session);
      CodeForm* other = form == &plain ? traced.get() : &plain;
      other->ShowAt(form->CursorAddress(), form->CursorRow());
      form = other;
      ShowCodePrompt();
    } else if (extended && line.exitScan == kScanF9) {
      form->NewStart();
      ShowCodePrompt();
    } else if (extended && line.exitScan == kScanF10) {
      CodeViewLogCommand(session);
      ShowCodePrompt();
    } else if (!form->ActOnKey(line.exitKey, line.exitScan)) {
      ShowError(Message::InvalidInput);
    }
  }
  LeaveView();
}

}  // namespace vortan
