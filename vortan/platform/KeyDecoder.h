#pragma once
// Turns the bytes a terminal sends into the key bytes the workbench reads: a character
// byte, or 0 followed by the PC scan code of an extended key. Fed one byte at a time, plus
// a signal that no further byte came within the escape delay, so it is pure and the
// terminal console only has to supply bytes and time.
//
// - Escape sequences of F1-F10, the cursor keys, Home, End, PgUp, PgDn, Ins and Del as
//   xterm, VTE, tmux/screen, the Linux console and rxvt send them become 0 + scan code;
//   keypad Enter becomes 0Dh.
// - Any other escape sequence (F11, F12, modified keys, Alt+letter, mouse, focus and paste
//   reports) is dropped whole; it never reaches the workbench as a lone Esc.
// - Esc alone followed by the time-out is the Esc key; Esc and a digit in one burst
//   (Alt+1 .. Alt+9, Alt+0) are F1 .. F10.
// - Backspace (7Fh or 08h) is 08h; CR and LF are 0Dh; NUL is dropped.
// - Non-ASCII characters (UTF-8, or Latin-1 bytes in other locales) become their CP437
//   code where code page 437 has one and are dropped otherwise.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vortan {

class KeyDecoder {
 public:
  enum class Charset { kUtf8, kLatin1 };
  explicit KeyDecoder(Charset charset = Charset::kUtf8);

  // Adds a sequence (starting with Esc) that means `keyBytes`, e.g. the terminal's own
  // function key strings from its description.
  void AddSequence(std::string_view sequence, std::string_view keyBytes);

  // One byte from the terminal; finished key bytes are appended to `keys`.
  void Feed(uint8_t byte, std::string& keys);
  // No byte came within the escape delay: ends what is pending.
  void Timeout(std::string& keys);
  // True while an escape sequence or a multi-byte character is incomplete; only then does
  // the caller need to time the escape delay.
  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kCsiLinuxFunction, kSs3, kMouse, kCharacter };
  void FeedGround(uint8_t byte, std::string& keys);
  void FeedEscape(uint8_t byte, std::string& keys);
  void FeedCharacter(uint8_t byte, std::string& keys);
  void FinishSequence(std::string& keys);
  void StartCharacter(uint8_t lead, bool drop);
  void EmitCodePoint(char32_t codePoint, std::string& keys) const;
  void Reset();

  Charset charset_;
  std::map<std::string, std::string, std::less<>> sequences_;  // after the Esc -> key bytes
  State state_ = State::kGround;
  std::string sequence_;    // bytes after the Esc so far
  bool dropSequence_ = false;  // Esc Esc: the Alt form of a key, dropped whole
  int mouseBytesLeft_ = 0;
  char32_t codePoint_ = 0;
  int continuationLeft_ = 0;
  char32_t minimumCodePoint_ = 0;  // to refuse overlong forms
  bool dropCharacter_ = false;     // Alt + a non-ASCII character
};

// The escape delay in milliseconds: $ESCDELAY when it is a number (at most 10 s), else 25.
int EscapeDelayMs(const char* escdelayVariable);

}  // namespace vortan
