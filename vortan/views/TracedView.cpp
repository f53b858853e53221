/*
 * Runs an edit loop over a page of traced code lines, with the edit field on the cursor row. Each
 * pass edits that row until a key ends it, then hands the key to the exit tests, the assembler,
 * the control keys or the extended keys. Moves and jumps change the window and draw it themselves.
 * A new instruction or a change of the notes only alters the session; before the next edit the
 * loop compares the state numbers and, when one differs, traces again and rebuilds the lines
 * around the cursor's address.
 */
#include "vortan/views/TracedView.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vortan/browse/NoteEdits.h"
#include "vortan/browse/References.h"
#include "vortan/browse/TracedImage.h"
#include "vortan/browse/TracedLines.h"
#include "vortan/browse/TracedWindow.h"
#include "vortan/core/HexText.h"
#include "vortan/engine/Assembler.h"
#include "vortan/engine/InstructionPrinter.h"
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

namespace vortan {

namespace {

// Handed to EditCodeRow as the view's own exit keys. Run handles Ctrl-T itself and ActOnControlKey
// the other eight; a key added only here would reach its default case and do nothing.
constexpr std::array<uint8_t, 9> kViewKeys{kKeyUndo, kKeyRedo,       kKeySearch, kKeyTracedView, kKeyFollow,
                                           kKeyBack, kKeyReferences, kKeyName,   kKeyComment};

// The keys of the traced form, for the help over the view (F1).
constexpr std::string_view kHelp[] = {
    "Ctrl-T  plain / traced lines      Ctrl-G  follow the target",
    "Ctrl-B  back to where Ctrl-G was  Ctrl-X  who refers to this",
    "Ctrl-N  name this address         Ctrl-K  comment this line",
    "F5 code  F6 data  F7 text  F8 table of words: mark the line",
    "        and the lines below it up to the next label",
    "Ctrl-F  search   F3  search again",
    "Ctrl-Z  undo     Ctrl-Y  redo     F1  this help",
};

constexpr uint8_t kAttrChosen = ColorAttr(0, 7);  // the chosen place of the references

// window_ holds indexes into lines_, which mean nothing after a rebuild. What is carried over a
// retrace, or kept in the history, is therefore an address and a screen row.
class TracedView {
 public:
  TracedView(Session& session, PlaceHistory& history) : session_(session), history_(history) {
    window_.rows = ScreenLayout.workLines;
  }

  // Retrace has to come first: it creates lines_, which CursorAddress and EditText read without a
  // check.
  TracedViewResult Run(uint16_t address, int row) {
    Retrace(address, row);
    ShowCodePrompt();
    // A line the assembler refused stays in the field for the next edit of the row.
    std::optional<std::string> refused;
    for (;;) {
      // The last key may have changed the code or the notes. The cursor's address is read from the
      // old lines before Retrace drops them.
      if (session_.notes.Revision() != revision_ || session_.code.JournalState() != codeState_) {
        Retrace(CursorAddress(), window_.CursorRow());
      }
      // A refused line is assembled again on Enter even when it was not touched. It lasts for one
      // edit: another key, such as Down, discards it.
      const bool retyping = refused.has_value();
      const EditedLine line = EditCodeRow(window_.CursorRow(), retyping ? *refused : EditText(), kViewKeys);
      refused.reset();
      if (line.exitKey == kKeyEsc) return {TracedExit::kLeaveView, CursorAddress(), window_.CursorRow()};
      if (line.exitKey == kKeyTracedView) return {TracedExit::kPlainView, CursorAddress(), window_.CursorRow()};
      if (line.exitKey == kKeyEnter) {
        if (line.changed || retyping) refused = Assemble(line.text);
        continue;
      }
      // A zero exitKey means an extended key, whose code is in exitScan.
      if (line.exitKey != 0) {
        ActOnControlKey(line.exitKey);
        continue;
      }
      ActOnExtendedKey(line.exitScan);
    }
  }

 private:
  uint16_t CursorAddress() const { return lines_->At(window_.cursor).address; }
  const TracedLine& CursorLine() const { return lines_->At(window_.cursor); }

