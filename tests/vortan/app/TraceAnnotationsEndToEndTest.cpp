// vortan --list --trace with what the user hands in: names from the toolchain's files
// (as31's listing, sdld's .map and .noi, a plain list), a control file (given, or found
// beside the input), the control file the trace writes and the same listing from it again,
// and --guess; each fault of those files named by file and line, with status 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/vortan/app/BatchRun.h"

namespace {

namespace fs = std::filesystem;
using batchrun::ReadAll;
using batchrun::RunProgram;
using batchrun::RunResult;
using batchrun::RunVortan;

const fs::path kPrograms = TRACE_PROGRAM_DIR;

// 0030h main, 0039h putc, 003Ch wait, 003Fh the text, 0045h a routine nothing calls.
constexpr const char* kFirmware =
    "\t.org\t0\n"
    "\tljmp\tmain\n"
    "\t.org\t30h\n"
    "main:\tmov\ta,#'A'\n"
    "\tlcall\tputc\n"
    "\tacall\twait\n"
    "forever:\tsjmp\tforever\n"
    "putc:\tmov\tsbuf,a\n"
    "\tret\n"
    "wait:\tdjnz\tr7,wait\n"
    "\tret\n"
    "greeting:\t.db\t\"HELLO\", 0\n"
    "spare:\tmov\ta,#1\n"
    "\tret\n";

class TraceAnnotations : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vortan-annotations-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    Write("fw.asm", kFirmware);
    ASSERT_EQ(RunProgram({"as31", "-l", "-Fhex", "-Ofw.hex", "fw.asm"}, dir).status, 0);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  RunResult Trace(std::vector<std::string> more) {
    std::vector<std::string> words{"--list", "fw.hex", "--trace"};
    words.insert(words.end(), more.begin(), more.end());
    return RunVortan(words, dir);
  }
  fs::path dir;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(TraceAnnotations, NamesComeFromEachFormatOfFile) {
  Write("plain.txt", "# nm-style and plain lines\n00000039 T _uart_putc\n_delay 003CH\n");
  const struct {
    const char* file;
    std::vector<const char*> parts;
  } cases[] = {
      {"fw.lst", {"main:\n 0030 : 74 41", "LCALL    putc", "ACALL    wait", "greeting:\n 003F :"}},
      {"plain.txt", {"_uart_putc:\n 0039 :", "LCALL    _uart_putc", "ACALL    _delay", "\nL0030:\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run = Trace({"--names", c.file});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* part : c.parts) EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
  }
  // Repeated, the files add up; the first name of an address is the one shown.
  const RunResult both = Trace({"--names", "plain.txt", "--names", "fw.lst"});
  EXPECT_TRUE(Has(both.out, "LCALL    _uart_putc") && Has(both.out, "main:")) << both.out;
}

// sdcc's own files: the map with its areas and the NoICE file, for a program in C.
TEST_F(TraceAnnotations, NamesOfAnSdccProgram) {
  Write("prog.c", "#include <8051.h>\nvolatile unsigned char sent;\n"
                  "void uart_putc(char c) { SBUF = c; while (!TI); TI = 0; sent++; }\n"
                  "void main(void) { for (;;) uart_putc('a'); }\n");
  ASSERT_EQ(RunProgram({"sdcc", "-Wl-j", "prog.c"}, dir).status, 0);  // -j: the NoICE file too
  for (const char* names : {"prog.map", "prog.noi"}) {
    SCOPED_TRACE(names);
    const RunResult run = RunVortan({"--list", "prog.ihx", "--trace", "--names", names}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "\n_main:\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "LCALL    _uart_putc")) << run.out;
    EXPECT_TRUE(Has(run.out, "MOV      _sent,A\n")) << "a variable in internal RAM\n" << run.out;
  }
}

TEST_F(TraceAnnotations, FaultsOfTheFilesAreNamedWithStatusTwo) {
  Write("names.txt", "main 0030\nthis is no name line\n");
  Write("bad.ctl", "entry 0045\n\nbogus 12\n");
  Write("range.ctl", "# a comment\ndata 0040-0030\n");
  const struct {
    std::vector<std::string> more;
    const char* error;
  } cases[] = {
      {{"--names", "names.txt"}, "vortan: names.txt:2: "},
      {{"--names", "missing.map"}, "vortan: missing.map: No such file or directory"},
      {{"--names", "."}, "vortan: .: Is a directory"},
      {{"--ctl", "bad.ctl"}, "vortan: bad.ctl:3: unknown directive 'bogus'"},
      {{"--ctl", "range.ctl"}, "vortan: range.ctl:2: the range ends before it starts"},
      {{"--ctl", "none.ctl"}, "vortan: none.ctl: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.more[1]);
    const RunResult run = Trace(c.more);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.err, c.error)) << run.err;
    EXPECT_EQ(run.out, "") << "nothing is listed";
  }
}

// Every directive of a control file, and the user's word over the tracer's: the routine
// it calls at 0039h is data when the user says so.
TEST_F(TraceAnnotations, ControlFileDirectivesWin) {
  Write("my.ctl",
        "# what the user knows\n"
        "entry 0045 spare   # called from outside\n"
        "label 003F greeting\n"
        "text 003F-0044\n"
        "data 0039-003B\n"
        "comment 0030 the program starts here\n");
  const RunResult run = Trace({"--ctl", "my.ctl"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* part : {"spare:\n 0045 : 74 01       MOV      A,#01H", "greeting:\n 003F :             DB       'HELLO',00H",
                           "; the program starts here\nL0030:\n", " 0039 :             DB       0F5H,99H,22H",
                           "LCALL    0039H"}) {
    EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
  }
}

// NAME.ctl beside the input is read when there is one, and said so; --ctl names another.
TEST_F(TraceAnnotations, ControlFileBesideTheInputIsUsed) {
  const RunResult without = Trace({});
  EXPECT_FALSE(Has(without.err, "control file")) << without.err;
  EXPECT_FALSE(Has(without.out, "spare:"));
  Write("fw.ctl", "entry 0045 spare\n");
  Write("other.ctl", "label 0030 start\n");
  const RunResult beside = Trace({});
  EXPECT_EQ(beside.status, 0);
  EXPECT_TRUE(Has(beside.err, "vortan: reading the control file fw.ctl")) << beside.err;
  EXPECT_TRUE(Has(beside.out, "spare:\n 0045 :")) << beside.out;
  const RunResult other = Trace({"--ctl", "other.ctl"});
  EXPECT_FALSE(Has(other.err, "fw.ctl")) << other.err;
  EXPECT_TRUE(Has(other.out, "start:\n") && !Has(other.out, "spare:")) << other.out;
}

TEST_F(TraceAnnotations, GuessListsUnreachedCodeWithAMark) {
  const RunResult plain = Trace({});
  EXPECT_TRUE(Has(plain.out, " 0045 :             DB       74H,01H,22H")) << plain.out;
  const RunResult guessed = Trace({"--guess"});
  EXPECT_EQ(guessed.status, 0) << guessed.err;
  EXPECT_TRUE(Has(guessed.out, "; guessed: nothing in the image reaches this code\nL0045:\n 0045 : 74 01       MOV      A,#01H\n"))
      << guessed.out;
  EXPECT_TRUE(Has(guessed.out, " 003F :             DB       'HELLO',00H")) << "the text stays data\n" << guessed.out;
}

TEST_F(TraceAnnotations, WrittenControlFileCannotBeWritten) {
  const RunResult run = Trace({"--write-ctl", "no/such/dir/fw.ctl"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "vortan: no/such/dir/fw.ctl: No such file or directory")) << run.err;
}

// The control file a trace writes, handed in again, gives the same listing: of the small
// firmware with its names and guesses, and of the hand-written test programs in the
// Listing form and as as31 and sdas source.
TEST_F(TraceAnnotations, WrittenControlFileGivesTheSameListing) {
  std::vector<std::vector<std::string>> runs = {{"fw.hex", "--names", "fw.lst", "--guess"}};
  for (const char* program : {"cmdmon", "tokvm", "flashboot", "tasks", "vecstring", "utility8000"}) {
    const fs::path source = kPrograms / (std::string(program) + ".asm");
    ASSERT_EQ(RunProgram({"as31", "-Fhex", "-O" + (dir / program).string() + ".hex", source.string()}, dir).status, 0);
    for (const std::vector<std::string>& form : {std::vector<std::string>{}, {"--asm", "--dialect", "as31"}, {"--asm", "--dialect", "sdas"}}) {
      runs.push_back({std::string(program) + ".hex"});
      runs.back().insert(runs.back().end(), form.begin(), form.end());
    }
  }
  for (const std::vector<std::string>& run : runs) {
    std::vector<std::string> words{"--list", "--trace"};
    words.insert(words.end(), run.begin(), run.end());
    SCOPED_TRACE(run[0] + (run.size() > 1 ? " " + run[1] + " " + run.back() : ""));
    std::vector<std::string> writing = words;
    writing.insert(writing.end(), {"--write-ctl", "concluded.ctl"});
    const RunResult first = RunVortan(writing, dir);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string control = ReadAll(dir / "concluded.ctl");
    EXPECT_TRUE(Has(control, "label ") && (Has(control, "\ntext ") || Has(control, "\ndata "))) << control;
    // The file replaces the names and the guesses it was written with.
    std::vector<std::string> again{"--list", "--trace", run[0], "--ctl", "concluded.ctl"};
    again.insert(again.end(), run.begin() + 1, run.end());
    for (auto word = again.begin(); word != again.end();) {
      if (*word == "--names") {
        word = again.erase(word, word + 2);
      } else if (*word == "--guess") {
        word = again.erase(word);
      } else {
        ++word;
      }
    }
    const RunResult second = RunVortan(again, dir);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
  }
}

}  // namespace
