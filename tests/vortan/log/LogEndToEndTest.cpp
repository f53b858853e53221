// The real workbench in tmux: the LOG file opened with F10 in the views, listings and symbol
// lists written to it byte for byte, its end at exit, and a write that fails under a file
// size limit. They need F4 and F5 to open the views; until then they are disabled.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/vortan/objfile/ObjectFileTestData.h"
#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan {
namespace {

using namespace vortan::testing;
using namespace std::chrono_literals;

constexpr char kSymbols[] = "[MCU]\r\nALPHA 1\r\n[SFR]\r\nE0 ACC 1\r\n[SFB]\r\nE7 ACC.7 1\r\n";

std::string Header() {
  const std::string rule = ";" + std::string(74, '=') + "\r\n";
  return rule + ";" + std::string(27, ' ') + "VORTAN V3.0 - LOG-File\r\n" + rule + ";\r\n";
}

class LogEndToEnd : public WorkbenchSession {
 protected:
  // 02 12 34 (LJMP 1234H) at 0000h loaded; `fileBlocks` > 0 starts the program under a file
  // size limit, so that a write beyond it fails as on a full disk.
  void StartWithCode(int fileBlocks = 0) {
    WriteText(dir.File("VORTAN.SYM"), kSymbols);
    WriteText(dir.File("code.hex"), HexLine(0, 0, {0x02, 0x12, 0x34}) + HexLine(1, 0, {}));
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu({.fileBlocks = fileBlocks}));
    LoadHexFile("code.hex", "0003H");
  }
  // F4 or F5 and the view's start address.
  void OpenView(const std::string& key, const std::string& prompt) {
    tmux->SendKeys({key});
    ASSERT_TRUE(tmux->WaitForText("Start Address :"));
    tmux->SendText("0");
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText(prompt));
  }
  void Address(const std::string& label, const std::string& address) {
    ASSERT_TRUE(tmux->WaitForText(label));
    tmux->SendText(address);
    tmux->SendKeys({"Enter"});
  }
  // F10 with the LOG file closed: the name typed over the offered one.
  void OpenLog(const std::string& name) {
    tmux->SendKeys({"F10"});
    ASSERT_TRUE(tmux->WaitForText("LOG-File Name : VORTAN.LOG"));
    tmux->SendText(name);
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("LOG-File : opened"));
  }
  void AddToLog() {
    tmux->SendKeys({"F10"});
    ASSERT_TRUE(tmux->WaitForText("Close or <A> Add to LOG-File ?"));
    tmux->SendText("A");
  }
  // After the Symbols-or-Data question of the disassembly view.
  void CodeListing(const std::string& start, const std::string& end) {
    ASSERT_TRUE(tmux->WaitForText("Writing <S> Symbols or <D> Data to LOG-File ?"));
    tmux->SendText("D");
    Address("Start Address :", start);
    Address("End Address :", end);
  }
  void ExitFromView() {
    ASSERT_TRUE(tmux->WaitForText("Scroll, select function"));
    tmux->SendKeys({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
    tmux->SendKeys({"Escape"});
    EXPECT_EQ(tmux->WaitForExit(), 0);
  }
};

TEST_F(LogEndToEnd, ListingsAndSymbolListsFromBothViews) {
  StartWithCode();
  OpenView("F4", "Scroll, select function or edit instruction");
  OpenLog("listing.log");
  ASSERT_TRUE(tmux->WaitForText("Writing to File listing.log"));
  CodeListing("0000", "0002");
  ASSERT_TRUE(tmux->WaitForText("Scroll, select function or edit instruction"));
  std::string expected = Header() + " 0000 : 02 12 34    LJMP     1234H\r\n\r\n";
  EXPECT_EQ(ReadText(dir.File("listing.log")), expected);

  AddToLog();
  ASSERT_TRUE(tmux->WaitForText("Writing <S> Symbols or <D> Data to LOG-File ?"));
  tmux->SendText("S");
  ASSERT_TRUE(tmux->WaitForText("Scroll, select function or edit instruction"));
  expected += "\r\nVORTAN V3.0 - List of SFR Symbols for MCU ALPHA\r\n\r\n E0: ACC\r\n"
              "\r\nVORTAN V3.0 - List of SFB Symbols for MCU ALPHA\r\n\r\n E7: ACC.7\r\n\r\n";
  EXPECT_EQ(ReadText(dir.File("listing.log")), expected);
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));

  OpenView("F5", "Scroll, select function or input HEX/ASCII value");
  AddToLog();
  Address("Start Address :", "0");
  Address("End Address :", "2");
  ExitFromView();
  // Closed at exit with every line in it.
  expected += " 0000 : 02 12 34 " + std::string(39, ' ') + "  ..4\r\n\r\n";
  EXPECT_EQ(ReadText(dir.File("listing.log")), expected);
}

