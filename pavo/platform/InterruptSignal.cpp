#include "pavo/platform/InterruptSignal.h"

#include <csignal>

namespace pavo {

namespace {

volatile sig_atomic_t interrupted = 0;
bool catching = false;
struct sigaction before {};

void NoteInterrupt(int) { interrupted = 1; }

}  // namespace

void CatchInterrupt(bool on) {
  if (on == catching) return;
  if (on) {
    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    if (current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait on the port must end at once, not go on after the handler.
    sigaction(SIGINT, &action, &before);
    catching = true;
    return;
  }
  sigaction(SIGINT, &before, nullptr);
  catching = false;
}

bool InterruptRequested() { return interrupted != 0; }

}  // namespace pavo
