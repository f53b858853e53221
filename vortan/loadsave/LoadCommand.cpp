#include "vortan/loadsave/LoadCommand.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "vortan/loadsave/NotesFile.h"
#include "vortan/objfile/LoadImage.h"
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/objfile/ObjectRecordReader.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/FileNamePrompt.h"
#include "vortan/ui/FormatSelection.h"
#include "vortan/ui/KeyPrompt.h"
#include "vortan/ui/LineInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr std::array<FileFormatChoice, 3> kLoadFormats{{
    {'H', "HEX-File Format"},
    {'O', "OBJ-File Format"},
    {'B', "BIN-File Format"},
}};

constexpr int kAddressColumn = 18;
constexpr int kTotalHoldMs = 1200;

// The message for a load that stopped early; none when it reached the end.
std::optional<Message> StopMessage(ReadStatus status) {
  switch (status) {
    case StatusBadFormat:
      return Message::InvalidFileFormat;
    case StatusBadChecksum:
      return Message::ChecksumError;
    case StatusReadError:
      return Message::FileAccessError;
    default:
      return std::nullopt;
  }
}

void ShowByteTotal(uint64_t total) {
  if (total == 0) {
    ShowError(Message::NothingLoaded);
    return;
  }
  ClearMessageLine();
  PutTextAttr(3, ScreenLayout.messageRow, "Total bytes loaded : " + ByteTotalText(total) + "H", kAttrPanel);
  HoldUnlessKey(kTotalHoldMs);
}

// Where a load that broke off went wrong, after its numbered message: the line of a HEX
// file, the byte of the others.
void ShowWhereTheLoadStopped(const LoadOutcome& outcome, FileFormat format) {
  constexpr int kHoldMs = 2000;
  const std::string unchanged = ": nothing loaded, code memory unchanged";
  if (format != FileFormat::kHex) {
    ShowNotice("Byte " + std::to_string(outcome.faultPosition) + unchanged, kHoldMs);
  } else if (outcome.noEndRecord) {
    ShowNotice("No end record after line " + std::to_string(outcome.faultLine) + ": nothing loaded", kHoldMs);
  } else {
    ShowNotice("Line " + std::to_string(outcome.faultLine) + unchanged, kHoldMs);
  }
}

// Reads the open file into code memory from the message row's "is loaded" on, and shows the
// total or what stopped it. A binary file is placed from `binStart` on.
void StoreFileShowingTotal(Session& session, InputFile& file, char format, uint16_t binStart) {
  ClearMessageLine();
  PutText(3, ScreenLayout.messageRow,
          "File " + ShortenedFileName(session.fileNameText, kMessageAreaWidth - 15) + " is loaded");
  LoadOptions options{FileFormatOf(format), file.Size(), binStart, session.optionClearBeforeLoad,
                      session.fileNameText};
  const bool recovery = !session.recoveryFile.empty() && session.fileNameText == session.recoveryFile;
  options.countsAsSaved = !recovery;
  const LoadOutcome outcome = LoadImage(session.code, file, options);
  if (const auto message = StopMessage(outcome.status)) {
    ShowError(*message);
    ShowWhereTheLoadStopped(outcome, options.format);
    ClearMessageLine();
    return;
  }
  if (recovery) {
    // Its work is back in code memory, unsaved, where the exit question and a new recovery
    // file guard it: the file has served, and the next start does not offer it again.
    RemoveFile(session.recoveryFile);
    session.recoveryFile.clear();
  }
  ShowByteTotal(outcome.byteTotal);
  if (outcome.byteTotal > 0) {
    constexpr int kProblemHoldMs = 2000;
    if (const std::string problem = ReadNotesOf(session, session.fileNameText); !problem.empty()) {
      ShowNotice(problem, kProblemHoldMs);
    }
  }
  if (TotalExceedsField(outcome.byteTotal)) ShowError(Message::TotalBeyondField);
  if (outcome.folded) ShowError(Message::AddressesFolded);
  if (outcome.endRecordLineBeforeMore) {
    constexpr int kWarningHoldMs = 2000;
    ShowNotice("Loaded records after the end record in line " + std::to_string(*outcome.endRecordLineBeforeMore),
               kWarningHoldMs);
  }
  ClearMessageLine();
}

// An empty name is refused as such: every text, "," included, can name a file here.
std::unique_ptr<InputFile> OpenNamedFile(const std::string& name) {
  std::unique_ptr<InputFile> file = name.empty() ? nullptr : InputFile::Open(name);
  if (file == nullptr) {
    ShowError(Message::FileAccessError);
    ClearMessageLine();
  }
  return file;
}

}  // namespace

void LoadCommand(Session& session) {
  // A load replaces what no save holds yet (and counts as saved itself), and the notes with
  // those of the file loaded: it asks first, as the exit does.
  if (!AskDespiteUnsavedChanges(session, "Load")) return;
  const char format = SelectFileFormat(kLoadFormats);
  if (format == 0) return;
  HideCursor();
  RestoreWindow();

  const int messageRow = ScreenLayout.messageRow;
  // The previous name is not offered; a recovery file of an earlier run is, until loaded.
  const bool offerRecovery = format == 'H' && !session.recoveryFile.empty();
  session.fileNameText = AskFileName(format, offerRecovery ? session.recoveryFile : std::string(" "));
  std::unique_ptr<InputFile> file = OpenNamedFile(session.fileNameText);
  if (file == nullptr) return;

  uint16_t binStart = 0;
  if (format == 'B') {
    PutText(3, messageRow, "Start Address: ");
    const std::optional<uint16_t> address = ReadHexWord(kAddressColumn, messageRow);
    if (!address) {
      ShowError(Message::InvalidAddress);
      ShowByteTotal(0);
      ClearMessageLine();
      return;
    }
    binStart = *address;
  }
  StoreFileShowingTotal(session, *file, format, binStart);
}

void LoadNamedFile(Session& session, const std::string& name, char format, uint16_t binStart) {
  session.fileNameText = name;
  if (std::unique_ptr<InputFile> file = OpenNamedFile(name)) StoreFileShowingTotal(session, *file, format, binStart);
}

}  // namespace vortan
