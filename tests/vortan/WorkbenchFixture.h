#pragma once
// A workbench on the in-memory console: a 25-row screen (or another height), fresh state
// and code memory, keys from a script, pauses on a virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vortan/support/MemoryConsole.h"
#include "vortan/core/Session.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

class WorkbenchFixture : public ::testing::Test {
 protected:
  explicit WorkbenchFixture(int availableRows = 25) : console(availableRows) {}

  void SetUp() override {
    AttachConsole(&console);
    TheScreen() = ScreenBuffer{};
    TheScreen().rows = 25;
    ComputeScreenLayout(kScreenColumns, 25);
    ASSERT_TRUE(session.code.Allocate());
    session.Reset();
    InstallSymbolTables(session, {});
    session.currentMcu = 0;
    session.currentMcuMask = 0;
  }
  void TearDown() override { AttachConsole(nullptr); }

  void UseSymbols(std::string_view text) {
    InstallSymbolTables(session, ParseSymbolText(text));
    session.currentMcu = session.symbolFileLoaded ? 1 : 0;
    session.currentMcuMask = session.symbolFileLoaded ? session.symbols.mcus[0].mask : 0;
  }

  std::string Text(int x, int y, int length) const { return ScreenText(TheScreen(), x, y, length); }
  std::string Row(int y) const { return ScreenRowText(TheScreen(), y); }
  uint8_t Attr(int x, int y) const { return GetCell(x, y).attr; }
  std::string MessageText() const { return Text(3, ScreenLayout.messageRow, 55); }
  static std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

  // Keeps every message the user gets to see in `messages`: a message is held with a pause
  // of its own, the 30 ms tones are not.
  void RecordHeldMessages() {
    console.onPause = [this](int ms) {
      if (ms >= 100) messages.push_back(Trimmed(MessageText()));
    };
  }

  MemoryConsole console;
  Session session;
  std::vector<std::string> messages;
};

}  // namespace vortan
