// The command line of the real program without a terminal: listings for scripts, their
// errors and usage errors, each with its exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/vortan/app/BatchRun.h"
#include "tests/vortan/support/As31RoundTrip.h"

namespace {

namespace fs = std::filesystem;
using batchrun::ReadAll;
using batchrun::RunProgram;
using batchrun::RunResult;
using batchrun::RunShell;
using batchrun::RunVortan;

const fs::path kFixtures = VORTAN_APP_FIXTURE_DIR;
const fs::path kObjectFixtures = OBJFILE_FIXTURE_DIR;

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
      // A HEX or OMF-51 file brings its own addresses: --at would be ignored.
      {{"--dump", "module.omf", "--format", "omf", "--at", "10"}, nullptr,
       "vortan: --at places a binary file only; 'module.omf' is read as OMF-51", 2},
      {{"--list", "blink.hex", "--at", "8000"}, nullptr,
       "vortan: --at places a binary file only; 'blink.hex' is read as HEX", 2},
      {{"--dump", "blink.hex", "--at=0x10", "--format", "bin", "--to", "1F"}, nullptr, "", 0},
      // Addresses as C and as an assembler write them.
      {{"--list", "blink.hex", "--from", "0x30"}, "blink-0030.lst", "", 0},
      {{"--list", "blink.hex", "--from", "30H", "--to", "003ah"}, "blink-0030.lst", "", 0},
      {{"--list", "blink.hex", "--from", "0x10000"}, nullptr, "vortan: invalid address '0x10000' for --from", 2},
      {{"--list", "nosuch.hex"}, nullptr, "nosuch.hex: No such file or directory", 1},
      {{"--list", "."}, nullptr, ".: Is a directory", 1},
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

// Standard input has no name to tell its format: HEX when its first character that is no
// blank is a colon, else binary; --format says otherwise.
TEST_F(BatchListingEndToEnd, StandardInputFormatFollowsItsFirstCharacter) {
  std::ofstream(dir / "blank-lines.hex", std::ios::binary) << "\r\n  \n\t" << ReadAll(dir / "blink.hex");
  std::ofstream(dir / "colon-late.bin", std::ios::binary) << "x:00000001FF\n";
  const struct {
    const char* input;
    std::vector<std::string> arguments;
    std::vector<std::string> sameAs;  // the listing of the named file with these arguments
    const char* expectedError;
    int status;
  } cases[] = {
      {"blink.hex", {"--list", "-"}, {"--list", "blink.hex"}, "", 0},
      {"blank-lines.hex", {"--dump", "-"}, {"--dump", "blink.hex"}, "", 0},
      {"pattern256.bin", {"--dump", "-"}, {"--dump", "pattern256.bin"}, "", 0},
      {"colon-late.bin", {"--dump", "-"}, {"--dump", "colon-late.bin"}, "", 0},
      {"blink.hex", {"--dump", "-", "--format", "bin"}, {"--dump", "blink.hex", "--format", "bin"}, "", 0},
      {"pattern256.bin", {"--dump", "-", "--at", "8000"}, {"--dump", "pattern256.bin", "--at", "8000"}, "", 0},
      {"blink.hex", {"--dump", "-", "--at", "8000"}, {}, "vortan: --at places a binary file only; standard input is read as HEX", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.arguments[0]);
    const RunResult run = RunVortan(c.arguments, dir, dir / c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.expectedError);
    if (c.sameAs.empty()) continue;
    const RunResult named = RunVortan(c.sameAs, dir);
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(run.out, named.out);
  }
}

// A traced listing reads its input as every listing does (a file or standard input, a
// binary placed by --at, --format over the name) and takes its entry points in the same
// address forms; like the other listings it ends with its last line, no empty line after it.
TEST_F(BatchListingEndToEnd, TracedListingTakesTheInputsOfEveryListing) {
  // At 0100h: LJMP 0108h; MOV A,#41H; RET; INC A; RET (reached only from an entry point);
  // SJMP to itself. 0103h is no interrupt vector: one jump at the start is no table of them.
  const std::string program("\x02\x01\x08\x74\x41\x22\x04\x22\x80\xFE", 10);
  std::ofstream(dir / "prog.bin", std::ios::binary) << program;
  std::ofstream(dir / "prog.hex", std::ios::binary) << program;  // a binary under a HEX name
  const std::string entered = " 0103 :             DB       74H,41H,22H  ; tA\"\nL0106:\n 0106 : 04          INC      A\n";
  const struct {
    std::vector<std::string> arguments;
    const char* input;
    const char* expectedPart;  // a part of the listing
  } cases[] = {
      {{"--list", "blink.hex", "--trace"}, "/dev/null", "L0033:\n 0033 : B2 90       CPL      "},
      {{"--list", "-", "--trace"}, "blink.hex", "L0033:\n 0033 : B2 90       CPL      "},
      {{"--list", "-", "--trace", "--format", "hex", "--from", "0x30", "--to", "39H"}, "blink.hex",
       " 0030 :             ORG      0030H\nL0030:\n"},
      {{"--list", "prog.bin", "--trace", "--at", "0x100"}, "/dev/null", " 0103 :             DB       74H,41H,22H,04H,22H  ; tA\".\"\n"},
      {{"--list", "prog.bin", "--trace", "--at", "100H", "--entry", "0x106"}, "/dev/null", entered.c_str()},
      {{"--list", "prog.hex", "--format", "bin", "--trace", "--at=0100", "--entry=106H"}, "/dev/null", entered.c_str()},
      {{"--list", "-", "--trace", "--at", "0x100", "--entry", "0106"}, "prog.bin", entered.c_str()},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& word : c.arguments) shown += word + " ";
    SCOPED_TRACE(shown + "< " + c.input);
    const RunResult run = RunVortan(c.arguments, dir, c.input[0] == '/' ? fs::path(c.input) : dir / c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.expectedPart), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\n") && !run.out.ends_with("\n\n")) << "the last line ends the output";
  }
}

