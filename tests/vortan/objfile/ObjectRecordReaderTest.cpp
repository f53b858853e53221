// The record reader, one table of files per format: each file with the records the reader
// must deliver, call by call.
#include "vortan/objfile/ObjectRecordReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ObjectFileTestData.h"

namespace vortan {
namespace {

using namespace vortan::testing;

constexpr uint32_t kAnyAddress = 0xFFFFFFFF;

struct Step {
  uint8_t status;
  uint16_t byteCount;
  uint32_t loadAddress = kAnyAddress;
};

struct ReaderCase {
  std::string name;
  Bytes input;
  std::vector<Step> steps;
  Bytes delivered = {};  // all bytes of the Data/End records in order, when it matters
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Records of 16 bytes from `address` on, as the tools write them.
std::vector<Step> DataSteps(uint32_t address, int records, int size = 16) {
  std::vector<Step> steps;
  for (int i = 0; i < records; ++i) steps.push_back({StatusData, static_cast<uint16_t>(size), address + i * size});
  return steps;
}

std::vector<Step> Concat(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// Hands out the bytes five at a time, so that records lie across the reader's blocks and
// the reader takes its slow path at every turn.
class TrickleSource : public ByteSource {
 public:
  explicit TrickleSource(const Bytes& bytes) : bytes_(bytes) {}
  long ReadBlock(std::span<uint8_t> buffer) override {
    const size_t count = std::min({buffer.size(), bytes_.size() - offset_, size_t{5}});
    std::copy_n(bytes_.begin() + static_cast<long>(offset_), count, buffer.begin());
    offset_ += count;
    return static_cast<long>(count);
  }

 private:
  const Bytes& bytes_;
  size_t offset_ = 0;
};

// Runs the case on `source` and gives the reader's position after each call. The file's
// size is given to the reader, or left unknown as for a stream.
std::vector<uint64_t> RunCaseOn(ByteSource& source, char format, const ReaderCase& c, bool sizeKnown = true) {
  ObjectRecordReader reader;
  reader.fileFormat = FileFormatOf(format);
  reader.fileSize = sizeKnown ? c.input.size() : kSizeUnknown;
  reader.ResetReader(source);
  std::vector<uint64_t> positions;
  Bytes delivered;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i + 1));
    reader.ReadNextRecord();
    positions.push_back(reader.position);
    const ReadRecord& r = reader.record;
    EXPECT_EQ(r.status, c.steps[i].status);
    if (r.status != c.steps[i].status) return positions;
    EXPECT_EQ(r.byteCount, c.steps[i].byteCount);
    if (c.steps[i].loadAddress != kAnyAddress) {
      EXPECT_EQ(r.loadAddress, c.steps[i].loadAddress);
    }
    if (r.status == StatusData || r.status == StatusEnd) {
      delivered.insert(delivered.end(), r.dataBytes.begin(), r.dataBytes.begin() + r.byteCount);
    }
  }
  if (!c.delivered.empty()) {
    EXPECT_EQ(delivered, c.delivered);
  }
  return positions;
}

// Every file read once from one block and once from blocks of a few bytes: the records and
// the positions must not depend on where the blocks end. Read as a stream, whose end shows
// only when a read brings nothing, the file gives the same records.
void RunCase(char format, const ReaderCase& c) {
  MemoryByteSource whole(c.input);
  std::vector<uint64_t> positions;
  {
    SCOPED_TRACE("the whole file in one block");
    positions = RunCaseOn(whole, format, c);
  }
  {
    TrickleSource trickle(c.input);
    SCOPED_TRACE("five bytes per block");
    EXPECT_EQ(RunCaseOn(trickle, format, c), positions);
  }
  TrickleSource stream(c.input);
  SCOPED_TRACE("a stream of unknown size, five bytes per block");
  RunCaseOn(stream, format, c, false);
}

// ---------------------------------------------------------------- BIN

class BinReader : public ::testing::TestWithParam<ReaderCase> {};
TEST_P(BinReader, DeliversRecords) { RunCase('B', GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Files, BinReader,
    ::testing::Values(
        ReaderCase{"Empty", {}, {{StatusEnd, 0, 0}}},
        ReaderCase{"Bytes300", Ramp(300), {{StatusData, 256, 0}, {StatusEnd, 44, 256}}, Ramp(300)},
        ReaderCase{"Bytes512", Ramp(512), {{StatusData, 256, 0}, {StatusData, 256, 256}, {StatusEnd, 0, 512}}},
        ReaderCase{"OneByte", {0x5A}, {{StatusEnd, 1, 0}}, {0x5A}},
        ReaderCase{"Fixture", ReadFixture("pattern256.bin"), {{StatusData, 256, 0}, {StatusEnd, 0, 256}},
                   ReadFixture("pattern256.bin")}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- HEX

std::string EndLine() { return HexLine(0x01, 0, {}); }

class HexReader : public ::testing::TestWithParam<ReaderCase> {};
TEST_P(HexReader, DeliversRecords) { RunCase('H', GetParam()); }

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HexReader,
    ::testing::Values(
        ReaderCase{"EndRecordOnly", TextBytes(":00000001FF"), {{StatusEnd, 0}}},
        ReaderCase{"Empty", {}, {{StatusBadFormat, 0}}},
        ReaderCase{"OnlyLineEnds", TextBytes("\r\n\r\n"), {{StatusBadFormat, 0}}},
        ReaderCase{"ColonIsLastByte", TextBytes("\r\n:"), {{StatusBadFormat, 0}}},
        ReaderCase{"DataThenEnd", TextBytes(HexLine(0, 0x1000, Ramp(16)) + EndLine()),
                   {{StatusData, 16, 0x1000}, {StatusEnd, 0}}, Ramp(16)},
        ReaderCase{"ZeroLengthData", TextBytes(HexLine(0, 0x20, {}) + EndLine()),
                   {{StatusData, 0, 0x20}, {StatusEnd, 0}}},
        ReaderCase{"LowerCaseDigits", TextBytes(LowerCase(HexLine(0, 0xABCD, {0xEF, 0xFA}) + EndLine())),
                   {{StatusData, 2, 0xABCD}, {StatusEnd, 0}}, {0xEF, 0xFA}},
        ReaderCase{"SegmentBase",
                   TextBytes(HexLine(2, 0, {0x10, 0x00}) + HexLine(0, 0, {1, 2}) + EndLine()),
                   {{StatusData, 0}, {StatusData, 2, 0x10000}, {StatusEnd, 0}}},
        ReaderCase{"TypesThreeToFivePassedOver",
                   TextBytes(HexLine(0, 0x100, {1}) + HexLine(3, 0, {0, 0, 1, 0}) + HexLine(4, 0, {0, 0}) +
                             HexLine(5, 0, {0, 0, 1, 0}) + HexLine(0, 0x200, {2}) + EndLine()),
                   {{StatusData, 1, 0x100}, {StatusData, 1, 0x200}, {StatusEnd, 0}}},
        ReaderCase{"NoEndRecord", TextBytes(HexLine(0, 0, {1, 2, 3})), {{StatusData, 3, 0}, {StatusBadFormat, 0}}},
        ReaderCase{"BadChecksumInSecondRecord",
                   TextBytes(HexLine(0, 0, {1}) + HexLine(0, 1, {2}, 1) + EndLine()),
                   {{StatusData, 1, 0}, {StatusBadChecksum, 0}}},
        ReaderCase{"BadChecksumInEndRecord", TextBytes(HexLine(1, 0, {}, 0x10)), {{StatusBadChecksum, 0}}},
        ReaderCase{"BadChecksumInSegmentRecord", TextBytes(HexLine(2, 0, {0x10, 0}, 1) + EndLine()),
                   {{StatusBadChecksum, 0}}},
        ReaderCase{"BadDigitInHead", TextBytes(":0G00000000\r\n" + EndLine()), {{StatusBadFormat, 0}}},
        // A bad digit in the data is no error by itself: both bad digits give FFh, and
        // here the checksum fits that byte.
        ReaderCase{"BadDigitInDataJudgedByChecksum", TextBytes(":01000000ZZ00\r\n" + EndLine()),
                   {{StatusData, 1, 0}, {StatusEnd, 0}}, {0xFF}},
        ReaderCase{"EndRecordWithData", TextBytes(HexLine(1, 0, {0xAA, 0xBB})), {{StatusEnd, 0}}},
        ReaderCase{"AnythingBetweenRecordsPassedOver",
                   TextBytes("junk " + HexLine(0, 7, {9}) + " ;x\n\n" + EndLine()),
                   {{StatusData, 1, 7}, {StatusEnd, 0}}},
        ReaderCase{"RecordCutOffByEndOfFile", TextBytes(":10000000" + HexDigits(Ramp(3))),
                   {{StatusBadFormat, 0}}},
        ReaderCase{"SkippedRecordRunsToEndOfFile", TextBytes(HexLine(0, 0, {1}) + ":02000004"),
                   {{StatusData, 1, 0}, {StatusBadFormat, 0}}},
        // Files written by srec_cat and as31.
        ReaderCase{"FixtureCrLf", ReadFixture("ramp256-crlf.hex"), Concat({DataSteps(0, 16), {{StatusEnd, 0}}}),
                   ReadFixture("pattern256.bin")},
        ReaderCase{"FixtureLfOnly", ReadFixture("ramp256-lf.hex"), Concat({DataSteps(0, 16), {{StatusEnd, 0}}}),
                   ReadFixture("pattern256.bin")},
        ReaderCase{"FixtureLowerCase", ReadFixture("ramp256-lower.hex"), Concat({DataSteps(0, 16), {{StatusEnd, 0}}}),
                   ReadFixture("pattern256.bin")},
        ReaderCase{"FixtureLinearAddressRecord", ReadFixture("ramp256-linear.hex"),
                   Concat({DataSteps(0, 16), {{StatusEnd, 0}}}), ReadFixture("pattern256.bin")},
        ReaderCase{"FixtureSegmentRecords", ReadFixture("segment.hex"),
                   Concat({{{StatusData, 0}}, DataSteps(0x12340, 16), {{StatusEnd, 0}}}),
                   ReadFixture("pattern256.bin")},
        ReaderCase{"FixtureAssembler", ReadFixture("blink.hex"),
                   {{StatusData, 3, 0}, {StatusData, 11, 0x30}, {StatusEnd, 0}}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- OMF-51

class ObjReader : public ::testing::TestWithParam<ReaderCase> {};
TEST_P(ObjReader, DeliversRecords) { RunCase('O', GetParam()); }

Bytes Cut(Bytes bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

// srec_cat splits each 256 bytes into a record of 255 and one of 1.
std::vector<Step> SrecCatModuleSteps() {
  return {{StatusData, 255, 0x100}, {StatusData, 1, 0x1FF}, {StatusData, 255, 0x1000}, {StatusData, 1, 0x10FF},
          {StatusEnd, 0}};
}

Bytes TwicePattern() { return Join({ReadFixture("pattern256.bin"), ReadFixture("pattern256.bin")}); }

INSTANTIATE_TEST_SUITE_P(
    Files, ObjReader,
    ::testing::Values(
        ReaderCase{"SmallModule", Join({ObjModuleHeader(), ObjContent(0x100, {1, 2, 3}), ObjModuleEnd()}),
                   {{StatusData, 3, 0x100}, {StatusEnd, 0}}, {1, 2, 3}},
        ReaderCase{"Content300InChunks", Join({ObjModuleHeader(), ObjContent(0x4000, Ramp(300)), ObjModuleEnd()}),
                   {{StatusData, 256, 0x4000}, {StatusData, 44, 0x4100}, {StatusEnd, 0}}, Ramp(300)},
        ReaderCase{"Content256ThenEmptyChunk", Join({ObjContent(0x10, Ramp(256)), ObjModuleEnd()}),
                   {{StatusData, 256, 0x10}, {StatusData, 0, 0x110}, {StatusEnd, 0}}, Ramp(256)},
        ReaderCase{"Content255InOneChunk", Join({ObjContent(0x10, Ramp(255)), ObjModuleEnd()}),
                   {{StatusData, 255, 0x10}, {StatusEnd, 0}}, Ramp(255)},
        ReaderCase{"CutInsideContentRecord", Cut(ObjContent(0, Ramp(600)), 6 + 520),
                   {{StatusData, 256, 0}, {StatusData, 256, 0x100}, {StatusBadFormat, 0}}},
        ReaderCase{"CutInsideRecordHead", Join({ObjModuleHeader(), Bytes{0x06, 0x05}}), {{StatusBadFormat, 0}}},
        ReaderCase{"BadContentChecksum", Join({ObjContent(0, {1, 2}, 1), ObjModuleEnd()}), {{StatusBadChecksum, 0}}},
        ReaderCase{"BadChecksumJudgedAtLastChunk", Join({ObjContent(0, Ramp(300), 1), ObjModuleEnd()}),
                   {{StatusData, 256, 0}, {StatusBadChecksum, 0}}},
        ReaderCase{"BadChecksumInSkippedRecord",
                   Join({ObjRecord(0x02, {1, 'A', 0, 0}, 1), ObjContent(0, {1}), ObjModuleEnd()}),
                   {{StatusBadChecksum, 0}}},
        ReaderCase{"BadChecksumInLastRecordIsNotTested",
                   Join({ObjContent(0, {7}), ObjRecord(0x04, {0, 0, 0, 0}, 1)}), {{StatusData, 1, 0}, {StatusEnd, 0}}},
        ReaderCase{"EndsInsideSkippedRecord", Cut(Join({ObjContent(0, {7}), ObjModuleEnd()}), 5 + 6),
                   {{StatusData, 1, 0}, {StatusBadFormat, 0}}},
        ReaderCase{"Empty", {}, {{StatusBadFormat, 0}}},
        // Files written by srec_cat: with a module end record, without one (it writes none
        // when no start address is given), and with definition and debug records added.
        ReaderCase{"FixtureSrecCat", ReadFixture("module.omf"), SrecCatModuleSteps(), TwicePattern()},
        ReaderCase{"FixtureSrecCatWithoutModuleEnd", ReadFixture("module-noend.omf"),
                   {{StatusData, 255, 0x100}, {StatusData, 1, 0x1FF}, {StatusBadFormat, 0}}},
        ReaderCase{"FixtureWithSegmentAndDebugRecords", ReadFixture("module-debug.omf"), SrecCatModuleSteps(),
                   TwicePattern()}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- read errors, new files

struct ReadErrorCase {
  std::string name;
  char format;
  Bytes input;
  size_t goodBytes;
  int recordsBeforeError;
};
void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }

class ReaderReadError : public ::testing::TestWithParam<ReadErrorCase> {};

// The records read before the error are delivered; the record the error falls into brings
// no bytes and the call reports the error instead of a format or checksum status.
TEST_P(ReaderReadError, EndsWithReadError) {
  const ReadErrorCase& c = GetParam();
  FailingSource source(c.input, c.goodBytes);
  ObjectRecordReader reader;
  reader.fileFormat = FileFormatOf(c.format);
  reader.fileSize = static_cast<uint32_t>(c.input.size());
  reader.ResetReader(source);
  for (int i = 0; i < c.recordsBeforeError; ++i) {
    reader.ReadNextRecord();
    ASSERT_EQ(reader.record.status, StatusData) << "call " << i + 1;
  }
  reader.ReadNextRecord();
  EXPECT_EQ(reader.record.status, StatusReadError);
  EXPECT_EQ(reader.record.byteCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ReaderReadError,
    ::testing::Values(ReadErrorCase{"Bin", 'B', Ramp(1000), 600, 2},
                      // Two CR LF lines of 16 bytes are 86 characters.
                      ReadErrorCase{"Hex", 'H', ReadFixture("ramp256-crlf.hex"), 100, 2},
                      ReadErrorCase{"HexErrorAtFirstByte", 'H', ReadFixture("ramp256-crlf.hex"), 0, 0},
                      ReadErrorCase{"Obj", 'O', ReadFixture("module.omf"), 320, 2}),
    [](const auto& info) { return info.param.name; });

// A file that turns out shorter than the size taken at its opening changed under us.
TEST(ObjectRecordReader, FileShorterThanItsSizeIsAReadError) {
  Bytes input = TextBytes(HexLine(0, 0, {1}));
  MemoryByteSource source(input);
  ObjectRecordReader reader;
  reader.fileFormat = FileFormat::kHex;
  reader.fileSize = static_cast<uint32_t>(input.size() + 100);
  reader.ResetReader(source);
  reader.ReadNextRecord();
  EXPECT_EQ(reader.record.status, StatusData);
  reader.ReadNextRecord();
  EXPECT_EQ(reader.record.status, StatusReadError);
}

// Nothing of a file survives into the next: not a content record that went on, not a
// segment base.
TEST(ObjectRecordReader, ResetStartsEveryFileClean) {
  ObjectRecordReader reader;
  Bytes longRecord = Cut(ObjContent(0x2000, Ramp(600)), 300);
  MemoryByteSource first(longRecord);
  reader.fileFormat = FileFormat::kObject;
  reader.fileSize = static_cast<uint32_t>(longRecord.size());
  reader.ResetReader(first);
  reader.ReadNextRecord();
  ASSERT_TRUE(reader.continued);

  Bytes module = Join({ObjContent(0x10, {5}), ObjModuleEnd()});
  MemoryByteSource second(module);
  reader.fileSize = static_cast<uint32_t>(module.size());
  reader.ResetReader(second);
  reader.ReadNextRecord();
  EXPECT_EQ(reader.record.status, StatusData);
  EXPECT_EQ(reader.record.loadAddress, 0x10u);
  EXPECT_EQ(reader.record.byteCount, 1);

  Bytes segmented = TextBytes(HexLine(2, 0, {0x20, 0}) + EndLine());
  MemoryByteSource third(segmented);
  reader.fileFormat = FileFormat::kHex;
  reader.fileSize = static_cast<uint32_t>(segmented.size());
  reader.ResetReader(third);
  reader.ReadNextRecord();
  ASSERT_EQ(reader.baseAddress, 0x20000u);
  Bytes plain = TextBytes(HexLine(0, 0x30, {1}) + EndLine());
  MemoryByteSource fourth(plain);
  reader.fileSize = static_cast<uint32_t>(plain.size());
  reader.ResetReader(fourth);
  reader.ReadNextRecord();
  EXPECT_EQ(reader.record.loadAddress, 0x30u);
}

}  // namespace
}  // namespace vortan
