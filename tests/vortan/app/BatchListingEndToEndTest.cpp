// The command line of the real program without a terminal: listings for scripts, their
// errors and usage errors, each with its exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/vortan/support/As31RoundTrip.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = VORTAN_APP_FIXTURE_DIR;
const fs::path kObjectFixtures = OBJFILE_FIXTURE_DIR;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RunResult {
  int status = -1;  // exit status, or -1 when ended by a signal
  std::string out, err;
};

// Runs `words` (a program found on PATH and its arguments) in `directory`, standard input
// from `input` (or /dev/null).
RunResult RunProgram(std::vector<std::string> words, const fs::path& directory, const fs::path& input = "/dev/null") {
  const fs::path out = directory / "stdout.txt", err = directory / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const fs::path before = fs::current_path();
  fs::current_path(directory);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  fs::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  RunResult run;
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

RunResult RunVortan(const std::vector<std::string>& arguments, const fs::path& directory,
                    const fs::path& input = "/dev/null") {
  std::vector<std::string> words{VORTAN_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram(words, directory, input);
}

class BatchListingEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vortan-batch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // The bundled symbol definition file, as the program finds it next to itself.
    for (const char* name : {"blink.hex", "bad-checksum.hex", "not-hex.c", "empty.hex"}) {
      if (fs::exists(kFixtures / name)) fs::copy_file(kFixtures / name, dir / name);
    }
    for (const char* name : {"ramp256-lf.hex", "pattern256.bin", "module.omf"}) fs::copy_file(kObjectFixtures / name, dir / name);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(BatchListingEndToEnd, ArgumentsGiveTheirOutputOrTheirError) {
  const struct {
    std::vector<std::string> arguments;
    const char* expectedOutputFile;  // in the fixtures; nullptr: no output
    const char* expectedError;       // the first line on stderr; "" for none
    int status;
  } cases[] = {
      {{"--list", "blink.hex", "--from", "30"}, "blink-0030.lst", "", 0},
      {{"--from=30", "blink.hex", "--asm", "--list"}, "blink-0030-asm.lst", "", 0},
      {{"--list", "module.omf", "--from", "1000", "--to", "1007", "--no-symbols"}, "module-1000-1007.lst", "", 0},
      {{"--dump", "ramp256-lf.hex", "--to", "2F"}, "ramp-0000-002F.dump", "", 0},
      {{"--dump", "pattern256.bin", "--at", "8000", "--from", "80F0", "--asm"}, "pattern-80F0-asm.dump", "", 0},
      {{"--list", "bad-checksum.hex"}, nullptr, "bad-checksum.hex: line 2: checksum error", 1},
      // No record start anywhere: the reader gives up at the end of the file.
      {{"--list", "not-hex.c", "--format", "hex"}, nullptr, "not-hex.c: line 2: invalid file format", 1},
      {{"--dump", "module.omf", "--format", "omf", "--at", "10"}, nullptr, "", 0},
      {{"--list", "nosuch.hex"}, nullptr, "nosuch.hex: No such file or directory", 1},
      {{"--list", "empty.hex"}, nullptr, "empty.hex: no absolute code/data has been loaded", 1},
      {{"--list", "blink.hex", "--mcu", "Z80"}, nullptr,
       "vortan: unknown MCU type 'Z80' (VORTAN.SYM has 8051, 8052, 80C51FA, AT89S52, DS80C320)", 2},
      {{"--list", "blink.hex", "--from", "100"}, nullptr,
       "vortan: the range 0100-003A is empty: its start is greater than its end", 2},
      {{"--hlep"}, nullptr, "vortan: unknown option '--hlep'", 2},
      {{"--list"}, nullptr, "vortan: --list needs a file", 2},
      {{"blink.hex", "ramp256-lf.hex"}, nullptr, "vortan: more than one file: 'blink.hex' and 'ramp256-lf.hex'", 2},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& word : c.arguments) words += word + " ";
    SCOPED_TRACE(words);
    const RunResult run = RunVortan(c.arguments, dir);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.expectedError);
    if (c.expectedOutputFile != nullptr) {
      EXPECT_EQ(run.out, ReadAll(kFixtures / c.expectedOutputFile));
    }
    if (c.status != 0) {
      EXPECT_EQ(run.out, "");
    }
  }
}

TEST_F(BatchListingEndToEnd, StandardInputIsReadForTheDash) {
  const RunResult run = RunVortan({"--list", "-", "--format", "hex", "--from", "30"}, dir, dir / "blink.hex");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, ReadAll(kFixtures / "blink-0030.lst"));
}

