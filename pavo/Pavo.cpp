/*
 * Turns the argument vector into one TCommandLine, whose kind decides whether the run ends with a
 * text and an exit status or goes on to a download. A download reads and checks the HEX file,
 * opens the port and synchronizes with the loader, sends and starts the program, and then runs the
 * monitor if that was asked for. The order matters: a bad file is refused before the port is
 * opened, and the mark of the earlier run is read before this run writes its own. That mark
 * carries the board's state from one run to the next, first as Downloading and then, once the
 * start command is taken, as Started.
 */
#include "pavo/Pavo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "pavo/BoardMonitor.h"
#include "pavo/Pavoprotocol.h"
#include "pavo/ProgressLines.h"

namespace pavo {

namespace {

constexpr const char* kWrongCount =
    "\nCommand Typed Is Wrong\a\nThe Command Line SyntaxIs As Follows:\n"
    "Pavo -brXXXX[optional] -COMX[optional] -DTRX[optional] Filename[compulsory]\n"
    "For More Information On CommandLine Options Type \"Pavo help command\" At Command Prompt\n";
constexpr const char* kInvalidBaudRate =
    "\n\nInvalid Baudrate,Please Enter A Valid Baudrate\n"
    "For More Help Type \"Pavo help baudrate\" at command prompt\n\n";
constexpr const char* kInvalidComPort =
    "\nInvalid COM Port Name,Please Enter A Valid COMPort Name\n"
    "For More Help Type\"Pavo help comport\" at command prompt";
constexpr const char* kInvalidDtrOption =
    "\nInvalid DTR Option,Please Enter A Valid DTROption\n"
    "For More Help Type\"Pavo help dtr\" at command prompt\n";
constexpr const char* kMissingFileName =
    "\nPlease Enter The FileName\n"
    " For More Information On Command Structure Please Type\"Pavo help command\" At Command Prompt\n";
constexpr const char* kConnected = "\n*\tPavo Is Connected To Host \t\t\t\t\t*\n";

constexpr const char* kHelpCommand =
    "Pavo CommandLine Options Help\n"
    "Command Line Structure and Description Of Each Command LineArguements Is As Follows\n"
    "Command Line Structure:\"Pavo -brXXXX[optional]-COMX[optional] -DTRX[optional] Filename\"\n"
    "\"-brXXXX  Sets The Baudarate To XXXX As Specified ,Default Is4800,example -br9600 sets "
    "baudrate to 9600\"\n"
    "\"-COMX  Opens The COM Port COMX As Specified ,Default Is COM1,example -COM2 Opens COM Port 2\"\n"
    "\"-DTRX  Sets The DTR Option On/Off As Specified,Defalt isDTR1 means DTR On,example -DTR0 "
    "Makes DTR Off\"\n"
    "\"-Filename  Specifies The File To Load in to SRAM,This isa COMPULSORY Command Line "
    "Arguement\"\n"
    "\"-fast  Sends Records That Follow On Without A Gap As One Transfer Of 64-Byte Blocks,"
    "Up To 3 Times Faster\"\n"
    "\"-wait MS  Waits At Least MS Milliseconds For Every Answer Of The Board,example -wait 200\"\n"
    "\"-batch  Never Clears The Screen Nor Waits For A Key,For Scripts\"\n"
    "\"-monitor  Shows What The Started Program Sends And Sends What Is Typed,Ctrl-] Ends It\"\n"
    "\"-mbr BAUD  The Monitor's Baudrate,Default Is The Download's\"\n"
    "\"-mtime SECONDS  Ends The Monitor After SECONDS,example -mtime 2\"\n"
    "\"-raw  Shows The Board's Bytes Unchanged,Not Bytes That Are No Text As \\xNN\"\n"
    "\"-progress FD  Writes Progress Lines For A Program That Runs Pavo To Descriptor FD\"\n"
    "Switches Go In Any Order Before The Filename\n";
constexpr const char* kHelpBaudRate =
    "Valid Baudrates Are Listed Below:\n110 300 600 1200 2400 4800 9600 14400\n"
    "19200 38400 56000 57600115200 128000 256000\n";
constexpr const char* kHelpComPort =
    "Valid COM Port  Options Are As Follows:\n -COM1 To Open COM Port 1\n -COM2 To Open COM Port 2\n";
constexpr const char* kHelpDtr =
    "Valid DTR Options Are As Follows:\n -DTR1 To Set The DTR Option ON\n -DTR0 To Set The DTR Option OFF\n";

// The rate of -br must equal one of these entries, so 9600 passes and 9601 does not. The monitor's
// -mbr is checked against a range instead and is not bound to this list.
constexpr int32_t kAcceptedBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                          19200, 38400, 56000, 57600, 115200, 128000, 256000};

// How each command-line error shows itself: only the wrong count waits for a key, and
// only the missing file name leaves the screen as it is.
struct ArgumentError {
  TCommandKind kind;
  const char* text;
  bool clearsScreen;
  bool waitsForKey;
};

// The wrong-count row has to stay first, because ArgumentErrorFor falls back to it.
constexpr ArgumentError kArgumentErrors[] = {
    {TCommandKind::WrongCount, kWrongCount, true, true},
    {TCommandKind::InvalidBaudRate, kInvalidBaudRate, true, false},
    {TCommandKind::InvalidComPort, kInvalidComPort, true, false},
    {TCommandKind::InvalidDtrOption, kInvalidDtrOption, true, false},
    {TCommandKind::MissingFileName, kMissingFileName, false, false},
};

const ArgumentError& ArgumentErrorFor(TCommandKind kind) {
  for (const ArgumentError& error : kArgumentErrors) {
    if (error.kind == kind) return error;
  }
  // RunPavo deals with the kinds that have no row before it asks here, so this is reached only if
  // a new kind is added without a row or a branch of its own.
  return kArgumentErrors[0];
}

// An argument shorter than the marker is compared as it is and simply does not match. Mixed case
// such as "-Br9600" matches neither spelling, so InterpretCommandLine takes it for the file name.
bool StartsWithEither(std::string_view text, std::string_view upper, std::string_view lower) {
  return text.substr(0, upper.size()) == upper || text.substr(0, lower.size()) == lower;
}

// The switches added to the classic three: each stands alone or takes the next argument
// as its value, a whole number from `least` to `most`, and none counts towards the four
// arguments the command line allows.
struct AddedSwitch {
  std::string_view name;
  bool takesValue;
  uint32_t least;
  uint32_t most;
  const char* valueName;  // what the value is, for the message about a wrong one
  // A plain function pointer, so the lambdas in the table must not capture anything. A switch
  // without a value is passed 0 and ignores it.
  void (*store)(TCommandLine& command, uint32_t value);
};
// The lower limit of 1 for -wait and -mtime, like the least rate of -mbr, keeps 0 free to mean
// that the switch was not given. -progress may take 0, since its unset value is -1. Its upper
// limit is the largest number that the nine digits of ParseWholeNumber can hold, and it fits an
// int.
constexpr AddedSwitch kAddedSwitches[] = {
    {"-fast", false, 0, 0, "", [](TCommandLine& c, uint32_t) { c.fast = true; }},
    {"-batch", false, 0, 0, "", [](TCommandLine& c, uint32_t) { c.batch = true; }},
    {"-wait", true, 1, kLongestWaitMs, "a whole number of milliseconds",
     [](TCommandLine& c, uint32_t value) { c.waitMs = value; }},
    {"-monitor", false, 0, 0, "", [](TCommandLine& c, uint32_t) { c.monitor.on = true; }},
    {"-mbr", true, kLeastMonitorBaud, kMostMonitorBaud, "a baud rate",
     [](TCommandLine& c, uint32_t value) { c.monitor.baudRate = value; }},
    {"-mtime", true, 1, kLongestMonitorSeconds, "a whole number of seconds",
     [](TCommandLine& c, uint32_t value) { c.monitor.seconds = value; }},
    {"-raw", false, 0, 0, "", [](TCommandLine& c, uint32_t) { c.monitor.raw = true; }},
    {"-progress", true, 0, 999999999, "a descriptor number",
     [](TCommandLine& c, uint32_t value) { c.progressFd = int(value); }},
};

// The whole argument has to match, so "-waiting" is no added switch. Null is no error: it tells
// the caller to try the classic switches or the file name.
const AddedSwitch* FindAddedSwitch(std::string_view argument) {
  for (const AddedSwitch& added : kAddedSwitches) {
    if (argument == added.name) return &added;
  }
  return nullptr;
}

// The arguments that added switches and their values take.
size_t AddedSwitchArguments(const std::vector<std::string>& arguments) {
  size_t count = 0;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const AddedSwitch* added = FindAddedSwitch(arguments[i]);
    if (added == nullptr) continue;
    ++count;
    // The value is stepped over so that it is not looked up as a switch itself. In "pavo -fast
    // -wait 200 a.hex" the count is 3; a -wait that ends the line counts as 1.
    if (added->takesValue && i + 1 < arguments.size()) {
      ++count;
      ++i;
    }
  }
  return count;
}

