#include "tests/vortan/app/KeyStorm.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tests/vortan/app/KeyStormKeys.h"
#include "tests/vortan/app/KeyStormWatch.h"
#include "tests/vortan/support/MemoryConsole.h"
#include "vortan/app/StartUp.h"
#include "vortan/core/HexText.h"
#include "vortan/core/Session.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Screen.h"

namespace vortan::storm {

namespace fs = std::filesystem;

namespace {

// A property that does not hold ends the storm from inside the workbench.
struct StormFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Files beyond this total are thrown away at the next main menu and the directory filled anew.
constexpr uintmax_t kDirectoryLimit = 4 * 1024 * 1024;
// After keys that store nothing, memory and files are compared every so many keys; every file
// is read every kThoroughEvery keys, whatever its status says.
constexpr long kQuietEvery = 8;
constexpr long kThoroughEvery = 500;
// Pauses without a key read: the workbench runs in circles.
constexpr long kPausesWithoutKey = 100000;

void CopyFile(const fs::path& from, const fs::path& to) { fs::copy_file(from, to, fs::copy_options::overwrite_existing); }

// Small files of every kind the load command reads, an empty and a text file, the symbol
// definition file and a directory.
void FillDirectory(const fs::path& directory) {
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
  const fs::path fixtures = OBJFILE_FIXTURE_DIR;
  CopyFile(fixtures / "blink.hex", directory / "BLINK.HEX");
  CopyFile(fixtures / "ramp256-crlf.hex", directory / "RAMP.HEX");
  CopyFile(fixtures / "segment.hex", directory / "SEGMENT.HEX");
  CopyFile(fixtures / "module.omf", directory / "MODULE.OMF");
  CopyFile(fixtures / "module-noend.omf", directory / "NOEND.OMF");
  CopyFile(fixtures / "pattern256.bin", directory / "PATTERN.BIN");
  CopyFile(fs::path(VORTAN_SOURCE_DIR) / "data" / "VORTAN.SYM", directory / "VORTAN.SYM");
  std::ofstream(directory / "EMPTY.HEX", std::ios::binary);
  std::ofstream(directory / "JUNK.TXT", std::ios::binary) << "not an object file\r\n:xyz\r\n\x1a";
  fs::create_directory(directory / "SUB");
}

// A symbol definition file as a user may have edited it: more MCU types than one key can
// choose, names of the full 8 characters and longer, symbols of every width, a name with a dot.
std::string EditedSymbolFile() {
  std::string text = "; edited by hand\r\n[MCU]\r\n";
  for (int i = 0; i < 20; ++i) text += "TYPE" + std::to_string(1000 + i) + "XYZ " + HexWord(static_cast<uint16_t>(1u << (i % 16))) + "\r\n";
  text += "[SFR]\r\n80 PORTZERO FFFF\r\nE0 ACC FFFF\r\nF0 B 0001\r\n81 SP 0\r\n30 LOWNAME FFFF\r\n";
  text += "[SFB]\r\nE7 ACC.7 FFFF\r\n99 TRANSMIT FFFF\r\n80 P0.0 0002\r\n[OTHER]\r\nignored\r\n";
  return text;
}

class Storm {
 public:
  Storm(uint32_t seed, long keys, fs::path directory)
      : budget_(keys), keys_(seed), directory_(std::move(directory)), files_(directory_) {}

  StormResult Run() {
    FillDirectory(directory_);
    files_.Snapshot();
    try {
      while (result_.keys < budget_) StartAndRun();
      Check(true, true);
    } catch (const StormFailure& failure) {
      result_.failure = Report(failure.what());
    }
    return result_;
  }

