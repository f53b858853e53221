/*
 * Opens what a batch listing reads, through a block-read file for a regular file and a stream for
 * anything else, and settles its format. The reader then takes its bytes from Source(), so a limit
 * for a binary stream has to be set before that call.
 */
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
  // open() with O_RDONLY succeeds on a directory, so without this test the failure would come only
  // at the first read.
  if (name != "-" && IsDirectory(name)) {
    error = std::strerror(EISDIR);
    return nullptr;
  }
  if (name != "-" && IsRegularFile(name)) {
    input->file_ = InputFile::Open(name);
  } else {
    input->streamFd_ = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (input->streamFd_ >= 0) input->stream_ = std::make_unique<StreamInput>(input->streamFd_);
    struct stat status {};
    // fstat runs only on a good descriptor, so after a failed open() errno still holds the reason
    // reported below.
    input->characterDevice_ = input->streamFd_ >= 0 && fstat(input->streamFd_, &status) == 0 && S_ISCHR(status.st_mode);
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
  // Leaves out both -1, when no stream was opened, and descriptor 0, which belongs to the process.
  if (streamFd_ > STDIN_FILENO) close(streamFd_);
}

ByteSource& BatchInput::Source() {
  if (limited_ != nullptr) return *limited_;
  if (stream_ != nullptr) return *stream_;
  return *file_;
}

void BatchInput::LimitBinaryStream(uint64_t room) {
  // With a start address of 8000h the caller passes a room of 8000h bytes; a regular file has no
  // stream_ and stays unlimited.
  if (stream_ != nullptr) limited_ = std::make_unique<LimitedByteSource>(*stream_, room);
}

}  // namespace vortan