  // The trace and the lines of code memory and the notes as they are now, the cursor on
  // `address` in `row`.
  void Retrace(uint16_t address, int row) {
    // The lines were built from the old trace, so they go before it is replaced.
    lines_.reset();
    traced_ = TraceCodeMemory(session_.code, session_.notes.Control());
    lines_ = std::make_unique<TracedLines>(*traced_, session_.notes.Control(), session_.ShownNames());
    revision_ = session_.notes.Revision();
    codeState_ = session_.code.JournalState();
    ShowTracedAddress(*lines_, window_, address, row);
    DrawPage();
  }

  // Rows past the last line are drawn with empty text, so a short listing leaves no old rows below
  // it.
  void DrawRow(int rowInWindow) {
    const int index = window_.top + rowInWindow;
    DrawCodeRow(rowInWindow, index < lines_->Count() ? lines_->Text(index) : std::string(), index == window_.cursor);
  }
  void DrawPage() {
    for (int row = 0; row < window_.rows; ++row) DrawRow(row);
  }

  // The mnemonic and operands of the cursor line (a data line's directive and its operands).
  std::string EditText() const { return EditTextOf(lines_->Text(window_.cursor)); }

  // The window is copied first because `move` changes it in place. With top 10 and the cursor
  // going from 12 to 13, top stays and only rows 2 and 3 are drawn; a changed top redraws the
  // page. Any result but kMoved shows `atEnd` and draws no row.
  void Move(TracedMove (*move)(const TracedLines&, TracedWindow&), Message atEnd) {
    const TracedWindow before = window_;
    if (move(*lines_, window_) != TracedMove::kMoved) {
      ShowError(atEnd);
      return;
    }
    if (window_.top != before.top) {
      DrawPage();
      return;
    }
    DrawRow(before.cursor - before.top);
    DrawRow(window_.CursorRow());
  }

  void GoTo(uint16_t address, int row) {
    ShowTracedAddress(*lines_, window_, address, row);
    DrawPage();
  }
  // Called before a jump, since it stores the place the cursor is about to leave.
  void Remember() { history_.Push({CursorAddress(), window_.CursorRow()}); }

  // Enter after a change: the typed text becomes the instruction at the cursor line's
  // address; on a data line the bytes become code, which the trace follows from there.
  // A line the assembler refuses is returned, to be shown in the field again for correction.
  std::optional<std::string> Assemble(const std::string& typed) {
    const uint16_t address = CursorAddress();
    const AssembledInstruction instruction = AssembleLine(AssemblerCase(typed) + ' ', session_.TypedNames(), address);
    if (!instruction.valid || instruction.length < 1) {
      ShowError(Message::InvalidInstruction, instruction.reason);
      DrawRow(window_.CursorRow());
      return typed;
    }
    // An instruction may end exactly at FFFFh: two bytes at FFFEh give 10000h and fit, at FFFFh
    // they give 10001h and are refused. In 16 bits that sum would wrap to 1. The typed text is not
    // handed back here, so the field starts again from the listed line.
    if (address + static_cast<uint32_t>(instruction.length) > 0x10000) {
      ShowError(Message::CodeMemoryLimitReached);
      DrawRow(window_.CursorRow());
      return std::nullopt;
    }
    // The kind comes from the last trace. lines_ stays as it is until Run sees the new state
    // numbers, so the stored instruction is not drawn here.
    const bool wasData = CursorLine().kind != TracedLineKind::kInstruction;
    session_.code.Store(address, std::span(instruction.bytes.data(), static_cast<size_t>(instruction.length)));
    ShowUnsavedMark(session_.code);
    if (wasData) {
      // The range includes its last address: three bytes at 0100h mark 0100h to 0102h.
      const auto last = static_cast<uint16_t>(address + instruction.length - 1);
      ChangeNotes(MarkRange(session_.notes.Control(), {address, last}, ControlRangeKind::kCode));
    }
    return std::nullopt;
  }

  // Ctrl-F (ask) and F3 (repeat): the cursor on the line that shows the hit.
  void Search(bool ask) {
    // The callback runs only for a hit, so Esc or a failed search adds nothing to the history. It
    // returns true each time because this view refuses no address, and that lets the wrap notice
    // appear.
    SearchFromCursor(session_, CursorAddress(), ask, true, [&](uint16_t found) {
      Remember();
      GoTo(found, window_.CursorRow());
      return true;
    });
    ShowCodePrompt();
  }