 private:
  // One run of the program: start-up (the symbol definition file of the directory, fresh
  // code memory) to Esc, or until the keys are used up.
  void StartAndRun() {
    // Between runs the user may edit or remove the symbol definition file; mostly it is the
    // bundled one, and sometimes what the saves of the last run made of it.
    const uint32_t symbols = keys_.Below(10);
    if (symbols < 6) {
      CopyFile(fs::path(VORTAN_SOURCE_DIR) / "data" / "VORTAN.SYM", directory_ / "VORTAN.SYM");
    } else if (symbols < 8) {
      std::ofstream(directory_ / "VORTAN.SYM", std::ios::binary) << EditedSymbolFile();
    } else if (symbols < 9) {
      fs::remove(directory_ / "VORTAN.SYM");
    }
    files_.Snapshot();
    TheScreen() = ScreenBuffer{};
    if (PrepareWorkbench(session_) != 0) throw StormFailure("the workbench did not start");
    memory_.Reset();
    last_ = KeyStep{};
    ++result_.runs;
    // Now and then the tall screen.
    const bool tallScreen = keys_.Chance(25);
    // A console of its own for each run, with room for 50 rows.
    MemoryConsole console(50);
    console.onKeyRead = [this] { BeforeKeyRead(); };
    console.onPause = [this](int) {
      if (++pausesWithoutKey_ > kPausesWithoutKey) throw StormFailure("the workbench pauses on and on without reading a key");
    };
    console_ = &console;
    AttachConsole(&console);
    try {
      RunWorkbench(session_, tallScreen);
    } catch (const KeyScriptExhausted&) {
      // the last key was typed
    } catch (...) {
      AttachConsole(nullptr);
      throw;
    }
    AttachConsole(nullptr);
  }

  // Called before the workbench reads each key byte: checks what the last key did, then
  // types the next one.
  void BeforeKeyRead() {
    pausesWithoutKey_ = 0;
    if (console_->KeysLeft() > 0) return;  // the scan code of an extended key follows
    const ScreenBuffer& screen = TheScreen();
    const Place place = FindPlace(screen, lastFormatSelection_);
    if (place == Place::kLoadFormat || place == Place::kSaveFormat) lastFormatSelection_ = place;
    const bool more = result_.keys < budget_;
    const std::string key = more ? keys_.Next(place, static_cast<int>(session_.symbols.mcus.size())) : std::string();

    // Memory and files are compared after every key that may change them and before every
    // such key, so that each change is judged by the key that made it; after other keys
    // every few keys, which still catches a stray change a few keys late.
    const bool close = !more || (last_.valid && MayStore(last_.place, last_.key)) || MayStore(place, key) ||
                       result_.keys % kQuietEvery == 0;
    Check(close, result_.keys % kThoroughEvery == 0);
    if (!more) return;  // the read ends the run

    if (place == Place::kMainMenu && files_.TotalSize() > kDirectoryLimit) {
      FillDirectory(directory_);
      files_.Snapshot();
    }
    last_.valid = true;
    last_.place = place;
    last_.key = key;
    last_.screen = screen;
    recent_.push_back(std::string(PlaceName(place)) + ": " + Show(key));
    if (recent_.size() > 24) recent_.pop_front();
    ++result_.keysAt[place];
    ++result_.keys;
    console_->TypeText(key);
  }

  // Keys after which the workbench may store a byte or write a file: Enter on a load or at
  // the end of a range, an answer about an existing or the LOG file, Enter or F10 in the
  // disassembly view, a character or F10 in the hex dump view, Ctrl-Z and Ctrl-Y in the
  // main menu and the views, and any key in a place the storm does not know.
  static bool MayStore(Place place, const std::string& key) {
    const bool enter = key == std::string(1, static_cast<char>(kKeyEnter));
    const bool f10 = key == std::string(1, '\0') + static_cast<char>(kScanF10);
    if (IsUndoOrRedo(place, key)) return true;
    switch (place) {
      case Place::kLoadName: case Place::kLoadBinAddress: case Place::kSaveEnd: case Place::kLogName:
      case Place::kLogRangeEnd:
        return enter;
      case Place::kFileExists: case Place::kLogCloseOrAdd: case Place::kLogSymbolsOrData: case Place::kUnknown:
        return true;
      case Place::kDisassembly:
        return enter || f10;
      case Place::kHexDump:
        return f10 || (key.size() == 1 && static_cast<uint8_t>(key[0]) >= 0x20);
      default:
        return false;
    }
  }

