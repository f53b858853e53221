#pragma once
// Turns a BIN, Intel HEX or Intel OMF-51 file into records of at most 256 data bytes, each
// with the code address of its first byte. The reader only reads: the load command opens
// the file, stores the bytes and closes the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vortan/objfile/ByteSource.h"

namespace vortan {

// Statuses of ReadRecord. There are no values 0 and 3.
constexpr uint8_t StatusEnd = 1;          // data complete; byteCount bytes may still come with it
constexpr uint8_t StatusData = 2;         // store byteCount bytes (maybe none) and call again
constexpr uint8_t StatusBadFormat = 4;    // format error, or the file ended where more was expected
constexpr uint8_t StatusBadChecksum = 5;  // a record's checksum is wrong
constexpr uint8_t StatusReadError = 6;    // the file system failed to deliver the file's bytes

constexpr int kRecordCapacity = 256;

struct ReadRecord {
  uint8_t status = StatusEnd;
  uint16_t byteCount = 0;
  uint32_t loadAddress = 0;
  std::array<uint8_t, kRecordCapacity> dataBytes{};
};

class ObjectRecordReader {
 public:
  // Set by the load command before ResetReader.
  char fileFormat = 'H';  // 'B', 'H' or 'O'
  uint32_t fileSize = 0;

  ReadRecord record;

  // Starts a new file read from `source`; nothing of an earlier file survives.
  void ResetReader(ByteSource& source);
  // Reads on and overwrites `record` with the next result.
  void ReadNextRecord();

 private:
  void ReadBinRecord();
  void ReadHexRecord();
  void ReadObjRecord();
  bool FindHexStartCode();  // false: the file ended first (status set)

  // Every byte of a file passes here, so the common case (the block in hand has it) is
  // inline; FetchByteAtBlockEnd does the rest.
  uint8_t FetchByte() {
    if (bufferOffset_ < bufferLength_ && position < fileSize) {
      ++position;
      return currentByte = buffer_[bufferOffset_++];
    }
    return FetchByteAtBlockEnd();
  }
  uint8_t FetchByteAtBlockEnd();
  uint8_t FetchHexByte();
  uint16_t FetchHexWord();
  // `count` bytes of two hex digits each, exactly as `count` calls of FetchHexByte give them.
  void FetchHexBytes(uint8_t* out, int count);
  uint8_t FetchBinByte();
  uint16_t FetchBinWord();
  // The end of the file, or a source that failed (then nothing more can be read).
  bool AtEnd() const { return readFailed || position >= fileSize; }

 public:
  // Reader state, kept between the calls for one file.
  uint32_t position = 0;
  uint8_t currentByte = 0;
  uint32_t baseAddress = 0;
  uint8_t checksum = 0;
  bool badDigit = false;
  bool continued = false;
  uint16_t remaining = 0;
  uint8_t recordType = 0;
  // Set when the source failed; every later read yields the end-of-text byte and the call
  // ends with StatusReadError.
  bool readFailed = false;

 private:
  ByteSource* source_ = nullptr;
  // The block in hand. Allocated on the first read, not at construction: the reader lives
  // for the whole run, and a run that loads nothing should not pay for it. 16 KB keeps
  // reads few and the memory a small file touches small.
  static constexpr size_t kBlockSize = 16 * 1024;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t bufferLength_ = 0;
  size_t bufferOffset_ = 0;
};

}  // namespace vortan
