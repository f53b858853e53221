/*
 * Drives the program through a tmux terminal: each helper sends keys, then waits for the text that
 * shows the step is done before it goes on. Start must come first, since it creates the session
 * the other helpers use. LoadHexFile and TypeHexDigits begin at the main menu and wait for it
 * again at the end, so they can be called one after another.
 */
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
  // Arguments follow the program in both forms; in the shell form the program is "$0" and these
  // become "$@".
  options.command.insert(options.command.end(), start.arguments.begin(), start.arguments.end());
  // The member keeps the height too, because UnsavedMark counts its row from the bottom.
  options.rows = rows = start.rows;
  options.environment.insert(start.environment.begin(), start.environment.end());
  options.workingDirectory = dir.Path();
  tmux = std::make_unique<testsupport::TmuxSession>(options);
  ASSERT_TRUE(tmux->Started()) << tmux->StartError();
}

void WorkbenchSession::StartAtMainMenu(const WorkbenchStart& start) {
  // A fatal assertion leaves just the function it stands in, so without this wrapper the steps
  // below would run on after a failed Start.
  ASSERT_NO_FATAL_FAILURE(Start(start));
  ASSERT_TRUE(tmux->WaitForText("Press Key"));
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
}

void WorkbenchSession::LoadHexFile(const std::string& name, const std::string& total) {
  // Taken before the first key, so that the output waits below cannot be met by the messages of an
  // earlier load.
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

void WorkbenchSession::TypeHexDigits(const std::string& address, const std::string& digits,
                                     const std::vector<std::string>& after) {
  tmux->SendKeys({"F5"});
  ASSERT_TRUE(tmux->WaitForText("Start Address : "));
  tmux->SendText(address);
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("Actual Address : " + address));
  tmux->SendText(digits);
  // These keys must go out before Escape, which ends the input at this address.
  if (!after.empty()) tmux->SendKeys(after);
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
}

char WorkbenchSession::UnsavedMark() {
  // The prompt row's pane line holds UTF-8 frame characters; the mark is found by the text
  // after it.
  const std::string line = tmux->CaptureLine(rows - 3);
  // The mark stands two bytes before the text: with "MCU-Type" found at 10 it is byte 8. '?' means
  // the text was not found or stands too far left, so it matches neither real mark.
  const size_t mcu = line.find("MCU-Type");
  return mcu == std::string::npos || mcu < 3 ? '?' : line[mcu - 2];
}

}  // namespace vortan::testing