// A whole decimal number from `least` to `most`.
bool ParseWholeNumber(std::string_view text, uint32_t least, uint32_t most, uint32_t& value) {
  // Nine digits reach at most 999999999, so the 32-bit sum below cannot overflow. Leading zeros
  // count towards the nine, and an empty text is refused here, which is how a missing value is
  // found.
  if (text.empty() || text.size() > 9) return false;
  uint32_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + uint32_t(c - '0');
  }
  if (number < least || number > most) return false;
  value = number;
  return true;
}

// Takes an added switch at the cursor (and its value after it); false with the reason
// when the value is missing or wrong.
bool TakeAddedSwitch(const AddedSwitch& added, const std::vector<std::string>& arguments, size_t& cursor,
                     TCommandLine& command) {
  uint32_t number = 0;
  if (added.takesValue) {
    // The cursor is left on the value, and the loop in InterpretCommandLine then steps past it. A
    // missing value becomes an empty text, which ParseWholeNumber refuses.
    const std::string value = cursor + 1 < arguments.size() ? arguments[++cursor] : "";
    if (!ParseWholeNumber(value, added.least, added.most, number)) {
      // For "-wait 0" this reads "pavo: -wait needs a whole number of milliseconds from 1 to
      // 60000, not 0"; the last part is left out when there was no value.
      command.switchError = "pavo: " + std::string(added.name) + " needs " + added.valueName + " from " +
                            std::to_string(added.least) + " to " + std::to_string(added.most) +
                            (value.empty() ? "" : ", not " + value);
      return false;
    }
  }
  added.store(command, number);
  return true;
}

