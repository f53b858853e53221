#include "tests/vortan/support/As31Truth.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TmuxSession.h"
#include "tests/vortan/objfile/TempDirectory.h"
#include "tests/vortan/support/As31RoundTrip.h"

namespace testsupport {
namespace {

// Every kind of line as31 lists: a label alone before a directive whose bytes fill whole
// lines, a text with a ';' inside, words, an .equ, a gap made by .org, instructions of
// one, two and three bytes.
constexpr const char* kSource =
    "\t.equ\tbuf, 30h\n"
    "\t.org\t0\n"
    "\tljmp\tstart\n"
    "table:\n"
    "\t.db\t1, 2, 3, 4, 5, 6, 7, 8\n"
    "msg:\t.db\t\"a;b\", 0\t; a text\n"
    "jumps:\t.dw\tstart, loop\n"
    "start:\tmov\ta,#buf\n"
    "\tnop\n"
    "loop:\tsjmp\tloop\n"
    "\t.org\t100h\n"
    "far:\tljmp\t0\n";

TEST(As31Truth, EveryByteIsCodeOrDataAsTheSourceSays) {
  vortan::testing::TempDirectory dir;
  vortan::testing::WriteText(dir.File("prog.asm"), kSource);
  const TruthRead read = AssembleWithTruth(dir.File("prog.asm"), dir.File("out.hex"));
  ASSERT_EQ(read.error, "");
  const As31Truth& truth = read.truth;
  std::map<uint16_t, ByteRole> expected;
  auto mark = [&](uint16_t from, uint16_t to, ByteRole role) {
    for (uint32_t address = from; address <= to; ++address) expected[static_cast<uint16_t>(address)] = role;
  };
  mark(0x0000, 0x0002, ByteRole::kCode);   // ljmp
  mark(0x0003, 0x000A, ByteRole::kData);   // eight bytes
  mark(0x000B, 0x000E, ByteRole::kData);   // "a;b", 0
  mark(0x000F, 0x0012, ByteRole::kData);   // two words
  mark(0x0013, 0x0017, ByteRole::kCode);   // mov, nop, sjmp
  mark(0x0100, 0x0102, ByteRole::kCode);   // ljmp
  EXPECT_EQ(truth.roles, expected);
  EXPECT_EQ(truth.LabelAddress("table"), 0x0003);
  EXPECT_EQ(truth.LabelAddress("MSG"), 0x000B);
  EXPECT_EQ(truth.LabelAddress("jumps"), 0x000F);
  EXPECT_EQ(truth.LabelAddress("start"), 0x0013);
  EXPECT_EQ(truth.LabelAddress("loop"), 0x0016);
  EXPECT_EQ(truth.LabelAddress("far"), 0x0100);
  EXPECT_EQ(truth.LabelAddress("buf"), std::nullopt);
  // The spans carry their labels and texts, the one alone on its line included.
  ASSERT_GE(truth.spans.size(), 2u);
  EXPECT_EQ(truth.spans[1].label, "table");
  EXPECT_EQ(truth.spans[1].text, ".db     1, 2, 3, 4, 5, 6, 7, 8");
  EXPECT_EQ(truth.spans[2].text, ".db     \"a;b\", 0");
  // The listing's bytes are the bytes as31 wrote into the HEX file.
  const ByteMap hex = HexBytes(vortan::testing::ReadText(dir.File("out.hex")));
  EXPECT_EQ(ByteMap(truth.bytes.begin(), truth.bytes.end()), hex);
}

TEST(As31Truth, FaultsAreSaid) {
  vortan::testing::TempDirectory dir;
  vortan::testing::WriteText(dir.File("bad.asm"), "\tmov\ta,\n");
  EXPECT_EQ(AssembleWithTruth(dir.File("bad.asm"), dir.File("bad.hex")).error,
            "as31 could not assemble " + dir.File("bad.asm"));
  EXPECT_EQ(TruthFromListing("0000: 02 00 30              ljmp    start\nedited by hand\n", "x.lst").error,
            "x.lst:2: not a line of an as31 listing");
  EXPECT_EQ(TruthFromListing("0000: 00                    nop\n0000: 00                    nop\n", "x.lst").error,
            "x.lst: the bytes at 0000 are listed twice");
}

// The test firmware: each program's listing accounts for every byte of its HEX file, and
// the three large ones are above 4 KB.
TEST(As31Truth, TestFirmwareIsAccountedForByteByByte) {
  const std::pair<const char*, size_t> programs[] = {
      {"cmdmon.asm", 4097},     {"tokvm.asm", 4097},  {"flashboot.asm", 4097}, {"vecstring.asm", 1},
      {"utility8000.asm", 1}, {"tasks.asm", 1},     {"monitor.asm", 1},      {"loader.asm", 1},
  };
  vortan::testing::TempDirectory dir;
  for (const auto& [name, atLeast] : programs) {
    SCOPED_TRACE(name);
    const TruthRead read = AssembleWithTruth(std::string(TRACE_PROGRAM_DIR) + "/" + name, dir.File("p.hex"));
    ASSERT_EQ(read.error, "");
    const ByteMap hex = HexBytes(vortan::testing::ReadText(dir.File("p.hex")));
    EXPECT_EQ(ByteMap(read.truth.bytes.begin(), read.truth.bytes.end()), hex);
    EXPECT_GE(hex.size(), atLeast);
  }
}

// The tool prints the same truth as lines for the benchmark script.
TEST(As31Truth, ToolPrintsSpansAndLabels) {
  vortan::testing::TempDirectory dir;
  vortan::testing::WriteText(dir.File("prog.asm"), kSource);
  const CommandResult tool = RunCommand({AS31_TRUTH_TOOL, dir.File("prog.asm"), dir.File("tool.hex")});
  ASSERT_EQ(tool.exitCode, 0);
  EXPECT_EQ(tool.output.substr(0, tool.output.find('\n', tool.output.find('\n') + 1) + 1),
            "span 0000 0003 code - ljmp    start\n"
            "span 0003 0008 data table .db     1, 2, 3, 4, 5, 6, 7, 8\n");
  EXPECT_NE(tool.output.find("\nlabel loop 0016\n"), std::string::npos);
  const CommandResult again = RunCommand({AS31_TRUTH_TOOL, "--listing", dir.File("tool.lst")});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.output, tool.output);
  EXPECT_EQ(RunCommand({AS31_TRUTH_TOOL, "--listing", dir.File("missing.lst")}).exitCode, 1);
  EXPECT_EQ(RunCommand({AS31_TRUTH_TOOL}).exitCode, 2);
}

}  // namespace
}  // namespace testsupport
