#include "vortan/objfile/ObjectRecordReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "vortan/core/HexText.h"

namespace vortan {

namespace {
constexpr uint8_t kEndOfText = 0x1A;  // what a read at or past the end of the file yields
constexpr uint8_t kObjContentRecord = 0x06;
constexpr uint8_t kObjModuleEnd = 0x04;

// A pair of characters read as two hex digits: the byte in the low 8 bits, and kNotHexPair
// added when either character is not a hex digit. Such a character counts as FFh, so a bad
// digit in the data still gives a byte, which the checksum then judges. Every character of
// a HEX file goes through here, so a pair is one look-up, by the first character plus 256
// times the second (the two bytes as they lie in memory, read as one 16-bit number on a
// little-endian machine).
constexpr uint16_t kNotHexPair = 0x100;
constexpr std::array<uint16_t, 65536> MakeHexPairValues() {
  std::array<uint16_t, 65536> values{};
  for (int pair = 0; pair < 65536; ++pair) {
    const uint8_t high = detail::kHexDigitValues[pair & 0xFF], low = detail::kHexDigitValues[pair >> 8];
    const uint16_t bad = high > 0x0F || low > 0x0F ? kNotHexPair : 0;
    values[pair] = static_cast<uint16_t>(bad | static_cast<uint8_t>(high << 4 | (low & 0x0F)));
  }
  return values;
}
constexpr std::array<uint16_t, 65536> kHexPairValues = MakeHexPairValues();

uint16_t HexPairValue(uint8_t firstChar, uint8_t secondChar) { return kHexPairValues[firstChar | secondChar << 8]; }

static_assert(kRecordCapacity > 0xFF, "a HEX record's 255 data bytes and its checksum byte fit in dataBytes");

}  // namespace

void ObjectRecordReader::ResetReader(ByteSource& source) {
  source_ = &source;
  bufferLength_ = 0;
  bufferOffset_ = 0;
  position = 0;
  baseAddress = 0;
  badDigit = false;
  continued = false;
  readFailed = false;
  upperAddressIgnored = false;
  startCodeMissing = false;
  remaining = 0;
  checksum = 0;
  record = ReadRecord{};
}

bool ObjectRecordReader::ReadNextBlock() {
  if (buffer_ == nullptr) buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
  const long got = source_->ReadBlock({buffer_.get(), kBlockSize});
  bufferOffset_ = 0;
  bufferLength_ = got > 0 ? static_cast<size_t>(got) : 0;
  if (got == 0 && fileSize == kSizeUnknown) {
    fileSize = position;
  } else if (got <= 0) {
    // A file that is shorter than its size said changed under us: as bad as an error.
    readFailed = true;
  }
  return got > 0;
}

uint8_t ObjectRecordReader::FetchByteAtBlockEnd() {
  // Past the end of the file every read yields the end-of-text byte.
  currentByte = AtEnd() ? kEndOfText : buffer_[bufferOffset_++];
  ++position;
  return currentByte;
}

uint8_t ObjectRecordReader::FetchHexByte() {
  const uint8_t highChar = FetchByte();
  const uint8_t lowChar = FetchByte();
  const uint16_t pair = HexPairValue(highChar, lowChar);
  if ((pair & kNotHexPair) != 0) badDigit = true;
  const auto value = static_cast<uint8_t>(pair);
  checksum = static_cast<uint8_t>(checksum + value);
  return value;
}

void ObjectRecordReader::FetchHexBytes(uint8_t* out, int count) {
  const auto characters = static_cast<uint32_t>(2 * count);
  const bool inBlock = bufferLength_ - bufferOffset_ >= characters;
  const bool inFile = position < fileSize && fileSize - position >= characters;
  if (count <= 0 || !inBlock || !inFile) {
    for (int i = 0; i < count; ++i) out[i] = FetchHexByte();
    return;
  }
  // All the digits are in the block in hand and inside the file: taken from there directly,
  // with the reader's state kept in locals until the end, two bytes a round.
  const uint8_t* in = buffer_.get() + bufferOffset_;
  const auto pairAt = [](const uint8_t* at) {
    uint16_t digits;  // the two characters as one number, the first in the low byte
    std::memcpy(&digits, at, 2);
    if constexpr (std::endian::native != std::endian::little) digits = static_cast<uint16_t>(at[0] | at[1] << 8);
    return kHexPairValues[digits];
  };
  uint8_t sum = checksum;
  uint16_t notHex = 0;
  int i = 0;
  for (; i + 1 < count; i += 2, in += 4) {
    const uint16_t first = pairAt(in), second = pairAt(in + 2);
    notHex |= first | second;
    out[i] = static_cast<uint8_t>(first);
    out[i + 1] = static_cast<uint8_t>(second);
    sum = static_cast<uint8_t>(sum + first + second);
  }
  if (i < count) {
    const uint16_t last = pairAt(in);
    notHex |= last;
    out[i] = static_cast<uint8_t>(last);
    sum = static_cast<uint8_t>(sum + last);
    in += 2;
  }
  checksum = sum;
  if ((notHex & kNotHexPair) != 0) badDigit = true;
  currentByte = in[-1];
  bufferOffset_ += characters;
  position += characters;
}

uint16_t ObjectRecordReader::FetchHexWord() {
  uint8_t high = FetchHexByte();
  return static_cast<uint16_t>((high << 8) | FetchHexByte());
}

uint8_t ObjectRecordReader::FetchBinByte() {
  uint8_t value = FetchByte();
  checksum = static_cast<uint8_t>(checksum + value);
  return value;
}

uint16_t ObjectRecordReader::FetchBinWord() {
  uint8_t low = FetchBinByte();
  return static_cast<uint16_t>(low | (FetchBinByte() << 8));
}

void ObjectRecordReader::ReadNextRecord() {
  switch (fileFormat) {
    case FileFormat::kBinary:
      ReadBinRecord();
      break;
    case FileFormat::kObject:
      ReadObjRecord();
      break;
    case FileFormat::kHex:
      ReadHexRecord();
      break;
  }
  if (readFailed) record.status = StatusReadError;
  // A record that ends in an error brings no bytes to store.
  if (record.status != StatusData && record.status != StatusEnd) record.byteCount = 0;
}

void ObjectRecordReader::ReadBinRecord() {
  // The file offset of the record; only the load command's own running address places it.
  record.loadAddress = static_cast<uint32_t>(position);
  size_t count = 0;
  // Whole runs of the block in hand at a time: a binary file is only copied.
  while (count < kRecordCapacity && !AtEnd()) {
    const size_t run = static_cast<size_t>(std::min<uint64_t>(
        {kRecordCapacity - count, bufferLength_ - bufferOffset_, fileSize - position}));
    std::memcpy(record.dataBytes.data() + count, buffer_.get() + bufferOffset_, run);
    bufferOffset_ += run;
    position += run;
    count += run;
  }
  if (count > 0) currentByte = record.dataBytes[count - 1];
  record.status = count == kRecordCapacity ? StatusData : StatusEnd;
  record.byteCount = static_cast<uint16_t>(count);
}

bool ObjectRecordReader::FindHexStartCode() {
  // Line ends, blanks and anything else between records are passed over. A ':' that is
  // the file's last byte starts nothing. Usually the next ':' lies in the block in hand, a
  // line end away: found there at once.
  const uint64_t inFile = position < fileSize ? fileSize - position : 0;
  const size_t inBlock = std::min<uint64_t>(bufferLength_ - bufferOffset_, inFile);
  const uint8_t* const from = buffer_.get() + bufferOffset_;
  size_t taken = 0;
  while (taken < inBlock && from[taken] != ':') ++taken;
  if (taken < inBlock) {
    bufferOffset_ += taken + 1;
    position += taken + 1;
    currentByte = ':';
    if (!AtEnd()) return true;
    record.status = StatusBadFormat;
    startCodeMissing = true;
    return false;
  }
  currentByte = ' ';
  do {
    FetchByte();
    if (AtEnd()) {
      record.status = StatusBadFormat;
      startCodeMissing = true;
      return false;
    }
  } while (currentByte != ':');
  return true;
}

bool ObjectRecordReader::PassOverHexRecord(uint8_t type) {
  // The upper address of a type 04 record is not applied; whether it is 0000h is noted from
  // its four digits, read the way the search for the next start code reads them.
  constexpr uint8_t kExtendedLinearAddress = 0x04;
  if (type == kExtendedLinearAddress) {
    bool upper = false;
    for (int digit = 0; digit < 4; ++digit) {
      FetchByte();
      if (AtEnd()) {
        record.status = StatusBadFormat;
        return false;
      }
      if (currentByte == ':') return true;
      upper = upper || currentByte != '0';
    }
    upperAddressIgnored = upper;
  }
  return FindHexStartCode();
}

void ObjectRecordReader::ReadHexRecord() {
  if (!FindHexStartCode()) return;
  for (;;) {
    badDigit = false;
    checksum = 0;
    uint8_t header[4];
    FetchHexBytes(header, 4);
    const uint8_t length = header[0];
    const auto address = static_cast<uint16_t>(header[1] << 8 | header[2]);
    const uint8_t type = header[3];
    if (badDigit) {
      record.status = StatusBadFormat;
      return;
    }
    switch (type) {
      case 0x00:
        record.byteCount = length;
        // The checksum byte lands in the buffer behind the data.
        FetchHexBytes(record.dataBytes.data(), length + 1);
        record.status = checksum != 0 ? StatusBadChecksum : StatusData;
        if (record.status == StatusData) record.loadAddress = baseAddress + address;
        break;
      case 0x02: {
        // Always two data bytes, whatever the length field says; the address field is unused.
        uint16_t segment = FetchHexWord();
        baseAddress = static_cast<uint32_t>(segment) * 16;
        FetchHexByte();
        record.byteCount = 0;
        record.status = checksum != 0 ? StatusBadChecksum : StatusData;
        break;
      }
      case 0x01:
        for (int i = 0; i <= length; ++i) FetchHexByte();
        record.byteCount = 0;
        record.status = checksum != 0 ? StatusBadChecksum : StatusEnd;
        break;
      default:
        // Other record types (03, 04, 05, ...) are passed over up to the next start code.
        if (!PassOverHexRecord(type)) return;
        continue;
    }
    // A record cut off by the end of the file was completed with end-of-text bytes; its
    // checksum could match by chance, so it is judged as what it is: a file that ended early.
    if (position > fileSize) record.status = StatusBadFormat;
    return;
  }
}

void ObjectRecordReader::ReadObjRecord() {
  for (;;) {
    if (!continued) {
      checksum = 0;
      recordType = FetchBinByte();
      remaining = FetchBinWord();
    }
    if (recordType == kObjContentRecord) {
      if (continued) {
        record.loadAddress += kRecordCapacity;
      } else {
        FetchBinByte();  // segment id: the offset is taken as the absolute address
        record.loadAddress = FetchBinWord();
        remaining = static_cast<uint16_t>(remaining - 3);
      }
      // Data bytes and, when it is reached, the checksum byte behind them.
      int n = 0;
      while (remaining > 0 && n < kRecordCapacity && !AtEnd()) {
        record.dataBytes[n++] = FetchBinByte();
        --remaining;
      }
      if (remaining == 0) {
        record.byteCount = static_cast<uint16_t>(n > 0 ? n - 1 : 0);
        continued = false;
        record.status = checksum != 0 ? StatusBadChecksum : StatusData;
      } else if (n == kRecordCapacity) {
        // The checksum is judged with the record's last chunk; the running sum carries over.
        record.byteCount = kRecordCapacity;
        record.status = StatusData;
        continued = true;
      } else {
        record.status = StatusBadFormat;
      }
      return;
    }
    while (remaining > 0 && !AtEnd()) {
      FetchBinByte();
      --remaining;
    }
    // A stream ends with its module end record, as a file ends after it: what may follow
    // is not waited for.
    const bool streamEnds = fileSize == kSizeUnknown && recordType == kObjModuleEnd && remaining == 0;
    if (streamEnds || AtEnd()) {
      // The module end record ends at the file's last byte; its checksum is not tested.
      record.status = remaining == 0 ? StatusEnd : StatusBadFormat;
      record.byteCount = 0;
      return;
    }
    if (checksum != 0) {
      record.status = StatusBadChecksum;
      return;
    }
  }
}

}  // namespace vortan
