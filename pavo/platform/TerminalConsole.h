#pragma once
// The console on the process's standard streams. Screen control and key waits happen
// only on a terminal, so pavo behaves in scripts and CI: no escape sequences in a pipe,
// no waiting on a closed or redirected input.
#include <string>

#include "pavo/platform/Console.h"

namespace pavo {

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  void Print(std::string_view text) override;
  void ErrorLine(std::string_view text) override;
  void ClearScreen() override;
  void WaitForKey() override;
  void ShowProgress(std::string_view line) override;

 private:
  void EraseProgress();

  bool outIsTerminal_;
  bool inIsTerminal_;
  bool errIsTerminal_;
  bool progressShown_ = false;
  uint64_t lastProgressMs_ = 0;
};

class SystemClock : public Clock {
 public:
  uint64_t NowMs() override;
  void PauseAfterFailedTrial() override;
};

// File descriptors 0 to 2 that are closed at start are opened on /dev/null, so a device
// opened later can never take their place and be mistaken for the keyboard or screen.
void ReopenClosedStandardStreams();

}  // namespace pavo