// The reason a port did not open, in words that point at the cause.
std::string OpenFailureReason(int error) {
  if (error == ENOTTY) return "not a terminal device, so no serial port";
  return std::strerror(error);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool ContainsEither(std::string_view text, std::string_view upper, std::string_view lower) {
  return Contains(text, upper) || Contains(text, lower);
}

// Decimal conversion the classic way: leading white space, a sign, the digits up to the
// first other character, 0 without digits. A value beyond 32 bits is no number at all.
bool ConvertDecimal(std::string_view field, int64_t& value) {
  size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  bool negative = false;
  // The sign is consumed whichever it is, but a minus alone makes the value negative.
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  int64_t magnitude = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (field[i] - '0');
    // Testing after each digit keeps the 64-bit magnitude from overflowing however long the digits
    // run. One more than INT32_MAX is let through, because 2147483648 is valid after a minus sign;
    // the last line refuses it without one.
    if (magnitude > int64_t(INT32_MAX) + 1) return false;
  }
  value = negative ? -magnitude : magnitude;
  return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

bool IsAcceptedBaudRate(int64_t rate) {
  for (int32_t accepted : kAcceptedBaudRates) {
    if (rate == accepted) return true;
  }
  return false;
}

// For "-br9600" the field is "9600", and text after the digits is ignored. A bare "-br" leaves an
// empty field, which converts to 0 and is then refused because 0 is not in the list. The rate is
// stored before that test, so after false the settings must not be used.
bool ParseBaudRate(std::string_view argument, TPavoSettings& settings) {
  // The first three characters are skipped whatever they are.
  std::string_view field = argument.size() > 3 ? argument.substr(3) : std::string_view{};
  if (field.size() > kBaudRateFieldLength) return false;
  int64_t value = 0;
  if (!ConvertDecimal(field, value)) return false;
  settings.BaudRate = int32_t(value);
  return IsAcceptedBaudRate(value);
}

// The name is looked for anywhere in the argument, COM1 before COM2. When neither is found, the
// port name keeps its earlier value.
bool ParseComPort(std::string_view argument, TPavoSettings& settings) {
  if (ContainsEither(argument, "COM1", "com1")) {
    settings.PortName = "COM1";
    return true;
  }
  if (ContainsEither(argument, "COM2", "com2")) {
    settings.PortName = "COM2";
    return true;
  }
  return false;
}

// Works like ParseComPort. The 1 or 0 stored here is what PavoLineSettings hands on as the line's
// DTR control.
bool ParseDtrOption(std::string_view argument, TPavoSettings& settings) {
  if (ContainsEither(argument, "DTR1", "dtr1")) {
    settings.DtrOption = 1;
    return true;
  }
  if (ContainsEither(argument, "DTR0", "dtr0")) {
    settings.DtrOption = 0;
    return true;
  }
  return false;
}

std::string HelpPageText(int page) {
  switch (page) {
    case 1: return kHelpCommand;
    case 2: return kHelpBaudRate;
    case 3: return kHelpComPort;
    default: return kHelpDtr;
  }
}

TCommandLine InterpretCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine command;
  const size_t n = arguments.size();
  const size_t added = AddedSwitchArguments(arguments);
  // Five is the program name plus the four classic arguments. With three classic switches, "-wait
  // 200" and a file, n is 7 and the limit is 5 + 2, so the line passes; a further plain argument
  // would not.
  if (n < 2 || n > 5 + added) {
    command.kind = TCommandKind::WrongCount;
    return command;
  }
  // The help pages need exactly three arguments, so "pavo help" alone goes on and takes "help" for
  // the file name. Any word other than the three tested gives page 4.
  if (n == 3 && arguments[1] == "help") {
    const std::string& word = arguments[2];
    command.kind = TCommandKind::Help;
    command.helpPage = word == "command" ? 1 : word == "baudrate" ? 2 : word == "comport" ? 3 : 4;
    return command;
  }
  if (arguments[1] == "--help" || arguments[1] == "-h") {
    command.kind = TCommandKind::Help;
    command.helpPage = 1;
    return command;
  }
  if (arguments[1] == "--version") {
    command.kind = TCommandKind::Version;
    return command;
  }
  size_t cursor = 1;
  // Switches are taken until the first argument that is none, which leaves the cursor on the file
  // name. An unknown switch ends the loop in the same way and is taken for the file name. When a
  // switch is repeated, the later value replaces the earlier one.
  for (; cursor < n; ++cursor) {
    const std::string& argument = arguments[cursor];
    if (const AddedSwitch* added = FindAddedSwitch(argument); added != nullptr) {
      if (!TakeAddedSwitch(*added, arguments, cursor, command)) {
        command.kind = TCommandKind::InvalidSwitchValue;
        return command;
      }
    } else if (StartsWithEither(argument, "-br", "-BR")) {
      if (!ParseBaudRate(argument, command.settings)) {
        command.kind = TCommandKind::InvalidBaudRate;
        return command;
      }
    } else if (StartsWithEither(argument, "-COM", "-com")) {
      if (!ParseComPort(argument, command.settings)) {
        command.kind = TCommandKind::InvalidComPort;
        return command;
      }
    } else if (StartsWithEither(argument, "-DTR", "-dtr")) {
      if (!ParseDtrOption(argument, command.settings)) {
        command.kind = TCommandKind::InvalidDtrOption;
        return command;
      }
    } else {
      break;
    }
  }
  const TMonitorSettings& monitor = command.monitor;
  // Tested after the loop, so that -mtime may stand before -monitor. Zero can stand for "not
  // given" here because the limits of both switches exclude it.
  if (!monitor.on && (monitor.baudRate != 0 || monitor.seconds != 0 || monitor.raw)) {
    command.kind = TCommandKind::InvalidSwitchValue;
    command.switchError = "pavo: -mbr, -mtime and -raw go only with -monitor";
    return command;
  }
  // The cursor ran off the end, so every argument was a switch or the value of one.
  if (cursor >= n) {
    command.kind = TCommandKind::MissingFileName;
    return command;
  }
  command.fileName = arguments[cursor];
  if (cursor + 1 < n) {
    // A switch there would otherwise be lost without a word, and the run made without it.
    command.kind = TCommandKind::ArgumentAfterFileName;
    command.extraArgument = arguments[cursor + 1];
    return command;
  }
  command.kind = TCommandKind::Download;
  return command;
}