// An input that never ends (a device, a pipe) is read as a stream: a binary up to the end of
// code memory, with a warning when more was there; HEX from a pipe to its end, however many
// records it brings. The program keeps within a small address space all the while.
TEST_F(BatchListingEndToEnd, EndlessInputsAreReadWithinASmallMemory) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit = "";  // the sanitizer reserves terabytes of address space
#else
  const std::string limit = "ulimit -v 32768; ";
#endif
  const std::string lastLine = " FFF0 : 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00   ................\n";
  const struct {
    std::string command;
    std::string outputEnd;  // how the output ends
    const char* expectedError;
    int status;
  } cases[] = {
      {"yes ':00000001FF' | head -n 300000 | \"$V\" --list -", "",
       "standard input: warning: records after the end record in line 1 were loaded too", 1},
      {"yes 'garbage' | head -c 800000 | \"$V\" --dump - --format hex", "", "standard input: line 100000: invalid file format", 1},
      {"\"$V\" --dump /dev/zero", lastLine,
       "/dev/zero: warning: the input goes on past FFFFh, the end of code memory; the rest was not read", 0},
      {"\"$V\" --dump - < /dev/zero", lastLine,
       "standard input: warning: the input goes on past FFFFh, the end of code memory; the rest was not read", 0},
      {"yes | \"$V\" --dump - --at F000", " FFF0 : 79 0A 79 0A 79 0A 79 0A 79 0A 79 0A 79 0A 79 0A   y.y.y.y.y.y.y.y.\n",
       "standard input: warning: the input goes on past FFFFh, the end of code memory; the rest was not read", 0},
      // An OMF-51 module ends with its module end record, whatever follows it.
      {"cat module.omf /dev/zero | \"$V\" --dump - --format omf", "", "", 0},
      // Exactly the room: nothing was left unread.
      {"head -c 4096 /dev/zero | \"$V\" --dump - --at 0xF000", lastLine, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult run = RunShell(limit + c.command, dir);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.expectedError);
    EXPECT_TRUE(run.out.ends_with(c.outputEnd)) << run.out.substr(run.out.size() - std::min<size_t>(run.out.size(), 200));
  }
}

// A listing thrown away or made of nothing is no success.
TEST_F(BatchListingEndToEnd, ClosedStandardStreamsAreErrors) {
  const struct {
    const char* command;
    const char* expectedError;
    int status;
  } cases[] = {
      {"\"$V\" --list blink.hex >&-", "vortan: standard output is closed", 1},
      {"\"$V\" --list - <&-", "vortan: standard input is closed", 1},
      {"\"$V\" --dump blink.hex <&- >/dev/null", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult run = RunShell(c.command, dir);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.expectedError + std::string(*c.expectedError != 0 ? "\n" : ""));
  }
}

