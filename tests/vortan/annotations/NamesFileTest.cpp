/*
 * Checks how the text of a names file (an sdld map, a NoICE file, an as31 listing or a plain list)
 * is recognised and turned into names for code, internal data and external RAM. The fixture tests
 * run the real sdcc on small programs and compare what the map and the NoICE file of one link
 * give; the other tests feed short texts, or a listing made by as31, whose names and addresses are
 * known in advance. Fault tests expect the recognised format together with an error that carries
 * file, line and message. sdcc and as31 must be installed, because a failed run ends its test at
 * the exit code check.
 */
#include "vortan/annotations/NamesFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/support/TmuxSession.h"
#include "tests/vortan/objfile/TempDirectory.h"

namespace vortan {

// How a name shows in a failure.
inline void PrintTo(const AddressName& name, std::ostream* out) { *out << name.name << "@" << std::hex << name.address; }

namespace {

using testsupport::RunCommand;

// Matches name and address together, so it suits only addresses known beforehand or taken from
// another reading of the same link.
bool Has(const std::vector<AddressName>& names, const std::string& name, uint16_t address) {
  return std::find(names.begin(), names.end(), AddressName{name, address}) != names.end();
}

// Ignores the address, for symbols whose place depends on how the linker lays out the program.
bool Named(const std::vector<AddressName>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const AddressName& entry) { return entry.name == name; });
}

// Drops addresses, order and repeated names, so two lists compare equal here even when they are
// sorted differently.
std::set<std::string> NameSet(const std::vector<AddressName>& names) {
  std::set<std::string> set;
  for (const AddressName& entry : names) set.insert(entry.name);
  return set;
}

// A program with names in each space: routines, a constant table in code memory, variables
// in internal and (large model) external RAM.
constexpr const char* kProgram = R"(#include <8051.h>
__data volatile unsigned char state;
__data unsigned char count;
__xdata unsigned char buffer[64];
const __code unsigned char table[] = {1, 2, 3, 5, 8, 13};
void uart_putc(unsigned char c) { while (!TI); TI = 0; SBUF = c; }
unsigned char step(unsigned char i) { return table[i % 6] + buffer[i & 63]; }
void main(void) { for (;;) { state = step(count++); uart_putc(state); } }
)";

// The real files of a link: sdcc compiles the program and sdld writes the map and, with
// -j, the NoICE file.
class SdldNames : public ::testing::Test {
 protected:
  // Runs before each fixture test, so each one gets its own compiled program. A fatal failure here
  // keeps the test body from running on missing files. prog.c stays in the directory, where a test
  // can compile it again with other options.
  void SetUp() override {
    testing::WriteText(dir.File("prog.c"), kProgram);
    // The shell is needed for the cd: sdcc puts its output files in the current directory. Because
    // of the &&, the exit code also tells of a failed cd.
    const testsupport::CommandResult sdcc =
        RunCommand({"sh", "-c", "cd '" + dir.Path() + "' && sdcc -mmcs51 --model-large -Wl-j prog.c"});
    ASSERT_EQ(sdcc.exitCode, 0);
    map = testing::ReadText(dir.File("prog.map"));
    noi = testing::ReadText(dir.File("prog.noi"));
    // The addresses the linker gave, from its own symbol file of the program.
    const std::string ihx = testing::ReadText(dir.File("prog.ihx"));
    ASSERT_FALSE(ihx.empty());
  }

  testing::TempDirectory dir;
  // The contents of the two files, not their paths.
  std::string map, noi;
};

