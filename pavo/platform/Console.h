#pragma once
// What pavo needs from the user's console and from the clock. The real ones are
// TerminalConsole and SystemClock; tests record what would have been shown.
#include <cstdint>
#include <string_view>

namespace pavo {

class Console {
 public:
  virtual ~Console() = default;
  // Text exactly as given, on standard output.
  virtual void Print(std::string_view text) = 0;
  // One diagnostic line on standard error (the line end is added).
  virtual void ErrorLine(std::string_view text) = 0;
  virtual void ClearScreen() = 0;
  virtual void WaitForKey() = 0;
  // Replaces the transient progress line; the next Print or ErrorLine erases it first.
  virtual void ShowProgress(std::string_view line) = 0;
  // False where ClearScreen leaves the screen as it is (output that is no terminal, or
  // -batch): texts that a clearing would have taken away need a line of their own then.
  virtual bool ClearsScreen() const { return true; }
  // -batch: no screen clearing and no key wait from now on.
  virtual void SetBatch(bool /*batch*/) {}
  // While caught, Ctrl-C only asks the download to stop (Interrupted turns true) instead
  // of ending the process.
  virtual void CatchInterrupt(bool /*catching*/) {}
  virtual bool Interrupted() { return false; }
  // -progress FD: progress lines go to the descriptor from now on; 0, or the errno when it
  // is not open for writing.
  virtual int SetProgressDescriptor(int /*fd*/) { return 0; }
  // One progress line (the line end is added); nothing without a descriptor.
  virtual void ProgressLine(std::string_view /*line*/) {}
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowMs() = 0;
  // The short rest between two synchronisation trials.
  virtual void PauseAfterFailedTrial() = 0;
};

}  // namespace pavo
