// F1 on the in-memory console: the dialogue, what lands in code memory, the messages.
#include "vortan/loadsave/LoadCommand.h"
#include "vortan/core/CodeMemory.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "tests/vortan/objfile/CommandFixture.h"
#include "vortan/objfile/LoadImage.h"
#include "vortan/ui/Screen.h"

namespace vortan {
namespace {

using namespace vortan::testing;

// Runs LoadCommand against the console and session of the base fixture: the answers are typed
// ahead, the command is run once, and the tests then look at the messages, the screen and code
// memory.
class LoadCommandTest : public ObjectFileCommandTest {
 protected:
  // Format key, file name, and for BIN the start address.
  void Load(const std::string& keys, const std::string& name, const std::string& binStart = "") {
    // The answers must be queued in the order the dialogue asks for them: format key, file name,
    // start address. A key for an earlier question, such as the Y for unsaved changes, goes in
    // front of the format key.
    console.TypeText(keys);
    console.TypeText(name + "\r");
    if (!binStart.empty()) console.TypeText(binStart + "\r");
    LoadCommand(session);
  }
  // A file loaded first, so that blocks 1 and 4 are filled: what a failed load must keep.
  void LoadEarlierFile() {
    // Messages of earlier loads are dropped so that the check below sees this load alone. A failed
    // ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    messages.clear();
    Load("H", PutFile("earlier.hex", TextBytes(HexLine(0, 0x0400, {0x77}) + HexLine(0, 0x1234, {0x99}) +
                                               HexLine(1, 0, {}))));
    ASSERT_EQ(messages, std::vector<std::string>{"Total bytes loaded : 0002H"});
  }
};

// The folding notice depends on where bytes land, not on how many there are. 256 bytes from FF01h
// put the last one at 10000h and bring the notice, while 65536 bytes from 0000h end exactly at
// FFFFh and do not. The HEX segment 1000h with offset 30h gives 10030h, so a single byte is
// enough.
TEST_F(LoadCommandTest, MessageSequences) {
  const std::string hexBadThird = HexLine(0, 0, {1}) + HexLine(0, 1, {2}) + HexLine(0, 2, {3}, 1) + HexLine(1, 0, {});
  const struct {
    const char* name;
    std::string keys;
    Bytes file;
    std::string binStart;
    std::vector<std::string> expected;
  } cases[] = {
      {"HEX made by srec_cat", "H", ReadFixture("ramp256-crlf.hex"), "", {"Total bytes loaded : 0100H"}},
      {"lower-case format key", "h", ReadFixture("blink.hex"), "", {"Total bytes loaded : 000EH"}},
      {"empty HEX", "H", {}, "", {"Invalid File Format", "Line 1: nothing loaded, code memory unchanged"}},
      {"empty BIN", "B", {}, "0000", {"No absolute code/data has been loaded !"}},
      {"HEX with a bad checksum in its third record", "H", TextBytes(hexBadThird), "",
       {"Checksum error", "Line 3: nothing loaded, code memory unchanged"}},
      {"HEX without an end record", "H", TextBytes(HexLine(0, 0, {1}) + HexLine(0, 1, {2})), "",
       {"Invalid File Format", "No end record after line 2: nothing loaded"}},
      {"HEX with records after its end record", "H",
       TextBytes(HexLine(0, 0, {1}) + HexLine(1, 0, {}) + HexLine(0, 1, {2}) + HexLine(1, 0, {})), "",
       {"Total bytes loaded : 0002H", "Loaded records after the end record in line 2"}},
      {"BIN start address not hex", "B", Ramp(16), "XYZ", {"Invalid address", "No absolute code/data has been loaded !"}},
      {"OMF-51 made by srec_cat", "O", ReadFixture("module.omf"), "", {"Total bytes loaded : 0200H"}},
      {"OMF-51 without module end record", "o", ReadFixture("module-noend.omf"), "",
       {"Invalid File Format", "Byte " + std::to_string(ReadFixture("module-noend.omf").size()) +
                                   ": nothing loaded, code memory unchanged"}},
      // A total of 65536 bytes or more is shown with all its digits; bytes beyond FFFFh fold
      // onto 0000h on, and the user is told so.
      {"BIN of 70000 bytes", "B", Ramp(70000), "0000",
       {"Total bytes loaded : 11170H", "Addresses above FFFFh folded onto 0000h-FFFFh"}},
      {"BIN of exactly 64 KB", "b", Ramp(65536), "0", {"Total bytes loaded : 10000H"}},
      {"BIN of 256 bytes one byte too high", "B", Ramp(256), "FF01",
       {"Total bytes loaded : 0100H", "Addresses above FFFFh folded onto 0000h-FFFFh"}},
      {"HEX with a segment above 64 KB", "H", TextBytes(HexLine(2, 0, {0x10, 0x00}) + HexLine(0, 0x30, {1}) + HexLine(1, 0, {})),
       "", {"Total bytes loaded : 0001H", "Addresses above FFFFh folded onto 0000h-FFFFh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Load(c.keys, PutFile("input", c.file), c.binStart);
    EXPECT_EQ(messages, c.expected);
    // A key left over would mean that the dialogue ended before it had asked for everything typed.
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

TEST_F(LoadCommandTest, NamesThatCannotBeLoaded) {
  // Nobody writes to this FIFO, so a blocking open for reading would hang the test. Likewise
  // /dev/zero never comes to an end, so reading it like an ordinary file would not finish.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  PutFile(",", ReadFixture("blink.hex"));
  // "," is an ordinary name here and must not stand in for the empty one.
  for (const std::string& name : {std::string(""), dir.Path(), dir.File("fifo"), std::string("/dev/zero"),
                                  dir.File("missing.hex")}) {
    SCOPED_TRACE(name);
    messages.clear();
    Load("H", name);
    EXPECT_EQ(messages, std::vector<std::string>{"File access error"});
  }
}

TEST_F(LoadCommandTest, WrongFormatKeyRestoresTheScreen) {
  // This text lies where the format box draws its first choice, so it comes back only if the
  // command restores what the box covered.
  PutText(30, 10, "under the box");
  const ScreenBuffer before = TheScreen();
  for (bool extended : {false, true}) {
    messages.clear();
    if (extended) {
      console.TypeFunctionKey(1);
    } else {
      console.TypeText("X");
    }
    LoadCommand(session);
    EXPECT_EQ(messages, std::vector<std::string>{"Invalid Input"});
    EXPECT_EQ(console.KeysLeft(), 0u) << "the scan code of an extended key is read too";
    EXPECT_EQ(Text(30, 10, 13), "under the box");
    // The whole screen is compared too, since the box and the prompt row reach well beyond the 13
    // characters checked above.
    EXPECT_TRUE(TheScreen().cells == before.cells);
  }
}

TEST_F(LoadCommandTest, DialogueOnTheScreen) {
  std::vector<std::string> seen;
  // The hook takes a snapshot at each key read, while the dialogue is still on the screen; after
  // LoadCommand returns it could no longer be seen. The parts are the box corner with the title,
  // two of the choices and the prompt row, divided by bars.
  console.onKeyRead = [&] {
    seen.push_back(std::string(1, static_cast<char>(GetCell(25, 9).ch)) + Text(30, 10, 21) + "|" +
                   Text(30, 12, 21) + "|" + Text(30, 14, 21) + "|" + Text(3, ScreenLayout.promptRow, 15));
  };
  Load("O", PutFile("m.omf", ReadFixture("module.omf")));
  ASSERT_FALSE(seen.empty());
  // The literal is split after \xC9 because the F of "File" is a hex digit and would otherwise be
  // read as part of the escape.
  EXPECT_EQ(seen.front(), "\xC9" "File Format Selection|<H>   HEX-File Format|<B>   BIN-File Format|Select Type :  ");
  // An OMF-51 load asks for no start address, so the last key read belongs to the file name. The
  // text after the last bar is the prompt row.
  EXPECT_EQ(seen.back().substr(seen.back().rfind('|') + 1), "OBJ-Filename : ");
  EXPECT_EQ(session.fileNameText, dir.File("m.omf"));
}

TEST_F(LoadCommandTest, BinPlacementWrapsAtTheTopOfMemory) {
  Load("B", PutFile("a.bin", Ramp(0x100)), "FF80");
  // Of the 100h bytes, the first 80h fill FF80h-FFFFh and the rest go on at 0000h, where the ramp
  // continues with the value 80h.
  EXPECT_EQ(Memory(0xFF80, 0xFFFF), Ramp(0x80));
  EXPECT_EQ(Memory(0x0000, 0x007F), Ramp(0x80, 0x80));
  // Flags stand for blocks of 400h bytes: FF80h lies in block 63, 0000h in block 0.
  EXPECT_TRUE(session.code.Blocks()[63] && session.code.Blocks()[0]);
  EXPECT_EQ(FilledBlockCount(), 2);

  Load("B", PutFile("b.bin", Ramp(70000, 9)), "0000");
  EXPECT_EQ(Memory(0x0000, 0x0000), Bytes{static_cast<uint8_t>(9 + 65536)});
  EXPECT_EQ(session.code.Byte(0x1000), static_cast<uint8_t>(9 + 65536 + 0x1000)) << "offset 65536 on overwrote 0000 on";
  EXPECT_EQ(session.code.Byte(0x2000), static_cast<uint8_t>(9 + 0x2000));
  // 70000 bytes from 0000h reach every address of the 64 KB, so each of the 64 blocks is marked.
  EXPECT_EQ(FilledBlockCount(), 64);
}

TEST_F(LoadCommandTest, SegmentRecordsFoldOntoLow16Bits) {
  Load("H", PutFile("s.hex", ReadFixture("segment.hex")));
  EXPECT_EQ(Memory(0x2340, 0x243F), ReadFixture("pattern256.bin"));
  // The 256 bytes cross a block border at 2400h: 2340h lies in block 8 and 243Fh in block 9.
  EXPECT_TRUE(session.code.Blocks()[8] && session.code.Blocks()[9]);
  EXPECT_EQ(FilledBlockCount(), 2);
}

TEST_F(LoadCommandTest, ClearBeforeLoadOption) {
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear);
    ASSERT_TRUE(session.code.Allocate());
    session.optionClearBeforeLoad = clear;
    Load("H", PutFile("one.hex", TextBytes(HexLine(0, 0x0000, {0x11}) + HexLine(1, 0, {}))));
    // The second file lies in another block than the first, so 0000h and the flag of block 0 can
    // change only through the clearing, not by being overwritten.
    Load("H", PutFile("two.hex", TextBytes(HexLine(0, 0x9000, {0x22}) + HexLine(1, 0, {}))));
    EXPECT_EQ(session.code.Byte(0x0000), clear ? 0x00 : 0x11);
    EXPECT_EQ(session.code.Blocks()[0], !clear);
    EXPECT_EQ(session.code.Byte(0x9000), 0x22);
  }
}

// A load that fails anywhere costs nothing: code memory, its flags and the unsaved changes
// stay as they were, whether the file is not of the chosen format at all or breaks off late.
TEST_F(LoadCommandTest, AFailedLoadLeavesCodeMemoryAsItWas) {
  const struct {
    const char* name;
    std::string keys;
    Bytes file;
  } cases[] = {
      {"C source as HEX", "H", TextBytes("#include <reg51.h>\r\nvoid main(void) {}\r\n")},
      {"empty HEX", "H", {}},
      {"bad checksum in the first record", "H", TextBytes(HexLine(0, 0, {1}, 1) + HexLine(1, 0, {}))},
      {"bad checksum in the third record", "H",
       TextBytes(HexLine(0, 0x0800, {1}) + HexLine(0, 0x0C00, {2}) + HexLine(0, 0x2000, {3}, 1) + HexLine(1, 0, {}))},
      {"no end record", "H", TextBytes(HexLine(0, 0x0800, {1}))},
      {"a record past the end of the file", "H", TextBytes(HexLine(0, 0x0800, {1}) + ":10080000")},
      {"HEX as OMF-51", "O", ReadFixture("blink.hex")},
      {"OMF-51 cut off", "O", ReadFixture("module-noend.omf")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before ends with an unsaved change. LoadEarlierFile types no Y, so memory has to
    // start anew here, or its H would be taken as the answer to that question.
    ASSERT_TRUE(session.code.Allocate());
    // With this option on, a successful load would wipe the earlier contents, so the test shows
    // that the clearing does not happen before the file has proved good.
    ASSERT_TRUE(session.optionClearBeforeLoad);
    ASSERT_NO_FATAL_FAILURE(LoadEarlierFile());
    // This byte makes the unsaved change and fills block 16, so it must come before the flags are
    // copied for the comparison.
    session.code.StoreByte(0x4000, 0x55);
    const BlockFlags blocks = session.code.Blocks();
    Load("Y" + c.keys, PutFile("input", c.file));  // Y: load anyway over the unsaved change
    EXPECT_EQ(session.code.Byte(0x0400), 0x77);
    EXPECT_EQ(session.code.Byte(0x1234), 0x99);
    EXPECT_EQ(session.code.Byte(0x4000), 0x55);
    // Several of the files hold a good record for 0800h ahead of their fault; a zero here shows
    // that none of it was stored.
    EXPECT_EQ(session.code.Byte(0x0800), 0x00);
    EXPECT_EQ(session.code.Blocks(), blocks);
    EXPECT_TRUE(session.code.HasUnsavedChanges());
  }
}

TEST_F(LoadCommandTest, InvalidBinAddressLeavesMemoryAlone) {
  ASSERT_NO_FATAL_FAILURE(LoadEarlierFile());
  // G is no hex digit, so the load fails at the address although the file itself could be read.
  Load("B", PutFile("a.bin", Ramp(16)), "G");
  EXPECT_EQ(session.code.Byte(0x1234), 0x99);
  EXPECT_TRUE(session.code.Blocks()[4]);
}

TEST(ByteTotalText, FourDigitsOrAsManyAsNeeded) {
  EXPECT_EQ(ByteTotalText(0x100), "0100");
  EXPECT_EQ(ByteTotalText(0xFFFF), "FFFF");
  EXPECT_EQ(ByteTotalText(0x10000), "10000");
  EXPECT_EQ(ByteTotalText(70000), "11170");
  EXPECT_EQ(ByteTotalText(0xFFFFFFFF), "FFFFFFFF");
  // One more than the largest 32-bit number stays at FFFFFFFF instead of starting again at 0000.
  EXPECT_EQ(ByteTotalText(0x100000000), "FFFFFFFF");
}

// A file beyond 4 GiB is read to its end and counted in full; the total field shows its
// largest figure and the message row says that the total is larger.
TEST_F(LoadCommandTest, FileBeyondFourGigabytesIsCountedInFull) {
  const std::string name = dir.File("huge.bin");
  // The 20h bytes past 4 GiB tell a full count from a 32-bit one, which would come out as 20h. As
  // 4 GiB is a whole number of 64 KB rounds, offset 100000000h lands on 0000h again.
  constexpr uint64_t kSize = 0x100000000 + 0x20;
  {
    // The stream is a temporary and closes at the end of the statement, so the 12h is in the file
    // before truncate extends it with zeros.
    std::ofstream(name, std::ios::binary) << "\x12";
  }
  ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(kSize)), 0);  // sparse: no disk space taken
  messages.clear();
  Load("B", name, "0000");
  EXPECT_EQ(messages, (std::vector<std::string>{"Total bytes loaded : FFFFFFFFH", "More than FFFFFFFFh bytes loaded",
                                                "Addresses above FFFFh folded onto 0000h-FFFFh"}));
  EXPECT_EQ(session.code.Byte(0x0000), 0x00);  // the last 32 bytes of zeros folded over the first byte
}

}  // namespace
}  // namespace vortan
