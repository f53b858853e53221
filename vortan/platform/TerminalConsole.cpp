#include "vortan/platform/TerminalConsole.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vortan/platform/Cp437.h"
#include "vortan/platform/KeyDecoder.h"
#include "vortan/platform/TerminalColors.h"
#include "vortan/platform/TooSmallNotice.h"

// term.h defines macros named like terminal capabilities; none of them is used below.
#undef lines
#undef columns

namespace vortan {

namespace {

using Clock = std::chrono::steady_clock;

// What a signal handler needs to give the terminal back: prepared while the terminal is
// taken, written with async-signal-safe calls only.
char g_restoreSequence[512];
size_t g_restoreLength = 0;
struct termios g_savedModes;
int g_terminalFd = -1;
volatile sig_atomic_t g_terminalTaken = 0;
TerminalConsole* g_openConsole = nullptr;
// With an ending guard (GuardEnding), the guarded signals only leave their number here for
// the key wait to act on.
volatile sig_atomic_t g_endingGuarded = 0;
volatile sig_atomic_t g_guardedSignal = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kHandledSignalCount = std::size(kEndingSignals) + std::size(kCrashSignals);
// The ending signals that may cost work: Ctrl-C at the notice, a hang-up, a shutdown. SIGQUIT
// stays the way out that asks nothing.
constexpr bool IsGuardedSignal(int signal) { return signal == SIGINT || signal == SIGTERM || signal == SIGHUP; }
// How long a key wait sleeps at most before it looks whether a guarded signal came.
constexpr int kSignalLookMs = 100;

void RestoreTerminalFromSignal(int signal) {
  if (g_terminalTaken) {
    g_terminalTaken = 0;
    const int savedErrno = errno;
    size_t written = 0;
    while (written < g_restoreLength) {
      const ssize_t n = write(g_terminalFd, g_restoreSequence + written, g_restoreLength - written);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) written += static_cast<size_t>(n);
    }
    tcsetattr(g_terminalFd, TCSANOW, &g_savedModes);
    errno = savedErrno;
  }
  // The default action back: the signal ends the program (or, for a crash, the faulting
  // instruction runs again and the fault takes its course).
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

void OnEndingSignal(int signal) {
  if (g_endingGuarded && g_guardedSignal == 0 && IsGuardedSignal(signal)) {
    g_guardedSignal = signal;
    return;
  }
  RestoreTerminalFromSignal(signal);
}

void AppendCapability(const char* name, std::string& sequence) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value != nullptr && value != reinterpret_cast<const char*>(-1)) sequence += value;
}

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

void RestoreAtExit() {
  if (g_openConsole != nullptr) g_openConsole->Close();
}

// What the terminal's description lacks for a full screen, or nothing when it has it all.
// Asked before newterm, which already switches the terminal's modes.
std::optional<std::string> MissingFromTerminalType(const char* term, int fd) {
  int status = 0;
  if (setupterm(term, fd, &status) != OK) return "is not known";
  const char* cursorAddress = tigetstr(const_cast<char*>("cup"));
  const bool addressable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return "has no cursor addressing";
  return std::nullopt;
}

int MsSince(Clock::time_point then) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count());
}

// Key strings from the terminal's description, for terminals the built-in table misses.
struct TerminfoKey {
  const char* capability;
  uint8_t scan;
};
constexpr TerminfoKey kTerminfoKeys[] = {
    {"kf1", 0x3B}, {"kf2", 0x3C}, {"kf3", 0x3D}, {"kf4", 0x3E}, {"kf5", 0x3F},
    {"kf6", 0x40}, {"kf7", 0x41}, {"kf8", 0x42}, {"kf9", 0x43}, {"kf10", 0x44},
    {"khome", 0x47}, {"kcuu1", 0x48}, {"kpp", 0x49}, {"kcub1", 0x4B}, {"kcuf1", 0x4D},
    {"kend", 0x4F}, {"kcud1", 0x50}, {"knp", 0x51}, {"kich1", 0x52}, {"kdch1", 0x53},
};

}  // namespace

