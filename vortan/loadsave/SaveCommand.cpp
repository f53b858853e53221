#include "vortan/loadsave/SaveCommand.h"

#include <array>
#include <optional>
#include <string>

#include "vortan/ui/AddressRangePrompt.h"
#include "vortan/ui/ConfirmFileWrite.h"
#include "vortan/ui/FileNamePrompt.h"
#include "vortan/ui/FormatSelection.h"
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/objfile/ObjectFileWriters.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr std::array<FileFormatChoice, 2> kSaveFormats{{
    {'H', "HEX-File Format"},
    {'B', "BIN-File Format"},
}};

}  // namespace

void SaveCommand() {
  const char format = SelectFileFormat(kSaveFormats);
  if (format == 0) return;
  RestoreWindow();

  const bool hex = format == 'H';
  AskFileName(format, hex ? "VORTAN.HEX" : "VORTAN.BIN");
  // An empty name is refused as such: every text, "," included, can name a file here.
  if (fileNameText.empty()) {
    ClearMessageLine();
    ShowError(Message::FileAccessError);
    return;
  }

  const FileWriteChoice choice = ConfirmFileWrite(fileNameText);
  if (choice == FileWriteChoice::kCancel) return;
  // The range is asked before the file is touched, so that a wrong range costs no file.
  const std::optional<AddressRange> range = AskAddressRange(kSaveRangeLayout);
  if (!range) return;
  const auto [start, end] = *range;

  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "File " + ShortenedFileName(fileNameText, kMessageAreaWidth - 16) + " is created");
  std::string contents;
  if (hex) {
    WriteHexFile(contents, start, end);
  } else {
    WriteBinFile(contents, start, end);
  }
  SaveMode mode = SaveMode::kOverwrite;
  if (choice == FileWriteChoice::kAppend) mode = hex ? SaveMode::kAppendHex : SaveMode::kAppendBin;
  const bool saved = SaveToFile(fileNameText, contents, mode);
  ClearMessageLine();
  if (saved) {
    // Edits outside the saved range are still unsaved: only a save that holds every change
    // lets Esc leave without asking.
    if (Code().ChangesLieWithin(start, end)) Code().MarkSaved();
  } else {
    ShowError(Message::FileAccessError);
  }
}

}  // namespace vortan