// Loads that fold addresses above FFFFh onto code memory still fold, and say so.
TEST_F(BatchListingEndToEnd, FoldedAddressesAreWarnedOf) {
  const std::string warning = "warning: addresses above FFFFh were folded onto 0000h-FFFFh";
  std::ofstream(dir / "segment.hex") << ":020000021000EC\n:0100300022AD\n:00000001FF\n";
  std::ofstream(dir / "linear.hex") << ":020000040001F9\n:0100300022AD\n:00000001FF\n";
  std::ofstream(dir / "linear0.hex") << ":020000040000FA\n:0100300022AD\n:00000001FF\n";
  std::ofstream(dir / "past-end.hex") << ":04FFFE0001020304F5\n:00000001FF\n";
  std::ofstream(dir / "to-end.hex") << ":02FFFE000102FE\n:00000001FF\n";
  std::ofstream(dir / "long.bin", std::ios::binary) << std::string(0x10001, '\x22');
  const struct {
    std::vector<std::string> arguments;
    bool folded;
  } cases[] = {
      {{"--dump", "segment.hex"}, true},
      {{"--dump", "linear.hex"}, true},
      {{"--dump", "linear0.hex"}, false},
      {{"--dump", "past-end.hex"}, true},
      {{"--dump", "to-end.hex"}, false},
      {{"--dump", "long.bin"}, true},
      {{"--dump", "pattern256.bin", "--at", "FF00"}, false},
      {{"--dump", "pattern256.bin", "--at", "FF01"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments.back());
    const RunResult run = RunVortan(c.arguments, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.folded ? c.arguments[1] + ": " + warning + "\n" : "");
    EXPECT_NE(run.out, "");
  }
}

// A HEX file that just stops after its last data record says what is missing.
TEST_F(BatchListingEndToEnd, MissingEndRecordIsNamed) {
  std::ofstream(dir / "cut.hex") << ":0100300022AD\r\n:0100310022AC\r\n";
  const RunResult run = RunVortan({"--list", "cut.hex"}, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "cut.hex: line 2: no end record\n");
  const RunResult piped = RunVortan({"--list", "-"}, dir, dir / "cut.hex");
  EXPECT_EQ(piped.err, "standard input: line 2: no end record\n");
}

// Records after the end record (HEX files appended to one another) are listed too, with a
// warning that names the line of the end record, from a file as from a pipe.
TEST_F(BatchListingEndToEnd, RecordsAfterTheEndRecordAreListedWithAWarning) {
  std::ofstream(dir / "two.hex") << ":0100300022AD\r\n:00000001FF\r\n:0100310023AB\r\n:00000001FF\r\n";
  const std::string warning = ": warning: records after the end record in line 2 were loaded too\n";
  for (const bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "piped" : "file");
    const RunResult run = piped ? RunVortan({"--dump", "-"}, dir, dir / "two.hex") : RunVortan({"--dump", "two.hex"}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, (piped ? "standard input" : "two.hex") + warning);
    EXPECT_NE(run.out.find("0030 : 22 23"), std::string::npos) << run.out;
  }
}

// A terminal or a serial line never ends by itself: a HEX text read from one ends at its end
// record instead of waiting for more.
TEST_F(BatchListingEndToEnd, AHexTextFromATerminalEndsAtItsEndRecord) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string text = ":0100300022AD\r\n:00000001FF\r\n";
  ASSERT_EQ(write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  const RunResult run = RunVortan({"--dump", "-", "--format", "hex"}, dir, ptsname(master));
  close(master);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("0030 : 22"), std::string::npos) << run.out;
}

