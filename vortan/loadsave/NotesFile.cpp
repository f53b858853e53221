#include "vortan/loadsave/NotesFile.h"

#include <array>
#include <memory>

#include "vortan/annotations/ControlFile.h"
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/platform/DirectoryListing.h"
#include "vortan/ui/Messages.h"

namespace vortan {

std::string NotesFileName(std::string_view loaded) {
  const size_t slash = loaded.find_last_of('/');
  const size_t dot = loaded.find_last_of('.');
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1);
  return std::string(hasExtension ? loaded.substr(0, dot) : loaded) + ".ctl";
}

std::string ReadNotesOf(Session& session, const std::string& loaded) {
  const std::string name = NotesFileName(loaded);
  std::unique_ptr<InputFile> file = InputFile::Open(name);
  if (file == nullptr) {
    // No notes yet (or none that can be opened): the first change makes the file.
    const bool there = NameIsExistingFile(name);
    session.notes.Reset(there ? std::string() : name, {});
    return there ? name + ": cannot be read, notes not written" : std::string();
  }
  std::string text;
  std::array<uint8_t, 4096> block;
  for (long got; (got = file->ReadBlock(block)) > 0;) text.append(block.begin(), block.begin() + got);
  ControlFileRead read = ReadControlFile(text, name);
  if (read.error) {
    session.notes.Reset({}, {});
    return ErrorText(*read.error) + ", notes not written";
  }
  session.notes.Reset(name, std::move(read.control));
  return {};
}

void WriteNotesFile(const std::string& fileName, const ControlFile& control) {
  if (!SaveToFile(fileName, WriteControlFile(control), SaveMode::kOverwrite)) ShowError(Message::FileAccessError);
}

}  // namespace vortan
