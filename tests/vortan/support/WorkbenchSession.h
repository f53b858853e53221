#pragma once
// The real workbench in tmux for end-to-end tests: each test runs the program in a private
// directory of its own (the program's working directory), takes it past the title screen to
// the main menu and loads HEX files with F1 as a user does.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TmuxSession.h"
#include "tests/vortan/objfile/TempDirectory.h"

namespace vortan::testing {

struct WorkbenchStart {
  std::vector<std::string> arguments{};
  int rows = 25;
  // > 0: the program runs under a file size limit of that many 512-byte blocks (`ulimit -f`),
  // with SIGXFSZ at its default action, as a user's shell leaves it.
  int fileBlocks = 0;
  std::string program = VORTAN_PROGRAM;
  // Set in the program's environment besides the terminal's.
  std::map<std::string, std::string> environment{};
};

class WorkbenchSession : public ::testing::Test {
 protected:
  // Starts the program in `dir`; the title screen is still up.
  void Start(const WorkbenchStart& start = {});
  // Starts the program and presses a key on the title screen: the main menu waits.
  void StartAtMainMenu(const WorkbenchStart& start = {});
  // F1, H and `name`: waits for "Total bytes loaded : `total`" and the main menu again.
  void LoadHexFile(const std::string& name, const std::string& total);
  // F5 at `address`, `digits` typed there in hex (with the keys `after` them, if any), Esc
  // back to the main menu.
  void TypeHexDigits(const std::string& address, const std::string& digits,
                     const std::vector<std::string>& after = {});
  // The unsaved-changes mark in the status panel: '*' or ' '.
  char UnsavedMark();

  TempDirectory dir;
  std::unique_ptr<testsupport::TmuxSession> tmux;
  int rows = 25;  // of the terminal the program was started in
};

}  // namespace vortan::testing