// What the batch output carries is text: bytes from 7Fh on and control characters in the
// character column of a dump are ".", control characters and bytes from 7Fh on in symbol
// names "?".
TEST_F(BatchListingEndToEnd, OutputIsPlainText) {
  std::ofstream(dir / "VORTAN.SYM", std::ios::binary)
      << "[MCU]\nX51 1\n[SFR]\n81 S\x1B[2JP 1\n82 D\tPL 1\n83 \xC4PH\xFF 1\n84 \xC3\x84X 1\n[SFB]\n";
  std::ofstream(dir / "bytes.bin", std::ios::binary)
      << std::string("\x75\x81\x00\x85\x82\x81\x85\x84\x83\x7F\x80\xFF\x1B\x41", 14);
  const RunResult code = RunVortan({"--list", "bytes.bin", "--to", "8"}, dir);
  ASSERT_EQ(code.status, 0) << code.err;
  EXPECT_EQ(code.out, " 0000 : 75 81 00    MOV      S?[2JP,#00H\n 0003 : 85 82 81    MOV      S?[2JP,D?PL\n"
                      " 0006 : 85 84 83    MOV      ?PH?,??X\n");
  const RunResult traced = RunVortan({"--list", "bytes.bin", "--to", "8", "--trace", "--entry", "0"}, dir);
  ASSERT_EQ(traced.status, 0) << traced.err;
  EXPECT_NE(traced.out.find("MOV      ?PH?,??X\n"), std::string::npos) << traced.out;
  const RunResult data = RunVortan({"--dump", "bytes.bin"}, dir);
  ASSERT_EQ(data.status, 0) << data.err;
  EXPECT_EQ(data.out, " 0000 : 75 81 00 85 82 81 85 84 83 7F 80 FF 1B 41" + std::string(2 * 3 + 3, ' ') + "u............A\n");
}

// A symbol file of many types is not poured into the error line.
TEST_F(BatchListingEndToEnd, UnknownMcuListsAtMostTwentyTypes) {
  std::string symbols = "[MCU]\n";
  for (int type = 1; type <= 25; ++type) symbols += "T" + std::to_string(type) + " 1\n";
  std::ofstream(dir / "VORTAN.SYM", std::ios::binary) << symbols << "[SFR]\n[SFB]\n";
  const RunResult run = RunVortan({"--list", "blink.hex", "--mcu", "Z80"}, dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "vortan: unknown MCU type 'Z80' (VORTAN.SYM has T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, "
            "T14, T15, T16, T17, T18, T19, T20 and 5 more)\n");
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

// blink.hex fills 0000h-0002h and 0030h-003Ah: each range is listed on its own, the gap
// between them not at all; the Assembler form places each with its own origin line.
TEST_F(BatchListingEndToEnd, DefaultRangeIsEachRangeTheFileFilled) {
  const std::string code = ReadAll(kFixtures / "blink-0030.lst");
  const RunResult run = RunVortan({"--list", "blink.hex"}, dir);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, " 0000 : 02 00 30    LJMP     0030H\n\n" + code);

  const RunResult assembler = RunVortan({"--list", "blink.hex", "--asm"}, dir);
  ASSERT_EQ(assembler.status, 0);
  EXPECT_EQ(assembler.out, "\tCSEG\tAT\t00000H\n\n\tLJMP \t0030H\n\n" + ReadAll(kFixtures / "blink-0030-asm.lst"));

  const RunResult data = RunVortan({"--dump", "blink.hex"}, dir);
  ASSERT_EQ(data.status, 0);
  EXPECT_EQ(data.out.substr(0, 71), " 0000 : 02 00 30                                          ..0\n\n 0030 : ");
}

TEST_F(BatchListingEndToEnd, HelpAndVersionGoToStandardOutput) {
  const RunResult help = RunVortan({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--list"), std::string::npos);
  EXPECT_NE(help.out.find("--no-symbols"), std::string::npos);
  // Both listings take the format and the start of a binary file.
  EXPECT_NE(help.out.find("vortan --list FILE [--format hex|omf|bin] [--at ADDR]"), std::string::npos);
  EXPECT_NE(help.out.find("vortan --dump FILE [--format hex|omf|bin] [--at ADDR]"), std::string::npos);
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
    // Every byte of the file comes back, and nothing else: the gaps between its records are
    // not listed, so the assembler fills no byte the file never had.
    const testsupport::ByteMap assembled = testsupport::HexBytes(ReadAll(dir / "echo.hex"));
    for (const auto& [address, byte] : assembled) {
      const auto found = image.find(address);
      EXPECT_TRUE(found != image.end() && found->second == byte) << std::hex << address;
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
