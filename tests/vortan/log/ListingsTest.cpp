/*
 * Checks the text of code and data listings in the Listing, Assembler and Traced forms, both line
 * by line and as ranges written to a LOG file. SetUp opens one file per test, the writers add to
 * it, and NewLines returns what has come since its last call, so the order of writes and NewLines
 * calls matters. Ranges include their end address. Code memory that a test has not filled reads as
 * 00h, which lists as NOP.
 */
#include "vortan/log/LogListings.h"
#include "vortan/listing/Listings.h"

#include <gtest/gtest.h>

#include "LogFixture.h"
#include "vortan/core/HexText.h"

namespace vortan {
namespace {

class ListingsTest : public LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    // The writers are called here without the log command, so the file and its flag are set by
    // hand. Opened this way the file starts without a header, and the first NewLines returns
    // listing lines only.
    ASSERT_TRUE(OpenLogFile(session, "L.LOG", false));
    session.logFileOpen = true;
  }
  void Put(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) session.code.StoreByte(address++, byte);
  }
  // The lines written since the last call, without their CR LF.
  std::vector<std::string> NewLines() {
    // The file is read while the log is still open, so this depends on the writers having passed
    // on their lines when they return. It also relies on each line ending in CR LF; an empty line
    // comes back as an empty string.
    const std::string text = Read("L.LOG");
    std::vector<std::string> lines;
    for (size_t at = consumed; at < text.size();) {
      const size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    consumed = text.size();
    return lines;
  }
  // Offset in the file of the first byte that NewLines has not returned yet.
  size_t consumed = 0;
};

TEST_F(ListingsTest, CodeLinesInBothForms) {
  Put(0x0000, {0x02, 0x12, 0x34});
  // The offset FEh is -2, counted from the next instruction at 0012h, so the jump goes to 0010h,
  // its own address.
  Put(0x0010, {0x80, 0xFE});
  Put(0x0100, {0xA5, 0x12});
  Put(0x0200, {0x75, 0x81, 0x5F});
  const struct {
    uint16_t address;
    const char* listing;
    const char* assembler;
    // Bytes taken by the instruction, which must be the same in both forms.
    int length;
  } cases[] = {
      {0x0000, " 0000 : 02 12 34    LJMP     1234H", "\tLJMP \t1234H", 3},
      {0x0003, " 0003 : 00          NOP      ", "\tNOP  \t", 1},
      {0x0010, " 0010 : 80 FE       SJMP     0010H", "\tSJMP \t0010H", 2},
      {0x0200, " 0200 : 75 81 5F    MOV      81H,#5FH", "\tMOV  \t81H,#5FH", 3},
      // No assembler takes the undefined opcode: its two bytes become data there.
      {0x0100, " 0100 : A5 12       INVAL    ", "\tDB\t0A5H,012H", 2},
  };
  for (const auto& c : cases) {
    // The last argument chooses the form here; the log format option of the session is left alone.
    const CodeListingText listing = CodeListingLine(session, c.address, false);
    EXPECT_EQ(listing.text, c.listing);
    EXPECT_EQ(listing.length, c.length);
    const CodeListingText assembler = CodeListingLine(session, c.address, true);
    EXPECT_EQ(assembler.text, c.assembler);
    EXPECT_EQ(assembler.length, c.length);
  }
}

TEST_F(ListingsTest, SymbolNamesAppearAsOnTheScreen) {
  UseSymbols("[MCU]\nA 1\n[SFR]\nE0 ACC 1\n[SFB]\nE7 ACC.7 1\n");
  // The second instruction starts at 0002h and is three bytes long, so its offset FDh (-3) counts
  // from 0005h and leads back to 0002h.
  Put(0x0000, {0xF5, 0xE0, 0x20, 0xE7, 0xFD});
  EXPECT_EQ(CodeListingLine(session, 0x0000, true).text, "\tMOV  \tACC,A");
  EXPECT_EQ(CodeListingLine(session, 0x0002, true).text, "\tJB   \tACC.7,0002H");
  // Without names the operand is a number again, and E0H needs a 0 in front because an assembler
  // would read a leading letter as the start of a name.
  session.optionSymbols = false;
  EXPECT_EQ(CodeListingLine(session, 0x0000, true).text, "\tMOV  \t0E0H,A");
}