TLineSettings PavoLineSettings(const TPavoSettings& settings) {
  TLineSettings line;  // its defaults are pavo's line: 8N1, no flow control, RTS toggled
  line.BaudRate = uint32_t(settings.BaudRate);
  line.fDtrControl = uint32_t(settings.DtrOption);
  return line;
}

bool OpenAndConfigurePort(TProtocol& protocol, const TPavoSettings& settings, Console& console) {
  // A port that is already open is not opened again but still gets the line settings and timeouts
  // below.
  if (!protocol.IsOpen() && !protocol.Open()) {
    ReportFailure(console, "pavo: cannot open " + protocol.PortName() + " (" + protocol.DevicePath() +
                               "): " + OpenFailureReason(int(protocol.LastError())));
    return false;
  }
  protocol.Configure(PavoLineSettings(settings));
  protocol.SetTimeouts(0, 2, 100, 0, 0);
  // A DTR error matters only if DTR was to be off. It leads to a warning and the result stays
  // true.
  if (settings.DtrOption == 0 && protocol.DtrError() != 0) {
    console.ErrorLine("pavo: warning: cannot turn DTR off on " + protocol.PortName() + " (" + protocol.DevicePath() +
                      "): " + std::strerror(protocol.DtrError()));
  }
  return true;
}

