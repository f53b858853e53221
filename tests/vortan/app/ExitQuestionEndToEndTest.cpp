// The real workbench in tmux: Esc in the main menu ends it at once while code memory holds
// what was last loaded or saved, and asks once when it holds changes no save has written;
// Ctrl-Z and Ctrl-Y take a change back and do it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan {
namespace {

using vortan::testing::WorkbenchSession;

class ExitQuestionEndToEnd : public WorkbenchSession {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(OBJFILE_FIXTURE_DIR) + "/blink.hex", dir.File("blink.hex"));
  }

  // Types a hex digit into the byte at 0100h in the hex dump view and goes back.
  void TypeByte() { TypeHexDigits("0100", "4"); }

  // One Ctrl-Z that takes back the one step at 0100h, and its message gone again.
  void UndoTheByteAt0100() {
    tmux->SendKeys({"C-z"});
    ASSERT_TRUE(tmux->WaitForText("Undo: 1 byte at 0100h"));
    ASSERT_TRUE(tmux->WaitForTextGone("Undo: 1 byte at 0100h"));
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
         UndoTheByteAt0100();
       },
       false},
      // Two digits typed into one byte are one step: one undo takes the byte back.
      {"two digits typed into a byte, one undo",
       [this] {
         TypeHexDigits("0100", "41");
         UndoTheByteAt0100();
       },
       false},
      {"two digits typed into a byte after a save, one undo",
       [this] {
         TypeByte();
         SaveBin("before-two-digits.bin");
         TypeHexDigits("0100", "7E");
         UndoTheByteAt0100();
       },
       false},
      // A load that breaks off is no load: the changes before it are still unsaved.
      {"a typed byte, then a load that fails",
       [this] {
         TypeByte();
         std::ofstream(dir.File("cut.hex")) << ":0100300022AD\r\n";
         tmux->SendKeys({"F1"});
         ASSERT_TRUE(tmux->WaitForText("Load anyway <Y/N> ?"));
         tmux->SendText("y");
         ASSERT_TRUE(tmux->WaitForText("Select Type"));
         tmux->SendText("H");
         ASSERT_TRUE(tmux->WaitForText("HEX-Filename"));
         tmux->SendText("cut.hex");
         tmux->SendKeys({"Enter"});
         ASSERT_TRUE(tmux->WaitForText("No end record after line 1: nothing loaded"));
         ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
       },
       true},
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

// F1 over unsaved changes asks first, as the exit does: any key but Y leaves the menu as it
// was; Y goes on to the load. Without unsaved changes it asks nothing.
TEST_F(ExitQuestionEndToEnd, LoadAsksOverUnsavedChanges) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  tmux->SendKeys({"F1"});
  ASSERT_TRUE(tmux->WaitForText("Select Type"));
  EXPECT_EQ(tmux->Capture().find("Load anyway"), std::string::npos);
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));

  ASSERT_NO_FATAL_FAILURE(TypeByte());
  for (const char* answer : {"n", "x"}) {
    SCOPED_TRACE(answer);
    const size_t from = tmux->OutputSize();
    tmux->SendKeys({"F1"});
    ASSERT_TRUE(tmux->WaitForText("Code memory is not saved !   Load anyway <Y/N> ?")) << tmux->Capture();
    tmux->SendText(answer);
    ASSERT_TRUE(tmux->WaitForTextGone("Load anyway"));
    ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
    EXPECT_EQ(tmux->OutputText().find("Select Type", from), std::string::npos);
    EXPECT_EQ(UnsavedMark(), '*');
  }
  tmux->SendKeys({"F1"});
  ASSERT_TRUE(tmux->WaitForText("Load anyway <Y/N> ?"));
  tmux->SendText("Y");
  ASSERT_TRUE(tmux->WaitForText("Select Type"));
  tmux->SendText("H");
  ASSERT_TRUE(tmux->WaitForText("HEX-Filename"));
  tmux->SendText("blink.hex");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("Total bytes loaded : 000EH"));
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  EXPECT_EQ(UnsavedMark(), ' ');
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

// Keys typed ahead are never kept waiting behind messages: each waiting key ends the hold of
// the message before it at once. 40 refused keys (0.36 s of message each) and 20 Ctrl-Z with
// nothing to undo (1 s each), then Esc: the program ends at once, not half a minute later.
TEST_F(ExitQuestionEndToEnd, EscAfterQueuedKeysActsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  tmux->SendBytes(std::string(40, 'X') + std::string(20, '\x1a') + "\x1b");
  EXPECT_EQ(tmux->WaitForExit(std::chrono::seconds(8)), 0) << tmux->Capture();
}

}  // namespace
}  // namespace vortan
