/*
 * Hands word lists to ParseCommandLine and checks what comes back: the filled fields of `line`
 * when the words are good, or the exact text of `error` when they are not. An empty `error` means
 * success, so most tests assert on it before they trust the fields. The tests create none of the
 * files they name; parsing has to succeed on the names alone. The tables in the later tests pair
 * one input with one expected result, so a new rule usually means a new row.
 */
#include "vortan/app/CommandLine.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

// The list holds the arguments without the program's own name. The two iterators are not strings,
// so the braces pick the vector's range constructor and each C string becomes one std::string.
std::vector<std::string> Words(std::initializer_list<const char*> words) { return {words.begin(), words.end()}; }

TEST(CommandLineTest, WorkbenchWithAFileInAnyOrder) {
  // The same two words in both orders must give the same result, so a switch may stand before or
  // after the file.
  for (const auto& words : {Words({"/43", "prog.hex"}), Words({"prog.hex", "/43"})}) {
    const CommandLineParse parse = ParseCommandLine(words);
    ASSERT_EQ(parse.error, "");
    EXPECT_EQ(parse.line.mode, RunMode::Workbench);
    EXPECT_TRUE(parse.line.tallScreen);
    EXPECT_EQ(parse.line.file, "prog.hex");
  }
  // A value may be the next word or follow an equals sign, and the format name may be in capitals.
  // Addresses are hexadecimal without any mark: "8000" is 0x8000, not decimal 8000.
  const CommandLineParse bin = ParseCommandLine(Words({"rom.img", "--format", "BIN", "--at=8000"}));
  ASSERT_EQ(bin.error, "");
  EXPECT_EQ(bin.line.format, 'B');
  EXPECT_EQ(bin.line.binStart, 0x8000);
}

TEST(CommandLineTest, ListingsTakeTheirSwitches) {
  const CommandLineParse list =
      ParseCommandLine(Words({"--list", "prog.hex", "--from", "100", "--to=1FF", "--mcu", "8052", "--asm"}));
  ASSERT_EQ(list.error, "");
  EXPECT_EQ(list.line.mode, RunMode::CodeListing);
  EXPECT_EQ(list.line.from, 0x100);
  EXPECT_EQ(list.line.to, 0x1FF);
  // Unlike the addresses around it, the MCU name stays text and is not turned into a number.
  EXPECT_EQ(list.line.mcu, "8052");
  EXPECT_TRUE(list.line.assemblerFormat);
  // Symbols are on unless --no-symbols is given, as the check further down shows.
  EXPECT_TRUE(list.line.symbols);

  // A lone dash is a file name that stands for standard input, not an unknown option like "-x".
  const CommandLineParse dump = ParseCommandLine(Words({"-", "--dump", "--format", "hex"}));
  ASSERT_EQ(dump.error, "");
  EXPECT_EQ(dump.line.mode, RunMode::DataListing);
  EXPECT_EQ(dump.line.file, "-");
  // Without --from the field stays empty instead of becoming 0, so a missing bound can be told
  // from a given address 0.
  EXPECT_FALSE(dump.line.from.has_value());

  EXPECT_FALSE(ParseCommandLine(Words({"--list", "a.hex", "--no-symbols"})).line.symbols);
  // Without the "--" before it, a word with a leading dash would be taken for an option.
  EXPECT_EQ(ParseCommandLine(Words({"--list", "--", "-odd.hex"})).line.file, "-odd.hex");
}

TEST(CommandLineTest, AddressesAsCAndAssemblersWriteThem) {
  // Every form is read as hexadecimal, so plain "10" is 16. "0FFFFH" has five digits but still
  // fits: the value sets the limit, not the digit count.
  const std::pair<const char*, uint16_t> cases[] = {
      {"10", 0x10}, {"0x10", 0x10}, {"0X1f", 0x1F}, {"10H", 0x10}, {"10h", 0x10}, {"0FFFFH", 0xFFFF},
      {"FFFF", 0xFFFF}, {"0xFFFF", 0xFFFF}, {"0", 0},
  };
  for (const auto& [text, address] : cases) {
    const CommandLineParse parse = ParseCommandLine(Words({"--list", "a.hex", "--from", text}));
    EXPECT_EQ(parse.error, "") << text;
    // An empty optional equals no address, so even the row for "0" proves that the field was set.
    EXPECT_EQ(parse.line.from, address) << text;
  }
  // "0x" and "H" have a mark but no digits, 0x10000 is one past the 16-bit range, and "0x10H"
  // carries both marks at once. The message quotes the word as typed and names its option.
  for (const char* text : {"0x", "H", "0x10000", "10000H", "0x10H", "1 0", "$10"}) {
    EXPECT_EQ(ParseCommandLine(Words({"--list", "a.hex", "--to", text})).error,
              "invalid address '" + std::string(text) + "' for --to");
  }
}

