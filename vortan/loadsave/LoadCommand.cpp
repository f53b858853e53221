#include "vortan/loadsave/LoadCommand.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "vortan/objfile/CodeMemoryLoad.h"
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/objfile/ObjectRecordReader.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/FileNamePrompt.h"
#include "vortan/ui/FormatSelection.h"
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
  Pause(kTotalHoldMs);
}

// Reads the open file into code memory from the message row's "is loaded" on, and shows the
// total or what stopped it. A binary file is placed from `binStart` on.
void StoreFileShowingTotal(Session& session, InputFile& file, char format, uint32_t binStart) {
  ObjectRecordReader objectReader;
  objectReader.fileFormat = FileFormatOf(format);
  objectReader.fileSize = file.Size();
  objectReader.ResetReader(file);
  ClearMessageLine();
  PutText(3, ScreenLayout.messageRow,
          "File " + ShortenedFileName(session.fileNameText, kMessageAreaWidth - 15) + " is loaded");
  // The whole load, the clear before it included, is one step to undo. What a load brought,
  // even one cut short by a broken record, is what later changes count as unsaved against;
  // a load that changed nothing leaves earlier changes unsaved.
  session.code.BeginLoad(session.fileNameText);
  const LoadOutcome outcome = StoreRecords(session, objectReader, binStart);
  if (session.code.EndLoad()) session.code.MarkSaved();
  if (const auto message = StopMessage(outcome.status)) ShowError(*message);
  ShowByteTotal(outcome.byteTotal);
  if (TotalExceedsField(outcome.byteTotal)) ShowError(Message::TotalBeyondField);
  if (outcome.folded) ShowError(Message::AddressesFolded);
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
  const char format = SelectFileFormat(kLoadFormats);
  if (format == 0) return;
  HideCursor();
  RestoreWindow();

  const int messageRow = ScreenLayout.messageRow;
  session.fileNameText = AskFileName(format, " ");  // the previous name is not offered
  std::unique_ptr<InputFile> file = OpenNamedFile(session.fileNameText);
  if (file == nullptr) return;

  uint32_t binStart = 0;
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
