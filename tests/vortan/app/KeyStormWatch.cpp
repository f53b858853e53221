/*
 * Checks after a key that code memory and the files of a directory hold nothing the key cannot
 * explain. MemoryWatch keeps a shadow image, works out from the screen before the key what the
 * shadow should become, and compares that with the live memory of the session. FileWatch keeps the
 * status and contents of the files and accepts a change when it is LOG growth or when IsSaveResult
 * finds a complete save of the given memory. Both Check methods return a text for the first fault
 * and nullopt otherwise, and take over the new state once it is explained. Snapshot has to run
 * before the first file check, or files already there are judged as new.
 */
#include "tests/vortan/app/KeyStormWatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/HexText.h"
#include "vortan/core/Session.h"
#include "vortan/objfile/ByteSource.h"
#include "vortan/objfile/HexAppendJoin.h"
#include "vortan/objfile/ObjectRecordReader.h"
#include "vortan/ui/ConsoleServices.h"

namespace vortan::storm {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF as it stands, which the comparison with a HEX save needs. An empty file
// gives an empty string, one that cannot be opened gives nullopt.
std::optional<std::string> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsRegularFile(const std::string& name) {
  struct stat info{};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::optional<uint16_t> HexField(const std::string& text) {
  uint32_t value = 0;
  // The value is parsed into 32 bits so that one above FFFFh is refused instead of being cut to 16
  // bits.
  if (!ParseHex(TrimRight(text), value) || value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

std::string Describe(const Image& expected, const Image& actual) {
  std::string text;
  int shown = 0;
  // Stops after eight differences, so that a wholly wrong image still gives a short message.
  for (uint32_t a = 0; a < expected.size() && shown < 8; ++a) {
    if (expected[a] == actual[a]) continue;
    text += " " + HexWord(static_cast<uint16_t>(a)) + ":" + HexByte(expected[a]) + "->" + HexByte(actual[a]);
    ++shown;
  }
  return text;
}

}  // namespace

bool IsUndoOrRedo(Place place, const std::string& key) {
  // 1Ah is Ctrl-Z, the undo, and 19h is Ctrl-Y, the redo.
  const bool undoKey = key == "\x1A" || key == "\x19";
  return undoKey && (place == Place::kMainMenu || place == Place::kHexDump || place == Place::kDisassembly);
}

std::optional<MemoryWatch::TypedDigit> MemoryWatch::HexDigitTyped(const KeyStep& step) {
  const ScreenBuffer& s = step.screen;
  if (step.place != Place::kHexDump || step.key.size() != 1 || !IsHexDigit(step.key[0])) return std::nullopt;
  if (!Shows(s, 32, 4, "Edit ASCII")) return std::nullopt;  // ASCII mode: a character, no digit
  const std::optional<uint16_t> cursor = HexField(TextAt(s, 20, s.rows - 1, 4));
  if (!cursor) return std::nullopt;
  // The high digit of the first byte stands in column 11 and each byte takes three columns: 11 and
  // 14 are high halves, 12 is a low one.
  return TypedDigit{*cursor, (s.cursorX - 11) % 3 == 0};
}

std::optional<std::string> MemoryWatch::Check(const KeyStep& step, long& loads, long& edits) {
  for (uint32_t a = 0; a < current_.size(); ++a) current_[a] = session_.code.Byte(static_cast<uint16_t>(a));
  const bool undoOrRedo = step.valid && IsUndoOrRedo(step.place, step.key);
  // This comes before the early return, so even an undo that changes no byte ends the pairing of
  // two digits.
  if (undoOrRedo) firstDigitAt_.reset();
  // An undo of a change that only set block flags changes no byte.
  if (current_ == shadow_) return std::nullopt;
  if (undoOrRedo) {
    const bool undo = step.key == "\x1A";
    std::vector<Image>& from = undo ? done_ : undone_;
    std::vector<Image>& to = undo ? undone_ : done_;
    // The emptiness test must come first, since back() on an empty vector is undefined.
    if (from.empty() || from.back() != current_) {
      return std::string(undo ? "an undo" : "a redo") + " made code memory what no change had left (before -> found):" +
             Describe(shadow_, current_);
    }
    // The shadow goes to the other stack before it is replaced. After 00h became 41h, done_ ends
    // with the 00h image; the undo moves the 41h image to undone_, where a redo will look for it.
    to.push_back(shadow_);
    from.pop_back();
    shadow_ = current_;
    ++edits;
    return std::nullopt;
  }
  bool isLoad = false;
  // Without a valid step there is no key to explain the difference, so it is reported as a fault.
  const std::optional<Image> expected = step.valid ? Expected(step, isLoad) : std::nullopt;
  if (!expected) {
    return std::string("code memory changed by a key that stores nothing (expected -> found):") +
           Describe(shadow_, current_);
  }
  if (*expected != current_) {
    return std::string("code memory is not what the ") + (isLoad ? "load" : "edit") +
           " should have made of it (expected -> found):" + Describe(*expected, current_);
  }
  // Counted before the digits are joined: both digits of one byte count as edits, though they make
  // one entry in done_.
  ++(isLoad ? loads : edits);
  const std::optional<TypedDigit> digit = HexDigitTyped(step);
  // Typing 4 and 1 over 00h gives 40h, then 41h. The first digit pushed the 00h image; the second
  // pushes nothing, so one undo is expected to lead from 41h back to 00h.
  if (digit && !digit->highHalf && firstDigitAt_ == digit->address) {
    // The second digit of a byte joins the change of the first; the byte back as it was
    // before the first is no change at all.
    if (!done_.empty() && done_.back() == current_) done_.pop_back();
    firstDigitAt_.reset();
    shadow_ = current_;
    return std::nullopt;
  }
  firstDigitAt_.reset();
  if (digit && digit->highHalf) firstDigitAt_ = digit->address;
  // A new change saves the image before it and drops the redo images, which no longer follow from
  // the present state.
  done_.push_back(shadow_);
  undone_.clear();
  shadow_ = current_;
  return std::nullopt;
}

// Builds on the shadow, not on live memory, and returns nullopt for a key that stores nothing.
// Check calls it when memory differs from the shadow, so an image equal to the shadow also ends as
// a fault.
std::optional<Image> MemoryWatch::Expected(const KeyStep& step, bool& isLoad) const {
  const ScreenBuffer& s = step.screen;
  const bool enter = step.key == std::string(1, static_cast<char>(kKeyEnter));
  const int promptRow = s.rows - 2, messageRow = s.rows - 1;
  isLoad = step.place == Place::kLoadName || step.place == Place::kLoadBinAddress;

  // Enter on the name of a HEX or object file, or on the start address of a binary one.
  if (step.place == Place::kLoadName && enter && !Shows(s, 3, promptRow, "BIN-")) {
    return LoadedImage(Shows(s, 3, promptRow, "OBJ-") ? 'O' : 'H', 0, true);
  }
  if (step.place == Place::kLoadBinAddress && enter) {
    // The field begins at column 18, after the 15 characters of "Start Address: " from column 3.
    // The 0 for an unreadable address is not used, as LoadedImage then returns the shadow.
    const std::optional<uint16_t> start = HexField(TextAt(s, 18, messageRow, 4));
    return LoadedImage('B', start.value_or(0), start.has_value());
  }

  // Enter on an edited row of the disassembly view: the assembled instruction at its address.
  if (step.place == Place::kDisassembly && enter) {
    for (int row = 6; row <= s.rows - 4; ++row) {
      // Index 2 within the row is column 3, where the address begins; the row with attribute 0x70
      // there is taken as the edited one.
      if (s.cells[static_cast<size_t>((row - 1) * kScreenColumns + 2)].attr != 0x70) continue;
      const std::optional<uint16_t> address = HexField(TextAt(s, 3, row, 4));
      if (!address) return std::nullopt;
      return ImageAfterLine(shadow_, current_, Upper(TrimRight(TextAt(s, 22, row, 57))), *address);
    }
    return std::nullopt;
  }

  // A character typed in the hex dump view: the byte under the cursor, whole in ASCII mode,
  // one half of it in hex mode.
  if (step.place == Place::kHexDump && step.key.size() == 1) {
    const auto key = static_cast<uint8_t>(step.key[0]);
    const std::optional<uint16_t> cursor = HexField(TextAt(s, 20, messageRow, 4));
    // Control keys below 20h store nothing, in hex mode or ASCII mode.
    if (!cursor || key < 0x20) return std::nullopt;
    Image image = shadow_;
    uint8_t& byte = image[*cursor];
    if (!Shows(s, 32, 4, "Edit ASCII")) {
      byte = key;  // ASCII mode: the legend offers the way back to hex
    } else if (IsHexDigit(static_cast<char>(key))) {
      const uint8_t value = HexDigitValue(static_cast<char>(key));
      const bool highHalf = (s.cursorX - 11) % 3 == 0;
      // With 3Ch under the cursor, the digit 4 gives 4Ch in the high half and 34h in the low half.
      byte = highHalf ? static_cast<uint8_t>((value << 4) | (byte & 0x0F)) : static_cast<uint8_t>((byte & 0xF0) | value);
    }
    return image;
  }
  return std::nullopt;
}

// Replays the load by reading the file again, record by record, into a copy of the shadow.
Image MemoryWatch::LoadedImage(char format, uint32_t binStart, bool startValid) const {
  const std::optional<std::string> file = IsRegularFile(session_.fileNameText) ? ReadFile(session_.fileNameText) : std::nullopt;
  if (!file || !startValid) return shadow_;  // not opened, or no valid start address: nothing loaded
  Image image = shadow_;
  // Clears the copy alone, so a file that fails later still returns the shadow with its old bytes.
  if (session_.optionClearBeforeLoad) image.fill(0);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file->data()), file->size());
  MemoryByteSource source(bytes);
  ObjectRecordReader reader;
  reader.fileFormat = FileFormatOf(format);
  reader.fileSize = static_cast<uint32_t>(file->size());
  reader.ResetReader(source);
  // A file that goes wrong anywhere loads nothing. A HEX file goes on after its end record:
  // it ends well where no record follows one.
  uint32_t running = binStart;
  bool afterEnd = false;
  for (;;) {
    reader.ReadNextRecord();
    const ReadRecord& record = reader.record;
    // Must stand before the next test, which would take the same status for a failed file and
    // return the shadow.
    if (afterEnd && record.status == StatusBadFormat && reader.startCodeMissing) return image;
    if (record.status != StatusData && record.status != StatusEnd) return shadow_;
    // Records of HEX and object files set their own address; a binary file runs on from binStart.
    // The 16-bit index wraps, so the byte after FFFFh lands at 0000h.
    if (format != 'B' && record.byteCount > 0) running = record.loadAddress;
    for (int i = 0; i < record.byteCount; ++i) image[static_cast<uint16_t>(running++)] = record.dataBytes[static_cast<size_t>(i)];
    afterEnd = record.status == StatusEnd;
    if (afterEnd && format != 'H') return image;
  }
}

namespace {

// A complete HEX save of some range of `memory`: its first record gives the start, the data
// records together the length, and the model's HEX file of that range is the same text.
bool IsHexSave(std::string_view text, const Image& memory) {
  constexpr std::string_view kEnd = ":00000001FF\r\n";
  // Leaves room for the end record and one short record before it, so the address field at index 3
  // can be read.
  if (text.size() < kEnd.size() + 11 || text[0] != ':') return false;
  uint32_t start = 0, total = 0;
  if (!ParseHex(text.substr(3, 4), start)) return false;
  size_t position = 0;
  while (text.substr(position, kEnd.size()) != kEnd) {
    uint32_t length = 0;
    if (position + 3 > text.size() || text[position] != ':' || !ParseHex(text.substr(position + 1, 2), length)) {
      return false;
    }
    // Two records of 10h bytes from 0100h give a total of 20h and so the range 0100h to 011Fh.
    total += length;
    const size_t lineEnd = text.find("\r\n", position);
    if (lineEnd == std::string_view::npos) return false;
    position = lineEnd + 2;
  }
  // The end record must close the text. A start of FFF0h with 10h bytes ends at FFFFh and passes;
  // one byte more is refused.
  if (position + kEnd.size() != text.size() || total == 0 || start + total - 1 > 0xFFFF) return false;
  // The loop above reads just the lengths; addresses, types and checksums are covered by this
  // comparison of the whole text.
  return ModelHexFile(memory, static_cast<uint16_t>(start), static_cast<uint16_t>(start + total - 1)) == text;
}

// A complete binary save of some range: the bytes stand somewhere in code memory.
bool IsBinSave(std::string_view bytes, const Image& memory) {
  if (bytes.empty() || bytes.size() > memory.size()) return false;
  const auto* wanted = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t start = 0; start + bytes.size() <= memory.size(); ++start) {
    // Comparing the first byte beforehand spares most calls of memcmp when that byte is rare in
    // memory.
    if (memory[start] == wanted[0] && std::memcmp(&memory[start], wanted, bytes.size()) == 0) return true;
  }
  return false;
}

}  // namespace

