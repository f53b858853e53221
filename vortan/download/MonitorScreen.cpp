/*
 * Runs a terminal session in a single loop that redraws, waits for pipe or key input, feeds what
 * came to a MonitorPane and passes typed bytes on. The pane holds the text, so a Feed shows only
 * after the next DrawPane. When pavo ends by itself, the loop goes on so that its last output can
 * be read; when the user leaves first, EndPavo ends it before the old window comes back.
 */
#include "vortan/download/MonitorScreen.h"

#include <chrono>
#include <algorithm>
#include <csignal>
#include <optional>
#include <string>

#include "vortan/download/DownloadMessages.h"
#include "vortan/download/MonitorPane.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 50;
constexpr int kPaneLeft = 2;
constexpr int kPaneTop = 6;
constexpr int kPaneColumns = 78;
// pavo ends its monitor at the end of its input; one that does not is interrupted, then killed.
constexpr auto kEndGrace = std::chrono::seconds(3);

void DrawFrameTexts(const DownloadSettings& settings) {
  FillRectChar(2, 2, 78, 3, ' ');
  PutTextAttr(3, 2, "Board monitor", kAttrValue);
  PutTextAttr(3, 3, ShortenedFileName(settings.port, 40) + " at " + std::to_string(settings.baudRate) + " baud",
              kAttrPanel);
  PutTextAttr(3, 4, "<Ctrl-]>", kAttrKey);
  PutTextAttr(12, 4, "leaves", kAttrValue);
  PutTextAttr(70, 4, "Monitor  ", kAttrKey);
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "Ctrl-] leaves - what you type goes to the board");
}

void DrawPane(const MonitorPane& pane) {
  for (int row = 0; row < pane.Rows(); ++row) {
    std::string text = pane.Row(row);
    text.resize(kPaneColumns, ' ');
    PutTextAttr(kPaneLeft, kPaneTop + row, text, kAttrWork);
  }
  // A pane cursor past the last column is held there: column 78 is drawn at 2 + 77 = 79.
  SetCursorPos(kPaneLeft + std::min(pane.CursorColumn(), kPaneColumns - 1), kPaneTop + pane.CursorRow());
}

// pavo's own end while the monitor is open: a hang-up of the adapter, a signal.
std::string EndText(int status, const PavoRun& run) {
  const std::string errors = run.ErrorText();
  // ErrorText puts line feeds only between lines, so what follows the last one is the final
  // message, never an empty rest.
  const size_t lastLine = errors.rfind('\n');
  const std::string last = lastLine == std::string::npos ? errors : errors.substr(lastLine + 1);
  return "pavo has ended" + (last.empty() ? " (status " + std::to_string(status) + ")" : ": " + last);
}

// Closes pavo's input, lets it end, and ends it when it does not.
void EndPavo(PavoRun& run) {
  run.CloseInput();
  const Clock::time_point since = Clock::now();
  bool interrupted = false;
  // Both limits count from the same start: SIGINT goes out once after 3 seconds, SIGKILL after 6.
  while (!run.Status()) {
    if (Clock::now() - since > 2 * kEndGrace) {
      run.Signal(SIGKILL);
      break;
    }
    if (!interrupted && Clock::now() - since > kEndGrace) {
      run.Signal(SIGINT);
      interrupted = true;
    }
    // Waiting also reads the pipes; without that, a pavo blocked on a full pipe could not end. The
    // output is dropped.
    run.Wait(kWaitMs, -1);
    run.TakeOutput();
  }
}

}  // namespace

void RunMonitorScreen(PavoRun& run, const DownloadSettings& settings, const std::string& earlier) {
  SaveWindow();
  const CursorState cursorBefore = GetCursor();
  DrawFrameTexts(settings);
  MonitorPane pane(kPaneColumns, ScreenLayout.workLines);
  pane.Feed(earlier);
  SetCursorShape(6, 7);
  DrawPane(pane);
  std::optional<int> ended;
  for (bool leave = false; !leave;) {
    ShowScreenNow();
    run.Wait(kWaitMs, KeyDescriptor());
    run.TakeProgress();
    if (const std::string output = run.TakeOutput(); !output.empty()) {
      pane.Feed(output);
      DrawPane(pane);
    }
    while (!leave && KeyAvailable()) {
      const uint8_t key = ReadKeyByte();
      if (key == 0) {
        ReadKeyByte();  // function and cursor keys have no byte for the board
      } else if (key == kKeyLeaveMonitor || (ended && key == kKeyEsc)) {
        // Esc leaves only once pavo has ended; before that it goes to the board like other typed
        // bytes.
        leave = true;
      } else if (!ended && !run.Send(std::string(1, static_cast<char>(key)))) {
        TheConsole().Bell();
      }
    }
    // Tests that a status is there, not its value, so 0 counts as an end too. Status reads the
    // pipes once more, hence the second TakeOutput below.
    if (!ended && (ended = run.Status())) {
      ShowDownloadStatus(EndText(*ended, run));
      if (const std::string output = run.TakeOutput(); !output.empty()) {
        pane.Feed(output);
        DrawPane(pane);
      }
    }
  }
  if (!ended) {
    // EndPavo may take seconds and draws nothing, so the message must reach the screen first.
    ShowDownloadStatus("Closing the monitor ...");
    ShowScreenNow();
    EndPavo(run);
  }
  SetCursorShape(cursorBefore.firstLine, cursorBefore.lastLine);
  SetCursorPos(cursorBefore.x, cursorBefore.y);
  RestoreWindow();
}

}  // namespace vortan
