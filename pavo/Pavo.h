#pragma once
// The pavo command: its switches, help pages and the run from connection to start.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pavo/Protocol.h"
#include "pavo/Rs232.h"
#include "pavo/platform/Console.h"
#include "pavo/platform/FileReader.h"
#include "pavo/platform/Monitor.h"
#include "pavo/platform/RunMarker.h"
#include "pavo/platform/SerialLink.h"

namespace pavo {

struct TPavoSettings {
  int32_t BaudRate = 4800;
  std::string PortName = "COM1";
  int32_t DtrOption = 1;
};

// The baud-rate text after the switch's first three characters fits 15 characters.
constexpr size_t kBaudRateFieldLength = 15;

bool ParseBaudRate(std::string_view argument, TPavoSettings& settings);
bool ParseComPort(std::string_view argument, TPavoSettings& settings);
bool ParseDtrOption(std::string_view argument, TPavoSettings& settings);
bool IsAcceptedBaudRate(int64_t rate);

// Page 1 "command", 2 "baudrate", 3 "comport"; any other page is 4 "dtr".
std::string HelpPageText(int page);

// -monitor and its switches.
struct TMonitorSettings {
  bool on = false;        // -monitor: stay on the port after the start
  uint32_t baudRate = 0;  // -mbr BAUD; 0: the download's rate
  uint32_t seconds = 0;   // -mtime SECONDS; 0: until Ctrl-] or the input's end
  bool raw = false;       // -raw: the board's bytes unchanged
};

enum class TCommandKind {
  WrongCount,
  Help,
  Version,
  InvalidBaudRate,
  InvalidComPort,
  InvalidDtrOption,
  InvalidSwitchValue,
  MissingFileName,
  ArgumentAfterFileName,
  Download,
};

struct TCommandLine {
  TCommandKind kind = TCommandKind::WrongCount;
  int helpPage = 0;
  TPavoSettings settings;
  bool fast = false;           // -fast: runs of records without a gap as one transfer each
  bool batch = false;          // -batch: no screen clearing, no key wait
  uint32_t waitMs = 0;         // -wait MS: every answer wait lasts at least this long; 0: as ever
  TMonitorSettings monitor;
  int progressFd = -1;         // -progress FD: the progress lines' descriptor; -1: none
  std::string fileName;
  std::string extraArgument;   // the first argument after the file name
  std::string switchError;     // what is wrong with a switch's value
};

// The longest answer wait -wait takes, in milliseconds.
constexpr uint32_t kLongestWaitMs = 60000;
// The rates -mbr takes: what a serial driver can be asked for.
constexpr uint32_t kLeastMonitorBaud = 50;
constexpr uint32_t kMostMonitorBaud = 4000000;
// The longest monitor -mtime takes: a day.
constexpr uint32_t kLongestMonitorSeconds = 86400;

// The name and version that --version prints.
constexpr const char* kPavoVersionText = "pavo 1.0\n";

// arguments[0] is the program's own name. Besides "help" and its pages, "--help" and "-h"
// as the first argument show page 1 and "--version" the version, as every Linux tool does.
// A switch is a whole argument that begins with its marker ("-br", "-COM", "-DTR" in
// either case) or is one of the added switches ("-fast", "-batch", "-wait MS", "-monitor",
// "-mbr BAUD", "-mtime SECONDS", "-raw", "-progress FD", a value as the next argument);
// switches come in any order before the file name, and nothing may follow the file name.
// The added switches and their values do not count towards the four arguments the
// command line allows. -mbr, -mtime and -raw go only with -monitor.
TCommandLine InterpretCommandLine(const std::vector<std::string>& arguments);

// The line pavo runs on: 8N1, no flow control, DTR as chosen, RTS while sending.
TLineSettings PavoLineSettings(const TPavoSettings& settings);

// Opens and configures the port unless it is open; false, after a line on standard error
// that names the device and the reason, when it does not open. A DTR that cannot be
// turned off is warned about: the run goes on, but a board that needs DTR off may not.
bool OpenAndConfigurePort(TProtocol& protocol, const TPavoSettings& settings, Console& console);
// True once the loader answered; false when the port did not open or the trials gave up.
bool ConnectToBoard(TProtocol& protocol, const TPavoSettings& settings, Console& console, RunMarker& marker);

// What the program works with: the real ones in main(), in-memory ones in the tests.
struct TPavoServices {
  SerialLink& link;
  FileReader& files;
  Console& console;
  Clock& clock;
  RunMarker& marker;
  Monitor& monitor;
};

// The whole program; returns the exit status.
int RunPavo(const std::vector<std::string>& arguments, const TPavoServices& services);

}  // namespace pavo
