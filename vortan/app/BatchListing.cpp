#include "vortan/app/BatchListing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/log/Listings.h"
#include "vortan/objfile/CodeMemoryLoad.h"
#include "vortan/objfile/ObjectRecordReader.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/ui/Workbench.h"

namespace vortan {

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The whole input: a file, or standard input for "-". False: `error` says why.
bool ReadInput(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Read straight into the vector, sized from the file where it has a size.
  struct stat status {};
  const size_t expected = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) : 0;
  bytes.resize(std::max<size_t>(expected + 1, 65536));
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(2 * bytes.size());
    const ssize_t got = read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      if (fd != STDIN_FILENO) close(fd);
      return false;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  bytes.resize(used);
  if (fd != STDIN_FILENO) close(fd);
  return true;
}

// Where a HEX file went wrong, as a person finds it in an editor: the line of the last
// byte the reader took (the last line of the file when it ran out).
size_t LineOfByte(const std::vector<uint8_t>& bytes, uint32_t position) {
  if (bytes.empty()) return 1;
  const size_t last = std::min<size_t>(position > 0 ? position - 1 : 0, bytes.size() - 1);
  return 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(last), '\n'));
}

std::string StatusText(uint8_t status) {
  return status == StatusBadChecksum ? "checksum error" : "invalid file format";
}

bool SelectMcu(const std::optional<std::string>& name, std::string& error) {
  currentMcu = symbolFileLoaded ? 1 : 0;
  if (name) {
    if (!symbolFileLoaded) {
      error = "no symbol definition file VORTAN.SYM for --mcu " + *name;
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
// a few writes instead of one per line.
class BlockOutput {
 public:
  explicit BlockOutput(std::FILE* out) : out_(out), block_(kBlockSize) {}
  bool Add(std::string_view line) {
    if (line.size() >= kBlockSize - used_ && !Flush()) return false;
    if (line.size() >= kBlockSize) return Write(line) && Write("\n");
    std::memcpy(block_.data() + used_, line.data(), line.size());
    used_ += line.size();
    block_[used_++] = '\n';
    return true;
  }
  // False when the output failed, now or before.
  bool Flush() {
    const bool written = Write({block_.data(), used_});
    used_ = 0;
    return written;
  }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  bool Write(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) failed_ = true;
    return !failed_;
  }
  std::FILE* out_;
  std::vector<char> block_;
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

  const std::string& name = *line.file;
  const std::string shownName = name == "-" ? "standard input" : name;
  std::vector<uint8_t> bytes;
  if (!ReadInput(name, bytes, error)) {
    std::fprintf(err, "%s: %s\n", shownName.c_str(), error.c_str());
    return 1;
  }

  ObjectRecordReader reader;
  reader.fileFormat = line.format != 0 ? line.format : (name == "-" ? 'B' : FormatFromFileName(name));
  reader.fileSize = static_cast<uint32_t>(std::min<size_t>(bytes.size(), 0xFFFFFFFF));
  MemoryByteSource source(bytes);
  reader.ResetReader(source);
  const LoadOutcome outcome = StoreRecords(reader, line.binStart.value_or(0));
  if (outcome.status != StatusEnd) {
    if (reader.fileFormat == 'H') {
      std::fprintf(err, "%s: line %zu: %s\n", shownName.c_str(), LineOfByte(bytes, reader.position),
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

  BlockOutput output(out);
  const ListingSink toOutput = [&output](std::string_view text) { return output.Add(text); };
  if (line.mode == RunMode::CodeListing) {
    ListCode(from, to, line.assemblerFormat, toOutput);
  } else {
    ListData(from, to, line.assemblerFormat, toOutput);
  }
  if (!output.Flush() || std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "vortan: standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace vortan
