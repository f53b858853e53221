// What the terminal receives: the bytes the terminal console writes for the title screen,
// for the change to the main screen, for a whole main screen drawn from nothing, for one
// "Invalid Input" message (shown, held, erased), and for single keys in the views: moves
// inside a page, one-row scrolls, a typed hex digit, and the same moves in the traced lines. The console runs on a pseudo-terminal
// of 80 x 25 as xterm-256color in a UTF-8 locale; a thread counts what arrives.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/platform/TerminalConsole.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/app/StartUp.h"
#include "vortan/core/Session.h"
#include "vortan/ui/ScreenLayout.h"
#include "vortan/views/DisassemblyView.h"
#include "vortan/views/HexDumpView.h"

using bench::session;

namespace {

using namespace std::chrono_literals;

// A pseudo-terminal whose far side is read by a thread that counts the bytes.
class CountingTerminal {
 public:
  CountingTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    struct winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(slave, TIOCSWINSZ, &size);
    input_ = fdopen(slave, "r");
    output_ = fdopen(dup(slave), "w");
    reader_ = std::thread([this] {
      char buffer[4096];
      while (!stop_) {
        struct pollfd watch = {master_, POLLIN, 0};
        if (poll(&watch, 1, 20) <= 0) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes_ += n;
        lastArrival_ = std::chrono::steady_clock::now().time_since_epoch().count();
      }
    });
  }
  ~CountingTerminal() {
    stop_ = true;
    reader_.join();
    std::fclose(input_);
    std::fclose(output_);
    close(master_);
  }
  FILE* Input() const { return input_; }
  FILE* Output() const { return output_; }
  void Type(const char* keys) { (void)!write(master_, keys, std::char_traits<char>::length(keys)); }
  // The bytes received so far, once nothing more has arrived for a while.
  long SettledBytes() {
    for (;;) {
      const long before = bytes_;
      std::this_thread::sleep_for(50ms);
      if (bytes_ == before) return before;
    }
  }

