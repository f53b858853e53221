#include "vortan/platform/KeyDecoder.h"

#include <cstdlib>

#include "vortan/platform/Cp437.h"

namespace vortan {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 32;  // anything longer is no key and is dropped

std::string Extended(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

struct KnownSequence {
  const char* afterEsc;
  uint8_t scan;  // 0: `text` instead
  const char* text;
};

// Unmodified keys as the common terminals send them, in both cursor-key modes.
constexpr KnownSequence kKnownSequences[] = {
    // F1-F4: xterm, VTE, tmux (SS3 P-S); rxvt and VT220 style (CSI 11~-14~); Linux console.
    {"OP", 0x3B, nullptr}, {"[11~", 0x3B, nullptr}, {"[[A", 0x3B, nullptr},
    {"OQ", 0x3C, nullptr}, {"[12~", 0x3C, nullptr}, {"[[B", 0x3C, nullptr},
    {"OR", 0x3D, nullptr}, {"[13~", 0x3D, nullptr}, {"[[C", 0x3D, nullptr},
    {"OS", 0x3E, nullptr}, {"[14~", 0x3E, nullptr}, {"[[D", 0x3E, nullptr},
    {"[15~", 0x3F, nullptr}, {"[[E", 0x3F, nullptr},
    {"[17~", 0x40, nullptr}, {"[18~", 0x41, nullptr}, {"[19~", 0x42, nullptr},
    {"[20~", 0x43, nullptr}, {"[21~", 0x44, nullptr},
    // Cursor keys: normal (CSI) and application (SS3) mode.
    {"[A", 0x48, nullptr}, {"OA", 0x48, nullptr}, {"[B", 0x50, nullptr}, {"OB", 0x50, nullptr},
    {"[C", 0x4D, nullptr}, {"OC", 0x4D, nullptr}, {"[D", 0x4B, nullptr}, {"OD", 0x4B, nullptr},
    // Home and End: xterm/VTE (CSI H/F, SS3 H/F), tmux/screen/Linux (1~/4~), rxvt (7~/8~).
    {"[H", 0x47, nullptr}, {"OH", 0x47, nullptr}, {"[1~", 0x47, nullptr}, {"[7~", 0x47, nullptr},
    {"[F", 0x4F, nullptr}, {"OF", 0x4F, nullptr}, {"[4~", 0x4F, nullptr}, {"[8~", 0x4F, nullptr},
    {"[2~", 0x52, nullptr}, {"[3~", 0x53, nullptr}, {"[5~", 0x49, nullptr}, {"[6~", 0x51, nullptr},
    // The numeric keypad in application mode.
    {"OM", 0, "\r"}, {"Oj", 0, "*"}, {"Ok", 0, "+"}, {"Ol", 0, ","}, {"Om", 0, "-"},
    {"On", 0, "."}, {"Oo", 0, "/"}, {"Op", 0, "0"}, {"Oq", 0, "1"}, {"Or", 0, "2"},
    {"Os", 0, "3"}, {"Ot", 0, "4"}, {"Ou", 0, "5"}, {"Ov", 0, "6"}, {"Ow", 0, "7"},
    {"Ox", 0, "8"}, {"Oy", 0, "9"}, {"OX", 0, "="},
};

bool IsCsiParameter(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsCsiIntermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsCsiFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

KeyDecoder::KeyDecoder(Charset charset) : charset_(charset) {
  for (const KnownSequence& known : kKnownSequences) {
    sequences_[known.afterEsc] = known.scan != 0 ? Extended(known.scan) : std::string(known.text);
  }
}

void KeyDecoder::AddSequence(std::string_view sequence, std::string_view keyBytes) {
  if (sequence.size() < 2 || static_cast<uint8_t>(sequence[0]) != kEsc) return;
  sequences_[std::string(sequence.substr(1))] = std::string(keyBytes);
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  dropSequence_ = false;
  mouseBytesLeft_ = 0;
  continuationLeft_ = 0;
  dropCharacter_ = false;
}

void KeyDecoder::Feed(uint8_t byte, std::string& keys) {
  switch (state_) {
    case State::kGround:
      FeedGround(byte, keys);
      return;
    case State::kEscape:
      FeedEscape(byte, keys);
      return;
    case State::kCharacter:
      FeedCharacter(byte, keys);
      return;
    case State::kMouse:  // X10 mouse report: three raw bytes after Esc [ M
      if (--mouseBytesLeft_ == 0) Reset();
      return;
    case State::kCsiLinuxFunction:  // Esc [ [ and one letter
      sequence_ += static_cast<char>(byte);
      FinishSequence(keys);
      return;
    case State::kCsi:
    case State::kSs3:
      break;
  }
  // Inside CSI or SS3: parameters and intermediates up to a final byte. rxvt ends its
  // shifted keys with '$', which is taken as a final byte too.
  const bool inCsi = state_ == State::kCsi;
  if (inCsi && sequence_ == "[" && byte == '[') {
    sequence_ += '[';
    state_ = State::kCsiLinuxFunction;
    return;
  }
  if (inCsi && sequence_ == "[" && byte == 'M') {
    state_ = State::kMouse;
    mouseBytesLeft_ = 3;
    return;
  }
  if (IsCsiFinal(byte) || (inCsi && byte == '$')) {
    if (sequence_.size() < kLongestSequence) sequence_ += static_cast<char>(byte);
    FinishSequence(keys);
  } else if (IsCsiParameter(byte) || (inCsi && IsCsiIntermediate(byte))) {
    if (sequence_.size() < kLongestSequence) sequence_ += static_cast<char>(byte);
  } else {
    // A byte that cannot be part of a sequence: the broken sequence is dropped and the
    // byte starts afresh (it may be the Esc of the next key).
    Reset();
    FeedGround(byte, keys);
  }
}

void KeyDecoder::FinishSequence(std::string& keys) {
  if (!dropSequence_ && sequence_.size() < kLongestSequence) {
    const auto known = sequences_.find(sequence_);
    if (known != sequences_.end()) keys += known->second;
  }
  Reset();
}

void KeyDecoder::FeedGround(uint8_t byte, std::string& keys) {
  switch (byte) {
    case 0x00:
      return;  // would be taken for the lead-in of an extended key
    case kEsc:
      state_ = State::kEscape;
      sequence_.clear();
      return;
    case 0x7F:
    case 0x08:
      keys += '\x08';
      return;
    case 0x0A:
    case 0x0D:
      keys += '\x0D';
      return;
    default:
      break;
  }
  if (byte < 0x80) {
    keys += static_cast<char>(byte);
  } else if (charset_ == Charset::kLatin1) {
    EmitCodePoint(byte, keys);
  } else {
    StartCharacter(byte, false);
  }
}

void KeyDecoder::FeedEscape(uint8_t byte, std::string& keys) {
  if (byte == '[') {
    state_ = State::kCsi;
    sequence_ = "[";
  } else if (byte == 'O') {
    state_ = State::kSs3;
    sequence_ = "O";
  } else if (byte == kEsc) {
    // Esc Esc: rxvt's Alt form of a key, or Alt+Esc. Either way nothing for the workbench.
    sequence_.clear();
    dropSequence_ = true;
  } else if (byte >= '0' && byte <= '9') {
    // Alt+1 .. Alt+9, Alt+0 stand for F1 .. F10, which many terminals keep for themselves.
    if (!dropSequence_) keys += Extended(static_cast<uint8_t>(byte == '0' ? 0x44 : 0x3A + (byte - '0')));
    Reset();
  } else if (byte >= 0x80 && charset_ == Charset::kUtf8) {
    StartCharacter(byte, true);  // Alt + a non-ASCII character: dropped whole
  } else {
    Reset();  // Alt + a letter or control key
  }
}

void KeyDecoder::StartCharacter(uint8_t lead, bool drop) {
  Reset();
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuationLeft_ = 1;
    codePoint_ = lead & 0x1F;
    minimumCodePoint_ = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuationLeft_ = 2;
    codePoint_ = lead & 0x0F;
    minimumCodePoint_ = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuationLeft_ = 3;
    codePoint_ = lead & 0x07;
    minimumCodePoint_ = 0x10000;
  } else {
    return;  // a stray continuation byte or an invalid lead byte
  }
  state_ = State::kCharacter;
  dropCharacter_ = drop;
}

void KeyDecoder::FeedCharacter(uint8_t byte, std::string& keys) {
  if ((byte & 0xC0) != 0x80) {  // the character broke off: drop it, start afresh
    Reset();
    FeedGround(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationLeft_ > 0) return;
  const bool valid = codePoint_ >= minimumCodePoint_ && codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
  if (valid && !dropCharacter_) EmitCodePoint(codePoint_, keys);
  Reset();
}

void KeyDecoder::EmitCodePoint(char32_t codePoint, std::string& keys) const {
  if (const auto code = UnicodeToCp437(codePoint)) keys += static_cast<char>(*code);
}

void KeyDecoder::Timeout(std::string& keys) {
  if (state_ == State::kEscape && sequence_.empty() && !dropSequence_) keys += static_cast<char>(kEsc);
  Reset();
}

int EscapeDelayMs(const char* escdelayVariable) {
  constexpr int kDefault = 25;
  if (escdelayVariable == nullptr || *escdelayVariable == '\0') return kDefault;
  char* end = nullptr;
  const long value = std::strtol(escdelayVariable, &end, 10);
  if (*end != '\0' || value < 0) return kDefault;
  return value > 10000 ? 10000 : static_cast<int>(value);
}

}  // namespace vortan