// The words are scanned once: after "--" even "/43" is a file name and no switch.
TEST(CommandLineTest, EveryWordAfterTheDashesIsAFile) {
  const CommandLineParse parse = ParseCommandLine(Words({"--", "/43"}));
  ASSERT_EQ(parse.error, "");
  EXPECT_FALSE(parse.line.tallScreen);
  EXPECT_EQ(parse.line.file, "/43");
}

TEST(CommandLineTest, HelpAndVersionWinOverTheRest) {
  EXPECT_EQ(ParseCommandLine(Words({"--list", "x.hex", "--help"})).line.mode, RunMode::Help);
  EXPECT_EQ(ParseCommandLine(Words({"-h"})).line.mode, RunMode::Help);
  // Help wins although --version comes first, so the earlier of the two does not decide.
  EXPECT_EQ(ParseCommandLine(Words({"--version", "--help"})).line.mode, RunMode::Help);
  EXPECT_EQ(ParseCommandLine(Words({"--version"})).line.mode, RunMode::Version);
}

TEST(CommandLineTest, UsageErrorsNameTheFault) {
  // The --at rows show where the format comes from: the extension for prog.hex and m.omf, but
  // --format for "-", which has none. An address of 0 still counts as given there.
  const struct {
    std::vector<std::string> words;
    // Compared as a whole, so rewording a message means changing its row too.
    const char* error;
  } cases[] = {
      {Words({"--hlep"}), "unknown option '--hlep'"},
      {Words({"-x"}), "unknown option '-x'"},
      {Words({"a.hex", "b.hex"}), "more than one file: 'a.hex' and 'b.hex'"},
      {Words({"--list"}), "--list needs a file"},
      {Words({"--list", "a.hex", "--dump"}), "--list and --dump exclude each other"},
      {Words({"--list", "a.hex", "--from"}), "option '--from' needs a value"},
      {Words({"--list", "a.hex", "--from", "10000"}), "invalid address '10000' for --from"},
      {Words({"--list", "a.hex", "--to", "12G"}), "invalid address '12G' for --to"},
      {Words({"--list", "a.hex", "--from", "200", "--to", "100"}), "--from is greater than --to"},
      {Words({"--dump", "a.hex", "--mcu", "8052"}), "--mcu and --no-symbols apply to --list only"},
      {Words({"a.hex", "--asm"}), "--from, --to, --mcu, --no-symbols and --asm need --list or --dump"},
      {Words({"-"}), "standard input can be read by --list and --dump only"},
      {Words({"--format", "srec", "a"}), "unknown format 'srec' (hex, omf or bin)"},
      {Words({"--at", "0"}), "--format and --at need a file"},
      {Words({"--asm=1", "--list", "a"}), "option '--asm' takes no value"},
      {Words({"prog.hex", "--at", "100"}), "--at places a binary file only; 'prog.hex' is read as HEX"},
      {Words({"--list", "m.omf", "--at", "100"}), "--at places a binary file only; 'm.omf' is read as OMF-51"},
      {Words({"--dump", "-", "--format", "hex", "--at", "0"}), "--at places a binary file only; '-' is read as HEX"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.words).error, c.error) << c.words[0];
  }
}

