#pragma once
// One run of pavo for a download: the image handed over as a file that has no name in any
// directory (so that nothing is left behind, however the workbench ends), pavo's progress
// lines, standard output and standard error read as they come, and what is typed sent to
// its standard input.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/download/DownloadSettings.h"
#include "vortan/download/PavoInterface.h"
#include "vortan/platform/ChildProcess.h"

namespace vortan {

// The pavo beside the running program, else the first on PATH; "" when there is none.
std::string FindPavo();

class PavoRun {
 public:
  // Starts `program` for the settings with the HEX text. Nothing, with the reason in
  // `error`, when it cannot run.
  static std::unique_ptr<PavoRun> Start(const std::string& program, const DownloadSettings& settings,
                                        std::string_view hexText, std::string& error);
  ~PavoRun();

  // Waits at most `timeoutMs` until pavo writes something, ends, or a key comes in on
  // `keyFd` (-1: none), then takes what pavo wrote and sends what waits for its input.
  void Wait(int timeoutMs, int keyFd);
  // The progress lines since the last call.
  std::vector<PavoProgress> TakeProgress();
  // What came on its standard output since the last call.
  std::string TakeOutput();
  // What it wrote on standard error, without blank lines, one line feed between lines.
  std::string ErrorText() const;
  // Its exit status (130 for an interrupt, as a shell counts a SIGINT) once it ended and
  // what it wrote before is read; nothing while it runs.
  std::optional<int> Status();

  // Typed bytes for its standard input; false when they cannot go (none is open, or too much
  // waits already).
  bool Send(std::string_view bytes);
  void CloseInput();
  void Signal(int signal);

 private:
  explicit PavoRun(std::unique_ptr<ChildProcess> child) : child_(std::move(child)) {}
  void ReadEverything();

  std::unique_ptr<ChildProcess> child_;
  bool outputEnded_ = false, errorsEnded_ = false, progressEnded_ = false;
  std::string output_, errors_, progressBuffer_;
  std::vector<PavoProgress> progress_;
  std::string toSend_;
};

}  // namespace vortan
