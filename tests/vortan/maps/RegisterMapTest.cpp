/*
 * Checks the register map, a grid of the addresses 80h to FFh with the symbol names of one type.
 * RegisterMapRow builds one line from a symbol table and a type mask; ShowRegisterMap shows the
 * sixteen lines until a key is read, then restores what they covered.
 */
#include "vortan/maps/RegisterMap.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

constexpr char kSymbols[] =
    "[MCU]\nA 1\nB 2\n"
    "[SFR]\n80 P0 3\nE0 ACC 3\n90 ONLYB 2\nF0 LONGNAME 1\nA8 IE7CHAR 1\n"
    "[SFB]\nE7 ACC.7 1\n";

class RegisterMapTest : public WorkbenchFixture {};

TEST_F(RegisterMapTest, RowsOfEightCells) {
  UseSymbols(kSymbols);
  const std::string row0 = RegisterMapRow(session.symbols.sfrs, 0, session.currentMcuMask);
  // A cell is 10 characters: the address, the name padded with dots to 7, and a space, which the 8
  // letters of LONGNAME use up. The address is 80h + 10h * column + row, so A8 is found in row 8,
  // column 2, at offset 20.
  EXPECT_EQ(row0,
            "80P0..... 90....... A0....... B0....... C0....... D0....... E0ACC.... F0LONGNAME");
  EXPECT_EQ(row0.size(), 80u);
  EXPECT_EQ(row0.substr(60, 10), "E0ACC.... ");  // row 0, column 6
  EXPECT_EQ(RegisterMapRow(session.symbols.sfrs, 8, session.currentMcuMask).substr(20, 10), "A8IE7CHAR ");
  EXPECT_EQ(RegisterMapRow(session.symbols.sfbs, 7, session.currentMcuMask).substr(60, 10), "E7ACC.7.. ");
  // A name whose mask has no bit in common with the selected type is an unnamed address.
  EXPECT_EQ(RegisterMapRow(session.symbols.sfrs, 0, 2).substr(0, 30), "80P0..... 90ONLYB.. A0....... ");
  EXPECT_EQ(RegisterMapRow({}, 15, 0),
            "8F....... 9F....... AF....... BF....... CF....... DF....... EF....... FF....... ");
}

TEST_F(RegisterMapTest, ShowsRows6To21AndRestoresTheScreen) {
  UseSymbols(kSymbols);
  session.optionSymbols = false;  // the map names registers regardless
  PutText(3, 6, "work area");
  const ScreenBuffer before = TheScreen();
  ScreenBuffer map;
  // The copy is taken as the key is read, while the map is still up; after the call the old screen
  // is back.
  console.onKeyRead = [&] { map = TheScreen(); };
  console.TypeExtended(kScanF8);
  ShowRegisterMap(session.symbols.sfrs, session.currentMcuMask);
  EXPECT_EQ(ScreenRowText(map, 6), RegisterMapRow(session.symbols.sfrs, 0, session.currentMcuMask));
  EXPECT_EQ(ScreenRowText(map, 21), RegisterMapRow(session.symbols.sfrs, 15, session.currentMcuMask));
  EXPECT_EQ(ScreenAttrs(map, 1, 6, 80), std::string(80, '\x0F'));
  EXPECT_EQ(ScreenRowText(map, 5), ScreenRowText(before, 5));
  EXPECT_EQ(ScreenRowText(map, 22), ScreenRowText(before, 22));
  // An extended key is two bytes, and the map has to consume both, or the scan code would be read
  // as the next key.
  EXPECT_EQ(console.KeysLeft(), 0u);
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(Row(y), ScreenRowText(before, y)) << y;
}

}  // namespace
}  // namespace vortan
