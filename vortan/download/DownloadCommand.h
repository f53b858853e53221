#pragma once
// Ctrl-L in the main menu: the image goes to the board. The blocks of code memory that hold
// code are written as Intel HEX and handed to pavo, which loads them through the board's
// loader and starts them; the message row shows its progress, Esc or Ctrl-C stops it, and
// with "monitor" set the board's output follows in the monitor screen. Code memory is only
// read.
#include "vortan/core/Session.h"

namespace vortan {

void DownloadCommand(Session& session);

}  // namespace vortan