bool ConnectToBoard(TProtocol& protocol, const TPavoSettings& settings, Console& console, RunMarker& marker) {
  protocol.SetPortName(settings.PortName);
  if (!protocol.IsOpen() && !OpenAndConfigurePort(protocol, settings, console)) return false;
  // The device path is asked for after the port name is set, and the mark is read before
  // Synchronize, so that the protocol knows what the earlier run left behind. After the write
  // further down, the old mark is gone.
  protocol.SetEarlierRun(marker.Read(protocol.DevicePath()));
  console.ProgressLine(SyncProgressLine());
  // Each failed trial is followed by the question whether to give up; until the protocol says so,
  // the next trial starts at once.
  while (!protocol.Synchronize()) {
    if (protocol.GaveUp()) return false;
  }
  // From here until the loader takes the start command it expects blocks.
  marker.Write(protocol.DevicePath(), TRunMark::Downloading);
  return true;
}

int RunPavo(const std::vector<std::string>& arguments, const TPavoServices& services) {
  Console& console = services.console;
  TProtocol theProtocol(services.link, console, services.clock);
  TPavoProtocol theLoader(&theProtocol, services.files, console, services.clock);
  const TCommandLine command = InterpretCommandLine(arguments);
  if (command.kind == TCommandKind::Help) {
    console.Print(HelpPageText(command.helpPage));
    return kExitSuccess;
  }
  if (command.kind == TCommandKind::Version) {
    console.Print(kPavoVersionText);
    return kExitSuccess;
  }
  if (command.kind == TCommandKind::InvalidSwitchValue) {
    console.ErrorLine(command.switchError);
    return kExitUsage;
  }
  if (command.kind == TCommandKind::ArgumentAfterFileName) {
    console.ErrorLine("pavo: unexpected argument after the file name " + command.fileName + ": " +
                      command.extraArgument + " (switches go before the file name)");
    return kExitUsage;
  }
  if (command.kind != TCommandKind::Download) {
    const ArgumentError& error = ArgumentErrorFor(command.kind);
    if (error.clearsScreen) console.ClearScreen();
    console.Print(error.text);
    if (error.waitsForKey) console.WaitForKey();
    return kExitUsage;
  }
  console.SetBatch(command.batch);
  if (command.progressFd >= 0) {
    // A nonzero result is an errno value, and it ends the run before the file is read or the port
    // opened.
    if (int error = console.SetProgressDescriptor(command.progressFd); error != 0) {
      console.ErrorLine("pavo: -progress " + std::to_string(command.progressFd) + ": " + std::strerror(error));
      return kExitUsage;
    }
  }
  theProtocol.SetLeastReadWait(command.waitMs);
  std::string text;
  // LoadHexFile has already shown the reason, so its status is just passed on. Neither the port
  // nor the run mark has been touched at this point.
  if (int status = theLoader.LoadHexFile(command.fileName, text); status != kExitSuccess) return status;
  if (!ConnectToBoard(theProtocol, command.settings, console, services.marker)) return kExitFailure;
  console.Print(kConnected);
  // A run that ends before the start, by a signal or by a block the loader refused or left
  // unanswered, leaves the loader waiting for blocks: the mark of the download stays for
  // the next run. Once the loader took the start, the board runs the program.
  const std::string device = theProtocol.DevicePath();
  // The handler refers to locals of this function; that holds because it is called from within
  // DownloadHexText below.
  theLoader.SetStartedHandler([&] {
    services.marker.Write(device, TRunMark::Started);
    console.ProgressLine(StartedProgressLine());
  });
  // The monitor keeps the port: it is closed after it, and there is no key wait then.
  theLoader.SetMonitorFollows(command.monitor.on);
  // Between the two CatchInterrupt calls the loader asks the console for Ctrl-C before each block
  // and can report what the board holds. Its interrupted status then makes main() raise SIGINT
  // after closing the port.
  console.CatchInterrupt(true);
  const int status = theLoader.DownloadHexText(text, command.fast ? TTransferMode::Fast : TTransferMode::PerRecord);
  console.CatchInterrupt(false);
  // Without a monitor a successful download has already disconnected the port; after a failure
  // main() closes the link.
  if (status != kExitSuccess || !command.monitor.on) return status;
  // From here the exit status is the monitor's, although the program on the board was started.
  const int monitorStatus = RunBoardMonitor(theProtocol, services.monitor, console, command.settings, command.monitor);
  theProtocol.Disconnect();
  return monitorStatus;
}

}  // namespace pavo