TEST_F(SdldNames, MapGivesEachNameItsAddressSpace) {
  EXPECT_EQ(RecogniseNamesFormat(map), NamesFormat::kSdldMap);
  const NamesRead read = ReadNamesFile(map, "prog.map");
  // The error is dereferenced only when the assertion fails, that is, when there is one; the
  // streamed text is not evaluated otherwise.
  ASSERT_FALSE(read.error) << ErrorText(*read.error);
  EXPECT_EQ(read.format, NamesFormat::kSdldMap);
  // sdcc puts an underscore before each C name. The last name is not in the program: it comes from
  // sdcc's own start-up code, which is linked in.
  for (const char* name : {"_main", "_uart_putc", "_step", "_table", "__sdcc_gsinit_startup"}) {
    EXPECT_TRUE(Named(read.names.code, name)) << name;
  }
  // These two are declared __data because --model-large would otherwise place plain globals in
  // external RAM.
  for (const char* name : {"_state", "_count"}) EXPECT_TRUE(Named(read.names.data, name)) << name;
  EXPECT_TRUE(Named(read.names.xdata, "_buffer"));
  // The address of a special function register is fixed by the 8051, not chosen by the linker, so
  // it can be checked exactly. Such registers are expected among the data names.
  EXPECT_TRUE(Has(read.names.data, "_SBUF", 0x99));
  // Neither the linker's area bounds nor the debugger's records.
  for (const auto* list : {&read.names.code, &read.names.data, &read.names.xdata}) {
    for (const AddressName& entry : *list) {
      EXPECT_FALSE(entry.name.starts_with("s_") || entry.name.starts_with("l_")) << entry.name;
      EXPECT_EQ(entry.name.find('$'), std::string::npos) << entry.name;
    }
  }
  // Finding a name in its own space does not show that it is missing from the others, so one name
  // of each kind is looked for in the wrong list.
  EXPECT_FALSE(Named(read.names.code, "_state"));
  EXPECT_FALSE(Named(read.names.data, "_main"));
}

// The NoICE file keeps no address spaces; the names of its last rising run are the code
// names, the same ones the map gives.
TEST_F(SdldNames, NoIceFileGivesTheSameCodeNamesAsTheMap) {
  EXPECT_EQ(RecogniseNamesFormat(noi), NamesFormat::kSdldNoIce);
  const NamesRead fromNoi = ReadNamesFile(noi, "prog.noi");
  ASSERT_FALSE(fromNoi.error) << ErrorText(*fromNoi.error);
  const NamesRead fromMap = ReadNamesFile(map, "prog.map");
  // Equal sets show that neither file has a code name the other lacks; the loop after it then
  // checks the addresses. The order of the two lists is left open.
  EXPECT_EQ(NameSet(fromNoi.names.code), NameSet(fromMap.names.code));
  for (const AddressName& entry : fromMap.names.code) EXPECT_TRUE(Has(fromNoi.names.code, entry.name, entry.address)) << entry.name;
  EXPECT_TRUE(Named(fromNoi.names.data, "_state"));
  EXPECT_TRUE(Named(fromNoi.names.data, "_SBUF"));
}

// Every C program of the tracer's tests, in the memory models they are built in: the
// NoICE file's code names are the map's.
TEST_F(SdldNames, NoIceAndMapAgreeOnEveryTestProgram) {
  // switches.c is built twice, the second time with its code moved to 4000h, so that the code
  // names do not start near address 0.
  const std::pair<const char*, const char*> programs[] = {
      {"switches.c", ""},          {"interrupts.c", ""}, {"strings.c", "--model-medium"}, {"pointers.c", ""},
      {"large-model.c", "--model-large"}, {"scheduler.c", ""}, {"switches.c", "--code-loc 0x4000"},
  };
  for (const auto& [source, options] : programs) {
    // The options belong in the trace because the source name alone would not tell the two builds
    // of switches.c apart.
    SCOPED_TRACE(std::string(source) + " " + options);
    // Each round writes over the each.* files of the round before. The exit code must therefore be
    // checked before reading, or a failed build would be judged by the previous program's files.
    const testsupport::CommandResult sdcc =
        RunCommand({"sh", "-c", "cd '" + dir.Path() + "' && sdcc -mmcs51 " + options + " -Wl-j -o each.ihx '" +
                                    TRACE_PROGRAM_DIR + "/" + source + "'"});
    ASSERT_EQ(sdcc.exitCode, 0);
    const NamesRead fromMap = ReadNamesFile(testing::ReadText(dir.File("each.map")), "each.map");
    const NamesRead fromNoi = ReadNamesFile(testing::ReadText(dir.File("each.noi")), "each.noi");
    ASSERT_FALSE(fromMap.error);
    ASSERT_FALSE(fromNoi.error);
    // Compares whole lists, so names, addresses and order must all agree.
    EXPECT_EQ(fromNoi.names.code, fromMap.names.code);
    // Two empty lists would also be equal; this shows that code names were really read.
    EXPECT_TRUE(Named(fromMap.names.code, "_main"));
  }
}

