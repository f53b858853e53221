#include "vortan/ui/LineInput.h"

#include <algorithm>

#include "vortan/core/HexText.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Screen.h"

namespace vortan {

namespace {

// The field as it stands: its text, and how many cells the last write covered, so that
// a default text longer than the field is wiped when the first key cuts it.
struct Field {
  int x, y, width;
  std::string buf;
  size_t shown = 0;

  void Write() {
    std::string text = buf;
    if (text.size() < shown) text.resize(shown, ' ');
    MoveCursor(x, y);
    WriteAtCursor(text);
    shown = buf.size();
  }
  void CutToWidth() {
    if (buf.size() > static_cast<size_t>(width)) buf.resize(static_cast<size_t>(width));
  }
  // Removes the character at 0-based position `index` and closes the gap with a blank.
  void Remove(size_t index) {
    if (index < buf.size()) buf.erase(index, 1);
    buf.push_back(' ');
  }
  int LastColumn() const { return x + width - 1; }
};

}  // namespace

EditedLine EditLine(int x, int y, int width, std::string_view start, bool enterOnly,
                    std::span<const uint8_t> endingBytes) {
  EditedLine result;
  bool& changed = result.changed;
  uint8_t& exitKey = result.exitKey;
  uint8_t& exitScan = result.exitScan;
  Field field{x, y, width, std::string(start)};
  if (field.buf.size() < static_cast<size_t>(width)) field.buf.resize(static_cast<size_t>(width), ' ');
  field.Write();
  MoveCursor(x, y);
  changed = false;

  for (;;) {
    const uint8_t key = ReadKeyByte();
    const int c = CursorColumn();
    if (key == kKeyBackspace) {
      if (c > x) {
        field.Remove(static_cast<size_t>(c - x - 1));
        field.Write();
        MoveCursor(c - 1, y);
        changed = true;
      }
    } else if (std::find(endingBytes.begin(), endingBytes.end(), key) != endingBytes.end()) {
      exitKey = key;
      break;
    } else if (key == kKeyEnter) {
      exitKey = kKeyEnter;
      exitScan = 0;
      break;
    } else if (key == kKeyEsc) {
      if (!enterOnly) {
        exitKey = kKeyEsc;
        exitScan = 0;
        break;
      }
    } else if (key >= 0x20 && key <= 0x7F) {
      const int next = c < field.LastColumn() ? c + 1 : c;
      if (c == x) {
        // Typing in the first column replaces the whole field.
        field.buf = std::string(1, static_cast<char>(key)) + std::string(static_cast<size_t>(width - 1), ' ');
      } else {
        field.buf.insert(std::min(static_cast<size_t>(c - x), field.buf.size()), 1, static_cast<char>(key));
      }
      field.CutToWidth();
      field.Write();
      MoveCursor(next, y);
      changed = true;
    } else if (key == 0) {
      const uint8_t scan = ReadKeyByte();
      if (scan == kScanHome) {
        MoveCursor(x, y);
      } else if (scan == kScanEnd) {
        int last = 0;
        for (int i = 1; i <= width - 1 && i <= static_cast<int>(field.buf.size()); ++i) {
          if (field.buf[static_cast<size_t>(i - 1)] != ' ') last = i;
        }
        MoveCursor(x + last, y);
      } else if (scan == kScanLeft) {
        if (c > x) MoveCursor(c - 1, y);
      } else if (scan == kScanRight) {
        if (c < field.LastColumn()) MoveCursor(c + 1, y);
      } else if (scan == kScanDel) {
        field.Remove(static_cast<size_t>(c - x));
        field.Write();
        MoveCursor(c, y);
        changed = true;
      } else if (!enterOnly) {
        exitKey = 0;
        exitScan = scan;
        break;
      }
    }
    // Every other byte (control characters, 80h-FFh) is ignored.
  }

  const size_t end = field.buf.find_last_not_of(' ');
  if (end != std::string::npos) result.text = field.buf.substr(0, end + 1);
  return result;
}

std::optional<uint16_t> ReadHexWord(int x, int y) {
  ShowCursor();
  SetTextBackground(0);
  const EditedLine line = EditLine(x, y, 4, "", false);
  HideCursor();
  uint32_t value = 0;
  // Only Enter accepts the digits: Esc or a function key cancels the prompt.
  if (!ParseHex(line.text, value) || line.exitKey != kKeyEnter) return std::nullopt;
  return static_cast<uint16_t>(value & 0xFFFF);
}

}  // namespace vortan