bool IsSaveResult(const std::string& before, const std::string& after, const Image& memory) {
  if (IsHexSave(after, memory) || IsBinSave(after, memory)) return true;  // created or overwritten
  // If after is shorter than before, the comparison fails first, so substr is not asked for a
  // position past the end.
  if (after.compare(0, before.size(), before) == 0 && IsBinSave(std::string_view(after).substr(before.size()), memory)) {
    return true;  // binary append
  }
  const AppendJoin join = JoinHexAppend(before);
  // A HEX append may replace the tail of the old file: the first join.keep characters stay, then
  // come the separator and a complete save.
  const std::string front = before.substr(0, join.keep) + std::string(join.separator);
  return after.compare(0, front.size(), front) == 0 && IsHexSave(std::string_view(after).substr(front.size()), memory);
}

// Names are matched without regard to case against paths relative to the directory, and stay noted
// for the life of the watch.
void FileWatch::NoteLogFile(const std::string& name) { logNames_.insert(Upper(name)); }

bool FileWatch::IsLogFile(const std::string& name) const { return logNames_.count(Upper(name)) != 0; }

void FileWatch::Snapshot() {
  files_.clear();
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory_)) {
    const std::string name = entry.path().lexically_relative(directory_).string();
    struct stat info{};
    // lstat does not follow links, so a symbolic link is skipped here, while Check reports it as a
    // fault.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    files_[name] = {static_cast<uintmax_t>(info.st_size), info.st_mtim, info.st_ino,
                    ReadFile(entry.path().string()).value_or("")};
  }
}

