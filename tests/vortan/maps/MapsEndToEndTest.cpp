// The real workbench in tmux: the Code-RAM map after two loads, the options dialog and the
// register maps, each leaving the main screen as it found it.
#include <gtest/gtest.h>

#include <string>

#include "tests/vortan/objfile/ObjectFileTestData.h"
#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan {
namespace {

using namespace vortan::testing;

constexpr char kSymbols[] =
    "[MCU]\r\nALPHA 1\r\nBETA 2\r\n"
    "[SFR]\r\n80 P0 3\r\nE0 ACC 1\r\nE0 A_BETA 2\r\n"
    "[SFB]\r\nE7 ACC.7 3\r\n";

class MapsEndToEnd : public WorkbenchSession {
 protected:
  void StartWithSymbols() {
    WriteText(dir.File("VORTAN.SYM"), kSymbols);
    StartAtMainMenu();
    mainScreen = tmux->Capture();
  }
  // A key closes the pop-up and the main screen stands as before.
  void CloseAndExpectMainScreen(const std::string& key, const std::string& gone) {
    tmux->SendKeys({key});
    ASSERT_TRUE(tmux->WaitForTextGone(gone));
    EXPECT_EQ(tmux->Capture(), mainScreen);
  }
  void ExitNormally() {
    tmux->SendKeys({"Escape"});
    EXPECT_EQ(tmux->WaitForExit(), 0);
  }

  std::string mainScreen;
};

TEST_F(MapsEndToEnd, CodeRamMapAfterTwoLoadsWithoutClearing) {
  WriteText(dir.File("low.hex"), ReadText(FixturePath("ramp256-crlf.hex")));
  std::string high;
  for (int line = 0; line < 16; ++line) high += HexLine(0, static_cast<uint16_t>(0x8000 + 16 * line), Ramp(16));
  WriteText(dir.File("high.hex"), high + HexLine(1, 0, {}));
  StartWithSymbols();
  tmux->SendKeys({"F7"});
  ASSERT_TRUE(tmux->WaitForText("Clear code memory before data load         :  enabled"));
  tmux->SendText("2");
  ASSERT_TRUE(tmux->WaitForText("Clear code memory before data load         :  disabled"));
  CloseAndExpectMainScreen("Escape", "Selection of different Options");
  LoadHexFile("low.hex", "0100H");
  LoadHexFile("high.hex", "0100H");

  tmux->SendKeys({"F6"});
  ASSERT_TRUE(tmux->WaitForText("Press key"));
  std::string marks = "\u2551   \u2502";
  for (int block = 0; block < 64; ++block) {
    marks += (block == 0 || block == 32) ? "\u2588" : "\u2591";
    if (block % 8 == 7) marks += "\u2502";
  }
  EXPECT_EQ(tmux->CaptureLine(11), marks + "  \u2551");
  EXPECT_NE(tmux->CaptureLine(10).find("0k       8k      16k"), std::string::npos);
  EXPECT_NE(tmux->CaptureLine(13).find("\u2588 : 1k block filled with code/data"), std::string::npos);
  CloseAndExpectMainScreen("F1", "1k block not used");  // the scan code does not start a load
  ExitNormally();
}

TEST_F(MapsEndToEnd, OptionsToggleOnTheScreen) {
  StartWithSymbols();
  tmux->SendText("A");  // "A" is F7's byte
  ASSERT_TRUE(tmux->WaitForText("Selection of different Options"));
  EXPECT_NE(tmux->Capture().find("Disassembler output with Symbols (SFR/SFB) :  enabled"), std::string::npos);
  tmux->SendText("3");
  ASSERT_TRUE(tmux->WaitForText("Log-File Format                            :  Assembler"));
  tmux->SendText("1");
  ASSERT_TRUE(tmux->WaitForText("Disassembler output with Symbols (SFR/SFB) :  disabled"));
  tmux->SendText("3");  // the third form, then the first again
  ASSERT_TRUE(tmux->WaitForText("Log-File Format                            :  Traced"));
  tmux->SendText("3");
  ASSERT_TRUE(tmux->WaitForText("Log-File Format                            :  Listing"));
  CloseAndExpectMainScreen("Escape", "Selection of different Options");
  ExitNormally();
}

TEST_F(MapsEndToEnd, RegisterMapsOfTheSelectedType) {
  StartWithSymbols();
  tmux->SendKeys({"IC"});  // Ins
  ASSERT_TRUE(tmux->WaitForText("E0ACC...."));
  EXPECT_EQ(tmux->CaptureLine(5),
            "80P0..... 90....... A0....... B0....... C0....... D0....... E0ACC.... F0.......");
  EXPECT_EQ(tmux->CaptureLine(20).substr(0, 10), "8F....... ");
  CloseAndExpectMainScreen("x", "E0ACC....");

  tmux->SendText("B");  // F8's byte: the SFB map
  ASSERT_TRUE(tmux->WaitForText("E7ACC.7.."));
  CloseAndExpectMainScreen("Enter", "E7ACC.7..");

  // The other type has its own name at E0h.
  tmux->SendKeys({"F3"});
  ASSERT_TRUE(tmux->WaitForText("Select Type"));
  tmux->SendText("2");
  ASSERT_TRUE(tmux->WaitForText("MCU-Type : BETA"));
  tmux->SendText("R");  // Ins's byte
  ASSERT_TRUE(tmux->WaitForText("E0A_BETA. "));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForTextGone("E0A_BETA. "));
  ExitNormally();
}

}  // namespace
}  // namespace vortan