std::array<bool, 3> ReopenClosedStandardDescriptors() {
  std::array<bool, 3> closed{};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed[static_cast<size_t>(fd)] = true;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  return closed;
}

struct TerminalConsole::Impl {
  SCREEN* screen = nullptr;
  FILE* input = nullptr;
  bool utf8 = true;
  ColorScheme scheme = ColorScheme::kMonochrome;
  KeyDecoder decoder;
  std::deque<uint8_t> keys;
  int escapeDelayMs = 25;
  Clock::time_point lastByte;

  const ScreenBuffer* model = nullptr;
  std::vector<ScreenCell> shown;  // what the terminal shows of the model, row by row
  int shownRows = 0;              // 0: nothing valid, everything is drawn again
  bool noticeShown = false;
  int cursorVisibility = -1;

  bool ownsSignals = false;
  struct sigaction previous[kHandledSignalCount] = {};
  EndingGuard guard;

  void Draw();
  void DrawCell(int row, int column, const ScreenCell& cell);
  void DrawTooSmallNotice();
  bool TooSmall() const;
  void SetCursorVisibility(int visibility);
  void PumpInput(int timeoutMs);
  void TakeKeys(const std::string& decoded);
  void TakeArrivedBytes(std::string& decoded);
  bool InputGone() const;
};

TerminalConsole::TerminalConsole() : impl_(std::make_unique<Impl>()) {}

TerminalConsole::~TerminalConsole() { Close(); }

bool TerminalConsole::IsOpen() const { return impl_->screen != nullptr; }

bool TerminalConsole::Open(std::string& error) {
  if (IsOpen()) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  // Whatever was installed before (normally the default actions) comes back on Close.
  size_t slot = 0;
  for (int signal : kEndingSignals) sigaction(signal, nullptr, &impl_->previous[slot++]);
  for (int signal : kCrashSignals) sigaction(signal, nullptr, &impl_->previous[slot++]);
  sigset_t handled = EndingSignalSet();
  for (int signal : kCrashSignals) sigaddset(&handled, signal);
  // From the moment the terminal's modes change until the handlers stand, an ending signal
  // waits: with its default action it would leave the terminal raw.
  sigset_t before;
  sigprocmask(SIG_BLOCK, &handled, &before);
  if (!OpenOn(stdin, stdout, nullptr, error)) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return false;
  }

  struct sigaction action = {};
  // A second signal waits until the first has given the terminal back: were it to run its
  // handler in the middle of the restore, it would end the program with the modes still raw.
  action.sa_mask = handled;
  action.sa_handler = OnEndingSignal;
  for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
  action.sa_handler = RestoreTerminalFromSignal;
  action.sa_flags = SA_RESETHAND;
  for (int signal : kCrashSignals) sigaction(signal, &action, nullptr);
  impl_->ownsSignals = true;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(RestoreAtExit) == 0;
  return true;
}

