/*
 * Gathers the user's hints for a trace and writes the listing of loaded code memory, traced or
 * not. Hints come from the names files, one control file and the command line, and the first file
 * that fails ends the gathering with no hints at all. The listing step traces an image made from
 * the session and the map of loaded bytes, prints the trace's notes, writes the listing and, last,
 * saves the trace's conclusions when asked.
 */
#include "vortan/app/TracedBatchListing.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "vortan/annotations/ControlFile.h"
#include "vortan/annotations/NamesFile.h"
#include "vortan/app/TraceAnnotations.h"
#include "vortan/browse/UserHints.h"
#include "vortan/listing/CodeListing.h"
#include "vortan/listing/Listings.h"
#include "vortan/trace/TraceResult.h"

namespace vortan {

namespace {

// The whole text of a file the user names, or none after the reason on `err`.
std::optional<std::string> ReadText(const std::string& name, std::FILE* err) {
  std::ifstream file(name, std::ios::binary);
  struct stat status {};
  // A directory can be opened for reading and fails only when it is read, so it is looked for here
  // to give the user a proper reason. `status` starts as zeros, so a failed stat is not taken for
  // a directory.
  if (file && ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) errno = EISDIR;
  if (!file || S_ISDIR(status.st_mode)) {
    std::fprintf(err, "vortan: %s: %s\n", name.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file sets the fail bit of `text`, not of `file`, so it comes back as an empty string.
  text << file.rdbuf();
  if (file.bad()) {
    std::fprintf(err, "vortan: %s: the file could not be read to its end\n", name.c_str());
    return std::nullopt;
  }
  return text.str();
}

// NAME.ctl beside the input NAME.hex (or NAME): the control file a user keeps with an image.
std::optional<std::string> ControlFileBeside(const std::optional<std::string>& input) {
  if (!input || *input == "-") return std::nullopt;
  std::string name = ControlFileNameBeside(*input);
  struct stat status {};
  // An input that already bears the control file's name is not also read as its own notes, and a
  // missing file is no error here, since the user did not ask for it.
  if (name == *input || ::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return name;
}

}  // namespace

std::optional<trace::TraceHints> ReadTraceHints(const CommandLine& line, std::FILE* err) {
  ToolchainNames names;
  for (const std::string& file : line.namesFiles) {
    const std::optional<std::string> text = ReadText(file, err);
    if (!text) return std::nullopt;
    NamesRead read = ReadNamesFile(*text, file);
    if (read.error) {
      std::fprintf(err, "vortan: %s\n", ErrorText(*read.error).c_str());
      return std::nullopt;
    }
    const auto append = [](std::vector<AddressName>& to, const std::vector<AddressName>& from) {
      to.insert(to.end(), from.begin(), from.end());
    };
    append(names.code, read.names.code);
    append(names.data, read.names.data);
    append(names.xdata, read.names.xdata);
  }
  ControlFile control;
  std::optional<std::string> controlName = line.controlFile;
  // An explicit --ctl rules out the search beside the input, so the two are never merged.
  if (!controlName) {
    controlName = ControlFileBeside(line.file);
    if (controlName) std::fprintf(err, "vortan: reading the control file %s\n", controlName->c_str());
  }
  if (controlName) {
    const std::optional<std::string> text = ReadText(*controlName, err);
    if (!text) return std::nullopt;
    ControlFileRead read = ReadControlFile(*text, *controlName);
    if (read.error) {
      std::fprintf(err, "vortan: %s\n", ErrorText(*read.error).c_str());
      return std::nullopt;
    }
    control = std::move(read.control);
  }
  return HintsFor(names, control, line.entries, line.guess);
}

int WriteTracedListing(const Session& session, const CommandLine& line, const trace::TraceHints* hints,
                       const std::bitset<65536>& loaded, uint16_t from, uint16_t to, ListingOutput& out,
                       std::FILE* err) {
  const FlatImage image(session.code, loaded);
  std::optional<trace::TraceResult> result;
  if (line.trace) {
    result = trace::TraceCode(image.Image(), hints != nullptr ? *hints : trace::TraceHints{});
    for (const std::string& note : result->notes) std::fprintf(err, "vortan: trace: %s\n", note.c_str());
  }
  CodeListingRequest request;
  request.from = from;
  request.to = to;
  request.source = line.assemblerFormat;
  request.dialect = line.dialect;
  request.names = session.ShownNames();
  // Points into `result`, which therefore has to outlive the call below; null lists without a
  // trace.
  request.trace = result ? &*result : nullptr;
  WriteCodeListing(image.Image(), request, out);
  if (!result || !line.writeControlFile) return 0;
  const std::string text = WriteControlFile(ConcludedControl(image.Image(), *result, from, to));
  std::ofstream file(*line.writeControlFile, std::ios::binary | std::ios::trunc);
  if (file) file << text;
  // Closing flushes what is still buffered, so a disk that fills at the last moment is caught by
  // the test below; the destructor would drop that failure.
  if (file) file.close();
  if (!file) {
    std::fprintf(err, "vortan: %s: %s\n", line.writeControlFile->c_str(), std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return 0;
}

}  // namespace vortan