// A program the debugger's records fill: the same names, none of the records.
TEST_F(SdldNames, DebugRecordsAreNoNames) {
  // Compiles the prog.c that SetUp wrote, under another output name so that its files lie beside
  // those of the first build.
  const testsupport::CommandResult sdcc =
      RunCommand({"sh", "-c", "cd '" + dir.Path() + "' && sdcc -mmcs51 --debug -Wl-j -o debug.ihx prog.c"});
  ASSERT_EQ(sdcc.exitCode, 0);
  for (const char* file : {"debug.map", "debug.noi"}) {
    const NamesRead read = ReadNamesFile(testing::ReadText(dir.File(file)), file);
    ASSERT_FALSE(read.error) << ErrorText(*read.error);
    EXPECT_TRUE(Named(read.names.code, "_main")) << file;
    EXPECT_TRUE(Named(read.names.code, "_uart_putc")) << file;
    EXPECT_FALSE(Named(read.names.code, "_state")) << file;
    for (const AddressName& entry : read.names.code) EXPECT_EQ(entry.name.find('$'), std::string::npos) << entry.name;
  }
}

TEST(NamesFile, NoIceFaultsNameTheLine) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"DEF _a 0x10\nDEF _b\n", 2, "DEF needs a name and a value"},
      {"DEF _a 0x10\nDEF _b 0xZZ\n", 2, "DEF needs a name and a value"},
      {"LOAD x.ihx\nSTEP 1\n", 2, "not a command of a NoICE file"},
  };
  for (const auto& c : cases) {
    const NamesRead read = ReadNamesFile(c.text, "x.noi");
    EXPECT_EQ(read.format, NamesFormat::kSdldNoIce) << c.text;
    // Must be fatal, since the next line dereferences the error.
    ASSERT_TRUE(read.error) << c.text;
    EXPECT_EQ(*read.error, (AnnotationError{"x.noi", c.line, c.message})) << c.text;
  }
}

// Banked addresses ("1:0x8000") name their address in the bank; values past 64 KB are not
// in the image and are left out.
TEST(NamesFile, NoIceBanksAndValuesPastTheImage) {
  const NamesRead read = ReadNamesFile("DEF _low 0x10\nDEF _banked 1:0x8000\nDEF _far 0x18000\n", "x.noi");
  ASSERT_FALSE(read.error);
  // Cut to 16 bits, 18000h would become 8000h, the address of _banked; the exact list shows that
  // _far is dropped without an error and not folded onto it.
  EXPECT_EQ(read.names.code, (std::vector<AddressName>{{"_low", 0x10}, {"_banked", 0x8000}}));
}

// Without sdcc's start-up code the code names are the last rising run: the data areas
// come first in the file.
TEST(NamesFile, NoIceWithoutStartUpCodeTakesTheLastRisingRun) {
  // The s_ and l_ names are area bounds and give no names. The rest rises 30h, 40h, 120h, then
  // falls to 0 at start, where the last run begins: 0, 10h, 1F0h are code. Of the names before it,
  // 30h and 40h are expected as data and 120h, beyond an 8-bit internal address, as external RAM.
  const NamesRead read = ReadNamesFile(
      "DEF s_CSEG 0x0\nDEF l_CSEG 0x200\nDEF counter 0x30\nDEF buffer 0x40\nDEF ring 0x120\n"
      "DEF start 0x0\nDEF loop 0x10\nDEF table 0x1F0\nLOAD fw.ihx\n",
      "fw.noi");
  ASSERT_FALSE(read.error);
  EXPECT_EQ(read.names.code, (std::vector<AddressName>{{"start", 0x00}, {"loop", 0x10}, {"table", 0x1F0}}));
  EXPECT_EQ(read.names.data, (std::vector<AddressName>{{"counter", 0x30}, {"buffer", 0x40}}));
  EXPECT_EQ(read.names.xdata, (std::vector<AddressName>{{"ring", 0x120}}));
}