TEST_F(ListingsTest, CodeListingFiles) {
  Put(0x0000, {0x02, 0x12, 0x34});
  WriteCodeListing(session, 0x0000, 0x0002);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{" 0000 : 02 12 34    LJMP     1234H", ""}));
  // An end inside an instruction writes it whole; start = end writes one instruction.
  WriteCodeListing(session, 0x0000, 0x0001);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{" 0000 : 02 12 34    LJMP     1234H", ""}));
  WriteCodeListing(session, 0x0003, 0x0003);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{" 0003 : 00          NOP      ", ""}));

  session.optionLogFormat = LogFormat::kAssembler;
  WriteCodeListing(session, 0x0000, 0x0002);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"\tCSEG\tAT\t00000H", "", "\tLJMP \t1234H", ""}));
  WriteCodeListing(session, 0x0003, 0x0004);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"\tCSEG\tAT\t00003H", "", "\tNOP  \t", "\tNOP  \t", ""}));
}

// The traced form lists the range as `vortan --list --trace` does: labels, data lines, the
// names and comments of the notes; the data listing and the symbol lists keep the Listing form.
TEST_F(ListingsTest, TracedFormWithTheNamesOfTheNotes) {
  // 0000 LJMP 0030h; 0030 MOV DPTR,#0040h, CLR A, MOVC A,@A+DPTR, LCALL 0050h, SJMP $;
  // 0040 "Hello",00h,01h,02h,03h; 0050 RET.
  Put(0x0000, {0x02, 0x00, 0x30});
  Put(0x0030, {0x90, 0x00, 0x40, 0xE4, 0x93, 0x12, 0x00, 0x50, 0x80, 0xFE});
  Put(0x0040, {'H', 'e', 'l', 'l', 'o', 0x00, 0x01, 0x02, 0x03});
  Put(0x0050, {0x22});
  ControlFile notes;
  // The given name replaces one made from the address, such as L0038 for code or D0040 for data.
  notes.labels = {{0x0050, "PUTS"}};
  notes.comments = {{0x0030, "start"}};
  session.notes.Reset({}, notes);
  session.optionLogFormat = LogFormat::kTraced;
  // The fill before D0040 is 003Ah to 003Fh, 6 bytes. The text and its 00h take 0040h to 0045h, so
  // the next DB starts at 0046h and has 10 bytes up to 004Fh: the three stored values and seven of
  // 00h. The end address 0050h is included, which brings in the RET.
  WriteCodeListing(session, 0x0030, 0x0050);
  // The bytes between the pieces are in code memory as 00h: the range is listed as it is.
  EXPECT_EQ(NewLines(), (std::vector<std::string>{
                            " 0030 :             ORG      0030H",
                            "; start",
                            "L0030:",
                            " 0030 : 90 00 40    MOV      DPTR,#D0040",
                            " 0033 : E4          CLR      A",
                            " 0034 : 93          MOVC     A,@A+DPTR",
                            " 0035 : 12 00 50    LCALL    PUTS",
                            "L0038:",
                            " 0038 : 80 FE       SJMP     L0038",
                            " 003A :             DB       00H,00H,00H,00H,00H,00H  ; ......",
                            "D0040:",
                            " 0040 :             DB       'Hello',00H",
                            " 0046 :             DB       01H,02H,03H,00H,00H,00H,00H,00H,00H,00H  ; ..........",
                            "PUTS:",
                            " 0050 : 22          RET      ",
                            "",
                        }));
  WriteSymbolLists(session);
  // Element 0 is the empty line before the heading. No symbols are loaded in this test, and dashes
  // stand in place of an MCU name.
  EXPECT_EQ(NewLines()[1], "VORTAN V3.0 - List of SFR Symbols for MCU -------") << "the Listing form";
  WriteDataListing(session, 0x0040, 0x0044);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{" 0040 : 48 65 6C 6C 6F " + std::string(33, ' ') + "  Hello"}));
}

