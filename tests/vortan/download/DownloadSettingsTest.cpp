// The settings text: what each line sets, what a faulty line is called, and the defaults.
#include "vortan/download/DownloadSettings.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

// Parsing is tested on strings alone, with no file involved. The parser starts from the defaults
// it is given, lets each sound line replace its setting, and puts the first fault in the problem
// text. The tests go through sound text, one fault at a time, then several faults in one text, and
// end with the order in which the baud rates are stepped.
const DownloadSettings kDefaults = DefaultDownloadSettings(nullptr);

TEST(DownloadSettings, DefaultsArePavosWithThePortOfPavoCom1ElseTheFirstUsbAdapter) {
  EXPECT_EQ(kDefaults.port, "/dev/ttyUSB0");
  EXPECT_EQ(kDefaults.baudRate, 4800u);
  EXPECT_TRUE(kDefaults.dtr);
  EXPECT_FALSE(kDefaults.monitor);
  EXPECT_EQ(DefaultDownloadSettings("/dev/ttyACM1").port, "/dev/ttyACM1");
  // An empty port counts as none given.
  EXPECT_EQ(DefaultDownloadSettings("").port, "/dev/ttyUSB0");
}

TEST(DownloadSettings, EachLineSetsItsSetting) {
  // The text mixes a comment, an empty line, blanks around the value, a CR before the LF and a
  // line without blanks around the sign. The value starts after the first equals sign, so the
  // blank and the second sign inside the port are kept.
  const SettingsParse parse = ParseDownloadSettings(
      "# board on the bench\n\n  port =  /dev/serial/by-id/usb-FTDI a=b  \r\nbaud=256000\ndtr = off\nmonitor = yes\n", kDefaults);
  EXPECT_EQ(parse.problem, "");
  EXPECT_EQ(parse.settings.port, "/dev/serial/by-id/usb-FTDI a=b");
  EXPECT_EQ(parse.settings.baudRate, 256000u);
  EXPECT_FALSE(parse.settings.dtr);
  EXPECT_TRUE(parse.settings.monitor);
}

TEST(DownloadSettings, WrittenSettingsReadBackTheSame) {
  // All four values differ from the defaults, so a setting missing from the written text would
  // show.
  DownloadSettings settings{"/dev/ttyS1", 110, false, true};
  const SettingsParse parse = ParseDownloadSettings(FormatDownloadSettings(settings), kDefaults);
  EXPECT_EQ(parse.problem, "");
  EXPECT_EQ(parse.settings, settings);
}

TEST(DownloadSettings, AFaultyLineIsNamedAndItsSettingKeepsTheDefault) {
  struct Case {
    std::string text;
    std::string problem;
  } cases[] = {
      {"baud = 115201\n", "line 1: baud 115201 is no rate of the loader"},
      {"baud = 9600x\n", "line 1: baud 9600x is no rate of the loader"},
      {"baud = -9600\n", "line 1: baud -9600 is no rate of the loader"},
      {"baud = 99999999999999999999\n", "line 1: baud 999999999999... is no rate of the loader"},
      {"baud =\n", "line 1: baud  is no rate of the loader"},
      {"\n# x\ndtr = maybe\n", "line 3: dtr is maybe, not on or off"},
      {"monitor = ON\n", "line 1: monitor is ON, not on or off"},
      {"port =\n", "line 1: the port is empty"},
      {std::string("port = /dev/tty\x01S0\n"), "line 1: the port holds a control character"},
      {"speed = fast\n", "line 1: unknown setting speed"},
      {"/dev/ttyUSB1\n", "line 1: not a setting = value"},
      {std::string("\xff\xfe\x00\x01", 4), "line 1: not a setting = value"},
  };
  for (const Case& c : cases) {
    const SettingsParse parse = ParseDownloadSettings(c.text, kDefaults);
    EXPECT_EQ(parse.problem, c.problem) << c.text;
    // The whole structure is compared, so a faulty line may not change another setting either.
    EXPECT_EQ(parse.settings, kDefaults) << c.text;
  }
}

TEST(DownloadSettings, TheSoundLinesOfAFaultyFileAreKeptAndTheFirstFaultIsNamed) {
  const SettingsParse parse = ParseDownloadSettings("port = /dev/ttyUSB2\nbaud = 7\ndtr = off\nmonitor = x\n", kDefaults);
  EXPECT_EQ(parse.problem, "line 2: baud 7 is no rate of the loader");
  EXPECT_EQ(parse.settings.port, "/dev/ttyUSB2");
  EXPECT_EQ(parse.settings.baudRate, kDefaults.baudRate);
  EXPECT_FALSE(parse.settings.dtr);
  EXPECT_EQ(parse.settings.monitor, kDefaults.monitor);
}

TEST(DownloadSettings, TheRatesStepThroughTheLoadersListAndRoundAgain) {
  uint32_t rate = 110;
  std::vector<uint32_t> seen;
  // As many steps as there are rates: the list must be met in its order, and one step past its
  // last entry leads back to 110.
  for (size_t i = 0; i < LoaderBaudRates().size(); ++i) {
    seen.push_back(rate);
    rate = NextBaudRate(rate);
  }
  EXPECT_EQ(seen, std::vector<uint32_t>(LoaderBaudRates().begin(), LoaderBaudRates().end()));
  EXPECT_EQ(rate, 110u);
  EXPECT_EQ(NextBaudRate(4800), 9600u);
  // A rate that is not in the list steps to the first one.
  EXPECT_EQ(NextBaudRate(12345), 110u);
}

}  // namespace
}  // namespace vortan