// A map line in a table of globals that is no value and name is an error.
TEST(NamesFile, MapFaultNamesTheLine) {
  const std::string map =
      "\fASxxxx Linker V03.00 + NoICE + sdld,  page 1.\n"
      "Area                                    Addr        Size        Decimal Bytes (Attributes)\n"
      "--------------------------------        ----        ----        ------- ----- ------------\n"
      "CSEG                                00000068    000000BE =         190. bytes (REL,CON,CODE)\n"
      "\n"
      "      Value  Global                              Global Defined In Module\n"
      "      -----  --------------------------------   ------------------------\n"
      "C:   00000068  _main                              prog\n"
      "C:   0000XY6A  _other                             prog\n";
  const NamesRead read = ReadNamesFile(map, "prog.map");
  ASSERT_TRUE(read.error);
  EXPECT_EQ(*read.error, (AnnotationError{"prog.map", 9, "not a value and a name of the map"}));
}

// as31's listing: every label with its address, the one alone on its line taking the next
// statement's address, and the one on an .org line that .org's address.
TEST(NamesFile, As31ListingGivesEveryLabel) {
  testing::TempDirectory dir;
  testing::WriteText(dir.File("fw.asm"),
                     "\t.equ\tbuf, 30h\n"
                     "\t.org\t0\n"
                     "reset:\tljmp\tstart\n"
                     "table:\n"
                     "\t.db\t1, 2, 3, 4, 5, 6, 7, 8\n"
                     "msg:\t.db\t\"a; b\", 0\t; a text\n"
                     "start:\tmov\ta,#buf\n"
                     "loop:\tsjmp\tloop\n"
                     "high:\t.org\t8000h\n"
                     "\tnop\n"
                     "finish:\n");
  // The -l option asks for the listing, which is read below as fw.lst; -O only names the HEX
  // output.
  const testsupport::CommandResult as31 =
      RunCommand({"as31", "-l", "-Fhex", "-O" + dir.File("fw.hex"), dir.File("fw.asm")});
  ASSERT_EQ(as31.exitCode, 0);
  const std::string listing = testing::ReadText(dir.File("fw.lst"));
  EXPECT_EQ(RecogniseNamesFormat(listing), NamesFormat::kAs31Listing);
  const NamesRead read = ReadNamesFile(listing, "fw.lst");
  ASSERT_FALSE(read.error) << ErrorText(*read.error);
  // The addresses follow from the statement sizes: LJMP takes 3 bytes, so table is at 3; its 8
  // bytes put msg at 0Bh; four characters and a zero put start at 10h; the 2-byte MOV puts loop at
  // 12h. The semicolon inside the quoted text must not cut the line short. finish has no statement
  // after it and takes the address behind the NOP, 8001h.
  EXPECT_EQ(read.names.code, (std::vector<AddressName>{{"reset", 0x0000},
                                                       {"table", 0x0003},
                                                       {"msg", 0x000B},
                                                       {"start", 0x0010},
                                                       {"loop", 0x0012},
                                                       {"high", 0x8000},
                                                       {"finish", 0x8001}}));
  // buf is set by .equ and is no label, so it is expected in neither list.
  EXPECT_TRUE(read.names.data.empty());
}

TEST(NamesFile, As31ListingFaultNamesTheLine) {
  // The first line alone makes the text a listing; the edited second line must then be an error
  // and not turn the file into a plain list.
  const std::string listing =
      "0000: 02 00 30              ljmp    start\n"
      "this line was edited by hand\n";
  const NamesRead read = ReadNamesFile(listing, "fw.lst");
  EXPECT_EQ(read.format, NamesFormat::kAs31Listing);
  ASSERT_TRUE(read.error);
  EXPECT_EQ(*read.error, (AnnotationError{"fw.lst", 2, "not a line of an as31 listing"}));
}