TEST_F(LogEndToEnd, AssemblerFormWithTheOriginLine) {
  StartWithCode();
  tmux->SendKeys({"F7"});
  ASSERT_TRUE(tmux->WaitForText("Selection of different Options"));
  tmux->SendText("3");
  ASSERT_TRUE(tmux->WaitForText("Assembler"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  OpenView("F4", "Scroll, select function or edit instruction");
  OpenLog("");  // Enter on the offered VORTAN.LOG
  CodeListing("0", "0");
  ExitFromView();
  EXPECT_EQ(ReadText(dir.File("VORTAN.LOG")), Header() + "\tCSEG\tAT\t00000H\r\n\r\n\tLJMP \t1234H\r\n\r\n");
}

// The third form of option 3: the code listing traced, with the names and comments of the
// control file beside the loaded file.
TEST_F(LogEndToEnd, TracedFormWithTheNotesBesideTheFile) {
  WriteText(dir.File("code.ctl"), "label 0000 COLD\ncomment 0000 the reset\n");
  StartWithCode();
  tmux->SendKeys({"F7"});
  ASSERT_TRUE(tmux->WaitForText("Selection of different Options"));
  tmux->SendText("33");
  ASSERT_TRUE(tmux->WaitForText("Traced"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  OpenView("F4", "Scroll, select function or edit instruction");
  OpenLog("traced.log");
  CodeListing("0", "2");
  ExitFromView();
  EXPECT_EQ(ReadText(dir.File("traced.log")), Header() + " 0000 :             ORG      0000H\r\n; the reset\r\nCOLD:\r\n"
                                                          " 0000 : 02 12 34    LJMP     1234H\r\n\r\n");
}

// A write beyond the file size limit costs the LOG file, not the program: code memory is
// still there to be saved.
TEST_F(LogEndToEnd, FailedLogWriteKeepsTheProgram) {
  StartWithCode(2);
  OpenView("F4", "Scroll, select function or edit instruction");
  OpenLog("big.log");
  const size_t from = tmux->OutputSize();
  CodeListing("0000", "FFFF");
  ASSERT_TRUE(tmux->WaitForOutput("File access error", from));
  ASSERT_TRUE(tmux->WaitForText("LOG-File : closed"));
  ASSERT_TRUE(tmux->WaitForText("Scroll, select function or edit instruction"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));

  tmux->SendKeys({"F2"});
  ASSERT_TRUE(tmux->WaitForText("Select Type"));
  tmux->SendText("H");
  ASSERT_TRUE(tmux->WaitForText("HEX-Filename"));
  tmux->SendText("saved.hex");
  tmux->SendKeys({"Enter"});
  Address("Start Address:", "0");
  Address("End Address :", "2");
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
  EXPECT_EQ(ReadText(dir.File("saved.hex")), HexLine(0, 0, {0x02, 0x12, 0x34}) + ":00000001FF\r\n");
  EXPECT_EQ(ReadText(dir.File("big.log")).size(), 1024u);
}

// The listing into a FIFO whose reader waits: the write stands still with the pipe full,
// and meanwhile the screen says what is going on, in both views.
TEST_F(LogEndToEnd, CreatedMessageStandsWhileTheListingIsWritten) {
  StartWithCode();
  const std::string fifo = dir.File("slow.log");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string received;
  // Reads what has come so far; the writer is never waited for.
  const auto drain = [&] {
    char block[65536];
    for (ssize_t got; (got = ::read(reader, block, sizeof block)) > 0;) received.append(block, static_cast<size_t>(got));
  };
  const struct {
    std::string viewKey, prompt;
    bool askSymbolsOrData;
  } views[] = {
      {"F4", "Scroll, select function or edit instruction", true},
      {"F5", "Scroll, select function or input HEX/ASCII value", false},
  };
  bool opened = false;
  for (const auto& view : views) {
    OpenView(view.viewKey, view.prompt);
    if (!opened) {
      tmux->SendKeys({"F10"});
      ASSERT_TRUE(tmux->WaitForText("LOG-File Name : VORTAN.LOG"));
      tmux->SendText("slow.log");
      tmux->SendKeys({"Enter"});
      ASSERT_TRUE(tmux->WaitForText("Overwrite/Append/Cancel"));
      tmux->SendText("O");
      ASSERT_TRUE(tmux->WaitForText("LOG-File : opened"));
      opened = true;
    } else {
      AddToLog();
    }
    if (view.askSymbolsOrData) {
      CodeListing("0000", "FFFF");
    } else {
      Address("Start Address :", "0000");
      Address("End Address :", "FFFF");
    }
    EXPECT_TRUE(tmux->WaitForText("LOG-File is created ...")) << view.viewKey;
    // Until the reader takes the lines, the write cannot end.
    EXPECT_FALSE(tmux->WaitForText(view.prompt, 300ms)) << view.viewKey;
    while (!tmux->WaitForText(view.prompt, 50ms)) drain();
    tmux->SendKeys({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  }
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
  drain();
  ::close(reader);
  EXPECT_EQ(received.substr(0, Header().size()), Header());
  EXPECT_NE(received.find(" FFFF : 00          NOP"), std::string::npos);
  std::string lastDataLine = " FFF0 : ";
  for (int i = 0; i < 16; ++i) lastDataLine += "00 ";
  EXPECT_NE(received.find(lastDataLine + "  ................\r\n\r\n"), std::string::npos);
}

// A terminal named as the LOG file would get the listing written over the screen.
TEST_F(LogEndToEnd, TerminalRefusedAsLogFile) {
  StartWithCode();
  OpenView("F4", "Scroll, select function or edit instruction");
  for (const std::string name : {"/dev/tty", "/dev/stdout"}) {
    const size_t from = tmux->OutputSize();
    tmux->SendKeys({"F10"});
    ASSERT_TRUE(tmux->WaitForText("LOG-File Name : VORTAN.LOG"));
    tmux->SendText(name);
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("Overwrite/Append/Cancel"));
    tmux->SendText("O");
    EXPECT_TRUE(tmux->WaitForOutput("File access error", from)) << name;
    ASSERT_TRUE(tmux->WaitForText("Scroll, select function or edit instruction"));
    EXPECT_TRUE(tmux->WaitForText("LOG-File : closed")) << name;
    EXPECT_EQ(tmux->Output().substr(from).find("VORTAN V3.0 - LOG-File"), std::string::npos) << name;
  }
  ExitFromView();
}

}  // namespace
}  // namespace vortan
