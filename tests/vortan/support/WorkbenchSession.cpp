#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan::testing {

void WorkbenchSession::Start(const WorkbenchStart& start) {
  testsupport::TmuxOptions options;
  if (start.fileBlocks > 0) {
    // The shell sets the limit and becomes the program; "$0" keeps the path out of its parsing.
    options.command = {"/bin/sh", "-c", "ulimit -f " + std::to_string(start.fileBlocks) + "; exec \"$0\" \"$@\"",
                       start.program};
  } else {
    options.command = {start.program};
  }
  options.command.insert(options.command.end(), start.arguments.begin(), start.arguments.end());
  options.rows = start.rows;
  options.environment.insert(start.environment.begin(), start.environment.end());
  options.workingDirectory = dir.Path();
  tmux = std::make_unique<testsupport::TmuxSession>(options);
  ASSERT_TRUE(tmux->Started()) << tmux->StartError();
}

void WorkbenchSession::StartAtMainMenu(const WorkbenchStart& start) {
  ASSERT_NO_FATAL_FAILURE(Start(start));
  ASSERT_TRUE(tmux->WaitForText("Press Key"));
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
}

void WorkbenchSession::LoadHexFile(const std::string& name, const std::string& total) {
  const size_t from = tmux->OutputSize();
  tmux->SendKeys({"F1"});
  ASSERT_TRUE(tmux->WaitForText("Select Type"));
  tmux->SendText("H");
  ASSERT_TRUE(tmux->WaitForOutput("HEX-Filename", from));
  tmux->SendText(name);
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForOutput("Total bytes loaded : " + total, from));
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
}

}  // namespace vortan::testing
