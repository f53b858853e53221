#pragma once
// The input of a batch listing: a regular file read block by block as the reader goes, or
// standard input, a pipe or a device read as a stream, with its format and how it ended.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vortan/app/CommandLine.h"
#include "vortan/objfile/ByteSource.h"
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/objfile/ObjectRecordReader.h"
#include "vortan/objfile/StreamInput.h"

namespace vortan {

class BatchInput {
 public:
  // Opens the line's file ("-" is standard input). Null with `error` set when it cannot
  // be opened.
  static std::unique_ptr<BatchInput> Open(const CommandLine& line, std::string& error);
  ~BatchInput();
  BatchInput(const BatchInput&) = delete;
  BatchInput& operator=(const BatchInput&) = delete;

  // "standard input" or the file's name, as messages name it.
  const std::string& ShownName() const { return shownName_; }
  // 'H', 'O' or 'B': --format, else the name's extension; on standard input HEX when its
  // first character that is no blank is a colon, else binary.
  char Format() const { return format_; }
  // What the reader reads and the size it is given (kSizeUnknown for a stream).
  ByteSource& Source();
  uint64_t Size() const { return file_ != nullptr ? file_->Size() : kSizeUnknown; }
  // A stream read as binary is cut at the end of code memory, `room` bytes from its start
  // address: a stream that never ends is not read without end.
  void LimitBinaryStream(uint64_t room);
  // True when such a stream went on past the limit.
  bool StreamCutOff() { return limited_ != nullptr && limited_->CutOff(); }
  // False for a terminal or a serial line: such an input does not end by itself, so a HEX
  // text from it ends at its end record.
  bool EndsByItself() const { return !characterDevice_; }

 private:
  BatchInput() = default;
  std::string shownName_;
  char format_ = 'B';
  std::unique_ptr<InputFile> file_;
  int streamFd_ = -1;  // owned unless it is standard input
  std::unique_ptr<StreamInput> stream_;
  std::unique_ptr<LimitedByteSource> limited_;
  bool characterDevice_ = false;
};

}  // namespace vortan
