#pragma once
// Line speeds outside the classic B-constant list (14400, 56000, 128000, 256000) go
// through the kernel's termios2 interface. Kept apart because <asm/termbits.h> and
// <termios.h> cannot share one translation unit.
#include <cstdint>

namespace pavo {

// Sets both directions of the open terminal fd to baud; returns 0 or errno.
int SetArbitraryBaud(int fd, uint32_t baud);
// Output speed of the terminal as the kernel holds it; 0 when it cannot be read.
uint32_t ReadLineBaud(int fd);

}  // namespace pavo
