#pragma once
// What the storm checks after every key: code memory against a shadow copy, and the files
// of its directory against what saves may have written.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/vortan/app/KeyStormModel.h"
#include "tests/vortan/app/KeyStormPlaces.h"
#include "vortan/core/Session.h"
#include "vortan/platform/ScreenBuffer.h"

namespace vortan::storm {

// What stood on the screen when a key was read, and the key.
struct KeyStep {
  bool valid = false;
  Place place = Place::kUnknown;
  std::string key;
  ScreenBuffer screen;
};

// Ctrl-Z or Ctrl-Y where they take a change back or do it again: in the main menu and in
// both views.
bool IsUndoOrRedo(Place place, const std::string& key);

// Code memory changes only through a load, the assembler, a typed byte, or an undo or redo
// of one of them. The shadow copy follows those, an assembled line by the storm's own model
// (KeyStormModel.h), an undo back to the image before the last change and a redo forward to
// the one after it; any other difference is a fault.
class MemoryWatch {
 public:
  explicit MemoryWatch(const Session& session) : session_(session) {}
  // Code memory was allocated afresh: all 00h, nothing to undo.
  void Reset() {
    shadow_.fill(0);
    done_.clear();
    undone_.clear();
    firstDigitAt_.reset();
  }
  // Compares code memory with the shadow after `step`; returns what is wrong, if anything.
  // `loads`, `edits` count the changes the step explained.
  std::optional<std::string> Check(const KeyStep& step, long& loads, long& edits);
  const Image& Shadow() const { return shadow_; }

 private:
  // A hex digit typed in the hex dump view: at which byte, into which half.
  struct TypedDigit {
    uint16_t address;
    bool highHalf;
  };
  static std::optional<TypedDigit> HexDigitTyped(const KeyStep& step);
  // The image that `step` may have produced from the shadow, when its key can change memory.
  std::optional<Image> Expected(const KeyStep& step, bool& isLoad) const;
  Image LoadedImage(char format, uint32_t binStart, bool startValid) const;

  const Session& session_;
  Image shadow_{};
  Image current_{};
  // The images before each change still to be undone, and after each undone one.
  std::vector<Image> done_;
  std::vector<Image> undone_;
  // Where the first hex digit of a byte changed it, as the last change: the second digit
  // typed there joins that change.
  std::optional<uint16_t> firstDigitAt_;
};

// Every file of the directory is unchanged or the complete result of a save (a LOG file may
// also grow). The files are compared by their status and their contents read when it
// changed; a thorough check reads every file.
class FileWatch {
 public:
  explicit FileWatch(std::filesystem::path directory) : directory_(std::move(directory)) {}
  void Snapshot();
  std::optional<std::string> Check(const Image& memory, long& saves, bool thorough = false);
  uintmax_t TotalSize() const;
  // The name of the LOG file while it is open: it may grow between two checks.
  void NoteLogFile(const std::string& name);

 private:
  struct Entry {
    uintmax_t size = 0;
    timespec modified{};
    ino_t inode = 0;
    std::string contents;
  };
  bool IsLogFile(const std::string& name) const;

  std::filesystem::path directory_;
  std::map<std::string, Entry> files_;
  std::set<std::string> logNames_;  // upper case
};

// The contents of a file written by a save of `memory`: overwritten or appended, HEX or BIN.
bool IsSaveResult(const std::string& before, const std::string& after, const Image& memory);

}  // namespace vortan::storm