bool TerminalConsole::OpenOn(FILE* input, FILE* output, const char* termType, std::string& error) {
  if (IsOpen()) return true;
  if (g_openConsole != nullptr) {
    error = "the terminal is already in use";
    return false;
  }
  const char* term = termType != nullptr ? termType : std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "the terminal type is not known (TERM is not set)";
    return false;
  }
  // Only the character type follows the user's locale: number formatting stays "C".
  std::setlocale(LC_CTYPE, "");
  Impl& im = *impl_;
  im.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const int fd = fileno(output);
  const bool haveModes = tcgetattr(fd, &g_savedModes) == 0;

  if (const auto missing = MissingFromTerminalType(term, fd)) {
    error = std::string("the terminal type '") + term + "' " + *missing;
    return false;
  }
  im.screen = newterm(term, output, input);
  if (im.screen == nullptr) {
    error = std::string("the terminal type '") + term + "' is not known";
    return false;
  }
  set_term(im.screen);
  g_openConsole = this;
  im.input = input;
  raw();  // Ctrl-C, Ctrl-S, Ctrl-Z, Ctrl-\ are plain key bytes
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the key decoder reads the sequences itself
  meta(stdscr, TRUE);
  // A view that scrolls by one row changes every row of its page; ncurses sees the shift
  // and moves the rows with the terminal's scroll region, or with line insert and delete
  // where the terminal has no scroll region, instead of sending every row again.
  idlok(stdscr, TRUE);
  im.escapeDelayMs = EscapeDelayMs(std::getenv("ESCDELAY"));
  set_escdelay(im.escapeDelayMs);

  const char* noColor = std::getenv("NO_COLOR");
  im.scheme = ColorScheme::kMonochrome;
  if ((noColor == nullptr || *noColor == '\0') && has_colors()) {
    start_color();
    im.scheme = ChooseColorScheme(false, true, COLORS, COLOR_PAIRS);
    for (int pair = 1; pair < PairCount(im.scheme); ++pair) {
      const CursesColors colors = PairColors(im.scheme, pair);
      init_pair(static_cast<short>(pair), colors.foreground, colors.background);
    }
  }

  im.decoder = KeyDecoder(im.utf8 ? KeyDecoder::Charset::kUtf8 : KeyDecoder::Charset::kLatin1);
  for (const TerminfoKey& key : kTerminfoKeys) {
    const char* sequence = tigetstr(const_cast<char*>(key.capability));
    if (sequence != nullptr && sequence != reinterpret_cast<const char*>(-1)) {
      im.decoder.AddSequence(sequence, std::string(1, '\0') + static_cast<char>(key.scan));
    }
  }

  // The way back for a signal handler: attributes off, cursor on, leave the full-screen mode.
  std::string restore;
  AppendCapability("sgr0", restore);
  AppendCapability("cnorm", restore);
  AppendCapability("rmcup", restore);
  const size_t length = std::min(restore.size(), sizeof g_restoreSequence);
  std::memcpy(g_restoreSequence, restore.data(), length);
  g_restoreLength = length;
  g_terminalFd = fd;
  g_terminalTaken = haveModes ? 1 : 0;

  im.SetCursorVisibility(0);
  im.shownRows = 0;
  im.noticeShown = false;
  im.keys.clear();
  return true;
}

void TerminalConsole::Close() {
  Impl& im = *impl_;
  if (im.screen == nullptr) return;
  // From the moment the handlers no longer give the terminal back until endwin has, and the
  // former actions stand again, an ending signal waits: arriving in between, it would end
  // the program with the modes still raw (endwin may wait for a slow or stopped terminal).
  const sigset_t ending = EndingSignalSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &ending, &before);
  g_terminalTaken = 0;
  g_endingGuarded = 0;
  set_term(im.screen);
  curs_set(1);
  endwin();
  delscreen(im.screen);
  im.screen = nullptr;
  im.model = nullptr;
  im.cursorVisibility = -1;
  g_openConsole = nullptr;
  if (im.ownsSignals) {
    size_t slot = 0;
    for (int signal : kEndingSignals) sigaction(signal, &im.previous[slot++], nullptr);
    for (int signal : kCrashSignals) sigaction(signal, &im.previous[slot++], nullptr);
    im.ownsSignals = false;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool TerminalConsole::Impl::TooSmall() const {
  const int rows = model != nullptr ? model->rows : 25;
  return COLS < kScreenColumns || LINES < rows;
}

void TerminalConsole::Impl::SetCursorVisibility(int visibility) {
  if (visibility == cursorVisibility) return;
  cursorVisibility = visibility;
  curs_set(visibility);
}

void TerminalConsole::Impl::DrawTooSmallNotice() {
  const int rows = model != nullptr ? model->rows : 25;
  const bool workAtStake = guard.workAtStake && guard.workAtStake();
  const std::vector<std::string> notice = TooSmallNotice({kScreenColumns, rows}, {COLS, LINES}, workAtStake);
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  for (size_t line = 0; line < notice.size(); ++line) {
    mvwaddnstr(stdscr, static_cast<int>(line), 0, notice[line].c_str(), COLS);
  }
  SetCursorVisibility(0);
  wnoutrefresh(stdscr);
  doupdate();
  noticeShown = true;
  shownRows = 0;
}

void TerminalConsole::Impl::DrawCell(int row, int column, const ScreenCell& cell) {
  const CellLook look = LookOf(scheme, cell.attr);
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.reverse) attributes |= A_REVERSE;
  if (look.blink) attributes |= A_BLINK;
  if (utf8) {
    const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t wide;
    setcchar(&wide, text, attributes, static_cast<short>(look.pair), nullptr);
    mvwadd_wch(stdscr, row, column, &wide);
  } else {
    const NarrowGlyph glyph = Cp437ToNarrow(cell.ch);
    const chtype shown = glyph.lineDrawing != 0 ? NCURSES_ACS(glyph.lineDrawing)
                                                : static_cast<chtype>(static_cast<uint8_t>(glyph.ascii));
    mvwaddch(stdscr, row, column, shown | attributes | COLOR_PAIR(look.pair));
  }
}

