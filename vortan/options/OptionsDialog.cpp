/*
 * Shows three session options in a framed window and changes them in place. The loop reads one
 * key, alters the session and redraws the values. There is no cancel, since a change is already in
 * the session when another key ends the loop.
 */
#include "vortan/options/OptionsDialog.h"

#include <string_view>

#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr int kLeft = 5;
constexpr int kValueColumn = 62;
// Each as wide as the widest, so that the next one covers it.
constexpr std::string_view kLogFormatNames[] = {"Listing  ", "Assembler", "Traced   "};

// Listing, Assembler, Traced and Listing again: the first two take turns as they always did
// until the third is passed through.
LogFormat NextLogFormat(LogFormat format) {
  // Without a default label a compiler can warn when a format is added that has no successor here.
  switch (format) {
    case LogFormat::kListing: return LogFormat::kAssembler;
    case LogFormat::kAssembler: return LogFormat::kTraced;
    case LogFormat::kTraced: break;
  }
  return LogFormat::kListing;
}

void ShowValues(const Session& session, int top) {
  // The blank after "enabled" covers the last letter of a "disabled" shown before.
  PutTextAttr(kValueColumn, top + 4, session.optionSymbols ? "enabled " : "disabled ", kAttrValue);
  PutTextAttr(kValueColumn, top + 5, session.optionClearBeforeLoad ? "enabled " : "disabled ", kAttrValue);
  // The enumerator's number is the index, so the name table must follow the order of LogFormat and
  // grow with it.
  PutTextAttr(kValueColumn, top + 6, kLogFormatNames[static_cast<size_t>(session.optionLogFormat)], kAttrValue);
}

}  // namespace

void OptionsDialog(Session& session) {
  const TextRect& work = ScreenLayout.workArea;
  const int top = (work.bottom - work.top) / 2;
  ClearMessageLine();
  SaveWindow();
  FillRect(kLeft, top, 72, 11, ' ', kAttrWork);
  DrawBox(kLeft, top, 76, top + 10);
  PutTextAttr(25, top + 2, "Selection of different Options", kAttrValue);
  PutTextAttr(10, top + 4, "<1> ", kAttrKey);
  PutText(16, top + 4, "Disassembler output with Symbols (SFR/SFB) : ");
  PutTextAttr(10, top + 5, "<2> ", kAttrKey);
  PutText(16, top + 5, "Clear code memory before data load         : ");
  PutTextAttr(10, top + 6, "<3> ", kAttrKey);
  PutText(16, top + 6, "Log-File Format                            : ");
  PutText(16, top + 8, "Toggle corresponding option by pressing ");
  PutTextAttr(56, top + 8, "<key>", kAttrKey);
  PutText(36, top + 10, " Press key ");
  ShowValues(session, top);

  for (;;) {
    const uint8_t key = ReadKeyByte();
    if (key == '1') {
      // Without a loaded symbol file the option stays as it was.
      if (session.symbolFileLoaded) {
        session.optionSymbols = !session.optionSymbols;
      } else {
        ShowError(Message::NoSymbols);
      }
    } else if (key == '2') {
      session.optionClearBeforeLoad = !session.optionClearBeforeLoad;
    } else if (key == '3') {
      session.optionLogFormat = NextLogFormat(session.optionLogFormat);
    } else {
      // An extended key arrives as 0 followed by a scan code. The 0 ends the dialog, and the scan
      // code must not be left over to act as the next key.
      DropScanCode(key);
      break;
    }
    ShowValues(session, top);
  }
  RestoreWindow();
}

}  // namespace vortan
