// The driver itself, on plain shell commands: what the end-to-end tests rely on.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/TmuxSession.h"

namespace testsupport {
namespace {

// The read keeps the shell alive until Enter, so the first line is checked on a running program
// and the exit status only after the input was echoed.
TEST(TmuxSession, SeesTheScreenTheExitStatusAndTheEnvironment) {
  TmuxSession tmux({.command = {"sh", "-c", "echo \"lang=$LANG size=$(tput cols)x$(tput lines)\"; "
                                            "read line; echo \"got $line\"; exit 3"}});
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText("lang=C.UTF-8 size=80x25"));
  tmux.SendText("hello");
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitForText("got hello"));
  EXPECT_EQ(tmux.WaitForExit(), 3);
}

// The text stands for about 50 ms, which screen polling can miss; the output file keeps its bytes
// after the screen is overwritten.
TEST(TmuxSession, CatchesATextThatIsGoneAgainFromTheOutputStream) {
  TmuxSession tmux({.command = {"sh", "-c", "printf 'Short text'; sleep 0.05; printf '\\r          \\r'; sleep 30"}});
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  EXPECT_TRUE(tmux.WaitForOutput("Short text"));
  EXPECT_TRUE(tmux.WaitForTextGone("Short text"));
}

// The gate shell has become sleep through exec, so the signal hits sleep itself: 128 + 15 = 143.
TEST(TmuxSession, ReportsAProgramEndedByASignal) {
  TmuxSession tmux({.command = {"sleep", "60"}});
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText(""));
  tmux.SendSignal(SIGTERM);
  EXPECT_EQ(tmux.WaitForExit(), 128 + SIGTERM);
}

// The read holds tput back until Enter, so it reports the height after the resize, 50 and not 24.
TEST(TmuxSession, ResizesThePane) {
  TmuxSession tmux({.command = {"sh", "-c", "read x; tput lines; sleep 30"}, .rows = 24});
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  tmux.Resize(80, 50);
  EXPECT_EQ(tmux.Format("#{pane_height}"), "50");
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitForText("50"));
}

// The two-column cursor jump leaves no blank between the words, and the title string vanishes with
// its BEL.
TEST(StripEscapes, KeepsTheTextBetweenSequences) {
  EXPECT_EQ(StripEscapes("\x1b[1;1H\x1b[37;44mInvalid\x1b[2CInput\x1b]0;t\x07\x1b(B!"), "InvalidInput!");
}

}  // namespace
}  // namespace testsupport
