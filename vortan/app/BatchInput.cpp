#include "vortan/app/BatchInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vortan {

namespace {

// Blank lines in front of a HEX text are passed over; 64 KB of nothing but blanks is no
// HEX file.
constexpr size_t kFormatLookLimit = 64 * 1024;

bool IsRegularFile(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectory(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::unique_ptr<BatchInput> BatchInput::Open(const CommandLine& line, std::string& error) {
  const std::string& name = *line.file;
  std::unique_ptr<BatchInput> input(new BatchInput);
  input->shownName_ = name == "-" ? "standard input" : name;
  if (name != "-" && IsDirectory(name)) {
    error = std::strerror(EISDIR);
    return nullptr;
  }
  if (name != "-" && IsRegularFile(name)) {
    input->file_ = InputFile::Open(name);
  } else {
    input->streamFd_ = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (input->streamFd_ >= 0) input->stream_ = std::make_unique<StreamInput>(input->streamFd_);
  }
  if (input->file_ == nullptr && input->stream_ == nullptr) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (line.format != 0) {
    input->format_ = line.format;
  } else if (name != "-") {
    input->format_ = FormatFromFileName(name);
  } else {
    input->format_ = input->stream_->FirstNonBlank(kFormatLookLimit) == ':' ? 'H' : 'B';
  }
  return input;
}

BatchInput::~BatchInput() {
  if (streamFd_ > STDIN_FILENO) close(streamFd_);
}

ByteSource& BatchInput::Source() {
  if (limited_ != nullptr) return *limited_;
  if (stream_ != nullptr) return *stream_;
  return *file_;
}

void BatchInput::LimitBinaryStream(uint64_t room) {
  if (stream_ != nullptr) limited_ = std::make_unique<LimitedByteSource>(*stream_, room);
}

uint64_t BatchInput::LineOfFault(uint64_t position) {
  const uint64_t last = position > 0 ? position - 1 : 0;
  if (stream_ != nullptr) return stream_->LineAt(last);
  // Only a fault needs the line, so the file is read again from its start and the line
  // ends before that byte are counted then, instead of counting every block of every listing.
  const uint64_t size = file_->Size();
  if (size == 0 || !file_->Rewind()) return 1;
  const uint64_t end = std::min(last, size - 1);
  uint64_t lines = 1;
  uint64_t offset = 0;
  uint8_t block[65536];
  while (offset < end) {
    const long got = file_->ReadBlock(block);
    if (got <= 0) break;
    const auto counted = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(got), end - offset));
    lines += static_cast<uint64_t>(std::count(block, block + counted, '\n'));
    offset += static_cast<uint64_t>(got);
  }
  return lines;
}

}  // namespace vortan
