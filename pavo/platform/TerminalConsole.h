#pragma once
// The console on the process's standard streams. Screen control and key waits happen
// only on a terminal, so pavo behaves in scripts and CI: no escape sequences in a pipe,
// no waiting on a closed or redirected input; in batch mode (-batch) neither happens at all.
#include <string>

#include "pavo/platform/Console.h"

namespace pavo {

class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(Clock& clock);
  void Print(std::string_view text) override;
  void ErrorLine(std::string_view text) override;
  void ClearScreen() override;
  void WaitForKey() override;
  void ShowProgress(std::string_view line) override;
  bool ClearsScreen() const override { return outIsTerminal_ && !batch_; }
  void SetBatch(bool batch) override { batch_ = batch; }
  void CatchInterrupt(bool catching) override;
  bool Interrupted() override;
  int SetProgressDescriptor(int fd) override;
  void ProgressLine(std::string_view line) override;

 private:
  void EraseProgress();

  Clock* clock_;
  bool outIsTerminal_;
  bool inIsTerminal_;
  bool errIsTerminal_;
  bool batch_ = false;
  bool progressShown_ = false;
  uint64_t lastProgressMs_ = 0;
  int progressFd_ = -1;
};

}  // namespace pavo
