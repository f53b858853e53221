// The workbench's side of pavo's interface: the command line and the progress lines.
#include "vortan/download/PavoInterface.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

// Three pieces are tested apart, with no process started: building the arguments and environment
// for pavo, cutting received text into lines, and reading one such line as progress. A line that
// is not exactly in the progress form yields no value instead of an error.
TEST(PavoInterface, TheCommandLineCarriesTheSettingsAndThePortGoesThroughPavoCom1) {
  DownloadSettings settings{"/dev/ttyUSB1", 115200, true, false};
  PavoCommand command = MakePavoCommand("/opt/bin/pavo", settings, 3, "/proc/self/fd/4");
  // The 3 is the number that follows -progress, and the last argument is the image. The port's
  // path is not among the arguments: they say COM1, and the environment entry ties that name to
  // the device.
  EXPECT_EQ(command.arguments, (std::vector<std::string>{"/opt/bin/pavo", "-batch", "-fast", "-progress", "3",
                                                          "-br115200", "-COM1", "-DTR1", "/proc/self/fd/4"}));
  EXPECT_EQ(command.environment, std::vector<std::string>{"PAVO_COM1=/dev/ttyUSB1"});
  settings.dtr = false;
  settings.monitor = true;
  settings.baudRate = 110;
  command = MakePavoCommand("pavo", settings, 5, "image.hex");
  // DTR is stated either way, as 1 or 0, while -monitor appears only when it is switched on.
  EXPECT_EQ(command.arguments, (std::vector<std::string>{"pavo", "-batch", "-fast", "-progress", "5", "-br110", "-COM1",
                                                          "-DTR0", "-monitor", "image.hex"}));
}

TEST(PavoInterface, ProgressLinesAreReadAndOthersLeftAlone) {
  // A block line needs two plain numbers parted by single blanks, with the first no larger than
  // the second: 64 of 64 would pass, 65 of 64 does not. Words are matched with their case.
  struct Case {
    std::string line;
    std::optional<PavoProgress::Kind> kind;
    uint64_t sent = 0, total = 0;
    std::string text{};
  } cases[] = {
      {"sync", PavoProgress::Kind::kSync},
      {"block 64 16384", PavoProgress::Kind::kBlock, 64, 16384},
      {"block 16384 16384", PavoProgress::Kind::kBlock, 16384, 16384},
      {"started", PavoProgress::Kind::kStarted},
      {"error pavo: the loader refused block 3", PavoProgress::Kind::kError, 0, 0, "pavo: the loader refused block 3"},
      {"block 65 64", std::nullopt},
      {"block 64", std::nullopt},
      {"block -1 64", std::nullopt},
      {"block 64 x", std::nullopt},
      {"block 64  128", std::nullopt},
      {"Sync", std::nullopt},
      {"", std::nullopt},
      {"progress 50%", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PavoProgress> progress = ParsePavoProgress(c.line);
    ASSERT_EQ(progress.has_value(), c.kind.has_value()) << c.line;
    // For a refused line the missing value was the whole expectation.
    if (!progress) continue;
    EXPECT_EQ(progress->kind, *c.kind) << c.line;
    EXPECT_EQ(progress->sent, c.sent) << c.line;
    EXPECT_EQ(progress->total, c.total) << c.line;
    EXPECT_EQ(progress->text, c.text) << c.line;
  }
}

TEST(PavoInterface, LinesAreTakenWhenCompleteAndTheRestAtTheEnd) {
  // The buffer ends in the middle of a word, as a read from a pipe can. The cut "blo" must stay
  // until the next piece completes it to "block 128 128".
  std::string buffer = "sync\nblock 64 128\r\nblo";
  EXPECT_EQ(TakeLines(buffer, false), (std::vector<std::string>{"sync", "block 64 128"}));
  EXPECT_EQ(buffer, "blo");
  buffer += "ck 128 128\nstar";
  EXPECT_EQ(TakeLines(buffer, false), std::vector<std::string>{"block 128 128"});
  // At the end of the input the rest counts as a line although no line feed follows, and the
  // buffer is emptied.
  EXPECT_EQ(TakeLines(buffer, true), std::vector<std::string>{"star"});
  EXPECT_EQ(buffer, "");
}

}  // namespace
}  // namespace vortan
