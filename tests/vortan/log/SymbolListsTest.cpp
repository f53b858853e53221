/*
 * Checks the SFR and SFB symbol lists as text lines, then as written to the LOG file. UseSymbols
 * loads a symbol file given as text, the session's current type decides the heading and which
 * symbols appear, and the flag of SymbolListLines chooses between the plain listing and the
 * assembler form. The last test sends such lines through WriteSymbolLists and reads the file back.
 */
#include "vortan/log/LogListings.h"
#include "vortan/listing/SymbolLists.h"

#include <gtest/gtest.h>

#include "LogFixture.h"
#include "vortan/log/LogFileCommand.h"

namespace vortan {
namespace {

// The number ending a symbol record is a mask of the types that have it: 7 is 1 + 2 + 4, all three
// types, while 6 is 2 + 4, so P5 and T2I0 belong to C515 and C517 but not to C501.
constexpr char kThreeTypes[] =
    "[MCU]\nC501 1\nC515 2\nC517 4\n"
    "[SFR]\n80 P0 7\nE0 ACC 7\n0A DATA0A 1\nF8 P5 6\n"
    "[SFB]\n88 IT0 7\nE7 ACC.7 7\nC8 T2I0 6\n";

class SymbolListsTest : public LogFixture {};

TEST_F(SymbolListsTest, BothFormsOfAThreeTypeFile) {
  UseSymbols(kThreeTypes);
  // The first type is selected after loading, so mask 1 applies and P5 and T2I0 drop out (6 & 1 is
  // 0). Symbols keep the order of the file, not of their addresses: 0A stands after E0.
  EXPECT_EQ(SymbolListLines(session, false), (std::vector<std::string>{
                                        "",
                                        "VORTAN V3.0 - List of SFR Symbols for MCU C501",
                                        "",
                                        " 80: P0",
                                        " E0: ACC",
                                        " 0A: DATA0A",
                                        "",
                                        "VORTAN V3.0 - List of SFB Symbols for MCU C501",
                                        "",
                                        " 88: IT0",
                                        " E7: ACC.7",
                                        "",
                                    }));
  // Number and mask must change together: the number gives the name in the heading, the mask picks
  // the symbols.
  session.currentMcu = 2;
  session.currentMcuMask = 2;
  // An address that begins with a letter gets a leading 0, as in 0E0H, because an assembler would
  // otherwise read it as a name; 80H needs none.
  EXPECT_EQ(SymbolListLines(session, true), (std::vector<std::string>{
                                       "",
                                       ";\tVORTAN V3.0 - List of SFR Symbols for MCU C515",
                                       "",
                                       "\tP0\tDATA\t80H",
                                       "\tACC\tDATA\t0E0H",
                                       "\tP5\tDATA\t0F8H",
                                       "",
                                       ";\tVORTAN V3.0 - List of SFB Symbols for MCU C515",
                                       "",
                                       "\tIT0\tBIT\t88H",  // ACC.7 cannot be defined: left out
                                       "\tT2I0\tBIT\t0C8H",
                                       "",
                                   }));
}

TEST_F(SymbolListsTest, EmptyTablesAndATypeWithoutSymbols) {
  UseSymbols("[MCU]\nONLY 1\n");
  // For an empty table, the line saying so takes the place of the blank line under the heading.
  EXPECT_EQ(SymbolListLines(session, true), (std::vector<std::string>{
                                       "",
                                       ";\tVORTAN V3.0 - List of SFR Symbols for MCU ONLY",
                                       ";\tVORTAN V3.0 - No SFR Symbols for MCU ONLY defined",
                                       "",
                                       ";\tVORTAN V3.0 - List of SFB Symbols for MCU ONLY",
                                       ";\tVORTAN V3.0 - No SFB Symbols for MCU ONLY defined",
                                       "",
                                   }));
  // Tables with records, none of them for the selected type: headings only.
  UseSymbols("[MCU]\nA 1\nB 2\n[SFR]\n80 P0 1\n[SFB]\n88 IT0 1\n");
  session.currentMcu = 2;
  session.currentMcuMask = 2;
  // The two blank lines in a row are the one under the heading and the one that ends the list,
  // with no symbol between them.
  EXPECT_EQ(SymbolListLines(session, false), (std::vector<std::string>{
                                        "",
                                        "VORTAN V3.0 - List of SFR Symbols for MCU B",
                                        "",
                                        "",
                                        "VORTAN V3.0 - List of SFB Symbols for MCU B",
                                        "",
                                        "",
                                    }));
  // Without a symbol file there is no MCU name.
  UseSymbols("");
  EXPECT_EQ(SymbolListLines(session, false)[1], "VORTAN V3.0 - List of SFR Symbols for MCU -------");
  EXPECT_EQ(SymbolListLines(session, false)[2], "VORTAN V3.0 - No SFR Symbols for MCU ------- defined");
}

// What counts is a selected type, not a loaded file: with none selected (number 0, mask 0)
// the lists name no type and list no symbol.
TEST_F(SymbolListsTest, NoTypeSelectedFromALoadedFile) {
  UseSymbols(kThreeTypes);
  session.currentMcu = 0;
  session.currentMcuMask = 0;
  EXPECT_EQ(SymbolListLines(session, false), (std::vector<std::string>{
                                        "",
                                        "VORTAN V3.0 - List of SFR Symbols for MCU -------",
                                        "",
                                        "",
                                        "VORTAN V3.0 - List of SFB Symbols for MCU -------",
                                        "",
                                        "",
                                    }));
}

TEST_F(SymbolListsTest, WrittenWithCrLfAndFlushed) {
  UseSymbols(kThreeTypes);
  // The key has to be queued before the command runs and asks for a name; Enter accepts the
  // offered VORTAN.LOG.
  console.TypeByte(kKeyEnter);
  LogFileCommand(session);
  ASSERT_TRUE(session.logFileOpen);
  session.optionLogFormat = LogFormat::kAssembler;
  WriteSymbolLists(session);
  std::string expected = Header();
  // The expected lines come from SymbolListLines itself, so this test covers the header, the order
  // and the line ends, not the wording. The file is read while still open, which makes a missing
  // flush show.
  for (const std::string& line : SymbolListLines(session, true)) expected += line + "\r\n";
  EXPECT_EQ(Read("VORTAN.LOG"), expected);
}

}  // namespace
}  // namespace vortan
