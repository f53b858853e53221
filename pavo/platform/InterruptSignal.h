#pragma once
// Ctrl-C while blocks go to the board: the download stops where it is and says so, rather
// than the process ending at once without a word. While it is caught, SIGINT only sets a
// flag; every wait of the serial port ends on it (EINTR) and the download looks at it
// between blocks.

namespace pavo {

// Catches SIGINT from now on (unless it is ignored, as in a background job); false puts
// back what was there before.
void CatchInterrupt(bool catching);
// Ctrl-C came while it was caught.
bool InterruptRequested();

}  // namespace pavo
