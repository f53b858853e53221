/*
 * Checks which symbol file a load picks, what it leaves in the session and how it reports a file
 * it cannot use. The fixture makes a fresh directory the current one, because the loader is tested
 * with bare file names; each test writes its files there, loads into the fixture's session and
 * compares status, flag and tables. The last test works without the fixture: it reads the bundled
 * file by its source path and takes it through parsing, installing and look-up.
 */
#include "vortan/symbols/SymbolFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "vortan/core/Session.h"
#include "vortan/symbols/SymbolTables.h"

namespace vortan {
namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh empty directory.
class SymbolFileTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time apart; what an ended process with
  // the same id left behind is removed first. The current directory belongs to the whole process,
  // so the old one is saved for TearDown.
  void SetUp() override {
    previous = fs::current_path();
    directory = fs::temp_directory_path() / ("vortan-sym-" + std::to_string(getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::current_path(directory);
  }
  void TearDown() override {
    // Leave the directory before removing it, or the next SetUp would ask for a current directory
    // that no longer exists.
    fs::current_path(previous);
    fs::remove_all(directory);
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // load follows.
  static void Write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  SymbolFileStatus Load() { return LoadSymbolFile(session).status; }
  fs::path previous, directory;
  Session session;
};

TEST_F(SymbolFileTest, MissingFileLeavesEverythingEmpty) {
  EXPECT_EQ(Load(), SymbolFileStatus::kNotAvailable);
  EXPECT_FALSE(session.symbolFileLoaded);
  EXPECT_TRUE(session.symbols.mcus.empty());
}

TEST_F(SymbolFileTest, UpperCaseNameWinsOverLowerCase) {
  Write("vortan.sym", "[MCU]\nLOWER 1\n");
  EXPECT_EQ(Load(), SymbolFileStatus::kLoaded);
  EXPECT_EQ(McuByNumber(session.symbols.mcus, 1).name, "LOWER");
  // Both files exist from here on, which needs a file system that tells upper from lower case. The
  // second load also has to replace the tables of the first.
  Write("VORTAN.SYM", "[MCU]\nUPPER 1\n");
  EXPECT_EQ(Load(), SymbolFileStatus::kLoaded);
  EXPECT_EQ(McuByNumber(session.symbols.mcus, 1).name, "UPPER");
}

TEST_F(SymbolFileTest, OnlyRegularFilesCount) {
  // A directory with the preferred name must be passed over, so that the search goes on to the
  // lower-case file.
  fs::create_directory("VORTAN.SYM");
  Write("vortan.sym", "[MCU]\nLOWER 1\n");
  EXPECT_EQ(Load(), SymbolFileStatus::kLoaded);
  EXPECT_EQ(McuByNumber(session.symbols.mcus, 1).name, "LOWER");
}

// The file found first is the one read; when it gives no MCU type, the load says which
// file it was and why, since it hides every other one.
TEST_F(SymbolFileTest, FileWithoutMcuTypeIsNamedWithTheReason) {
  // "\x7F" stands apart from "ELF" because E is a hex digit and would be taken into the escape.
  // The text is built from a character pointer, so it ends at its first zero byte, after seven
  // bytes.
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"", "VORTAN.SYM: the file is empty"},
      {"[SFR]\n80 P0 FFFF\n", "VORTAN.SYM: no MCU type defined under [MCU]"},
      {"\x7F" "ELF\x02\x01\x01\0\0\0", "VORTAN.SYM: no MCU type defined under [MCU]"},
      {"[MCU]\n; none yet\n", "VORTAN.SYM: no MCU type defined under [MCU]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    // Opening for output empties the file, so each case sees its own text alone.
    std::ofstream("VORTAN.SYM", std::ios::binary) << c.text;
    const SymbolFileLoad load = LoadSymbolFile(session);
    EXPECT_EQ(load.status, SymbolFileStatus::kNotAvailable);
    EXPECT_FALSE(session.symbolFileLoaded);
    EXPECT_EQ(SymbolFileProblemText(load), c.problem);
    // The reason must also be kept in the session, for callers that no longer hold the load's
    // result.
    EXPECT_EQ(SymbolFileProblemText(session), c.problem);
  }
  Write("VORTAN.SYM", "[MCU]\n8051 1\n");
  EXPECT_EQ(SymbolFileProblemText(LoadSymbolFile(session)), "");
  fs::remove("VORTAN.SYM");
  EXPECT_EQ(SymbolFileProblemText(LoadSymbolFile(session)), "");  // none here; no problem to name
}

TEST_F(SymbolFileTest, ReadErrorIsReportedNotThrown) {
  // A regular file whose first read fails: offset 0 of the process's own memory is unmapped.
  fs::create_symlink("/proc/self/mem", "VORTAN.SYM");
  const SymbolFileLoad load = LoadSymbolFile(session);
  EXPECT_EQ(load.status, SymbolFileStatus::kReadError);
  // rfind from position 0 tests for a prefix; the wording after the file name is left open.
  EXPECT_EQ(SymbolFileProblemText(load).rfind("VORTAN.SYM: ", 0), 0u) << SymbolFileProblemText(load);
  EXPECT_FALSE(session.symbolFileLoaded);
}

TEST(BundledSymbolFile, DefinesTheCoresAndDerivatives) {
  Session session;
  std::ifstream file(std::string(VORTAN_SOURCE_DIR) + "/data/VORTAN.SYM");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const SymbolTables tables = ParseSymbolText(text);
  // A file that could not be opened gives empty text and stops here, before the records are
  // indexed.
  ASSERT_GE(tables.mcus.size(), 4u);
  EXPECT_EQ(tables.mcus[0].name, "8051");
  EXPECT_EQ(tables.mcus[1].name, "8052");
  InstallSymbolTables(session, tables);
  // Timer 2 belongs to the 8052, not the 8051.
  EXPECT_EQ(FindSymbolByName(session.symbols.sfrs, "T2CON", McuByNumber(session.symbols.mcus, 1).mask), nullptr);
  ASSERT_NE(FindSymbolByName(session.symbols.sfrs, "T2CON", McuByNumber(session.symbols.mcus, 2).mask), nullptr);
  EXPECT_EQ(FindSymbolByAddress(session.symbols.sfrs, 0xE0, McuByNumber(session.symbols.mcus, 1).mask)->name, "ACC");
  EXPECT_EQ(FindSymbolByAddress(session.symbols.sfbs, 0xD7, McuByNumber(session.symbols.mcus, 1).mask)->name, "CY");
  for (const McuRecord& mcu : tables.mcus) {
    EXPECT_LE(mcu.name.size(), 8u);
    // A type with mask 0 shares no bit with a record, so its look-ups would find nothing.
    EXPECT_NE(mcu.mask, 0);
  }
}

}  // namespace
}  // namespace vortan
