#include "vortan/ui/FileNameInput.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr int kMessageColumn = 3;
constexpr size_t kMessageWidth = kMessageAreaWidth;
// The cursor stands at most on the last place of a full name, as in a full field.
constexpr size_t kLastCursor = kMaxFileNameLength - 1;

class ScrollingField {
 public:
  ScrollingField(int x, int y, int width, std::string text) : x_(x), y_(y), width_(static_cast<size_t>(width)) {
    buf_ = std::move(text);
    if (buf_.size() > kMaxFileNameLength) buf_.resize(kMaxFileNameLength);
  }

  // False, and nothing changes, when the name is full: a character typed into it would push
  // its last character out (".hex" would become ".he" or ".hx").
  bool Type(char ch) {
    if (cursor_ == 0) {
      buf_.assign(1, ch);  // typing at the start replaces the whole name
    } else {
      if (std::max(Trimmed().size(), cursor_) >= kMaxFileNameLength) return false;
      PadTo(cursor_);
      buf_.insert(cursor_, 1, ch);
      if (buf_.size() > kMaxFileNameLength) buf_.resize(kMaxFileNameLength);  // only blanks go
    }
    cursor_ = std::min(cursor_ + 1, kLastCursor);
    return true;
  }
  void Backspace() {
    if (cursor_ == 0) return;
    --cursor_;
    if (cursor_ < buf_.size()) buf_.erase(cursor_, 1);
  }
  void Delete() {
    if (cursor_ < buf_.size()) buf_.erase(cursor_, 1);
  }
  void Home() { cursor_ = 0; }
  void End() { cursor_ = std::min(Trimmed().size(), kLastCursor); }
  void Left() {
    if (cursor_ > 0) --cursor_;
  }
  // Right runs over the blanks after the name up to the field's last cell, as in any field.
  void Right() {
    if (cursor_ < std::max(buf_.size(), width_ - 1) && cursor_ < kLastCursor) ++cursor_;
  }
  void Replace(const std::string& text) {
    buf_ = text.substr(0, kMaxFileNameLength);
    End();
  }

  std::string Trimmed() const {
    const size_t end = buf_.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : buf_.substr(0, end + 1);
  }

  // Shows the part of the name around the cursor and puts the cursor on its cell. Before the
  // first key a default name longer than the field is shown whole, as in every field; the
  // cells it covers beyond the field (the status fields beside it) get back what they held
  // with the next show, or when the input ends.
  void Show() {
    if (cursor_ < offset_) offset_ = cursor_;
    if (cursor_ >= offset_ + width_) offset_ = cursor_ - width_ + 1;
    std::string shown = shownOnce_ ? (offset_ < buf_.size() ? buf_.substr(offset_, width_) : std::string()) : buf_;
    shown.resize(std::max(shown.size(), width_), ' ');
    if (shownOnce_) {
      PutBackCellsBeyond();
    } else {
      KeepCellsBeyond(shown.size() - width_);
    }
    shownOnce_ = true;
    MoveCursor(x_, y_);
    WriteAtCursor(shown);
    MoveCursor(x_ + static_cast<int>(cursor_ - offset_), y_);
  }

  void PutBackCellsBeyond() {
    for (size_t i = 0; i < beyond_.size(); ++i) {
      const auto [x, y] = CellBeyond(i);
      PutChar(x, y, beyond_[i].ch);
      PutAttr(x, y, beyond_[i].attr);
    }
    beyond_.clear();
  }

 private:
  void PadTo(size_t length) {
    if (buf_.size() < length) buf_.resize(length, ' ');
  }

  // Column and row of the `i`th cell after the field, running on into the next rows as
  // written text does.
  std::pair<int, int> CellBeyond(size_t i) const {
    const size_t index = static_cast<size_t>(y_ - 1) * kScreenColumns + static_cast<size_t>(x_ - 1) + width_ + i;
    return {static_cast<int>(index % kScreenColumns) + 1, static_cast<int>(index / kScreenColumns) + 1};
  }
  void KeepCellsBeyond(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const auto [x, y] = CellBeyond(i);
      if (y > TheScreen().rows) break;
      beyond_.push_back(GetCell(x, y));
    }
  }

  int x_, y_;
  size_t width_;
  std::string buf_;
  size_t cursor_ = 0;
  size_t offset_ = 0;
  bool shownOnce_ = false;
  std::vector<ScreenCell> beyond_;  // the cells under a default name longer than the field
};

void ShowCandidates(const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) {
    if (!line.empty()) line += "  ";
    line += name;
  }
  if (line.size() > kMessageWidth) line = line.substr(0, kMessageWidth - 3) + "...";
  line.resize(kMessageWidth, ' ');
  PutTextAttr(kMessageColumn, ScreenLayout.messageRow, line, kAttrKey);
}

void ClearCandidates() {
  PutText(kMessageColumn, ScreenLayout.messageRow, std::string(kMessageWidth, ' '));
}

}  // namespace

std::string ShortenedFileName(const std::string& name, size_t room) {
  if (name.size() <= room) return name;
  if (room <= 3) return name.substr(name.size() - room);
  return "..." + name.substr(name.size() - (room - 3));
}

EditedLine EditFileName(int x, int y, int width, std::string_view start, const DirectoryLister& list) {
  EditedLine result;
  bool& changed = result.changed;
  ScrollingField field(x, y, width, std::string(start));
  field.Show();
  bool lastWasTab = false, candidatesShown = false;

  for (;;) {
    const uint8_t key = ReadKeyByte();
    if (candidatesShown && key != kKeyTab) {
      ClearCandidates();
      candidatesShown = false;
    }
    const bool tab = key == kKeyTab;
    if (key == kKeyEnter) {
      result.exitKey = kKeyEnter;
      break;
    }
    if (tab) {
      const Completion completion = CompleteFileName(field.Trimmed(), list);
      if (completion.text != field.Trimmed()) {
        field.Replace(completion.text);
        changed = true;
      } else if (completion.candidates.empty()) {
        TheConsole().Bell();  // nothing fits
      } else if (lastWasTab) {
        ShowCandidates(completion.candidates);
        candidatesShown = true;
      }
    } else if (key == kKeyBackspace) {
      field.Backspace();
      changed = true;
    } else if (key >= 0x20 && key <= 0x7F) {
      if (field.Type(static_cast<char>(key))) {
        changed = true;
      } else {
        TheConsole().Bell();  // the name is full
      }
    } else if (key == 0) {
      const uint8_t scan = ReadKeyByte();
      if (scan == kScanHome) field.Home();
      if (scan == kScanEnd) field.End();
      if (scan == kScanLeft) field.Left();
      if (scan == kScanRight) field.Right();
      if (scan == kScanDel) {
        field.Delete();
        changed = true;
      }
      // Other extended keys do not end a file-name input.
    }
    // Every other byte (control characters, 80h-FFh) is ignored.
    lastWasTab = tab;
    field.Show();
  }
  field.PutBackCellsBeyond();
  result.text = field.Trimmed();
  return result;
}

}  // namespace vortan
