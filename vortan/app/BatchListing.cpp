#include "vortan/app/BatchListing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/app/TracedBatchListing.h"
#include "vortan/log/Listings.h"
#include "vortan/objfile/ByteSource.h"
#include "vortan/objfile/CodeMemoryLoad.h"
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/objfile/ObjectRecordReader.h"
#include "vortan/symbols/SymbolFile.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/ui/Workbench.h"

namespace vortan {

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Standard input or anything else that is not a regular file (a pipe, a FIFO) is read
// whole first, since the reader needs the size from the start. False: `error` says why.
bool ReadInput(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  uint8_t block[65536];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      if (fd != STDIN_FILENO) close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), block, block + got);
  }
  if (fd != STDIN_FILENO) close(fd);
  return true;
}

bool IsRegularFile(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The line of the reader's fault, as a person finds it in an editor: the line of the last
// byte it took after `position` bytes (the file's last line when it ran out), from 1. Only a
// fault needs it, so `source` is read again from its start and the line ends before that
// byte are counted then, instead of counting every block of every listing.
uint64_t LineOfFault(ByteSource& source, uint64_t size, uint32_t position) {
  if (size == 0) return 1;
  const uint64_t last = std::min<uint64_t>(position > 0 ? position - 1 : 0, size - 1);
  uint64_t lines = 1;
  uint64_t offset = 0;
  uint8_t block[65536];
  while (offset < last) {
    const long got = source.ReadBlock(block);
    if (got <= 0) break;
    const auto counted = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(got), last - offset));
    lines += static_cast<uint64_t>(std::count(block, block + counted, '\n'));
    offset += static_cast<uint64_t>(got);
  }
  return lines;
}

std::string StatusText(uint8_t status) {
  return status == StatusBadChecksum ? "checksum error" : "invalid file format";
}

bool SelectMcu(const std::optional<std::string>& name, std::string& error) {
  currentMcu = symbolFileLoaded ? 1 : 0;
  if (name) {
    if (!symbolFileLoaded) {
      const std::string problem = SymbolFileProblemText(LastSymbolFileLoad());
      error = problem.empty() ? "no symbol definition file VORTAN.SYM for --mcu " + *name
                              : "no MCU type " + *name + ": symbol definition file " + problem;
      return false;
    }
    const std::string wanted = Upper(*name);
    std::string known;
    currentMcu = 0;
    for (size_t i = 0; i < McuTable.size(); ++i) {
      if (McuTable[i].name == wanted && currentMcu == 0) currentMcu = static_cast<uint8_t>(i + 1);
      known += (known.empty() ? "" : ", ") + McuTable[i].name;
    }
    if (currentMcu == 0) {
      error = "unknown MCU type '" + *name + "' (VORTAN.SYM has " + known + ")";
      return false;
    }
  }
  currentMcuMask = currentMcu != 0 ? McuByNumber(currentMcu).mask : 0;
  return true;
}

// The listing's lines gathered into large blocks, so that a listing of the whole image costs
// a few writes instead of one per line; code lines are formatted straight into the block.
class BlockOutput {
 public:
  explicit BlockOutput(std::FILE* out) : out_(out), block_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}
  bool operator()(std::string_view line) {
    if (line.size() >= kBlockSize - used_ && !Flush()) return false;
    if (line.size() >= kBlockSize) return Write(line) && Write("\n");
    if (!line.empty()) std::memcpy(block_.get() + used_, line.data(), line.size());  // an empty view may have no data
    used_ += line.size();
    block_[used_++] = '\n';
    return true;
  }
  // Room for one line and its line end.
  ListingLineBuffer Room() {
    if (kBlockSize - used_ < kListingLineCapacity + 1) Flush();
    return ListingLineBuffer(block_.get() + used_, kListingLineCapacity);
  }
  bool Commit(size_t size) {
    used_ += size;
    block_[used_++] = '\n';
    return !failed_;
  }
  // False when the output failed, now or before.
  bool Flush() {
    const bool written = Write({block_.get(), used_});
    used_ = 0;
    return written;
  }

 private:
  // Large enough that the writes are few, small enough that little memory is touched.
  static constexpr size_t kBlockSize = 16 * 1024;
  bool Write(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) failed_ = true;
    return !failed_;
  }
  std::FILE* out_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace

