#pragma once
// The console in the user's terminal, drawn with ncursesw. The terminal runs raw (Ctrl-C
// and Ctrl-S are plain key bytes), keys are decoded into the byte sequence of ReadKeyByte,
// and CP437 cells are shown as their Unicode glyphs (or line drawing / ASCII when the
// locale is not UTF-8). Only one TerminalConsole can be open at a time.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "vortan/platform/Console.h"

namespace vortan {

// Standard descriptors 0-2 that are closed at start are opened on /dev/null, so that no
// file the program opens later can take their place. Call first thing in main. Returns
// which of them were closed (index = descriptor).
std::array<bool, 3> ReopenClosedStandardDescriptors();

// What the program has at stake when a signal ends it (the terminal closed, a shutdown, Ctrl-C
// at the notice of a terminal too small), asked in the key wait, never in a signal handler.
struct EndingGuard {
  // True while there is work that an end would lose: the notice of a terminal too small then
  // says what Ctrl-C does with it.
  std::function<bool()> workAtStake;
  // Keeps that work (a recovery file) and returns the line standard error gets after the
  // terminal is given back; empty when there was nothing to keep.
  std::function<std::string()> keepWork;
};

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;  // closes
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Takes over the terminal on stdin/stdout. Fails with a message, touching nothing, when
  // stdin or stdout is not a terminal or the terminal type is unknown or has no cursor
  // addressing (such as "dumb"). Installs handlers so that SIGINT, SIGTERM, SIGHUP and
  // SIGQUIT restore the terminal and end the program, and the crash signals (SIGSEGV,
  // SIGBUS, SIGFPE, SIGILL, SIGABRT) restore it and are raised again. A normal exit()
  // also restores it.
  bool Open(std::string& error);
  // From now on SIGINT, SIGTERM and SIGHUP only set a flag, and the console's next look at
  // the keyboard (a key wait, a message hold, a picture) asks `guard` to keep the work,
  // gives the terminal back, prints the guard's line on standard error and ends the program
  // by the same signal. A second such signal before that ends it at once, as without a
  // guard. Only after Open, whose handlers it changes.
  void GuardEnding(EndingGuard guard);
  // Takes over a terminal on other streams (benchmarks and tests drive a pseudo-terminal
  // this way); `termType` may be null for $TERM. No signal handlers are installed.
  bool OpenOn(FILE* input, FILE* output, const char* termType, std::string& error);
  // Gives the terminal back: cursor, modes and the screen as they were. Idempotent.
  void Close();
  bool IsOpen() const;

  void Present(const ScreenBuffer& screen) override;
  bool KeyAvailable() override;
  uint8_t ReadKeyByte() override;
  void Pause(int ms) override;
  bool WaitForKey(int ms) override;
  void Bell() override;
  int AvailableRows() override;
  int KeyDescriptor() override;

 private:
  struct Impl;  // ncurses state, the key decoder and the key queue
  // Ends the program when a guarded signal has come (GuardEnding).
  void EndOnGuardedSignal();
  std::unique_ptr<Impl> impl_;
};

}  // namespace vortan
