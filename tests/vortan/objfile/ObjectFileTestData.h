/*
 * Builds object file input in memory for tests and feeds it to a record reader. Small builders
 * turn data bytes into HEX text or binary records and close each record with a checksum that a
 * test can spoil by a chosen amount. The pieces can be joined into a whole file, and expected
 * contents can come from fixtures on disk instead. A separate byte source breaks off with an error
 * at a chosen point.
 */
#pragma once
// Builders for HEX lines and OMF-51 records with correct (or deliberately wrong) checksums,
// and access to the committed fixtures.
#include <algorithm>
#include <cstdint>
#include <span>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vortan/objfile/ByteSource.h"
#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan::testing {

using Bytes = std::vector<uint8_t>;

inline std::string HexDigits(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// ":LLAAAATT<data>CC" with CR LF; `checksumError` is added to the correct checksum.
inline std::string HexLine(uint8_t type, uint16_t address, const Bytes& data, uint8_t checksumError = 0) {
  // The length field is one byte, so the data may hold at most 255 bytes. The address goes high
  // byte first, the reverse of the OMF-51 records below.
  Bytes record = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                  static_cast<uint8_t>(address), type};
  record.insert(record.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : record) sum = static_cast<uint8_t>(sum + b);
  // The checksum brings the sum of the record to 0 modulo 256: 01 00 00 00 01 adds up to 02, so FE
  // follows, or FF with a checksumError of 1.
  record.push_back(static_cast<uint8_t>(-sum + checksumError));
  return ":" + HexDigits(record) + "\r\n";
}

// Values wrap after FFh: three bytes from FFh are FF 00 01.
inline Bytes Ramp(size_t count, uint8_t first = 0) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

// type, length (low byte first, counting the body and the checksum), body, checksum.
inline Bytes ObjRecord(uint8_t type, const Bytes& body, uint8_t checksumError = 0) {
  // The extra 1 is the checksum byte: the 7-byte body of ObjModuleHeader gives a length of 8.
  size_t length = body.size() + 1;
  Bytes record = {type, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  record.insert(record.end(), body.begin(), body.end());
  uint8_t sum = 0;
  for (uint8_t b : record) sum = static_cast<uint8_t>(sum + b);
  record.push_back(static_cast<uint8_t>(-sum + checksumError));
  return record;
}

inline Bytes ObjContent(uint16_t offset, const Bytes& data, uint8_t checksumError = 0) {
  Bytes body = {0x00, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8)};
  body.insert(body.end(), data.begin(), data.end());
  return ObjRecord(0x06, body, checksumError);
}

inline Bytes ObjModuleHeader() { return ObjRecord(0x02, {4, 'T', 'E', 'S', 'T', 0xFD, 0}); }
inline Bytes ObjModuleEnd() { return ObjRecord(0x04, {4, 'T', 'E', 'S', 'T', 0, 0, 0, 0}); }

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string FixturePath(const std::string& name) {
  return std::string(OBJFILE_FIXTURE_DIR) + "/" + name;
}

inline Bytes ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the first `good` bytes, then reports an error of the file system.
class FailingSource : public ByteSource {
 public:
  FailingSource(Bytes bytes, size_t good) : bytes_(std::move(bytes)), good_(good) {}
  long ReadBlock(std::span<uint8_t> buffer) override {
    // With good_ at 5 and a 4-byte buffer the calls return 4, 1 and then -1. The error comes even
    // when good_ equals the size of bytes_; a larger good_ would make the copy run past the data.
    if (offset_ >= good_) return -1;
    size_t count = std::min(buffer.size(), good_ - offset_);
    std::copy_n(bytes_.begin() + static_cast<long>(offset_), count, buffer.begin());
    offset_ += count;
    return static_cast<long>(count);
  }

 private:
  Bytes bytes_;
  size_t good_;
  size_t offset_ = 0;
};

// A reader started on bytes held in memory.
struct ReaderOnBytes {
  ReaderOnBytes(Bytes input, char format) : bytes(std::move(input)), source(bytes) {
    reader.fileFormat = FileFormatOf(format);
    reader.fileSize = static_cast<uint32_t>(bytes.size());
    reader.ResetReader(source);
  }
  // Members are initialized in the order of declaration, so bytes has to stay before source, which
  // is built from it.
  Bytes bytes;
  MemoryByteSource source;
  ObjectRecordReader reader;
};

}  // namespace vortan::testing