  // A checked change of the notes: a step of the journal, written to NAME.ctl at once.
  void ChangeNotes(const NoteEdit& edit) {
    // Without `control` there is nothing to apply, and `what` is the notice to show; otherwise
    // `what` goes along with the change.
    if (!edit.control) {
      ShowNotice(edit.what);
      return;
    }
    session_.notes.Change(session_.code, *edit.control, edit.what);
  }

  // A text typed in the prompt row after `label`, starting from `start`; nothing for Esc.
  std::optional<std::string> AskText(std::string_view label, const std::string& start) {
    ClearMessageLine();
    PutText(3, ScreenLayout.promptRow, label);
    ShowCursor();
    SetTextBackground(0);
    // The field starts right after the label and ends at column 55 whatever the label: "Name : "
    // has 7 characters, giving column 10 and width 46.
    const int column = 3 + static_cast<int>(label.size());
    const EditedLine line = EditLine(column, ScreenLayout.promptRow, 56 - column, start, true);
    SetTextBackground(1);
    ClearMessageLine();
    ShowCodePrompt();
    // Enter on an emptied field returns an empty string, not nothing, so the caller still passes
    // it on as an edit.
    if (line.exitKey != kKeyEnter) return std::nullopt;
    return line.text;
  }

  void ActOnControlKey(uint8_t key) {
    const uint16_t address = CursorAddress();
    switch (key) {
      case kKeyUndo:
      case kKeyRedo:
        // `address` was read before the undo, so the callback can place the cursor without asking
        // the old lines.
        UndoOrRedo(session_, key, [&] { Retrace(address, window_.CursorRow()); });
        return;
      case kKeySearch:
        Search(true);
        return;
      case kKeyFollow:
        if (const std::optional<uint16_t> target = FollowedAddress(*traced_, CursorLine())) {
          Remember();
          GoTo(*target, window_.CursorRow());
        } else {
          ShowNotice("No target on this line");
        }
        return;
      case kKeyBack:
        // Going back does not call Remember, so a repeated Ctrl-B goes on to older places instead
        // of swapping between two.
        if (const std::optional<Place> place = history_.Pop()) {
          GoTo(place->address, place->row);
        } else {
          ShowNotice("No place to go back to");
        }
        return;
      case kKeyReferences:
        ShowReferences(address);
        return;
      case kKeyName:
        if (const auto name = AskText("Name : ", NameInNotes(session_.notes.Control(), address))) {
          ChangeNotes(NameAddress(session_.notes.Control(), address, *name));
        }
        return;
      case kKeyComment:
        if (const auto text = AskText("Comment : ", CommentInNotes(session_.notes.Control(), address))) {
          ChangeNotes(CommentAddress(session_.notes.Control(), address, *text));
        }
        return;
      default:
        return;
    }
  }

  void ActOnExtendedKey(uint8_t scan) {
    switch (scan) {
      case kScanUp: return Move(TracedLineBack, Message::CodeMemoryLimitReached);
      case kScanDown: return Move(TracedLineForward, Message::CodeMemoryLimitReached);
      case kScanPgUp: return Move(TracedPageBack, Message::CodeMemoryLimitReached);
      case kScanPgDn: return Move(TracedPageForward, Message::CodeMemoryLimitReached);
      case kScanF1: return ShowHelp();
      case kScanF3: return Search(false);
      case kScanF5: return Mark(ControlRangeKind::kCode);
      case kScanF6: return Mark(ControlRangeKind::kData);
      case kScanF7: return Mark(ControlRangeKind::kText);
      case kScanF8: return Mark(ControlRangeKind::kWords);
      case kScanF9:
        if (const std::optional<uint16_t> asked = AskStartAddress()) {
          Remember();
          // Asks for the top row, where Ctrl-G and a search keep the cursor's present row.
          GoTo(*asked, 0);
        } else {
          ShowError(Message::InvalidAddress);
        }
        ClearMessageLine();
        ShowCodePrompt();
        return;
      case kScanF10:
        CodeViewLogCommand(session_);
        ShowCodePrompt();
        return;
      default: ShowError(Message::InvalidInput);
    }
  }

