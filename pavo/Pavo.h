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

enum class TCommandKind {
  WrongCount,
  Help,
  Version,
  InvalidBaudRate,
  InvalidComPort,
  InvalidDtrOption,
  MissingFileName,
  Download,
};

struct TCommandLine {
  TCommandKind kind = TCommandKind::WrongCount;
  int helpPage = 0;
  TPavoSettings settings;
  std::string fileName;
};

// The name and version that --version prints.
constexpr const char* kPavoVersionText = "pavo 1.0\n";

// arguments[0] is the program's own name. Besides "help" and its pages, "--help" and "-h"
// as the first argument show page 1 and "--version" the version, as every Linux tool does.
TCommandLine InterpretCommandLine(const std::vector<std::string>& arguments);

// The line pavo runs on: 8N1, no flow control, DTR as chosen, RTS while sending.
TLineSettings PavoLineSettings(const TPavoSettings& settings);

// Opens and configures the port unless it is open; a port that does not open is named
// on standard error and then fails the synchronisation trials like a silent board.
void OpenAndConfigurePort(TProtocol& protocol, const TPavoSettings& settings, Console& console);
// True once the loader answered; false when the trials gave up.
bool ConnectToBoard(TProtocol& protocol, const TPavoSettings& settings, Console& console);

// What the program works with: the real ones in main(), in-memory ones in the tests.
struct TPavoServices {
  SerialLink& link;
  FileReader& files;
  Console& console;
  Clock& clock;
};

// The whole program; returns the exit status.
int RunPavo(const std::vector<std::string>& arguments, const TPavoServices& services);

}  // namespace pavo