int RunBatchListing(const CommandLine& line, std::FILE* out, std::FILE* err) {
  ResetWorkbenchState();
  std::string error;
  if (!SelectMcu(line.mcu, error)) {
    std::fprintf(err, "vortan: %s\n", error.c_str());
    return 2;
  }
  optionSymbols = symbolFileLoaded && line.symbols;
  // A symbol definition file that gave no MCU type hides every other one: the listing
  // without names says why.
  if (const std::string problem = SymbolFileProblemText(LastSymbolFileLoad()); line.symbols && !problem.empty()) {
    std::fprintf(err, "vortan: symbol definition file %s; listed without symbol names\n", problem.c_str());
  }

  const std::string& name = *line.file;
  const std::string shownName = name == "-" ? "standard input" : name;
  // A regular file is read block by block as the reader goes, like the load command reads it.
  std::unique_ptr<InputFile> file = name != "-" && IsRegularFile(name) ? InputFile::Open(name) : nullptr;
  std::vector<uint8_t> bytes;
  if (file == nullptr && !ReadInput(name, bytes, error)) {
    std::fprintf(err, "%s: %s\n", shownName.c_str(), error.c_str());
    return 1;
  }
  MemoryByteSource memory(bytes);
  ByteSource& source = file != nullptr ? static_cast<ByteSource&>(*file) : memory;

  ObjectRecordReader reader;
  reader.fileFormat = line.format != 0 ? line.format : (name == "-" ? 'B' : FormatFromFileName(name));
  const uint64_t size = file != nullptr ? file->Size() : bytes.size();
  reader.fileSize = static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFF));
  reader.ResetReader(source);
  const LoadOutcome outcome = StoreRecords(reader, line.binStart.value_or(0));
  if (outcome.status == StatusReadError) {
    std::fprintf(err, "%s: the file could not be read to its end\n", shownName.c_str());
    return 1;
  }
  if (outcome.status != StatusEnd) {
    // A HEX file's fault is named by its line, counted then from the file's start (the file
    // rewound, standard input still in memory).
    MemoryByteSource fromStart(bytes);
    if (reader.fileFormat == 'H' && (file == nullptr || file->Rewind())) {
      const uint64_t faultLine =
          LineOfFault(file != nullptr ? static_cast<ByteSource&>(*file) : fromStart, size, reader.position);
      std::fprintf(err, "%s: line %llu: %s\n", shownName.c_str(), static_cast<unsigned long long>(faultLine),
                   StatusText(outcome.status).c_str());
    } else {
      std::fprintf(err, "%s: %s at byte %u\n", shownName.c_str(), StatusText(outcome.status).c_str(),
                   static_cast<unsigned>(reader.position));
    }
    return 1;
  }
  if (outcome.byteTotal == 0 && !(line.from && line.to)) {
    std::fprintf(err, "%s: no absolute code/data has been loaded\n", shownName.c_str());
    return 1;
  }
  const uint16_t from = line.from.value_or(outcome.lowest);
  const uint16_t to = line.to.value_or(outcome.highest);
  if (from > to) {
    std::fprintf(err, "vortan: the range %04X-%04X is empty: its start is greater than its end\n", from, to);
    return 2;
  }

  if (line.trace) return WriteTracedListing(line, outcome.loaded, from, to, out, err);
  BlockOutput output(out);
  if (line.mode == RunMode::CodeListing) {
    ListCode(from, to, line.assemblerFormat, output);
  } else {
    ListData(from, to, line.assemblerFormat, output);
  }
  if (!output.Flush() || std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "vortan: standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace vortan
