/*
 * Runs the pop-up in which the download settings are changed by single keys. It loads the
 * settings, saves the window beneath, draws the frame once and after each change rewrites just the
 * values. The changes are made to a copy, and the loaded settings stay as they were for
 * comparison. The file is written when the dialog closes, and only if the two differ.
 */
#include "vortan/download/DownloadSettingsDialog.h"

#include <string>

#include "vortan/download/DownloadMessages.h"
#include "vortan/download/DownloadSettingsStore.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr int kLeft = 5, kRight = 76, kHeight = 13;
constexpr int kKeyColumn = 10, kLabelColumn = 16, kValueColumn = 42;
// This makes 33 columns, 42 to 74, which keeps a value off the right edge of the box.
constexpr int kValueWidth = kRight - 1 - kValueColumn;
constexpr int kPortLabelColumn = 3, kPortColumn = 18, kPortWidth = 39;
constexpr int kBlack = 0, kBlue = 1;

void ShowValue(int row, const std::string& text) {
  std::string shown = text;
  // The padding wipes what a longer value left behind, as when "enabled" gives way to "disabled"
  // and back. A text that is too long is cut to the field.
  shown.resize(kValueWidth, ' ');
  PutTextAttr(kValueColumn, row, shown, kAttrValue);
}

void ShowValues(const DownloadSettings& settings, int top) {
  ShowValue(top + 4, ShortenedFileName(settings.port, kValueWidth));
  ShowValue(top + 5, std::to_string(settings.baudRate));
  ShowValue(top + 6, settings.dtr ? "on" : "off");
  ShowValue(top + 7, settings.monitor ? "enabled" : "disabled");
}

void DrawDialog(int top, const std::string& path) {
  FillRect(kLeft, top, kRight - kLeft, kHeight, ' ', kAttrWork);
  DrawBox(kLeft, top, kRight, top + kHeight - 1);
  PutTextAttr(27, top + 2, "Download to the Board", kAttrValue);
  const char* const rows[] = {"Serial port", "Baud rate", "DTR line", "Monitor after start"};
  for (int i = 0; i < 4; ++i) {
    PutTextAttr(kKeyColumn, top + 4 + i, "<" + std::to_string(i + 1) + "> ", kAttrKey);
    std::string label = rows[i];
    // Labels are padded to 24 columns, so the colon and blank after them fill columns 40 and 41
    // and the values start at 42.
    label.resize(kValueColumn - 2 - kLabelColumn, ' ');
    PutText(kLabelColumn, top + 4 + i, label + ": ");
  }
  PutText(kLabelColumn, top + 9, "Change a setting by pressing ");
  PutTextAttr(kLabelColumn + 29, top + 9, "<key>", kAttrKey);
  PutText(kLabelColumn, top + 10,
          "Kept in " + (path.empty() ? std::string("no file (HOME is not set)") : ShortenedFileName(path, 52)));
  PutText(36, top + kHeight - 1, " Press key ");
}

// The port typed in the prompt row; the old one when the field is left empty.
std::string EditPort(const std::string& port) {
  PutText(kPortLabelColumn, ScreenLayout.promptRow, "Serial port : ");
  ShowCursor();
  // The field is typed on black; the blue background must come back afterwards, or later text
  // would be drawn on black.
  SetTextBackground(kBlack);
  const std::string typed = EditFileName(kPortColumn, ScreenLayout.promptRow, kPortWidth, port).text;
  SetTextBackground(kBlue);
  HideCursor();
  ClearMessageLine();
  // An empty field never reaches the settings, since ParseDownloadSettings refuses an empty port
  // on the next load.
  if (typed.empty()) {
    ShowError(Message::InvalidInput);
    return port;
  }
  return typed;
}

}  // namespace

void DownloadSettingsDialog(Session&) {
  const TextRect& work = ScreenLayout.workArea;
  const int top = (work.bottom - work.top) / 2;
  const std::string path = DownloadSettingsPath();
  const SettingsParse load = LoadDownloadSettings();
  DownloadSettings settings = load.settings;
  ClearMessageLine();
  // Paired with RestoreWindow at the end, so a way out added in between must restore the window
  // too.
  SaveWindow();
  DrawDialog(top, path);
  ShowValues(settings, top);
  // A file that could not be taken as it is: the user sees why and what stands instead.
  if (!load.problem.empty()) ShowDownloadMessage(load.problem + " (defaults used)", true, kDownloadFaultHoldMs);

  for (;;) {
    const uint8_t key = ReadKeyByte();
    if (key == '1') {
      settings.port = EditPort(settings.port);
    } else if (key == '2') {
      settings.baudRate = NextBaudRate(settings.baudRate);
    } else if (key == '3') {
      settings.dtr = !settings.dtr;
    } else if (key == '4') {
      settings.monitor = !settings.monitor;
    } else {
      // A special key arrives as 0 and a second byte; that byte must not be left for the main menu
      // to read as a key of its own.
      DropScanCode(key);
      break;
    }
    ShowValues(settings, top);
  }
  // An unchanged file stays as the user wrote it, even one with a fault.
  if (settings != load.settings) {
    // A save replaces the whole text, the user's own comments included. Settings changed and then
    // changed back, such as the monitor switched twice, compare equal and write nothing.
    if (const std::string failure = SaveDownloadSettings(path, settings); !failure.empty()) {
      ShowDownloadMessage("Download settings not kept: " + failure, true, kDownloadFaultHoldMs);
    }
  }
  RestoreWindow();
}

}  // namespace vortan