TEST(CommandLineTest, FormatFollowsTheExtension) {
  // Case does not matter, and a name without an extension is binary. Only the last path component
  // counts, so "dir.hex/rom" is binary. ".hex" is HEX, although std::filesystem's extension()
  // returns nothing for such a name.
  const std::pair<const char*, char> cases[] = {
      {"prog.hex", 'H'}, {"PROG.HEX", 'H'}, {"a.ihx", 'H'}, {"m.omf", 'O'}, {"m.OBJ", 'O'},
      {"m.abs", 'O'},    {"rom.bin", 'B'},  {"rom", 'B'},   {"dir.hex/rom", 'B'}, {".hex", 'H'},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(FormatFromFileName(name), format) << name;
}

TEST(CommandLineTest, ListingsTakeEntryPointsAndADialect) {
  // --entry may be repeated and its addresses keep their order; the dialect name may be in
  // capitals.
  const CommandLineParse parse = ParseCommandLine(
      Words({"--list", "fw.hex", "--trace", "--entry", "100", "--entry=2A0", "--asm", "--dialect", "SDAS"}));
  ASSERT_EQ(parse.error, "");
  EXPECT_TRUE(parse.line.trace);
  EXPECT_EQ(parse.line.entries, (std::vector<uint16_t>{0x100, 0x2A0}));
  EXPECT_EQ(parse.line.dialect, Dialect::kSdas);
  EXPECT_EQ(ParseCommandLine(Words({"--list", "fw.hex", "--trace", "--asm", "--dialect=as31"})).line.dialect,
            Dialect::kAs31);
  EXPECT_EQ(ParseCommandLine(Words({"--list", "fw.hex", "--trace"})).line.dialect, Dialect::kDefault);
  // The plain listing in an assembler's form.
  EXPECT_EQ(ParseCommandLine(Words({"--list", "fw.hex", "--asm", "--dialect", "sdas"})).error, "");

  // The switches depend on each other: --entry needs --trace, --trace needs --list, and --dialect
  // needs both --list and --asm.
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {Words({"--list", "a.hex", "--entry", "100"}), "--entry needs --trace"},
      {Words({"--dump", "a.hex", "--asm", "--dialect", "as31"}), "--dialect needs --list"},
      {Words({"--dump", "a.hex", "--trace"}), "--trace needs --list"},
      {Words({"a.hex", "--trace"}), "--trace needs --list"},
      {Words({"--list", "a.hex", "--trace", "--dialect", "as31"}), "--dialect needs --asm"},
      {Words({"--list", "a.hex", "--trace", "--asm", "--dialect", "a51"}), "unknown dialect 'a51' (as31 or sdas)"},
      {Words({"--list", "a.hex", "--trace", "--entry", "1G"}), "invalid address '1G' for --entry"},
      {Words({"--list", "a.hex", "--trace", "--entry"}), "option '--entry' needs a value"},
      {Words({"--list", "a.hex", "--trace=1"}), "option '--trace' takes no value"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.words).error, c.error) << c.words[2];
}

TEST(CommandLineTest, TracesTakeNamesAControlFileAndGuesses) {
  // --names adds a file each time and keeps the order, while --ctl and --write-ctl each hold one
  // name.
  const CommandLineParse parse = ParseCommandLine(Words({"--list", "fw.hex", "--trace", "--names", "fw.map", "--names=fw.lst",
                                                         "--ctl", "my.ctl", "--write-ctl=out.ctl", "--guess"}));
  ASSERT_EQ(parse.error, "");
  EXPECT_EQ(parse.line.namesFiles, (std::vector<std::string>{"fw.map", "fw.lst"}));
  EXPECT_EQ(parse.line.controlFile, "my.ctl");
  EXPECT_EQ(parse.line.writeControlFile, "out.ctl");
  EXPECT_TRUE(parse.line.guess);

  // A second --ctl or --write-ctl is refused rather than replacing the first, even when the two
  // are written in different forms. With --dump, --guess reports the missing --trace, not the
  // missing --list.
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {Words({"--list", "a.hex", "--names", "a.map"}), "--names needs --trace"},
      {Words({"--list", "a.hex", "--ctl", "a.ctl"}), "--ctl needs --trace"},
      {Words({"--list", "a.hex", "--write-ctl", "a.ctl"}), "--write-ctl needs --trace"},
      {Words({"--list", "a.hex", "--guess"}), "--guess needs --trace"},
      {Words({"--list", "a.hex", "--trace", "--names"}), "option '--names' needs a value"},
      {Words({"--list", "a.hex", "--trace", "--ctl", "a.ctl", "--ctl", "b.ctl"}), "--ctl given twice"},
      {Words({"--list", "a.hex", "--trace", "--write-ctl", "a", "--write-ctl=b"}), "--write-ctl given twice"},
      {Words({"--list", "a.hex", "--trace", "--guess=yes"}), "option '--guess' takes no value"},
      {Words({"--dump", "a.hex", "--guess"}), "--guess needs --trace"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.words).error, c.error) << c.words[2];
}

}  // namespace
}  // namespace vortan
