#pragma once
// The download settings of the workbench (the serial port, its speed, the DTR line, and
// whether the board's output is shown after the start) and the text of the file that keeps
// them between runs:
//
//   port = /dev/ttyUSB0
//   baud = 115200
//   dtr = on
//   monitor = off
//
// Blank lines and lines starting with "#" are ignored.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vortan {

struct DownloadSettings {
  std::string port;
  uint32_t baudRate = 4800;  // pavo's own default, so that what works without the workbench works with it
  bool dtr = true;           // pavo's default too
  bool monitor = false;
  bool operator==(const DownloadSettings&) const = default;
};

// The rates the board's loader takes (pavo refuses any other).
std::span<const uint32_t> LoaderBaudRates();
// The rate after `rate` in that list, the first after the last (and for one not in it).
uint32_t NextBaudRate(uint32_t rate);

// The settings before anything is chosen: the port PAVO_COM1 names (`pavoCom1`, may be
// null), else /dev/ttyUSB0.
DownloadSettings DefaultDownloadSettings(const char* pavoCom1);

// What a settings text gave: every setting of a sound line, the defaults for the rest, and
// the first fault ("line 3: baud rate 12345 is not one of the loader's") or "".
struct SettingsParse {
  DownloadSettings settings;
  std::string problem;
};
SettingsParse ParseDownloadSettings(std::string_view text, const DownloadSettings& defaults);
std::string FormatDownloadSettings(const DownloadSettings& settings);

}  // namespace vortan
