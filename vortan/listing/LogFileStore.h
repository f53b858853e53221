#pragma once
// The file side of the LOG file: one text file that lines are added to, buffered, and
// handed to the file system in blocks. No screen, no messages: every failure is returned.
#include <string>
#include <string_view>

#include "vortan/core/Session.h"

namespace vortan {

class LogFileStore final : public LogOutput {
 public:
  LogFileStore() = default;
  ~LogFileStore() override;
  LogFileStore(const LogFileStore&) = delete;
  LogFileStore& operator=(const LogFileStore&) = delete;

  // Creates the file or empties an existing one; with `append` the lines go behind the old
  // contents instead, which are first cut at the end-of-text mark (1Ah) when there is one
  // among their last 128 bytes. A FIFO without a reader is refused instead of waited for.
  bool Open(const std::string& name, bool append);
  bool IsOpen() const { return fd_ >= 0; }
  // Adds `text` and CR LF. The buffer is written out when it grows large; false when that
  // write fails.
  bool AddLine(std::string_view text) override;
  // Writes out everything buffered; false on a write error.
  bool Flush() override;
  // Writes out the buffer and closes; false when either fails.
  bool Close() override;
  // Closes without writing what is buffered (after a failed write).
  void Discard() override;

 private:
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace vortan