TEST_F(ListingsTest, OriginLineAlwaysHasTheLeadingZero) {
  EXPECT_EQ(OriginLine(0x1234), "\tCSEG\tAT\t01234H");
  // Here the zero is needed, since a number must start with a digit; the other addresses get it
  // too, so the field is always five digits wide.
  EXPECT_EQ(OriginLine(0xA000), "\tCSEG\tAT\t0A000H");
  EXPECT_EQ(OriginLine(0x0000), "\tCSEG\tAT\t00000H");
}

// A 16-bit running address would wrap to 0000h and never pass FFFFh.
TEST_F(ListingsTest, CodeListingEndsAtTheEndOfCodeMemory) {
  WriteCodeListing(session, 0xFFF0, 0xFFFF);
  // Sixteen NOPs and the empty line that ends a code listing.
  EXPECT_EQ(NewLines().size(), 17u);
  Put(0xFFFE, {0x02, 0x12});
  Put(0x0000, {0x34});  // the last byte of the LJMP at FFFEh
  // The operand fetch wraps to 0000h but the listing must not: the address after the LJMP is FFFEh
  // + 3 = 10001h, past the end, whereas in 16 bits it would be 0001h and the listing would go on
  // from there.
  WriteCodeListing(session, 0xFFFD, 0xFFFF);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{" FFFD : 00          NOP      ",
                                                  " FFFE : 02 12 34    LJMP     1234H", ""}));
  WriteCodeListing(session, 0x0000, 0xFFFF);
  // ADDC A,#00H at 0000h, NOPs from 0002h to FFFDh, LJMP at FFFEh, the empty line.
  EXPECT_EQ(NewLines().size(), 1u + 0xFFFCu + 1u + 1u);
}

TEST_F(ListingsTest, DataListingLines) {
  for (int i = 0; i < 0x40; ++i) session.code.StoreByte(static_cast<uint16_t>(i), static_cast<uint8_t>(0x30 + i));
  const struct {
    uint16_t start, end;
    // The byte count divided by 16, rounded up: 0000h to 0010h is 17 bytes, so two lines with one
    // byte in the last. Lines are counted from the start address, not from a multiple of 16.
    size_t lines;
    size_t lastBytes;
  } cases[] = {
      {0x0000, 0x0010, 2, 1}, {0x0000, 0x000F, 1, 16}, {0x0000, 0x001F, 2, 16},
      {0x0005, 0x0005, 1, 1}, {0xFF00, 0xFFFF, 16, 16}, {0x0000, 0xFFFF, 4096, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    WriteDataListing(session, c.start, c.end);
    const std::vector<std::string> lines = NewLines();
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines.front().substr(0, 8), " " + HexWord(c.start) + " : ");
    // One blank, seven columns for the address and colon, 16 * 3 for the bytes, two blanks, then
    // one character per byte. Only the character part gets shorter on a short line.
    EXPECT_EQ(lines.back().size(), 1 + 7 + 48 + 2 + c.lastBytes);
  }
  session.optionLogFormat = LogFormat::kAssembler;
  // The same 17 bytes as in the first case, split 16 and 1 over the DB lines as well.
  WriteDataListing(session, 0x0000, 0x0010);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{
                            "\tCSEG\tAT\t00000H",
                            "",
                            "\tDB\t030H,031H,032H,033H,034H,035H,036H,037H,038H,039H,03AH,03BH,03CH,03DH,03EH,03FH",
                            "\tDB\t040H",
                        }));
}

TEST_F(ListingsTest, ShortDataLineKeepsTheCharacterColumn) {
  // 00h is shown as a dot, while 7Fh goes into the character column as it is.
  Put(0x0000, {0x41, 0x00, 0x7F});
  WriteDataListing(session, 0x0000, 0x0002);
  EXPECT_EQ(NewLines(), std::vector<std::string>{" 0000 : 41 00 7F " + std::string(13 * 3, ' ') + "  A.\x7F"});
}

}  // namespace
}  // namespace vortan
