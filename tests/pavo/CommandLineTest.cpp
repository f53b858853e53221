// The command line: switch parsers, their order, help pages, and the exit statuses.
#include <gtest/gtest.h>

#include "pavo/Pavo.h"

namespace pavo {
namespace {

using K = TCommandKind;

// One command line and what interpreting it must give. The rows fill the fields by position and
// leave off the tail, so the order here is fixed: a field inserted in the middle would shift the
// values of the rows below, and a new one belongs at the end with a default that suits the rows
// that do not name it.
struct LineCase {
  std::vector<std::string> arguments;  // without the program name
  TCommandKind kind;
  // From here on the defaults are what a line without switches gives: 4800 baud on COM1 with DTR
  // on. A row that needs a later field has to write out the ones before it, even where its kind
  // means they are not compared.
  int32_t baud = 4800;
  const char* port = "COM1";
  int32_t dtr = 1;
  const char* file = "";
  // Compared for Help rows only, where the expected pages run from 1 to 4.
  int helpPage = 0;
  bool fast = false;
  // The first argument after the file name, so "help command x" expects "command", because "help"
  // is taken as the file there. It is compared for rows of every kind and therefore has to stay
  // empty wherever nothing follows a file name.
  const char* extra = "";
  bool batch = false;
  // 0 stands for a line without -wait. It cannot be confused with a given value, as "-wait 0" is
  // refused.
  uint32_t waitMs = 0;
};

// GoogleTest prints a failing row through this operator; without it the row would show as raw
// bytes. Arguments are joined by single spaces without quotes, so the single argument "-br 14400"
// looks like two in the output.
std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  out << "pavo";
  for (const auto& a : c.arguments) out << ' ' << a;
  return out;
}

// Each row becomes a test of its own, so one failing row does not keep the others from running.
class CommandLineTable : public ::testing::TestWithParam<LineCase> {};

// Puts the program name in front, as the interpreter gets it in a real call, then compares only
// what the row's kind gives a meaning to.
TEST_P(CommandLineTable, InterpretsAsExpected) {
  const LineCase& c = GetParam();
  std::vector<std::string> arguments {"pavo"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const TCommandLine command = InterpretCommandLine(arguments);
  // A wrong kind ends this row at once, since the remaining fields would only add misleading
  // failures. The casts make a failure print both kinds as plain numbers.
  ASSERT_EQ(int(command.kind), int(c.kind));
  if (c.kind == K::Help) {
    EXPECT_EQ(command.helpPage, c.helpPage);
  }
  EXPECT_EQ(command.extraArgument, c.extra);
  // Settings, file name and the -fast, -batch and -wait results are checked only for a line that
  // leads to a download. The 9600 and "COM2" in an ArgumentAfterFileName row, for example, are
  // never compared.
  if (c.kind != K::Download) return;
  EXPECT_EQ(command.fast, c.fast);
  EXPECT_EQ(command.batch, c.batch);
  EXPECT_EQ(command.waitMs, c.waitMs);
  EXPECT_EQ(command.settings.BaudRate, c.baud);
  EXPECT_EQ(command.settings.PortName, c.port);
  EXPECT_EQ(command.settings.DtrOption, c.dtr);
  EXPECT_EQ(command.fileName, c.file);
}

// The argument count is judged before the order: three switches, a file and "extra" make five and
// give WrongCount, while two switches, a file and "extra" make four and give
// ArgumentAfterFileName. Several rows pin lenient parsing that scripts may rely on: "-br9600xyz"
// is 9600, "-COM12" is COM1 and "-DTR10" is 1, because text after the part that counts is ignored.
// The rate 4294976896 is 2^32 + 9600, so it would pass as 9600 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTable,
    ::testing::Values(
        LineCase {{}, K::WrongCount},
        LineCase {{"a", "b", "c", "d", "e"}, K::WrongCount},
        LineCase {{"-br9600", "-COM2", "-DTR0", "prog.hex", "extra"}, K::WrongCount},
        // Nothing may follow the file name: a switch there would be lost without a word.
        LineCase {{"-br9600", "-COM2", "prog.hex", "extra"}, K::ArgumentAfterFileName, 9600, "COM2", 1, "prog.hex", 0,
                  false, "extra"},
        LineCase {{"g.hex", "-br9600"}, K::ArgumentAfterFileName, 4800, "COM1", 1, "g.hex", 0, false, "-br9600"},
        LineCase {{"p.hex", "--help"}, K::ArgumentAfterFileName, 4800, "COM1", 1, "p.hex", 0, false, "--help"},
        LineCase {{"help", "command", "x"}, K::ArgumentAfterFileName, 4800, "COM1", 1, "help", 0, false, "command"},
        // A switch is a whole argument that begins with its marker; a path that merely
        // holds a switch's letters is a file name.
        LineCase {{"my-commands/g.hex"}, K::Download, 4800, "COM1", 1, "my-commands/g.hex"},
        LineCase {{"x-com2/g.hex"}, K::Download, 4800, "COM1", 1, "x-com2/g.hex"},
        LineCase {{"my-br.hex"}, K::Download, 4800, "COM1", 1, "my-br.hex"},
        LineCase {{"a-dtr0.hex"}, K::Download, 4800, "COM1", 1, "a-dtr0.hex"},
        // Switches in any order, -fast anywhere among them.
        LineCase {{"-COM2", "-br9600", "prog.hex"}, K::Download, 9600, "COM2", 1, "prog.hex"},
        LineCase {{"-DTR0", "-fast", "-br9600", "prog.hex"}, K::Download, 9600, "COM1", 0, "prog.hex", 0, true},
        LineCase {{"-fast", "prog.hex"}, K::Download, 4800, "COM1", 1, "prog.hex", 0, true},
        LineCase {{"-br9600", "-COM2", "-DTR0", "-fast", "prog.hex"}, K::Download, 9600, "COM2", 0, "prog.hex", 0, true},
        LineCase {{"-Fast", "prog.hex"}, K::ArgumentAfterFileName, 4800, "COM1", 1, "-Fast", 0, false, "prog.hex"},
        LineCase {{"-fast"}, K::MissingFileName},
        LineCase {{"prog.hex", "-fast"}, K::ArgumentAfterFileName, 4800, "COM1", 1, "prog.hex", 0, false, "-fast"},
        // -batch and -wait MS, anywhere among the switches; like -fast they do not count
        // towards the four arguments.
        LineCase {{"-batch", "-wait", "200", "-br9600", "-COM2", "-DTR0", "-fast", "prog.hex"}, K::Download, 9600, "COM2",
                  0, "prog.hex", 0, true, "", true, 200},
        LineCase {{"-wait", "1", "prog.hex"}, K::Download, 4800, "COM1", 1, "prog.hex", 0, false, "", false, 1},
        LineCase {{"-wait", "60000", "-batch", "prog.hex"}, K::Download, 4800, "COM1", 1, "prog.hex", 0, false, "", true,
                  60000},
        LineCase {{"-wait", "0", "prog.hex"}, K::InvalidSwitchValue},
        LineCase {{"-wait", "60001", "prog.hex"}, K::InvalidSwitchValue},
        LineCase {{"-wait", "2x", "prog.hex"}, K::InvalidSwitchValue},
        LineCase {{"-wait", "prog.hex"}, K::InvalidSwitchValue},
        LineCase {{"-wait"}, K::InvalidSwitchValue},
        LineCase {{"-batch"}, K::MissingFileName},
        LineCase {{"-wait", "5", "-batch", "a", "b", "c", "d", "e"}, K::WrongCount},
        LineCase {{"help", "command"}, K::Help, 0, "", 0, "", 1},
        LineCase {{"help", "baudrate"}, K::Help, 0, "", 0, "", 2},
        LineCase {{"help", "comport"}, K::Help, 0, "", 0, "", 3},
        LineCase {{"help", "dtr"}, K::Help, 0, "", 0, "", 4},
        LineCase {{"help", "xyz"}, K::Help, 0, "", 0, "", 4},
        LineCase {{"help", "DTR"}, K::Help, 0, "", 0, "", 4},
        LineCase {{"help", "Command"}, K::Help, 0, "", 0, "", 4},
        LineCase {{"help"}, K::Download, 4800, "COM1", 1, "help"},
        LineCase {{"--help"}, K::Help, 0, "", 0, "", 1},
        LineCase {{"-h", "-br9600", "p.hex"}, K::Help, 0, "", 0, "", 1},
        LineCase {{"--version"}, K::Version},
        LineCase {{"-H"}, K::Download, 4800, "COM1", 1, "-H"},
        LineCase {{"prog.hex"}, K::Download, 4800, "COM1", 1, "prog.hex"},
        LineCase {{"-br9600", "-COM2", "-DTR0", "prog.hex"}, K::Download, 9600, "COM2", 0, "prog.hex"},
        LineCase {{"-BR19200", "p.hex"}, K::Download, 19200, "COM1", 1, "p.hex"},
        LineCase {{"-Br19200", "p.hex"}, K::ArgumentAfterFileName, 4800, "COM1", 1, "-Br19200", 0, false, "p.hex"},
        LineCase {{"-br9600xyz", "p.hex"}, K::Download, 9600, "COM1", 1, "p.hex"},
        LineCase {{"-br256000", "p.hex"}, K::Download, 256000, "COM1", 1, "p.hex"},
        LineCase {{"-br 14400", "p.hex"}, K::Download, 14400, "COM1", 1, "p.hex"},
        LineCase {{"-br+110", "p.hex"}, K::Download, 110, "COM1", 1, "p.hex"},
        LineCase {{"-br", "p.hex"}, K::InvalidBaudRate},
        LineCase {{"-br96000", "p.hex"}, K::InvalidBaudRate},
        LineCase {{"-br-9600", "p.hex"}, K::InvalidBaudRate},
        // Longer than the 15-character field, or beyond a 32-bit integer: no valid rate.
        LineCase {{"-br0000000000009600", "p.hex"}, K::InvalidBaudRate},
        LineCase {{"-br000000000009600", "p.hex"}, K::Download, 9600, "COM1", 1, "p.hex"},
        LineCase {{"-br4294976896", "p.hex"}, K::InvalidBaudRate},
        LineCase {{"-br99999999999999", "p.hex"}, K::InvalidBaudRate},
        LineCase {{"-COM3", "p.hex"}, K::InvalidComPort},
        LineCase {{"-com2", "p.hex"}, K::Download, 4800, "COM2", 1, "p.hex"},
        LineCase {{"-COM12", "p.hex"}, K::Download, 4800, "COM1", 1, "p.hex"},
        LineCase {{"-DTR2", "p.hex"}, K::InvalidDtrOption},
        LineCase {{"-dtr0", "p.hex"}, K::Download, 4800, "COM1", 0, "p.hex"},
        LineCase {{"-DTR10", "p.hex"}, K::Download, 4800, "COM1", 1, "p.hex"},
        LineCase {{"-br9600", "-COM2"}, K::MissingFileName},
        LineCase {{"-br9600"}, K::MissingFileName},
        LineCase {{"-br9600", "-COM1", "-DTR1"}, K::MissingFileName}));

// -monitor and its switches, -progress: values within their bounds, anywhere among the
// switches, and the monitor's own switches only with -monitor.
TEST(MonitorSwitches, TakeTheirValuesAndGoOnlyWithMonitor) {
  // Members left out of a case expect the defaults: a download, no monitor, and -1 for no progress
  // descriptor. The -1 is needed because 0 is a descriptor that -progress accepts. The bounds are
  // tried on both sides where they matter, such as 86400 seconds accepted and 86401 refused.
  const struct {
    std::vector<std::string> arguments {};
    TCommandKind kind = K::Download;
    TMonitorSettings monitor {};
    int progressFd = -1;
  } cases[] = {
      {{"-monitor", "p.hex"}, K::Download, {.on = true}},
      {{"-raw", "-mtime", "2", "-br9600", "-monitor", "-mbr", "115200", "-COM2", "-DTR0", "p.hex"}, K::Download,
       {true, 115200, 2, true}},
      {{"-batch", "-fast", "-progress", "3", "-br115200", "-COM1", "-DTR1", "-monitor", "p.hex"}, K::Download,
       {.on = true}, 3},
      {{"-progress", "0", "p.hex"}, K::Download, {}, 0},
      {{"-monitor", "-mbr", "4000000", "-mtime", "86400", "p.hex"}, K::Download, {true, 4000000, 86400, false}},
      {{"-mtime", "2", "p.hex"}, K::InvalidSwitchValue},
      {{"-mbr", "9600", "p.hex"}, K::InvalidSwitchValue},
      {{"-raw", "p.hex"}, K::InvalidSwitchValue},
      {{"-monitor", "-mbr", "49", "p.hex"}, K::InvalidSwitchValue},
      {{"-monitor", "-mbr", "4000001", "p.hex"}, K::InvalidSwitchValue},
      {{"-monitor", "-mtime", "0", "p.hex"}, K::InvalidSwitchValue},
      {{"-monitor", "-mtime", "86401", "p.hex"}, K::InvalidSwitchValue},
      {{"-monitor", "-mtime", "1.5", "p.hex"}, K::InvalidSwitchValue},
      {{"-progress", "p.hex"}, K::InvalidSwitchValue},
      {{"-progress", "-1", "p.hex"}, K::InvalidSwitchValue},
      {{"p.hex", "-monitor"}, K::ArgumentAfterFileName},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments {"pavo"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const TCommandLine command = InterpretCommandLine(arguments);
    // Unlike the table above, these cases share one test, so a wrong kind here also skips the
    // cases after it and the message checks below. Many cases begin with the same switch, so the
    // interpreter's own error text is printed to help tell them apart.
    ASSERT_EQ(int(command.kind), int(c.kind)) << arguments[1] << " " << command.switchError;
    // For a refused line only the kind is compared; its other fields are not looked at.
    if (c.kind != K::Download) continue;
    EXPECT_EQ(command.monitor.on, c.monitor.on) << arguments[1];
    EXPECT_EQ(command.monitor.baudRate, c.monitor.baudRate) << arguments[1];
    EXPECT_EQ(command.monitor.seconds, c.monitor.seconds) << arguments[1];
    EXPECT_EQ(command.monitor.raw, c.monitor.raw) << arguments[1];
    EXPECT_EQ(command.progressFd, c.progressFd) << arguments[1];
  }
  // The value 2 is within the bounds of -mtime, so the missing -monitor is the only reason for the
  // refusal, and the message names all three dependent switches rather than the one given.
  EXPECT_EQ(InterpretCommandLine({"pavo", "-mtime", "2", "p.hex"}).switchError,
            "pavo: -mbr, -mtime and -raw go only with -monitor");
  EXPECT_EQ(InterpretCommandLine({"pavo", "-monitor", "-mtime", "0", "p.hex"}).switchError,
            "pavo: -mtime needs a whole number of seconds from 1 to 86400, not 0");
  EXPECT_EQ(InterpretCommandLine({"pavo", "-monitor", "-mbr", "x", "p.hex"}).switchError,
            "pavo: -mbr needs a baud rate from 50 to 4000000, not x");
}

// The texts are compared whole, so a change to a bound or to the wording has to be made here too.
TEST(SwitchValues, AWrongValueIsNamed) {
  EXPECT_EQ(InterpretCommandLine({"pavo", "-wait", "0", "p.hex"}).switchError,
            "pavo: -wait needs a whole number of milliseconds from 1 to 60000, not 0");
  // With -wait as the last argument there is no value to quote, so the message ends after the
  // range, without the ", not ..." part.
  EXPECT_EQ(InterpretCommandLine({"pavo", "-wait"}).switchError,
            "pavo: -wait needs a whole number of milliseconds from 1 to 60000");
}

// Tries each whole number from -1 to 300000, which covers a negative rate, zero, the neighbours of
// every listed rate and a stretch above the highest, 256000. A rate added to the program's list
// must be added here as well.
TEST(BaudRateList, AcceptsExactlyTheFifteenRates) {
  const std::vector<int64_t> accepted {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                       19200, 38400, 56000, 57600, 115200, 128000, 256000};
  for (int64_t rate = -1; rate <= 300000; ++rate) {
    bool expected = std::find(accepted.begin(), accepted.end(), rate) != accepted.end();
    // Stops at the first mismatch; going on could print a failure for hundreds of thousands of
    // rates.
    ASSERT_EQ(IsAcceptedBaudRate(rate), expected) << rate;
  }
}

// The starting values, COM2 and 0, are deliberately not the COM1 and 1 that a line without
// switches gives. A parser that fell back to those on a bad digit, or stored the digit before
// checking it, would therefore be caught.
TEST(SwitchParsers, FailureLeavesTheSettingUnchanged) {
  TPavoSettings settings;
  settings.PortName = "COM2";
  settings.DtrOption = 0;
  EXPECT_FALSE(ParseComPort("-COM3", settings));
  EXPECT_FALSE(ParseDtrOption("-DTR7", settings));
  EXPECT_EQ(settings.PortName, "COM2");
  EXPECT_EQ(settings.DtrOption, 0);
}

}  // namespace
}  // namespace pavo