uintmax_t FileWatch::TotalSize() const {
  uintmax_t total = 0;
  // Adds the sizes last recorded by Snapshot or Check, without looking at the disk.
  for (const auto& [name, entry] : files_) total += entry.size;
  return total;
}

std::optional<std::string> FileWatch::Check(const Image& memory, long& saves, bool thorough) {
  std::set<std::string> seen;
  // Names typed with Tab completion may lead into the subdirectory.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory_)) {
    const std::string name = entry.path().lexically_relative(directory_).string();
    struct stat info{};
    // An entry that vanishes during the walk is not marked as seen; if it was known, the last loop
    // reports it.
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode)) {
      if (!S_ISDIR(info.st_mode)) return "\"" + name + "\" is neither a file nor a directory";
      continue;
    }
    seen.insert(name);
    auto known = files_.find(name);
    // The same size, inode and modification time, to the nanosecond, spare reading the contents. A
    // rewrite that leaves all of them equal is found by a thorough check.
    if (!thorough && known != files_.end() && known->second.size == static_cast<uintmax_t>(info.st_size) &&
        known->second.inode == info.st_ino && known->second.modified.tv_sec == info.st_mtim.tv_sec &&
        known->second.modified.tv_nsec == info.st_mtim.tv_nsec) {
      continue;
    }
    const std::string before = known != files_.end() ? known->second.contents : std::string();
    std::string after = ReadFile(entry.path().string()).value_or("");
    // A new file is judged even when it is empty, since its contents would equal the empty text
    // that stands for before.
    if (known == files_.end() || after != before) {
      // A LOG file opened to append first loses an end-of-text mark among its last 128 bytes.
      const size_t mark = before.find('\x1A', before.size() > 128 ? before.size() - 128 : 0);
      const std::string kept = before.substr(0, mark);
      // A LOG file may also be empty or begin anew with a semicolon; none of these changes counts
      // as a save.
      const bool logGrowth = IsLogFile(name) && (after.compare(0, kept.size(), kept) == 0 || after.empty() || after[0] == ';');
      if (!logGrowth) {
        if (!IsSaveResult(before, after, memory)) {
          return "\"" + name + "\" (" + std::to_string(after.size()) + " bytes, " + std::to_string(before.size()) +
                 " before) is neither unchanged nor the complete result of a save";
        }
        ++saves;
      }
    }
    // Also reached when the status changed but not the contents, so that the next check can skip
    // the file again.
    files_[name] = {static_cast<uintmax_t>(info.st_size), info.st_mtim, info.st_ino, std::move(after)};
  }
  for (const auto& [name, entry] : files_) {
    if (seen.count(name) == 0) return "\"" + name + "\" has disappeared";
  }
  return std::nullopt;
}

}  // namespace vortan::storm
