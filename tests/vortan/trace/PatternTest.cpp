// The tracer on small hand-written programs, one way of reaching code per row, each
// assembled with as31: every byte as31 assembled as an instruction is listed as code and
// every byte of a directive stays data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "TraceImage.h"
#include "tests/vortan/support/As31Truth.h"
#include "vortan/core/HexText.h"
#include "vortan/trace/CodeTracer.h"

namespace vortan::trace::test {
namespace {

namespace fs = std::filesystem;

// One row of the parameterised test: a program to assemble and how to trace it. The program name
// also becomes the test's name, so it must differ from row to row.
struct PatternCase {
  const char* program;  // in patterns/, without ".asm"
  const char* pattern;  // what it shows
  bool guess = false;   // traced with --guess
  // GoogleTest finds this by argument-dependent lookup and prints the program name where it would
  // otherwise dump the bytes of the struct.
  friend void PrintTo(const PatternCase& row, std::ostream* out) { *out << row.program; }
};

const PatternCase kPatternCases[] = {
    {"vectors-forward-to-ram", "vector slots jumping out of the image keep their code, and a handler of its own"},
    {"vector-tests-flag-then-forwards", "a vector slot with a branch, a jump into RAM and a jump to a handler"},
    {"token-table-pop-dph", "an address table indexed by a token read from data, POP DPH / MOV DPL,A / JMP @A+DPTR"},
    {"command-table-push-push-ret", "an address table (low byte first) indexed by a command number, PUSH, PUSH, RET"},
    {"records-key-routine", "records of a key and a routine walked with INC DPTR, entered by JMP @A+DPTR"},
    {"records-key-name-simulated-call", "records of a key, a name and a routine, entered by a simulated call"},
    {"text-ended-by-bit7", "a text after the call ended by a byte with bit 7 set, returned behind by JMP @A+DPTR"},
    {"two-bytes-after-call", "two bytes after the call, returned behind by PUSH, PUSH, RET"},
    {"never-returns-loop", "a routine that ends in a loop: the bytes after its call are data"},
    {"never-returns-reset", "a routine that jumps to the reset: the bytes after its call are data"},
    {"text-over-vectors", "a text over the vector slots of a program that enables no interrupt"},
    {"utility-at-8000", "a program at 8000h without vectors: the bytes after its first jump are data"},
    {"tasks-stored-to-ram", "code addresses loaded into DPTR and stored to RAM"},
    {"handler-handed-in-registers", "code addresses handed to a routine in R6 and R7"},
    {"task-pushed-for-scheduler", "a code address pushed for a later RET of another stack"},
    {"unreached-after-text", "--guess: code behind a text and a table of entry points nothing reaches", true},
};

// A program of patterns/ assembled with as31: its truth and its bytes as an image.
struct Assembled {
  testsupport::TruthRead read;
  TraceImage image;
};
// Failures are handed back in read.error, because ASSERT macros cannot be used in a function that
// returns a value; callers check it before they use the image.
Assembled Assemble(const std::string& program) {
  Assembled assembled;
  // mkdtemp writes the final name over the X's, so this must be a writable array. A directory for
  // each call keeps tests that run at the same time from overwriting each other's HEX files.
  char pattern[] = "/tmp/vortan-patterns-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    assembled.read.error = "no temporary directory";
    return assembled;
  }
  const fs::path dir = pattern;
  assembled.read = testsupport::AssembleWithTruth(std::string(TRACE_PATTERN_DIR) + "/" + program + ".asm",
                                                  (dir / (program + ".hex")).string());
  // The bytes below come from the truth held in memory, so the HEX file can go now, whether or not
  // the assembly worked.
  fs::remove_all(dir);
  for (const auto& [address, byte] : assembled.read.truth.bytes) assembled.image.Put(address, {byte});
  return assembled;
}

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, CodeIsCodeAndDataIsData) {
  const PatternCase& row = GetParam();
  SCOPED_TRACE(row.pattern);
  const Assembled program = Assemble(row.program);
  // Must stop the test: after a failed assembly there may be no roles to compare, and the loop
  // below would then find no mismatch and pass.
  ASSERT_EQ(program.read.error, "");
  TraceHints hints;
  hints.guess = row.guess;
  const TraceResult result = TraceCode(program.image.Image(), hints);
  // Wrong addresses are collected, so that one run shows them all instead of ending at the first.
  std::string codeAsData, dataAsCode;
  for (const auto& [address, role] : program.read.truth.roles) {
    // The tracer and the truth each have a ByteRole enum of their own. Whatever role the tracer
    // gives other than kData counts as code here, and just the addresses the truth knows are
    // compared.
    const bool code = result.roles[address] != ByteRole::kData;
    if (role == testsupport::ByteRole::kCode && !code) codeAsData += " " + HexWord(address);
    if (role == testsupport::ByteRole::kData && code) dataAsCode += " " + HexWord(address);
  }
  EXPECT_EQ(codeAsData, "") << "code listed as data";
  EXPECT_EQ(dataAsCode, "") << "data decoded as code";
}

INSTANTIATE_TEST_SUITE_P(Programs, PatternTest, ::testing::ValuesIn(kPatternCases),
                         [](const auto& info) {
                           std::string name = info.param.program;
                           // Test names may hold letters, digits and underscores, so
                           // "text-over-vectors" becomes "text_over_vectors".
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

// Without --guess, code nothing reaches stays data: no tracer can know it.
TEST(PatternTest, UnreachedCodeStaysDataWithoutGuess) {
  // The same program is a row of the table above with guessing on, where this code has to be
  // found; the two tests together show that the hint makes the difference.
  const Assembled program = Assemble("unreached-after-text");
  ASSERT_EQ(program.read.error, "");
  const TraceResult result = TraceCode(program.image.Image(), {});
  const std::optional<uint16_t> spare = program.read.truth.LabelAddress("spare");
  const std::optional<uint16_t> service = program.read.truth.LabelAddress("service");
  // A label missing from the .asm file gives an empty optional, which must stop the test before
  // the values are used as indexes.
  ASSERT_TRUE(spare && service);
  EXPECT_EQ(result.roles[*spare], ByteRole::kData);
  EXPECT_EQ(result.roles[*service], ByteRole::kData);
  EXPECT_TRUE(result.comments.empty());
}

}  // namespace
}  // namespace vortan::trace::test