// A large file is read block by block as the reader goes; a fault far into it is still named
// by its line, read from the file and from standard input alike.
TEST_F(BatchListingEndToEnd, FaultFarIntoALargeFileIsNamedByItsLine) {
  std::string text;
  char line[64];
  for (int record = 0; record < 3000; ++record) {
    const int address = (record * 16) & 0xFFFF;
    int sum = 16 + (address >> 8) + (address & 0xFF);
    int length = std::snprintf(line, sizeof line, ":10%04X00", address);
    for (int i = 0; i < 16; ++i) {
      const int value = (record * 7 + i) & 0xFF;
      sum += value;
      length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "%02X", value);
    }
    const int checksum = (-sum + (record == 2500 ? 1 : 0)) & 0xFF;  // line 2501 is wrong
    std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "%02X\r\n", checksum);
    text += line;
  }
  std::ofstream(dir / "big.hex", std::ios::binary) << text << ":00000001FF\r\n";

  const RunResult fromFile = RunVortan({"--list", "big.hex"}, dir);
  EXPECT_EQ(fromFile.status, 1);
  EXPECT_EQ(fromFile.err, "big.hex: line 2501: checksum error\n");
  const RunResult fromInput = RunVortan({"--list", "-", "--format", "hex"}, dir, dir / "big.hex");
  EXPECT_EQ(fromInput.status, 1);
  EXPECT_EQ(fromInput.err, "standard input: line 2501: checksum error\n");
}

TEST_F(BatchListingEndToEnd, DefaultRangeIsWhatTheFileFilled) {
  // blink.hex fills 0000h-0002h and 0030h-003Ah: the listing runs from 0000h to 0039h.
  const RunResult run = RunVortan({"--list", "blink.hex"}, dir);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 36), " 0000 : 02 00 30    LJMP     0030H\n ");
  EXPECT_EQ(run.out.substr(run.out.size() - 35), " 0039 : 80 F8       SJMP     0033H\n");
}

TEST_F(BatchListingEndToEnd, HelpAndVersionGoToStandardOutput) {
  const RunResult help = RunVortan({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--list"), std::string::npos);
  EXPECT_NE(help.out.find("--no-symbols"), std::string::npos);
  const RunResult version = RunVortan({"--version"}, dir);
  EXPECT_EQ(version.out, "vortan V3.0\n");
}

// The Assembler form on standard output is a source text: assembled again by as31, a real
// compiled program (with its tables between the code) gives back its bytes.
TEST_F(BatchListingEndToEnd, AssemblerFormAssemblesBackToTheImage) {
  fs::copy_file(fs::path(LOG_FIXTURE_DIR) / "serial-echo.hex", dir / "serial-echo.hex");
  const testsupport::ByteMap image = testsupport::HexBytes(ReadAll(dir / "serial-echo.hex"));
  for (const char* symbols : {"--mcu=8051", "--no-symbols"}) {
    SCOPED_TRACE(symbols);
    const RunResult listing = RunVortan({"--list", "serial-echo.hex", "--asm", symbols}, dir);
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::ofstream(dir / "echo.asm") << testsupport::As31Spelling(listing.out);
    const RunResult as31 = RunProgram({"as31", "-Fhex", "-Oecho.hex", "echo.asm"}, dir);
    ASSERT_EQ(as31.status, 0) << as31.out << as31.err;
    // Every byte of the file comes back; the gaps between its records were listed as the
    // 00h they hold in code memory.
    const testsupport::ByteMap assembled = testsupport::HexBytes(ReadAll(dir / "echo.hex"));
    EXPECT_EQ(assembled.begin()->first, image.begin()->first);
    EXPECT_EQ(assembled.rbegin()->first, image.rbegin()->first);
    for (const auto& [address, byte] : assembled) {
      const auto found = image.find(address);
      EXPECT_EQ(byte, found == image.end() ? 0 : found->second) << std::hex << address;
    }
    for (const auto& [address, byte] : image) EXPECT_TRUE(assembled.contains(address)) << std::hex << address;
  }
}

// A VORTAN.SYM in the current directory that gives no MCU type hides the bundled one: the
// listing goes on without names and says why, and --mcu names the file and the reason.
TEST_F(BatchListingEndToEnd, UnusableSymbolFileIsNamedWithItsReason) {
  const struct {
    std::string text, problem;
  } files[] = {
      {"", "VORTAN.SYM: the file is empty"},
      {"P0 EQU 80H\n", "VORTAN.SYM: no MCU type defined under [MCU]"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.problem);
    std::ofstream(dir / "VORTAN.SYM", std::ios::binary) << file.text;
    const RunResult listing = RunVortan({"--list", "blink.hex", "--from", "30"}, dir);
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.err, "vortan: symbol definition file " + file.problem + "; listed without symbol names\n");
    EXPECT_EQ(listing.out, RunVortan({"--list", "blink.hex", "--from", "30", "--no-symbols"}, dir).out);
    const RunResult quiet = RunVortan({"--list", "blink.hex", "--no-symbols"}, dir);
    EXPECT_EQ(quiet.err, "");
    const RunResult mcu = RunVortan({"--list", "blink.hex", "--mcu", "8052"}, dir);
    EXPECT_EQ(mcu.status, 2);
    EXPECT_EQ(mcu.err.substr(0, mcu.err.find('\n')),
              "vortan: no MCU type 8052: symbol definition file " + file.problem);
  }
}

}  // namespace
