/*
 * Turns the text of the settings file into settings and back, without touching the file or the
 * screen. Parsing starts from the caller's defaults and lets each sound line overwrite one
 * setting, so a faulty line costs only its own setting. The first fault is kept for the user. The
 * list of rates serves both the check of a typed rate and the step to the next one.
 */
#include "vortan/download/DownloadSettings.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vortan {

namespace {

constexpr std::array<uint32_t, 15> kLoaderBaudRates = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                       19200, 38400, 56000, 57600, 115200, 128000, 256000};

// The carriage return counts as a blank, so that a file with CR LF line ends reads like any other.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A value as a message quotes it: short enough for the message row.
std::string Quoted(std::string_view value) {
  constexpr size_t kRoom = 12;
  return value.size() <= kRoom ? std::string(value) : std::string(value.substr(0, kRoom)) + "...";
}

// The words must match exactly, in lower case. With any other word `to` keeps its value, so the
// default stands.
bool ParseSwitch(std::string_view value, bool& to) {
  constexpr std::array<std::string_view, 4> kOn = {"on", "1", "yes", "true"};
  constexpr std::array<std::string_view, 4> kOff = {"off", "0", "no", "false"};
  if (std::find(kOn.begin(), kOn.end(), value) != kOn.end()) return to = true, true;
  if (std::find(kOff.begin(), kOff.end(), value) != kOff.end()) return to = false, true;
  return false;
}

// The fault of one "name = value" line, or "" when it set its setting.
std::string TakeSetting(std::string_view name, std::string_view value, DownloadSettings& settings) {
  if (name == "port") {
    if (value.empty()) return "the port is empty";
    // The cast matters where char is signed: bytes from 80h up, as in a UTF-8 path, would be
    // negative and count as control characters.
    if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
      return "the port holds a control character";
    }
    settings.port = value;
    return {};
  }
  if (name == "baud") {
    uint32_t rate = 0;
    // The number must take up the whole value: "9600x" yields 9600 but stops at the "x" and is
    // refused. Text without a number leaves the rate at 0, which is not in the list either.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rate);
    const bool known = std::find(kLoaderBaudRates.begin(), kLoaderBaudRates.end(), rate) != kLoaderBaudRates.end();
    if (error != std::errc() || end != value.data() + value.size() || !known) {
      return "baud " + Quoted(value) + " is no rate of the loader";
    }
    settings.baudRate = rate;
    return {};
  }
  if (name == "dtr" || name == "monitor") {
    if (!ParseSwitch(value, name == "dtr" ? settings.dtr : settings.monitor)) {
      return std::string(name) + " is " + Quoted(value) + ", not on or off";
    }
    return {};
  }
  return "unknown setting " + Quoted(name);
}

}  // namespace

std::span<const uint32_t> LoaderBaudRates() { return kLoaderBaudRates; }

// 9600 steps to 14400, and 256000 wraps round to 110.
uint32_t NextBaudRate(uint32_t rate) {
  const auto at = std::find(kLoaderBaudRates.begin(), kLoaderBaudRates.end(), rate);
  if (at == kLoaderBaudRates.end() || at + 1 == kLoaderBaudRates.end()) return kLoaderBaudRates.front();
  return *(at + 1);
}

// Only the port depends on the environment; the other settings keep the initial values of the
// struct.
DownloadSettings DefaultDownloadSettings(const char* pavoCom1) {
  DownloadSettings settings;
  settings.port = pavoCom1 != nullptr && *pavoCom1 != '\0' ? pavoCom1 : "/dev/ttyUSB0";
  return settings;
}

SettingsParse ParseDownloadSettings(std::string_view text, const DownloadSettings& defaults) {
  SettingsParse parse{defaults, {}};
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank lines and comments are counted too, so that the number in a fault is the one an editor
    // shows.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    // The first "=" divides the line, so a port's value may itself hold one. A setting given twice
    // takes its last sound value.
    const size_t equals = line.find('=');
    std::string fault;
    if (equals == std::string_view::npos) {
      fault = "not a setting = value";
    } else {
      fault = TakeSetting(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)), parse.settings);
    }
    // Later faults are dropped, but the lines after the first one are still taken.
    if (!fault.empty() && parse.problem.empty()) parse.problem = "line " + std::to_string(number) + ": " + fault;
  }
  return parse;
}

std::string FormatDownloadSettings(const DownloadSettings& settings) {
  return "# vortan: download to the board (Ctrl-D in the main menu changes these)\n"
         "port = " + settings.port + "\n" +
         "baud = " + std::to_string(settings.baudRate) + "\n" +
         "dtr = " + (settings.dtr ? "on" : "off") + "\n" +
         "monitor = " + (settings.monitor ? "on" : "off") + "\n";
}

}  // namespace vortan
