#pragma once
// Terminal settings a terminating signal puts back before the process ends: those of
// every serial port pavo holds, and the console's while it waits for a key. A signal
// handler may only use async-signal-safe calls, so the saved settings live in plain
// static slots that the handler walks.
#include <linux/serial.h>
#include <termios.h>

#include <csignal>

namespace pavo {

struct RestoreSlot {
  volatile sig_atomic_t fd = -1;
  termios saved {};
  // Driver modes pavo changed, as they were found; restored only when the flag is set.
  volatile sig_atomic_t rs485Changed = 0;
  serial_rs485 rs485 {};
  volatile sig_atomic_t lowLatencyChanged = 0;
  serial_struct serial {};
};

// A slot for a serial port opened with the settings as found; -1 when every slot is taken.
int TakePortRestoreSlot(int fd, const termios& saved);
RestoreSlot& PortRestoreSlot(int slot);
void ReleasePortRestoreSlot(int slot);

// The console's settings from before its key-wait mode, for the time of the wait.
void KeepConsoleModeForSignals(int fd, const termios& saved);
void ForgetConsoleMode();

}  // namespace pavo