void TerminalConsole::Impl::Draw() {
  if (model == nullptr) return;
  if (TooSmall()) {
    DrawTooSmallNotice();
    return;
  }
  const int rows = model->rows;
  const bool everything = shownRows != rows;
  if (everything) {
    // A new size, a resize or the end of the notice: everything again, from the model.
    werase(stdscr);
    clearok(curscr, TRUE);
    shown.resize(static_cast<size_t>(kScreenColumns * kMaxScreenRows));
    noticeShown = false;
  }
  // Only cells that changed since the last picture are handed to ncurses, which in turn
  // sends the terminal only what differs from what it shows.
  for (int index = 0; index < rows * kScreenColumns; ++index) {
    const ScreenCell& cell = model->cells[static_cast<size_t>(index)];
    ScreenCell& before = shown[static_cast<size_t>(index)];
    if (cell == before && !everything) continue;
    before = cell;
    DrawCell(index / kScreenColumns, index % kScreenColumns, cell);
  }
  shownRows = rows;
  const bool cursorOnScreen = model->cursorX >= 1 && model->cursorX <= kScreenColumns &&
                              model->cursorY >= 1 && model->cursorY <= rows;
  if (model->CursorVisible() && cursorOnScreen) {
    const bool block = model->cursorLastLine - model->cursorFirstLine >= 3;
    SetCursorVisibility(block ? 2 : 1);
    wmove(stdscr, model->cursorY - 1, model->cursorX - 1);
  } else {
    SetCursorVisibility(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::GuardEnding(EndingGuard guard) {
  impl_->guard = std::move(guard);
  g_endingGuarded = impl_->ownsSignals ? 1 : 0;
}

void TerminalConsole::EndOnGuardedSignal() {
  const int signal = g_guardedSignal;
  if (signal == 0 || !impl_->ownsSignals) return;
  // The work is kept while the terminal still shows the screen, so that a failure there
  // still finds it; then the terminal goes back as after Esc, and the signal takes its
  // default course with the status a shell expects of it.
  const std::string line = impl_->guard.keepWork ? impl_->guard.keepWork() : std::string();
  Close();
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void TerminalConsole::Present(const ScreenBuffer& screen) {
  if (!IsOpen()) return;
  EndOnGuardedSignal();
  impl_->model = &screen;
  impl_->PumpInput(0);  // a resize that came meanwhile is seen now
  impl_->Draw();
}

void TerminalConsole::Impl::TakeKeys(const std::string& decoded) {
  if (decoded.empty()) return;
  if (model != nullptr && TooSmall()) {
    // Keys typed while the notice is shown are ignored: their effect could not be seen.
    // Ctrl-C is the way out when the terminal cannot be made larger.
    if (decoded.find('\x03') != std::string::npos) raise(SIGINT);
    return;
  }
  for (char ch : decoded) keys.push_back(static_cast<uint8_t>(ch));
}

bool TerminalConsole::Impl::InputGone() const {
  struct pollfd watch = {fileno(input), POLLIN, 0};
  return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Takes the terminal's input: waits at most `timeoutMs` (-1: as long as it takes) for
// something to happen, then takes whatever else has already arrived. A sequence that is
// still incomplete gets the rest of its escape delay.
void TerminalConsole::Impl::PumpInput(int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  bool handled = false;
  std::string decoded;
  for (;;) {
    // A guarded signal is for the caller to act on (TerminalConsole::EndOnGuardedSignal).
    if (g_guardedSignal != 0) return;
    int wait;
    if (decoder.Pending()) {
      wait = std::max(0, escapeDelayMs - MsSince(lastByte));
    } else if (handled) {
      wait = 0;
    } else if (timeoutMs < 0) {
      wait = kSignalLookMs;  // as long as it takes, looking for a guarded signal in between
    } else {
      wait = std::max(0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - Clock::now()).count()));
    }
    wtimeout(stdscr, wait);
    const int code = wgetch(stdscr);
    if (code == KEY_RESIZE) {
      shownRows = 0;
      Draw();
      handled = true;
      continue;
    }
    if (code == ERR) {
      if (decoder.Pending()) {
        if (MsSince(lastByte) >= escapeDelayMs) {
          decoded.clear();
          decoder.Timeout(decoded);
          TakeKeys(decoded);
          handled = true;
        }
        continue;
      }
      if (timeoutMs < 0 && !handled) {
        // The terminal went away without a hang-up signal: end as if it had sent one.
        if (InputGone()) raise(SIGHUP);
        continue;
      }
      if (handled || Clock::now() >= deadline) return;
      continue;
    }
    if (code < 0 || code > 0xFF) continue;
    decoded.clear();
    decoder.Feed(static_cast<uint8_t>(code), decoded);
    TakeArrivedBytes(decoded);
    lastByte = Clock::now();
    TakeKeys(decoded);
    handled = true;
  }
}

// ncurses reads the terminal one byte per call (and keeps none back with the keypad off), so
// whatever else has arrived already is read here in blocks and in order: a paste or keys
// typed ahead cost a system call per block, not several per key.
void TerminalConsole::Impl::TakeArrivedBytes(std::string& decoded) {
  const int fd = fileno(input);
  uint8_t block[4096];
  for (;;) {
    struct pollfd watch = {fd, POLLIN, 0};
    if (poll(&watch, 1, 0) <= 0 || (watch.revents & POLLIN) == 0) return;
    const ssize_t got = read(fd, block, sizeof block);
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) decoder.Feed(block[i], decoded);
    if (static_cast<size_t>(got) < sizeof block) return;
  }
}

// Keys already in the queue are handed out without a look at the terminal: a queue of keys
// typed ahead (a paste, a held key) costs no system call per key.
bool TerminalConsole::KeyAvailable() {
  if (!IsOpen()) return false;
  EndOnGuardedSignal();
  if (impl_->keys.empty()) impl_->PumpInput(0);
  EndOnGuardedSignal();
  return !impl_->keys.empty();
}

uint8_t TerminalConsole::ReadKeyByte() {
  if (!IsOpen()) return 0x1B;
  for (;;) {
    EndOnGuardedSignal();
    if (!impl_->keys.empty()) break;
    impl_->PumpInput(-1);
  }
  const uint8_t key = impl_->keys.front();
  impl_->keys.pop_front();
  return key;
}

void TerminalConsole::Pause(int ms) {
  if (!IsOpen()) return;
  // Keys typed meanwhile wait in the queue, like in a keyboard buffer; a resize is drawn.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  while (Clock::now() < end) {
    EndOnGuardedSignal();
    impl_->PumpInput(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()) + 1);
  }
  EndOnGuardedSignal();
}

bool TerminalConsole::WaitForKey(int ms) {
  if (!IsOpen()) return false;
  const Clock::time_point start = Clock::now();
  for (bool looked = false;; looked = true) {
    EndOnGuardedSignal();
    if (!impl_->keys.empty()) return true;
    const int left = ms - MsSince(start);
    if (looked && left <= 0) return false;
    impl_->PumpInput(std::max(left, 0));
  }
}

void TerminalConsole::Bell() {
  if (IsOpen()) beep();
}

int TerminalConsole::KeyDescriptor() { return IsOpen() ? fileno(impl_->input) : -1; }

int TerminalConsole::AvailableRows() {
  if (!IsOpen()) return 25;
  impl_->PumpInput(0);
  return LINES;
}

}  // namespace vortan
