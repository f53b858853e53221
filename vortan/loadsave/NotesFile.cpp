#include "vortan/loadsave/NotesFile.h"

#include <array>
#include <memory>

#include "vortan/annotations/ControlFile.h"
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/platform/DirectoryListing.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"

namespace vortan {

std::string ReadNotesOf(Session& session, const std::string& loaded) {
  const std::string name = ControlFileNameBeside(loaded);
  // A file named NAME.ctl loaded as an image is no control file of its own: notes written
  // there would take the image's place.
  if (name == loaded) {
    session.notes.Reset({}, {});
    return {};
  }
  std::unique_ptr<InputFile> file = InputFile::Open(name);
  if (file == nullptr) {
    // No notes yet (or none that can be opened): the first change makes the file.
    const bool there = NameIsExistingFile(name);
    session.notes.Reset(there ? std::string() : name, {});
    return there ? name + ": cannot be read, notes not written" : std::string();
  }
  std::string text;
  std::array<uint8_t, 4096> block;
  long got = 0;
  while ((got = file->ReadBlock(block)) > 0) text.append(block.begin(), block.begin() + got);
  if (got < 0) {
    session.notes.Reset({}, {});
    return name + ": cannot be read, notes not written";
  }
  ControlFileRead read = ReadControlFile(text, name);
  if (read.error) {
    session.notes.Reset({}, {});
    return ErrorText(*read.error) + ", notes not written";
  }
  session.notes.Reset(name, std::move(read.control));
  return {};
}

bool WriteNotesFile(const std::string& fileName, const ControlFile& control) {
  if (SaveToFile(fileName, WriteControlFile(control), SaveMode::kOverwrite)) return true;
  ShowError(Message::FileAccessError, ShortenedFileName(fileName, kMessageAreaWidth - 38) + ": notes not written");
  return false;
}

}  // namespace vortan