// A plain list in the orders people and nm write, each form of address, comments.
TEST(NamesFile, PlainListInEveryOrder) {
  const NamesRead read = ReadNamesFile(
      "# names of the firmware\n"
      "main 0100\n"
      "uart_putc 0x0123\n"
      "\n"
      "0200H print_inline\n"
      "  0000000000001F00 T banner  \n"
      "0000000000000030 d counter\n"
      "0000000000008000 B rx_ring\n"
      "                 U external_thing\n"
      "0FFFEH last\r\n",
      "fw.sym");
  ASSERT_FALSE(read.error) << ErrorText(*read.error);
  EXPECT_EQ(read.format, NamesFormat::kPlainList);
  // Names keep the order of the file. The U line, nm's mark for an undefined symbol, has no
  // address and gives neither a name nor an error. The 16-digit values are accepted because they
  // fit in 16 bits, and the carriage return after the last name is not part of it.
  EXPECT_EQ(read.names.code, (std::vector<AddressName>{{"main", 0x0100},
                                                       {"uart_putc", 0x0123},
                                                       {"print_inline", 0x0200},
                                                       {"banner", 0x1F00},
                                                       {"last", 0xFFFE}}));
  EXPECT_EQ(read.names.data, (std::vector<AddressName>{{"counter", 0x30}}));
  EXPECT_EQ(read.names.xdata, (std::vector<AddressName>{{"rx_ring", 0x8000}}));
}

// "ADD 0BEEF" reads either way; it is read like the lines before it.
TEST(NamesFile, PlainListLineThatReadsBothWaysFollowsTheList) {
  // ADD and BEEF are both hex numbers and both possible names. "start" is no hex number and "0100"
  // no name, so the first line of each list can be read in one way only and settles the order for
  // the second.
  EXPECT_EQ(ReadNamesFile("start 0100\nADD BEEF\n", "a").names.code,
            (std::vector<AddressName>{{"start", 0x0100}, {"ADD", 0xBEEF}}));
  EXPECT_EQ(ReadNamesFile("0100 start\nADD BEEF\n", "a").names.code,
            (std::vector<AddressName>{{"start", 0x0100}, {"BEEF", 0x0ADD}}));
}

TEST(NamesFile, PlainListFaultsNameFileAndLine) {
  // 10000 is read as hex, one past FFFFh, and is refused in nm's 16-digit width as well. Messages
  // quote the word as it stands in the file, leading zeros included.
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"main 0100\nmain\n", 2, "expected NAME ADDR or ADDR NAME"},
      {"main 0100 extra words here\n", 1, "expected NAME ADDR or ADDR NAME"},
      {"main 10000\n", 1, "not an address from 0 to FFFFh: '10000'"},
      {"put-char 0100\n", 1, "not a name: 'put-char'"},
      {"0100 9lives\n", 1, "not a name: '9lives'"},
      {"0100 TT main\n", 1, "expected ADDR TYPE NAME as nm prints it"},
      {"0000000000010000 T main\n", 1, "not an address from 0 to FFFFh: '0000000000010000'"},
      {"0100 T put-char\n", 1, "not a name: 'put-char'"},
      {"one two\n", 1, "expected NAME ADDR or ADDR NAME"},
  };
  for (const auto& c : cases) {
    const NamesRead read = ReadNamesFile(c.text, "fw.names");
    EXPECT_EQ(read.format, NamesFormat::kPlainList) << c.text;
    ASSERT_TRUE(read.error) << c.text;
    EXPECT_EQ(*read.error, (AnnotationError{"fw.names", c.line, c.message})) << c.text;
  }
}

TEST(NamesFile, RecognisesTheFormatFromTheText) {
  // Blank lines and a listing's comment lines are passed over until a telling line comes. The
  // colon after the address separates a listing from a plain "0000 main", and the area heading is
  // enough for a map without its title line. An empty text counts as a plain list.
  const std::pair<const char*, NamesFormat> cases[] = {
      {"", NamesFormat::kPlainList},
      {"main 0100\n", NamesFormat::kPlainList},
      {"DEF 0100\n", NamesFormat::kPlainList},  // a name DEF, not NoICE's command
      {"\nDEF _main 0x100\n", NamesFormat::kSdldNoIce},
      {"LOAD prog.ihx\n", NamesFormat::kSdldNoIce},
      {"0000: 02 00 30              ljmp    start\n", NamesFormat::kAs31Listing},
      {"                   ; comment\n0000: 02 00 30              ljmp    start\n", NamesFormat::kAs31Listing},
      {"0000 main\n", NamesFormat::kPlainList},
      {"Area                                    Addr        Size        Decimal Bytes (Attributes)\n",
       NamesFormat::kSdldMap},
  };
  for (const auto& [text, format] : cases) EXPECT_EQ(RecogniseNamesFormat(text), format) << text;
}

}  // namespace
}  // namespace vortan
