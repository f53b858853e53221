// The real workbench in tmux: Esc in the main menu ends it at once while code memory holds
// what was last loaded or saved, and asks once when it holds changes no save has written;
// Ctrl-Z and Ctrl-Y take a change back and do it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan {
namespace {

using vortan::testing::WorkbenchSession;

constexpr int kPromptLine = 22;  // 0-based pane line of the prompt row on 25 rows

class ExitQuestionEndToEnd : public WorkbenchSession {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(OBJFILE_FIXTURE_DIR) + "/blink.hex", dir.File("blink.hex"));
  }

  // Types a hex digit into the byte at 0100h in the hex dump view and goes back.
  void TypeByte() {
    tmux->SendKeys({"F5"});
    ASSERT_TRUE(tmux->WaitForText("Start Address : "));
    tmux->SendText("0100");
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("Actual Address : 0100"));
    tmux->SendText("4");
    tmux->SendKeys({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  }

  void SaveBin(const std::string& name, const std::string& start = "0100", const std::string& end = "0100") {
    tmux->SendKeys({"F2"});
    ASSERT_TRUE(tmux->WaitForText("Select Type"));
    tmux->SendText("B");
    ASSERT_TRUE(tmux->WaitForText("BIN-Filename"));
    tmux->SendText(name);
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("Start Address:"));
    tmux->SendText(start);
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("End Address :"));
    tmux->SendText(end);
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  }

  char UnsavedMark() {
    const std::string line = tmux->CaptureLine(kPromptLine);
    // The pane line holds UTF-8 frame characters; the mark is found by the text after it.
    const size_t mcu = line.find("MCU-Type");
    return mcu == std::string::npos || mcu < 3 ? '?' : line[mcu - 2];
  }
};

TEST_F(ExitQuestionEndToEnd, EscAsksOnlyWithUnsavedChanges) {
  const struct {
    const char* name;
    std::function<void()> steps;
    bool asks;
  } cases[] = {
      {"nothing changed", [] {}, false},
      {"a load", [this] { LoadHexFile("blink.hex", "000EH"); }, false},
      {"a typed byte", [this] { TypeByte(); }, true},
      {"a typed byte after a load",
       [this] {
         LoadHexFile("blink.hex", "000EH");
         TypeByte();
       },
       true},
      {"a typed byte, then a save",
       [this] {
         TypeByte();
         SaveBin("saved.bin");
       },
       false},
      {"a typed byte, then a save of a range without it",
       [this] {
         TypeByte();
         SaveBin("other.bin", "0200", "02FF");
       },
       true},
      {"a typed byte undone",
       [this] {
         TypeByte();
         tmux->SendKeys({"C-z"});
         ASSERT_TRUE(tmux->WaitForText("Undo: 1 byte at 0100h"));
         ASSERT_TRUE(tmux->WaitForTextGone("Undo: 1 byte at 0100h"));
       },
       false},
      {"a typed byte undone and done again",
       [this] {
         TypeByte();
         tmux->SendKeys({"C-z"});
         ASSERT_TRUE(tmux->WaitForText("Undo: 1 byte at 0100h"));
         tmux->SendKeys({"C-y"});
         ASSERT_TRUE(tmux->WaitForText("Redo: 1 byte at 0100h"));
         ASSERT_TRUE(tmux->WaitForTextGone("Redo: 1 byte at 0100h"));
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(c.steps());
    EXPECT_EQ(UnsavedMark(), c.asks ? '*' : ' ');
    tmux->SendKeys({"Escape"});
    if (c.asks) {
      ASSERT_TRUE(tmux->WaitForText("Code memory is not saved !   Exit anyway <Y/N> ?"));
      // Any key but Y stays in the main menu.
      tmux->SendText("n");
      ASSERT_TRUE(tmux->WaitForTextGone("Exit anyway"));
      EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
      tmux->SendKeys({"Escape"});
      ASSERT_TRUE(tmux->WaitForText("Exit anyway"));
      tmux->SendText("Y");
    }
    EXPECT_EQ(tmux->WaitForExit(), 0);
  }
}

}  // namespace
}  // namespace vortan
