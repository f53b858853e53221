#include "vortan/download/DownloadCommand.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vortan/download/DownloadImage.h"
#include "vortan/download/DownloadMessages.h"
#include "vortan/download/DownloadSettingsStore.h"
#include "vortan/download/DownloadTexts.h"
#include "vortan/download/MonitorScreen.h"
#include "vortan/download/PavoRun.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for pavo lasts at most: the keys are looked at after each.
constexpr int kWaitMs = 50;
// After Esc pavo puts the port back and ends; one that has not ended by then is killed.
constexpr auto kStopGrace = std::chrono::seconds(5);
constexpr int kProgressBarCells = 24;
// What pavo wrote on standard output is kept for a refused command line, which it explains there.
constexpr size_t kKeptOutput = 4096;
constexpr uint8_t kKeyCtrlC = 0x03;

// How the watch of a download ended.
struct DownloadEnd {
  std::optional<int> status;  // nothing when the monitor takes over pavo still running
  bool started = false;       // the loader took the start command
  bool stopped = false;       // the user stopped it
  std::string errorLine;      // pavo's "error" progress line
  std::string output;         // pavo's standard output
};

// The last line of a text that is not blank.
std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of("\r\n\t ");
  if (end == std::string::npos) return {};
  const size_t newline = text.rfind('\n', end);
  const size_t start = newline == std::string::npos ? 0 : newline + 1;
  return text.substr(start, end + 1 - start);
}

// Shows pavo's progress until it ends, or until the start when the monitor follows. Keys
// typed meanwhile are kept in `heldKeys`, except Esc and Ctrl-C, which stop the download.
DownloadEnd WatchDownload(PavoRun& run, const DownloadSettings& settings, std::vector<uint8_t>& heldKeys) {
  DownloadEnd end;
  std::optional<Clock::time_point> stopSince;
  bool killed = false;
  ShowDownloadStatus("Starting pavo ...");
  for (;;) {
    ShowScreenNow();
    run.Wait(kWaitMs, KeyDescriptor());
    for (const PavoProgress& event : run.TakeProgress()) {
      switch (event.kind) {
        case PavoProgress::Kind::kSync:
          ShowDownloadStatus("Synchronising with the board's loader ...");
          break;
        case PavoProgress::Kind::kBlock:
          ShowDownloadStatus(ProgressBarText(event.sent, event.total, kProgressBarCells));
          break;
        case PavoProgress::Kind::kStarted:
          end.started = true;
          ShowDownloadStatus("Program started");
          break;
        case PavoProgress::Kind::kError:
          end.errorLine = event.text;
          break;
      }
    }
    end.output += run.TakeOutput();
    if (!settings.monitor && end.output.size() > kKeptOutput) end.output.erase(0, end.output.size() - kKeptOutput);
    while (KeyAvailable()) {
      const uint8_t key = ReadKeyByte();
      if (key == 0) {
        heldKeys.push_back(0);
        heldKeys.push_back(ReadKeyByte());
      } else if (key == kKeyEsc || key == kKeyCtrlC) {
        // Never handed on: in the main menu Esc would end the workbench. Once the program
        // runs there is nothing left to stop.
        if (!stopSince && !end.started) {
          run.Signal(SIGINT);
          stopSince = Clock::now();
          end.stopped = true;
          ShowDownloadStatus("Stopping the download ...");
        }
      } else {
        heldKeys.push_back(key);
      }
    }
    if (end.started && settings.monitor) return end;
    if ((end.status = run.Status())) return end;
    if (stopSince && !killed && Clock::now() - *stopSince > kStopGrace) {
      run.Signal(SIGKILL);
      killed = true;
    }
  }
}

// Why pavo failed, in its own words where it gave them.
std::string FailureText(const DownloadEnd& end, const PavoRun& run) {
  if (!end.errorLine.empty()) return end.errorLine;
  if (std::string line = LastLine(run.ErrorText()); !line.empty()) return line;
  if (std::string line = LastLine(end.output); !line.empty()) return "pavo: " + line;
  const int status = end.status.value_or(1);
  if (status > 128 && status != kPavoInterrupted) return "pavo ended by signal " + std::to_string(status - 128);
  return "pavo ended with status " + std::to_string(status);
}

void ReportDownload(const DownloadEnd& end, const PavoRun& run, const DownloadImage& image) {
  if (end.status == kPavoStarted) {
    // Warnings (a DTR line that would not turn off) come with the success.
    const std::string warnings = run.ErrorText();
    ShowDownloadMessage("Program started: " + std::to_string(image.bytes) + " bytes loaded" +
                            (warnings.empty() ? "" : ". " + warnings),
                        false, warnings.empty() ? kDownloadNoticeHoldMs : kDownloadFaultHoldMs);
  } else if (end.stopped) {
    ShowDownloadMessage("Download stopped: " + FailureText(end, run), true, kDownloadFaultHoldMs);
  } else {
    ShowDownloadMessage("Download failed: " + FailureText(end, run), true, kDownloadFaultHoldMs);
  }
}

void Refuse(const std::string& why) { ShowDownloadMessage(why, true, kDownloadFaultHoldMs); }

}  // namespace

void DownloadCommand(Session& session) {
  ClearMessageLine();
  const SettingsParse load = LoadDownloadSettings();
  if (!load.problem.empty()) {
    Refuse("Download settings unusable: " + load.problem + " (Ctrl-D shows them)");
    return;
  }
  const DownloadSettings& settings = load.settings;
  const DownloadImage image = BuildDownloadImage(session.code);
  if (image.ranges.empty()) {
    ShowError(Message::NothingLoaded);
    return;
  }
  const std::string pavo = FindPavo();
  if (pavo.empty()) {
    Refuse("Download: pavo is neither beside vortan nor on PATH");
    return;
  }
  std::string error;
  std::unique_ptr<PavoRun> run = PavoRun::Start(pavo, settings, image.hexText, error);
  if (!run) {
    Refuse("Download: cannot run " + pavo + ": " + error);
    return;
  }
  // The port's name gives way to the rest, so that the line stays inside the prompt area
  // whatever the speed: past it lie the frame and the status fields.
  const std::string speed = " at " + std::to_string(settings.baudRate) + " baud - Esc stops";
  const std::string to = "Download to ";
  PutText(3, ScreenLayout.promptRow, to + ShortenedFileName(settings.port, kMessageAreaWidth - to.size() - speed.size()) + speed);
  std::vector<uint8_t> heldKeys;
  const DownloadEnd end = WatchDownload(*run, settings, heldKeys);
  if (end.started && settings.monitor) {
    RunMonitorScreen(*run, settings, end.output);
  } else {
    ReportDownload(end, *run, image);
  }
  run.reset();
  // The keys typed during the download act now, as if typed in the main menu.
  ReturnKeys(heldKeys);
}

}  // namespace vortan
