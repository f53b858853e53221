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

// The object file formats, by the letter the format selection and the command line use.
enum class FileFormat : char { kHex = 'H', kObject = 'O', kBinary = 'B' };
// The format of an upper-case letter; any other letter reads as HEX.
constexpr FileFormat FileFormatOf(char letter) {
  return letter == 'O' ? FileFormat::kObject : letter == 'B' ? FileFormat::kBinary : FileFormat::kHex;
}

// Statuses of ReadRecord. There are no values 0 and 3.
enum ReadStatus : uint8_t {
  StatusEnd = 1,          // data complete; byteCount bytes may still come with it
  StatusData = 2,         // store byteCount bytes (maybe none) and call again
  StatusBadFormat = 4,    // format error, or the file ended where more was expected
  StatusBadChecksum = 5,  // a record's checksum is wrong
  StatusReadError = 6,    // the file system failed to deliver the file's bytes
};

constexpr int kRecordCapacity = 256;

// The file size of an input whose end is known only once it is reached (a pipe, a device):
// the reader then takes the first read that brings nothing as the end of the file.
constexpr uint64_t kSizeUnknown = UINT64_MAX;

struct ReadRecord {
  ReadStatus status = StatusEnd;
  uint16_t byteCount = 0;
  uint32_t loadAddress = 0;
  std::array<uint8_t, kRecordCapacity> dataBytes{};
};

class ObjectRecordReader {
 public:
  // Set by the load command before ResetReader.
  FileFormat fileFormat = FileFormat::kHex;
  uint64_t fileSize = 0;  // kSizeUnknown for a stream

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
  // Passes over a record of a type that is not read, up to the next start code.
  bool PassOverHexRecord(uint8_t type);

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
  // The end of the file, or a source that failed (then nothing more can be read). With the
  // block in hand used up, the next block is read to learn it: a stream tells its end only so.
  bool AtEnd() {
    if (readFailed || position >= fileSize) return true;
    return bufferOffset_ == bufferLength_ && !ReadNextBlock();
  }
  // False when no byte came: the end of a stream (fileSize becomes the bytes read), else a
  // read error or a file shorter than its size (readFailed).
  bool ReadNextBlock();

 public:
  // Reader state, kept between the calls for one file.
  uint64_t position = 0;
  uint8_t currentByte = 0;
  uint32_t baseAddress = 0;
  uint8_t checksum = 0;
  bool badDigit = false;
  bool continued = false;
  uint16_t remaining = 0;
  uint8_t recordType = 0;
  // HEX: the last extended linear address record (type 04, passed over) named an upper
  // address other than 0000h, so the data records after it belong above FFFFh.
  bool upperAddressIgnored = false;
  // HEX: the file ended where the next record's start code was looked for, so the records
  // before it are whole and no end record followed them.
  bool startCodeMissing = false;
  // Set when the source failed; every later read yields the end-of-text byte and the call
  // ends with StatusReadError.
  bool readFailed = false;

 private:
  ByteSource* source_ = nullptr;
  // The block in hand. Allocated on the first read, not at construction: a reader that
  // reads nothing should not pay for it. 16 KB keeps
  // reads few and the memory a small file touches small.
  static constexpr size_t kBlockSize = 16 * 1024;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t bufferLength_ = 0;
  size_t bufferOffset_ = 0;
};

}  // namespace vortan
