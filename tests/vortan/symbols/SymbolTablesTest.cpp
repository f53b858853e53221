/*
 * Fixes how symbol text becomes records and how the records answer look-ups. The first tests call
 * ParseSymbolText alone and compare its tables; malformed lines there give records with empty or
 * zero parts instead of an error. The look-up tests install parsed tables into a Session and then
 * ask by address, by name or by MCU number. A record answers when its mask has a bit in common
 * with the mask asked for, and the first such record in file order wins.
 */
#include "vortan/symbols/SymbolTables.h"

#include <gtest/gtest.h>

#include "vortan/core/Session.h"

namespace vortan {
namespace {

TEST(SymbolText, OneMcuLineAloneIsEnough) {
  const SymbolTables tables = ParseSymbolText("[MCU]\n8051 0001\n");
  ASSERT_EQ(tables.mcus.size(), 1u);
  EXPECT_EQ(tables.mcus[0].name, "8051");
  EXPECT_EQ(tables.mcus[0].mask, 1);
  EXPECT_TRUE(tables.sfrs.empty());
  EXPECT_TRUE(tables.sfbs.empty());
}

TEST(SymbolText, LinesAreReadByTheirSection) {
  const SymbolTables tables = ParseSymbolText(
      "; comment\r\n"
      "80 EARLY FFFF\r\n"       // before any section
      "[sfr]\r\n"
      "81 NOMCU FFFF\r\n"       // no MCU type read yet
      "[mcu]\r\n"
      "c515 0003\r\n"
      "[OTHER]\r\n"             // unknown section line: the MCU section goes on
      "c517a 0004\r\n"
      "\r\n"
      "[SFR]\r\n"
      "e0 acc ffff\r\n"
      "F0 B 1\r\n"
      "[SFB]\r\n"
      "D7 CY FFFF\r\n"
      "[SFR]\r\n"
      "D0 PSW FFFF\r\n");
  ASSERT_EQ(tables.mcus.size(), 2u);
  // Written as "c515": names come out in upper case.
  EXPECT_EQ(tables.mcus[0].name, "C515");
  EXPECT_EQ(tables.mcus[1].name, "C517A");
  EXPECT_EQ(tables.mcus[1].mask, 4);
  // ACC, B and PSW: EARLY and NOMCU are dropped, and the second [SFR] section adds to the first
  // instead of replacing it.
  ASSERT_EQ(tables.sfrs.size(), 3u);
  EXPECT_EQ(tables.sfrs[0].name, "ACC");
  EXPECT_EQ(tables.sfrs[0].address, 0xE0);
  EXPECT_EQ(tables.sfrs[0].mcuMask, 0xFFFF);
  EXPECT_EQ(tables.sfrs[2].name, "PSW");
  ASSERT_EQ(tables.sfbs.size(), 1u);
  EXPECT_EQ(tables.sfbs[0].name, "CY");
  EXPECT_EQ(tables.sfbs[0].address, 0xD7);
}

TEST(SymbolText, MalformedLinesGiveWhatTheDigitsSay) {
  const SymbolTables tables = ParseSymbolText(
      "[MCU]\nNOMSK\nLONGNAMEXYZ 12345\nM 1X2\n"
      "[SFR]\n80 P0\n8 X 1\nZZ Y 1\n90 VERYLONGNAME 1\n");
  ASSERT_EQ(tables.mcus.size(), 3u);
  // NOMSK has no blank to end a name, so the record is kept with an empty name.
  EXPECT_EQ(tables.mcus[0].name, "");
  EXPECT_EQ(tables.mcus[0].mask, 0);
  EXPECT_EQ(tables.mcus[1].name, "LONGNAME");
  EXPECT_EQ(tables.mcus[1].mask, 0x2345);  // low 16 bits
  // A character that is no hex digit is skipped and does not end the number: 1X2 reads as 12h.
  EXPECT_EQ(tables.mcus[2].mask, 0x12);
  ASSERT_EQ(tables.sfrs.size(), 4u);
  EXPECT_EQ(tables.sfrs[0].name, "");  // address and name only: empty name, mask 0
  EXPECT_EQ(tables.sfrs[0].mcuMask, 0);
  EXPECT_EQ(tables.sfrs[1].address, 0x08);
  // ZZ holds no hex digit, so the address is 0, yet the line still gives a record.
  EXPECT_EQ(tables.sfrs[2].address, 0x00);
  EXPECT_EQ(tables.sfrs[3].name, "VERYLONG");
}

TEST(SymbolText, LongLinesAreCutAt255Characters) {
  // "A " and 253 ones make exactly 255 characters, so FFFF falls behind the cut. If it were read,
  // the low 16 bits would be FFFFh instead of 1111h.
  const std::string longLine = "A " + std::string(253, '1') + "FFFF";
  const SymbolTables tables = ParseSymbolText("[MCU]\n" + longLine + "\nB 2");
  ASSERT_EQ(tables.mcus.size(), 2u);
  EXPECT_EQ(tables.mcus[0].mask, 0x1111);
  EXPECT_EQ(tables.mcus[1].name, "B");  // a last line without a line end counts
}

TEST(SymbolLookup, FirstMatchingRecordInFileOrderWins) {
  Session session;
  // Mask 1 fits both records at 90h (1 & 1 and 3 & 1), so file order decides for FIRST; mask 2
  // fits SECOND alone (3 & 2 = 2).
  InstallSymbolTables(session, ParseSymbolText(
      "[MCU]\nA 1\nB 2\n[SFR]\n90 FIRST 0001\n90 SECOND 0003\n91 NEVER 0000\n"));
  ASSERT_TRUE(session.symbolFileLoaded);
  const SymbolRecord* found = FindSymbolByAddress(session.symbols.sfrs, 0x90, 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "FIRST");
  found = FindSymbolByAddress(session.symbols.sfrs, 0x90, 2);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "SECOND");
  // Mask 0 has no bit in common even with FFFFh, so this record cannot be found by address or by
  // name.
  EXPECT_EQ(FindSymbolByAddress(session.symbols.sfrs, 0x91, 0xFFFF), nullptr);
  EXPECT_EQ(FindSymbolByName(session.symbols.sfrs, "NEVER", 0xFFFF), nullptr);
  // FIRST hides this record from a look-up by address with mask 1, but not from one by name.
  EXPECT_EQ(FindSymbolByName(session.symbols.sfrs, "SECOND", 1)->address, 0x90);
  // The whole name must match; a beginning of it is not enough.
  EXPECT_EQ(FindSymbolByName(session.symbols.sfrs, "SECON", 3), nullptr);
  EXPECT_EQ(FindSymbolByName(session.symbols.sfrs, "FIRST", 2), nullptr);
  EXPECT_EQ(McuByNumber(session.symbols.mcus, 2).name, "B");
}

// Gives a missing record a text of its own, so that a failed comparison prints it instead of
// reading through a null pointer.
std::string NameAt(const SymbolTableType& table, uint8_t address, uint16_t mask) {
  const SymbolRecord* found = FindSymbolByAddress(table, address, mask);
  return found != nullptr ? found->name : "(none)";
}

// Look-ups by address follow the mask and the tables installed last.
TEST(SymbolLookup, AnswersFollowTheMaskAndNewTables) {
  Session session;
  InstallSymbolTables(session, ParseSymbolText("[MCU]\nA 1\nB 2\n[SFR]\n90 FIRST 1\n90 SECOND 2\n[SFB]\n90 BIT 2\n"));
  // The same address is asked with masks 1, 2 and 1 again: an answer remembered by address alone
  // would be wrong the second time.
  EXPECT_EQ(NameAt(session.symbols.sfrs, 0x90, 1), "FIRST");
  EXPECT_EQ(NameAt(session.symbols.sfrs, 0x90, 2), "SECOND");
  EXPECT_EQ(NameAt(session.symbols.sfrs, 0x90, 1), "FIRST");
  EXPECT_EQ(NameAt(session.symbols.sfbs, 0x90, 1), "(none)");
  EXPECT_EQ(NameAt(session.symbols.sfbs, 0x90, 2), "BIT");
  // This text has no [SFB] section, so the BIT record installed before must be gone as well.
  InstallSymbolTables(session, ParseSymbolText("[MCU]\nA 1\n[SFR]\n90 NEWER 1\n"));
  EXPECT_EQ(NameAt(session.symbols.sfrs, 0x90, 1), "NEWER");
  EXPECT_EQ(NameAt(session.symbols.sfbs, 0x90, 2), "(none)");
  // A table built by hand and not installed in a session must answer too.
  const SymbolTableType own{{"OWN", 0x90, 1}};
  EXPECT_EQ(NameAt(own, 0x90, 1), "OWN");
}

// Numbers outside the table (0 is "none selected") give a type without a name whose mask
// names nothing, instead of a record read from outside the table.
TEST(SymbolLookup, McuNumbersOutsideTheTableGiveNoType) {
  Session session;
  InstallSymbolTables(session, ParseSymbolText("[MCU]\nA 1\nB 2\n"));
  // With two types, 3 is the first number past the end; 256 would turn into 0 if it were cut to a
  // byte.
  for (const int n : {0, 3, -1, 256}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(McuByNumber(session.symbols.mcus, n).name, "");
    EXPECT_EQ(McuByNumber(session.symbols.mcus, n).mask, 0);
  }
  EXPECT_EQ(McuByNumber(session.symbols.mcus, 1).name, "A");
  // Installing empty tables drops the earlier types, so number 1 no longer names A.
  InstallSymbolTables(session, {});
  EXPECT_EQ(McuByNumber(session.symbols.mcus, 1).name, "");
}

TEST(SymbolLookup, WithoutAnMcuTypeNothingIsLoaded) {
  Session session;
  // The SFR line comes before any MCU type and is dropped, and the [MCU] section that follows is
  // empty.
  InstallSymbolTables(session, ParseSymbolText("[SFR]\n80 P0 FFFF\n[MCU]\n"));
  EXPECT_FALSE(session.symbolFileLoaded);
  EXPECT_TRUE(session.symbols.mcus.empty());
  EXPECT_TRUE(session.symbols.sfrs.empty());
}

}  // namespace
}  // namespace vortan
