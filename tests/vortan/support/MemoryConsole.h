#pragma once
// An in-memory console for tests: keys come from a script, pauses advance a virtual clock
// instead of taking time, and every wait is recorded with the clock reading. The keys of the
// script stand for keys the user types later: a message held until a key comes is held its
// whole time (WaitForKey is a pause), so that holds can be checked; with `typedAhead` they
// stand for keys already typed, and end every such hold at once.
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/platform/Console.h"

namespace vortan {

// Thrown when the workbench waits for a key the script does not have: the test ends
// instead of hanging.
struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class MemoryConsole : public Console {
 public:
  enum class EventKind { kBell, kPause, kKeyRead };
  struct Event {
    EventKind kind;
    int ms;        // pause length; 0 for the others
    long clockMs;  // virtual time when the event began
  };

  explicit MemoryConsole(int availableRows = 25) : availableRows_(availableRows) {}

  // Script: plain bytes, and extended keys as 0 + scan code.
  void TypeText(std::string_view text);
  void TypeByte(uint8_t byte);
  void TypeExtended(uint8_t scan);
  void TypeFunctionKey(int n);  // F1-F10

  void Present(const ScreenBuffer& screen) override;
  bool KeyAvailable() override;
  uint8_t ReadKeyByte() override;
  void Pause(int ms) override;
  bool WaitForKey(int ms) override;
  void Bell() override;
  int AvailableRows() override { return availableRows_; }

  long ClockMs() const { return clockMs_; }
  const std::vector<Event>& Events() const { return events_; }
  int BellCount() const;
  std::vector<int> Pauses() const;
  int PresentCount() const { return presents_; }
  size_t KeysLeft() const { return keys_.size(); }
  // The script's keys are typed ahead: WaitForKey finds them at once.
  bool typedAhead = false;
  // Called at the start of every pause, so a test can read the screen while a message is held.
  std::function<void(int ms)> onPause;
  // Called before each key is read, with the screen as it stands.
  std::function<void()> onKeyRead;

 private:
  int availableRows_;
  std::deque<uint8_t> keys_;
  std::vector<Event> events_;
  long clockMs_ = 0;
  int presents_ = 0;
};

// Reads a screen back for assertions.
std::string ScreenRowText(const ScreenBuffer& screen, int row);                   // all 80 characters
std::string ScreenText(const ScreenBuffer& screen, int x, int y, int length);    // runs on like PutText
std::string ScreenAttrs(const ScreenBuffer& screen, int x, int y, int length);   // attributes as bytes

}  // namespace vortan
