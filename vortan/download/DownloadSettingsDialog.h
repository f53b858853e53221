#pragma once
// Ctrl-D in the main menu: the download settings in a pop-up of their own. <1> edits the
// serial port (a device path, Tab completes it), <2> steps to the next baud rate of the
// loader, <3> turns DTR on or off, <4> turns the monitor after the start on or off; any
// other key closes it. Changed settings are written to the settings file at once.
#include "vortan/core/Session.h"

namespace vortan {

void DownloadSettingsDialog(Session& session);

}  // namespace vortan
