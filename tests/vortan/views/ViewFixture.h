#pragma once
// A view on the in-memory console, on a 25-row screen (16 work rows) or a 50-row one (41):
// keys from a small script, the messages the user got to see, and the screen as it stood
// when the last key of the script was read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/vortan/WorkbenchFixture.h"
#include "vortan/ui/MainScreen.h"
#include "vortan/views/StartAddress.h"

namespace vortan {

// Types a script: plain characters as they stand, keys in angle brackets with an optional
// count ("<Down>", "<PgDn*124>", "<Enter>", "<Esc>", "<Tab>", "<F9>", "<F10>", "<Ins>"), and
// the control keys Ctrl-Z, Ctrl-Y and Ctrl-F as "<^Z>", "<^Y>", "<^F>".
inline void TypeKeys(MemoryConsole& console, std::string_view script) {
  struct Named {
    std::string_view name;
    int scan;  // -1: a plain byte
    uint8_t byte;
  };
  static constexpr Named kKeys[] = {
      {"Up", kScanUp, 0},       {"Down", kScanDown, 0},   {"Left", kScanLeft, 0},
      {"Right", kScanRight, 0}, {"PgUp", kScanPgUp, 0},   {"PgDn", kScanPgDn, 0},
      {"Home", kScanHome, 0},   {"End", kScanEnd, 0},     {"Del", kScanDel, 0},
      {"Ins", kScanIns, 0},     {"F1", kScanF1, 0},       {"F9", kScanF9, 0},
      {"F10", kScanF10, 0},     {"Enter", -1, kKeyEnter}, {"Esc", -1, kKeyEsc},
      {"Tab", -1, kKeyTab},     {"BS", -1, kKeyBackspace}, {"F3", kScanF3, 0},
      {"^Z", -1, 0x1A},         {"^Y", -1, 0x19},         {"^F", -1, 0x06},
  };
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '<') {
      console.TypeByte(static_cast<uint8_t>(script[i]));
      continue;
    }
    const size_t end = script.find('>', i);
    std::string_view token = script.substr(i + 1, end - i - 1);
    i = end;
    int count = 1;
    if (const size_t star = token.find('*'); star != std::string_view::npos) {
      count = std::stoi(std::string(token.substr(star + 1)));
      token = token.substr(0, star);
    }
    const Named* key = nullptr;
    for (const Named& named : kKeys) {
      if (named.name == token) key = &named;
    }
    if (key == nullptr) throw std::invalid_argument("unknown key in script: " + std::string(token));
    for (int n = 0; n < count; ++n) {
      if (key->scan >= 0) {
        console.TypeExtended(static_cast<uint8_t>(key->scan));
      } else {
        console.TypeByte(key->byte);
      }
    }
  }
}

// The parameter is the number of screen rows: 25 or 50.
class ViewTest : public WorkbenchFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    WorkbenchFixture::SetUp();
    TheScreen().rows = GetParam();
    ComputeScreenLayout(kScreenColumns, GetParam());
    DrawMainMenu();
    HideCursor();
    RecordHeldMessages();
  }

  int WorkLines() const { return ScreenLayout.workLines; }
  int FirstWorkRow() const { return ScreenLayout.workArea.top + 1; }
  int WorkRow(int line) const { return FirstWorkRow() + line; }

  // Runs `view` over the script and a final Esc; `atLastKey` is the screen when the Esc
  // was read.
  void Run(void (*view)(Session&), std::string_view script) {
    TypeKeys(console, script);
    console.TypeByte(kKeyEsc);
    console.onKeyRead = [this] {
      if (console.KeysLeft() == 1) atLastKey = TheScreen();
    };
    view(session);
    EXPECT_EQ(console.KeysLeft(), 0u) << "the view ended before the script";
  }

  std::string LastKeyText(int x, int y, int length) const { return ScreenText(atLastKey, x, y, length); }
  uint8_t LastKeyAttr(int x, int y) const { return static_cast<uint8_t>(ScreenAttrs(atLastKey, x, y, 1)[0]); }

  void Fill(uint16_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) session.code.StoreByte(static_cast<uint16_t>(address + i), bytes[i]);
  }
  std::vector<uint8_t> Memory(uint16_t address, int count) const {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(session.code.Byte(static_cast<uint16_t>(address + i)));
    return bytes;
  }

  ScreenBuffer atLastKey;
};

inline std::string RowsName(const ::testing::TestParamInfo<int>& info) {
  return std::to_string(info.param - 9) + "WorkRows";
}

}  // namespace vortan
