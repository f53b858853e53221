/*
 * Serves bytes from a descriptor in blocks and lets a caller look past leading blanks without
 * losing them. Looking ahead parks what was read in ahead_, and ReadBlock empties that store
 * before it touches the descriptor again, which keeps the bytes in order. The limited source wraps
 * another source and counts down what it may still pass on.
 */
#include "vortan/objfile/StreamInput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vortan {

long StreamInput::ReadFromDescriptor(std::span<uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

std::optional<uint8_t> StreamInput::FirstNonBlank(size_t limit) {
  uint8_t block[4096];
  for (size_t looked = 0; looked < limit;) {
    const long got = ReadFromDescriptor({block, std::min(sizeof block, limit - looked)});
    if (got <= 0) return std::nullopt;
    ahead_.insert(ahead_.end(), block, block + got);
    const auto isBlank = [](uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; };
    if (const auto found = std::find_if_not(block, block + got, isBlank); found != block + got) return *found;
    looked += static_cast<size_t>(got);
  }
  return std::nullopt;
}

long StreamInput::ReadBlock(std::span<uint8_t> buffer) {
  if (ahead_.empty()) return ReadFromDescriptor(buffer);
  // 10 parked bytes give 10 even for a buffer of 4096; the descriptor's turn comes on a later
  // call.
  const auto got = static_cast<long>(std::min(buffer.size(), ahead_.size()));
  std::copy_n(ahead_.begin(), got, buffer.begin());
  ahead_.erase(ahead_.begin(), ahead_.begin() + got);
  return got;
}

long LimitedByteSource::ReadBlock(std::span<uint8_t> buffer) {
  if (left_ == 0) return 0;
  const long got = source_.ReadBlock(buffer.first(static_cast<size_t>(std::min<uint64_t>(buffer.size(), left_))));
  if (got > 0) left_ -= static_cast<uint64_t>(got);
  return got;
}

bool LimitedByteSource::CutOff() {
  uint8_t probe = 0;
  return left_ == 0 && source_.ReadBlock({&probe, 1}) > 0;
}

}  // namespace vortan
