#include "vortan/views/HexDumpView.h"

#include <array>
#include <string>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/HexText.h"
#include "vortan/listing/DataLine.h"
#include "vortan/log/ListingCommands.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/MainScreen.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"
#include "vortan/ui/UndoKeys.h"
#include "vortan/views/SearchCommand.h"
#include "vortan/views/StartAddress.h"
#include "vortan/views/ViewLegend.h"

namespace vortan {

namespace {

constexpr uint8_t kAttrCursorByte = ColorAttr(0, 7);
constexpr int kLineColumn = 4;
constexpr int kFirstDigitColumn = 11;  // byte k of a row: digits at 11+3k and 12+3k
constexpr int kFirstCharColumn = 61;   // byte k of a row: character at 61+k
constexpr std::string_view kPrompt = "Scroll, select function or input HEX/ASCII value";

enum class EditMode { kHex, kAscii };

struct HexView {
  HexWindow window;
  EditMode editMode = EditMode::kHex;
  // The first hex digit typed into the cursor byte changed it: the second digit joins that
  // step of the journal, so that one undo takes the whole byte back.
  bool firstDigitStored = false;
};

constexpr std::array<LegendEntry, 17> kLegend{{
    {3, 2, "<\x18>", kAttrKey},
    {7, 2, "16 Bytes back ", kAttrValue},
    {3, 3, "<\x19>", kAttrKey},
    {7, 3, "16 Bytes forward", kAttrValue},
    {25, 2, "<PgUp>", kAttrKey},
    {32, 2, "1 Page back", kAttrValue},
    {25, 3, "<PgDn>", kAttrKey},
    {32, 3, "1 Page forward", kAttrValue},
    {48, 2, "<F9>", kAttrKey},
    {54, 2, "New Address", kAttrValue},
    {48, 3, "<F10>", kAttrKey},
    {54, 3, "Write LOG-File", kAttrValue},
    {25, 4, "<Tab>", kAttrKey},
    {48, 4, "<Esc>", kAttrKey},
    {54, 4, "Exit Sub-Menu", kAttrValue},
    {71, 3, "HEX-Dump", kAttrKey},
    {71, 4, "Sub-Menu", kAttrKey},
}};

int RowOfLine(int line) { return ScreenLayout.workArea.top + 1 + line; }
int CursorRow(const HexWindow& window) { return RowOfLine(window.CursorLine()); }
int CursorColumnInRow(const HexWindow& window) { return window.cursorOffset % kHexRowBytes; }

// The legend's Tab entry names the mode Tab switches to.
void DrawLegend(EditMode mode) {
  DrawViewLegend(kLegend);
  PutTextAttr(32, 4, mode == EditMode::kHex ? "Edit ASCII" : "Edit Hex  ", kAttrValue);
}

// Written after every key: the prompt, the cursor address, and the hardware cursor on the
// digit the next hex digit replaces, or on the character.
void ShowStatus(const HexView& view) {
  const HexWindow& window = view.window;
  PutTextAttr(3, ScreenLayout.promptRow, kPrompt, kAttrPanel);
  PutTextAttr(3, ScreenLayout.messageRow, "Actual Address : ", kAttrPanel);
  PutTextAttr(20, ScreenLayout.messageRow, HexWord(window.CursorAddress()), kAttrKey);
  const int k = CursorColumnInRow(window);
  int column = kFirstCharColumn + k;
  if (view.editMode == EditMode::kHex) column = kFirstDigitColumn + 3 * k + (window.highNibbleNext ? 0 : 1);
  ShowCursor();
  SetCursorPos(column, CursorRow(window));
}

void DrawCursorRow(const CodeMemory& code, const HexWindow& window, int line) {
  DrawHexLine(code, window, RowOfLine(line), window.topAddress + static_cast<uint32_t>(line * kHexRowBytes));
}

void Show(const CodeMemory& code, const HexWindow& window, const MoveOutcome& outcome, int lineBefore) {
  if (outcome.redraw == Redraw::kPage) {
    DrawHexPage(code, window);
  } else if (outcome.redraw == Redraw::kCursorRows) {
    DrawCursorRow(code, window, lineBefore);
    if (window.CursorLine() != lineBefore) DrawCursorRow(code, window, window.CursorLine());
  }
  if (outcome.message) ShowError(*outcome.message);
}

// F9, and the opening of the view. False when no address was accepted: the view that is
// opening closes again, an open view stays where it was.
bool NewStartAddress(const CodeMemory& code, HexWindow& window) {
  const std::optional<uint16_t> asked = AskStartAddress();
  if (!asked) {
    ShowError(Message::InvalidAddress);
    ClearMessageLine();
    return false;
  }
  const uint16_t start = *asked;
  ClearMessageLine();
  Show(code, window, HexJumpTo(window, start), window.CursorLine());
  return true;
}

// Right after a typed byte. Where the cursor cannot move on (at FFFFh) its row is drawn
// again, so the new byte is seen in both columns.
void StepAfterTypedByte(const CodeMemory& code, HexWindow& window) {
  const int lineBefore = window.CursorLine();
  const MoveOutcome outcome = HexByteForward(window);
  if (outcome.redraw == Redraw::kNothing) DrawCursorRow(code, window, lineBefore);
  Show(code, window, outcome, lineBefore);
}

void EnterByte(CodeMemory& code, HexView& view, uint8_t key) {
  HexWindow& window = view.window;
  const uint16_t cursor = window.CursorAddress();
  if (view.editMode == EditMode::kAscii) {
    code.StoreByte(cursor, key);
    StepAfterTypedByte(code, window);
    return;
  }
  const uint8_t digit = HexDigitValue(static_cast<char>(key));
  if (digit > 0x0F) {
    ShowError(Message::InvalidInput);
    return;
  }
  const uint8_t old = code.Byte(cursor);
  if (window.highNibbleNext) {
    const uint8_t value = static_cast<uint8_t>((digit << 4) | (old & 0x0F));
    view.firstDigitStored = code.StoreByte(cursor, value);
    window.highNibbleNext = false;
    // Only the two digits change; the character column shows the new byte once the row is
    // drawn again.
    PutTextAttr(kFirstDigitColumn + 3 * CursorColumnInRow(window), CursorRow(window), HexByte(value),
                kAttrCursorByte);
    return;
  }
  code.StoreByte(cursor, static_cast<uint8_t>((old & 0xF0) | digit),
                 view.firstDigitStored ? StoreStep::kJoinLast : StoreStep::kNew);
  window.highNibbleNext = true;
  StepAfterTypedByte(code, window);
}

// Ctrl-F (ask) and F3 (repeat): the byte found becomes the cursor.
void Search(Session& session, HexWindow& window, bool ask) {
  const int lineBefore = window.CursorLine();
  SearchFromCursor(session, window.CursorAddress(), ask, false, [&](uint16_t found) {
    Show(session.code, window, HexShowHit(window, found), lineBefore);
    return true;
  });
}

// Returns false to leave the view.
bool ActOnExtendedKey(Session& session, HexView& view, uint8_t scan) {
  HexWindow& window = view.window;
  const CodeMemory& code = session.code;
  const int lineBefore = window.CursorLine();
  switch (scan) {
    case kScanUp:
      Show(code, window, HexRowBack(window), lineBefore);
      break;
    case kScanDown:
      Show(code, window, HexRowForward(window), lineBefore);
      break;
    case kScanLeft:
      Show(code, window, HexByteBack(window), lineBefore);
      break;
    case kScanRight:
      Show(code, window, HexByteForward(window), lineBefore);
      break;
    case kScanPgUp:
      Show(code, window, HexPageBack(window), lineBefore);
      break;
    case kScanPgDn:
      Show(code, window, HexPageForward(window), lineBefore);
      break;
    case kScanF9:
      NewStartAddress(code, window);
      break;
    case kScanF10:
      DataViewLogCommand(session);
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
  DrawMainMenu();
  HideViewCursor();
}

}  // namespace

void DrawHexLine(const CodeMemory& code, const HexWindow& window, int row, uint32_t address) {
  PutTextAttr(kLineColumn, row, FormatDataLine(code, static_cast<uint16_t>(address), kHexRowBytes, DataLineForm::Hex),
              kAttrWork);
  const uint32_t cursor = window.CursorAddress();
  if (cursor < address || cursor >= address + kHexRowBytes) return;
  const int k = static_cast<int>(cursor - address);
  FillRectAttr(kFirstDigitColumn + 3 * k, row, 2, 1, kAttrCursorByte);
  PutAttr(kFirstCharColumn + k, row, kAttrCursorByte);
}

void DrawHexPage(const CodeMemory& code, const HexWindow& window) {
  for (int line = 0; line < window.pageBytes / kHexRowBytes; ++line) DrawCursorRow(code, window, line);
}

void RunHexDumpView(Session& session) {
  HexView view;
  view.window.pageBytes = kHexRowBytes * ScreenLayout.workLines;
  DrawLegend(view.editMode);
  ClearMessageLine();
  if (!NewStartAddress(session.code, view.window)) {
    LeaveView();
    return;
  }
  ShowStatus(view);

  for (;;) {
    const uint8_t key = ReadKeyByte();
    if (key == kKeyEsc) break;
    if (key == kKeyTab) {
      view.editMode = view.editMode == EditMode::kHex ? EditMode::kAscii : EditMode::kHex;
      view.window.highNibbleNext = true;
      DrawLegend(view.editMode);
    } else if (key == kKeySearch) {
      Search(session, view.window, true);
    } else if (IsUndoKey(key)) {
      view.firstDigitStored = false;  // a digit after an undo or a redo is a change of its own
      UndoOrRedo(session, key, [&] { DrawHexPage(session.code, view.window); });
    } else if (key >= 0x20) {
      EnterByte(session.code, view, key);
      ShowUnsavedMark(session.code);
    } else if (key == 0) {
      if (!ActOnExtendedKey(session, view, ReadKeyByte())) break;
    }
    // Every other character below 20h, Enter included, does nothing.
    ShowStatus(view);
  }
  LeaveView();
}

}  // namespace vortan