 private:
  int master_ = -1;
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
  std::atomic<long> bytes_ = 0;
  std::atomic<long long> lastArrival_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

// The workbench on a terminal console over `terminal`, in a UTF-8 locale at 80 x 25, with
// fresh state and the cursor hidden, as the program starts.
void OpenWorkbenchOn(CountingTerminal& terminal, vortan::TerminalConsole& console) {
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LINES");
  unsetenv("COLUMNS");
  std::string error;
  if (!console.OpenOn(terminal.Input(), terminal.Output(), "xterm-256color", error)) {
    throw std::runtime_error(error);
  }
  vortan::AttachConsole(&console);
  session.Reset();
  vortan::TheScreen().rows = 25;
  vortan::ComputeScreenLayout(vortan::kScreenColumns, 25);
  vortan::HideCursor();
}

struct Figures {
  long title = 0;
  long toMainScreen = 0;
  long mainScreenFromNothing = 0;
  long message = 0;
};

Figures Measure() {
  Figures figures;
  CountingTerminal terminal;
  vortan::TerminalConsole console;
  OpenWorkbenchOn(terminal, console);
  const long opening = terminal.SettledBytes();

  terminal.Type("\r");  // the key that ends the title screen
  vortan::ShowTitleScreen();
  const long title = terminal.SettledBytes();
  figures.title = title - opening;
  console.Present(vortan::TheScreen());
  const long main = terminal.SettledBytes();
  figures.toMainScreen = main - title;

  vortan::ShowError(vortan::Message::InvalidInput);  // shown, held 300 ms, erased
  console.Present(vortan::TheScreen());
  figures.message = terminal.SettledBytes() - main;
  console.Close();

  // The same main screen on a console that starts from a blank terminal.
  const long closed = terminal.SettledBytes();
  vortan::TerminalConsole fresh;
  std::string error;
  fresh.OpenOn(terminal.Input(), terminal.Output(), "xterm-256color", error);
  const long reopened = terminal.SettledBytes();
  fresh.Present(vortan::TheScreen());
  figures.mainScreenFromNothing = terminal.SettledBytes() - reopened;
  (void)closed;
  fresh.Close();
  vortan::AttachConsole(nullptr);
  return figures;
}

void BM_TerminalBytes(benchmark::State& state) {
  Figures figures;
  for (auto _ : state) figures = Measure();
  state.counters["title_screen_bytes"] = static_cast<double>(figures.title);
  state.counters["title_to_main_bytes"] = static_cast<double>(figures.toMainScreen);
  state.counters["main_screen_full_bytes"] = static_cast<double>(figures.mainScreenFromNothing);
  state.counters["invalid_input_message_bytes"] = static_cast<double>(figures.message);
}
BENCHMARK(BM_TerminalBytes)->Iterations(2)->Unit(benchmark::kMillisecond);

// The bytes one key costs inside a view: the view runs in a thread of its own, reading the
// keys typed into the terminal, and each figure is what arrives after one key.
struct ViewFigures {
  long codeDownInPage = 0;
  long codeDownScroll = 0;
  long hexDigit = 0;
  long hexRight = 0;
  long hexDownScroll = 0;
};

constexpr char kDown[] = "\x1b[B";
constexpr char kRight[] = "\x1b[C";
constexpr char kUp[] = "\x1b[A";

long KeyBytes(CountingTerminal& terminal, const char* key) {
  const long before = terminal.SettledBytes();
  terminal.Type(key);
  return terminal.SettledBytes() - before;
}

void MoveToLastRow(CountingTerminal& terminal) {
  for (int row = 1; row < vortan::ScreenLayout.workLines; ++row) terminal.Type(kDown);
}

// The workbench past its title screen, over code memory with instructions of every length.
void StartWithCode(CountingTerminal& terminal, vortan::TerminalConsole& console) {
  OpenWorkbenchOn(terminal, console);
  bench::FillCodeMemoryWithSteps(37, 11);
  terminal.Type("\r");
  vortan::ShowTitleScreen();
}

ViewFigures MeasureViews() {
  ViewFigures figures;
  CountingTerminal terminal;
  vortan::TerminalConsole console;
  StartWithCode(terminal, console);

  // The Esc that leaves a view waits for the escape delay; the thread ends with the view.
  std::thread code([] { vortan::RunDisassemblyView(session); });
  terminal.Type("0100\r");
  figures.codeDownInPage = KeyBytes(terminal, kDown);
  MoveToLastRow(terminal);
  figures.codeDownScroll = KeyBytes(terminal, kDown);
  terminal.Type("\x1b");
  code.join();

  std::thread hex([] { vortan::RunHexDumpView(session); });
  terminal.Type("0100\r");
  figures.hexDigit = KeyBytes(terminal, "4");
  figures.hexRight = KeyBytes(terminal, kRight);
  MoveToLastRow(terminal);
  figures.hexDownScroll = KeyBytes(terminal, kDown);
  terminal.Type("\x1b");
  hex.join();

  console.Close();
  vortan::AttachConsole(nullptr);
  return figures;
}

void BM_ViewKeyTerminalBytes(benchmark::State& state) {
  ViewFigures figures;
  for (auto _ : state) figures = MeasureViews();
  state.counters["disasm_down_in_page_bytes"] = static_cast<double>(figures.codeDownInPage);
  state.counters["disasm_down_scroll_bytes"] = static_cast<double>(figures.codeDownScroll);
  state.counters["hex_typed_digit_bytes"] = static_cast<double>(figures.hexDigit);
  state.counters["hex_right_bytes"] = static_cast<double>(figures.hexRight);
  state.counters["hex_down_scroll_bytes"] = static_cast<double>(figures.hexDownScroll);
}
BENCHMARK(BM_ViewKeyTerminalBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same keys in both forms of the disassembly view over straight code the trace reaches
// from 0000h to the end (MOV A,#12H / INC R3 / MOV 55H,#7AH over and over), so that both show
// the same instructions. Goal: the traced lines cost no more than the plain ones.
struct FormFigures {
  long upInPage = 0;
  long downInPage = 0;
  long downScroll = 0;
};

FormFigures MeasureForm(CountingTerminal& terminal) {
  FormFigures figures;
  figures.upInPage = KeyBytes(terminal, kUp);
  figures.downInPage = KeyBytes(terminal, kDown);
  figures.downScroll = KeyBytes(terminal, kDown);
  return figures;
}

void BM_TracedKeyTerminalBytes(benchmark::State& state) {
  FormFigures plain;
  FormFigures traced;
  for (auto _ : state) {
    CountingTerminal terminal;
    vortan::TerminalConsole console;
    OpenWorkbenchOn(terminal, console);
    session.code.Allocate();
    std::vector<uint8_t> bytes;
    while (bytes.size() + 6 <= 0x10000) bytes.insert(bytes.end(), {0x74, 0x12, 0x0B, 0x75, 0x55, 0x7A});
    bench::LoadBytes(bytes);
    terminal.Type("\r");
    vortan::ShowTitleScreen();
    std::thread code([] { vortan::RunDisassemblyView(session); });
    terminal.Type("0000\r");
    MoveToLastRow(terminal);
    plain = MeasureForm(terminal);
    terminal.Type("\x14");  // Ctrl-T at the cursor, which stays in the last row
    traced = MeasureForm(terminal);
    terminal.Type("\x1b");
    code.join();
    console.Close();
    vortan::AttachConsole(nullptr);
  }
  for (const auto& [form, figures] : {std::pair{"plain", plain}, std::pair{"traced", traced}}) {
    state.counters[std::string(form) + "_up_in_page_bytes"] = static_cast<double>(figures.upInPage);
    state.counters[std::string(form) + "_down_in_page_bytes"] = static_cast<double>(figures.downInPage);
    state.counters[std::string(form) + "_down_scroll_bytes"] = static_cast<double>(figures.downScroll);
  }
}
BENCHMARK(BM_TracedKeyTerminalBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

// 300 Downs that arrive at once in the disassembly view (a held key, a paste, a slow link):
// the bytes the terminal receives for all of them. Drawn key by key they would cost a
// scrolled page each; the goal is under 10 KB.
long MeasureQueuedDowns() {
  CountingTerminal terminal;
  vortan::TerminalConsole console;
  StartWithCode(terminal, console);

  std::thread code([] { vortan::RunDisassemblyView(session); });
  terminal.Type("0100\r");
  const long before = terminal.SettledBytes();
  std::string downs;
  for (int i = 0; i < 300; ++i) downs += kDown;
  terminal.Type(downs.c_str());
  // The keys are taken without a picture between them: give them time before the settled
  // output is counted.
  std::this_thread::sleep_for(1s);
  const long bytes = terminal.SettledBytes() - before;
  terminal.Type("\x1b");
  code.join();
  console.Close();
  vortan::AttachConsole(nullptr);
  return bytes;
}

void BM_QueuedDownsTerminalBytes(benchmark::State& state) {
  long bytes = 0;
  for (auto _ : state) bytes = MeasureQueuedDowns();
  state.counters["disasm_300_queued_downs_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_QueuedDownsTerminalBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The cost of a Present that changes nothing: the workbench calls it before every key read.
void BM_PresentUnchanged(benchmark::State& state) {
  setenv("LANG", "C.UTF-8", 1);
  CountingTerminal terminal;
  vortan::TerminalConsole console;
  std::string error;
  if (!console.OpenOn(terminal.Input(), terminal.Output(), "xterm-256color", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  vortan::ScreenBuffer screen;
  for (size_t i = 0; i < screen.cells.size(); ++i) screen.cells[i] = {static_cast<uint8_t>(i), 0x1F};
  console.Present(screen);
  for (auto _ : state) console.Present(screen);
  console.Close();
}
BENCHMARK(BM_PresentUnchanged);

}  // namespace

BENCHMARK_MAIN();
