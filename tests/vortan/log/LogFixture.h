#pragma once
// The LOG file commands on the in-memory console, in a private working directory, with a
// record of every message the user got to see.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/vortan/WorkbenchFixture.h"
#include "tests/vortan/objfile/TempDirectory.h"
#include "vortan/log/LogFile.h"

namespace vortan {

class LogFixture : public WorkbenchFixture {
 protected:
  void SetUp() override {
    WorkbenchFixture::SetUp();
    ASSERT_NE(::getcwd(oldDirectory, sizeof oldDirectory), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    RecordHeldMessages();
  }
  void TearDown() override {
    CloseLogAtExit(session);
    ASSERT_EQ(::chdir(oldDirectory), 0);
    WorkbenchFixture::TearDown();
  }

  std::string Read(const std::string& name) const { return testing::ReadText(dir.File(name)); }
  std::string LogStatusText() const { return Text(59, ScreenLayout.messageRow, 21); }
  std::string PromptText() const {
    std::string text = Text(3, ScreenLayout.promptRow, 55);
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  // The four header lines: a rule of 74 "=", the title, the rule again, a ";".
  static std::string Header() {
    const std::string rule = ";" + std::string(74, '=') + "\r\n";
    return rule + ";" + std::string(27, ' ') + "VORTAN V3.0 - LOG-File\r\n" + rule + ";\r\n";
  }

  testing::TempDirectory dir;
  char oldDirectory[4096] = {};
};

}  // namespace vortan
