#pragma once

namespace pavo {

// File descriptors 0 to 2 that are closed at start are opened on /dev/null, so a device
// opened later can never take their place and be mistaken for the keyboard or screen.
void ReopenClosedStandardStreams();

}  // namespace pavo