  void Check(bool memoryAndFiles, bool thorough) {
    const ScreenBuffer& screen = TheScreen();
    if (screen.outsideWrites != 0) throw StormFailure("a write fell outside the screen");
    if (screen.CursorVisible() &&
        (screen.cursorX < 1 || screen.cursorX > kScreenColumns || screen.cursorY < 1 || screen.cursorY > screen.rows)) {
      throw StormFailure("the cursor stands outside the screen");
    }
    if (!memoryAndFiles && !thorough) return;
    if (auto fault = memory_.Check(last_, result_.loads, result_.edits)) throw StormFailure(*fault);
    if (session_.LogFileOpen()) files_.NoteLogFile(session_.logFileName);
    if (auto fault = files_.Check(memory_.Shadow(), result_.saves, thorough)) throw StormFailure(*fault);
  }

  static std::string Show(const std::string& key) {
    if (key.size() == 2) return "ext " + HexByte(static_cast<uint8_t>(key[1]));
    const auto byte = static_cast<uint8_t>(key[0]);
    return byte >= 0x20 && byte < 0x7F ? "'" + key + "'" : HexByte(byte) + "h";
  }

  std::string Report(const std::string& what) const {
    std::string text = what + "\nafter key " + std::to_string(result_.keys) + " of run " + std::to_string(result_.runs) +
                       "; the last keys (where they were typed: key):\n";
    for (const std::string& line : recent_) text += "  " + line + "\n";
    text += "the screen now:\n";
    const ScreenBuffer& screen = TheScreen();
    for (int row = 1; row <= screen.rows; ++row) text += "  |" + ScreenRowText(screen, row) + "|\n";
    return text;
  }

  long budget_;
  KeyChooser keys_;
  fs::path directory_;
  MemoryConsole* console_ = nullptr;  // the console of the run
  Session session_;
  MemoryWatch memory_{session_};
  FileWatch files_;
  KeyStep last_;
  std::deque<std::string> recent_;
  long pausesWithoutKey_ = 0;
  Place lastFormatSelection_ = Place::kUnknown;
  StormResult result_;
};

// The current directory for as long as it lives.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& directory) : previous_(fs::current_path()) { fs::current_path(directory); }
  ~InDirectory() { fs::current_path(previous_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  fs::path previous_;
};

// The download keys of the main menu reach outside the directory: Ctrl-D writes the user's
// settings file and Ctrl-L runs a pavo from PATH on the port of those settings. While it
// lives, both point into a folder of its own (beside the directory, which the storm keeps to
// its files), where no pavo is.
class DownloadFolders {
 public:
  explicit DownloadFolders(const fs::path& directory) : folder_(fs::absolute(directory).lexically_normal()) {
    if (!folder_.has_filename()) folder_ = folder_.parent_path();
    folder_ += "-config";
    fs::create_directories(folder_);
    for (const char* name : {"XDG_CONFIG_HOME", "PATH"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
      ::setenv(name, folder_.c_str(), 1);
    }
  }
  ~DownloadFolders() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  DownloadFolders(const DownloadFolders&) = delete;
  DownloadFolders& operator=(const DownloadFolders&) = delete;

 private:
  fs::path folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

StormResult RunKeyStorm(uint32_t seed, long keys, const fs::path& directory) {
  DownloadFolders downloadFolders(directory);
  InDirectory inside(directory);
  // Two 64 KB images and a screen copy per key: on the heap.
  auto storm = std::make_unique<Storm>(seed, keys, fs::current_path());
  return storm->Run();
}

}  // namespace vortan::storm