  void Mark(ControlRangeKind kind) { ChangeNotes(MarkRange(session_.notes.Control(), lines_->RunFrom(window_.cursor), kind)); }

  // A pop-up over the work area: the places that refer to `address`; Up and Down choose,
  // Enter goes there, Esc closes.
  void ShowReferences(uint16_t address) {
    const std::vector<ReferenceLine> found = ReferencesTo(*traced_, *lines_, address);
    if (found.empty()) {
      ShowNotice("No references to " + HexWord(address) + "h");
      return;
    }
    const int top = ScreenLayout.workArea.top + 1;
    // Two rows are set aside for the frame; a list longer than the rest scrolls.
    const int shown = std::min(static_cast<int>(found.size()), ScreenLayout.workLines - 2);
    SaveWindow();
    HideCursor();
    FillRect(2, top, 78, shown + 2, ' ', ColorAttr(15, 1));
    DrawBox(2, top, 79, top + shown + 1);
    PutTextAttr(4, top, " References to " + HexWord(address) + "h ", ColorAttr(14, 1));
    int chosen = 0, first = 0;
    for (;;) {
      // Scrolls just far enough to keep the chosen entry in the box: with 10 rows shown and first
      // at 0, choosing entry 10 makes the lower bound 1, so entries 1 to 10 appear.
      first = std::clamp(first, chosen - shown + 1, chosen);
      for (int i = 0; i < shown; ++i) {
        std::string text = found[static_cast<size_t>(first + i)].text;
        // Padding to the full width gives the chosen bar an even length and covers longer text
        // from the previous pass; text over 74 characters is cut.
        text.resize(74, ' ');
        PutTextAttr(4, top + 1 + i, text, first + i == chosen ? kAttrChosen : ColorAttr(15, 1));
      }
      const uint8_t key = ReadKeyByte();
      if (key == kKeyEsc) break;
      if (key == kKeyEnter) {
        // The saved screen goes back before the jump; restored afterwards, it would cover the
        // newly drawn page.
        RestoreWindow();
        Remember();
        GoTo(found[static_cast<size_t>(chosen)].from, window_.CursorRow());
        return;
      }
      // Other plain keys are ignored. A zero announces an extended key, whose scan code is the
      // next byte and must be read here even when it is neither Up nor Down.
      if (key != 0) continue;
      const uint8_t scan = ReadKeyByte();
      if (scan == kScanUp && chosen > 0) --chosen;
      if (scan == kScanDown && chosen + 1 < static_cast<int>(found.size())) ++chosen;
    }
    RestoreWindow();
  }

  // The keys of the traced form over the work area until a key is pressed.
  void ShowHelp() {
    const int top = ScreenLayout.workArea.top + 2;
    const int height = static_cast<int>(std::size(kHelp)) + 2;
    SaveWindow();
    HideCursor();
    FillRect(8, top, 66, height, ' ', ColorAttr(15, 1));
    DrawBox(8, top, 73, top + height - 1);
    PutTextAttr(10, top, " Keys of the traced view ", ColorAttr(14, 1));
    for (size_t i = 0; i < std::size(kHelp); ++i) PutTextAttr(10, top + 1 + static_cast<int>(i), kHelp[i], ColorAttr(15, 1));
    // Any key closes the help, and an extended key brings a second byte that must not reach the
    // edit loop as a key.
    DropScanCode(ReadKeyByte());
    RestoreWindow();
  }

  Session& session_;
  PlaceHistory& history_;
  std::unique_ptr<TracedImage> traced_;
  // Declared after traced_, so it is destroyed first, the same order Retrace keeps.
  std::unique_ptr<TracedLines> lines_;
  TracedWindow window_;
  // State numbers of the notes and of code memory at the last trace; Run retraces when either
  // differs.
  uint64_t revision_ = 0;
  uint64_t codeState_ = 0;
};

}  // namespace

TracedViewResult RunTracedView(Session& session, uint16_t address, int row, PlaceHistory& history) {
  return TracedView(session, history).Run(address, row);
}

}  // namespace vortan
