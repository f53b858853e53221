#include "pavo/platform/SignalRestore.h"

#include <sys/ioctl.h>

#include <atomic>
#include <iterator>

namespace pavo {

namespace {

RestoreSlot portSlots[8];
RestoreSlot consoleSlot;
bool handlersInstalled = false;

void RestoreAllAndRaise(int signo) {
  for (auto& slot : portSlots) {
    if (slot.fd < 0) continue;
    if (slot.rs485Changed) ioctl(slot.fd, TIOCSRS485, &slot.rs485);
    if (slot.lowLatencyChanged) ioctl(slot.fd, TIOCSSERIAL, &slot.serial);
    tcsetattr(slot.fd, TCSANOW, &slot.saved);
    // The exclusive mode outlives the process while another descriptor keeps the
    // device open; tcsetattr is itself an ioctl, so this one is as safe here.
    ioctl(slot.fd, TIOCNXCL);
  }
  // Without this the shell that started pavo would go on without echo.
  if (consoleSlot.fd >= 0) tcsetattr(consoleSlot.fd, TCSANOW, &consoleSlot.saved);
  signal(signo, SIG_DFL);
  raise(signo);
}

void InstallRestoreHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    sigaction(signo, nullptr, &current);
    if (current.sa_handler != SIG_DFL) continue;  // someone else (a debugger, a shell) owns it
    struct sigaction action {};
    action.sa_handler = RestoreAllAndRaise;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
  }
}

// The handler must never see the descriptor before the settings it restores.
void Publish(RestoreSlot& slot, int fd, const termios& saved) {
  slot.saved = saved;
  slot.rs485Changed = 0;
  slot.lowLatencyChanged = 0;
  std::atomic_signal_fence(std::memory_order_release);
  slot.fd = fd;
  InstallRestoreHandlers();
}

}  // namespace

int TakePortRestoreSlot(int fd, const termios& saved) {
  for (int i = 0; i < int(std::size(portSlots)); ++i) {
    if (portSlots[i].fd < 0) {
      Publish(portSlots[i], fd, saved);
      return i;
    }
  }
  return -1;
}

RestoreSlot& PortRestoreSlot(int slot) { return portSlots[slot]; }

void ReleasePortRestoreSlot(int slot) { portSlots[slot].fd = -1; }

void KeepConsoleModeForSignals(int fd, const termios& saved) { Publish(consoleSlot, fd, saved); }

void ForgetConsoleMode() { consoleSlot.fd = -1; }

}  // namespace pavo
