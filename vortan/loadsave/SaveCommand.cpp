#include "vortan/loadsave/SaveCommand.h"

#include <array>
#include <optional>
#include <string>

#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/objfile/ObjectFileWriters.h"
#include "vortan/ui/AddressRangePrompt.h"
#include "vortan/ui/ConfirmFileWrite.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/FileNamePrompt.h"
#include "vortan/ui/FormatSelection.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr std::array<FileFormatChoice, 2> kSaveFormats{{
    {'H', "HEX-File Format"},
    {'B', "BIN-File Format"},
}};

}  // namespace

void SaveCommand(Session& session) {
  const char format = SelectFileFormat(kSaveFormats);
  if (format == 0) return;
  RestoreWindow();

  const bool hex = format == 'H';
  const std::string name = session.fileNameText = AskFileName(format, hex ? "VORTAN.HEX" : "VORTAN.BIN");
  // An empty name is refused as such: every text, "," included, can name a file here.
  if (name.empty()) {
    ClearMessageLine();
    ShowError(Message::FileAccessError);
    return;
  }

  const FileWriteChoice choice = ConfirmFileWrite(name);
  if (choice == FileWriteChoice::kCancel) return;
  // The range is asked before the file is touched, so that a wrong range costs no file.
  const std::optional<AddressRange> range = AskAddressRange(kSaveRangeLayout);
  if (!range) return;
  const auto [start, end] = *range;

  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "File " + ShortenedFileName(name, kMessageAreaWidth - 16) + " is created");
  std::string contents;
  if (hex) {
    WriteHexFile(contents, session.code, start, end);
  } else {
    WriteBinFile(contents, session.code, start, end);
  }
  SaveMode mode = SaveMode::kOverwrite;
  if (choice == FileWriteChoice::kAppend) mode = hex ? SaveMode::kAppendHex : SaveMode::kAppendBin;
  const bool saved = SaveToFile(name, contents, mode);
  ClearMessageLine();
  if (saved) {
    // Edits outside the saved range are still unsaved: only a save that holds every change
    // lets Esc leave without asking.
    if (session.code.ChangesLieWithin(start, end)) session.code.MarkSaved();
  } else {
    ShowError(Message::FileAccessError);
  }
}

}  // namespace vortan
