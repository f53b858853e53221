// The traced listing's lines in each form and spelling: label lines before branch targets,
// labels in the instructions that refer to them, data as DB lines and texts, an origin line
// for each loaded range, and gaps left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/vortan/trace/TraceImage.h"
#include "vortan/engine/Dialect.h"
#include "vortan/listing/CodeListing.h"
#include "vortan/trace/CodeTracer.h"

namespace vortan::test {
namespace {

using trace::TraceResult;
using trace::test::TraceImage;

// The traced listing of `image` as one text.
std::string Listing(const TraceImage& image, CodeListingRequest request) {
  const TraceResult trace = trace::TraceCode(image.Image(), {});
  request.trace = &trace;
  std::string text;
  ListingOutput out([&text](std::string_view lines) {
    text += lines;
    return true;
  });
  WriteCodeListing(image.Image(), request, out);
  out.Finish();
  return text;
}

CodeListingRequest Request(uint16_t from, uint16_t to, bool source, Dialect dialect = Dialect::kDefault) {
  CodeListingRequest request;
  request.from = from;
  request.to = to;
  request.source = source;
  request.dialect = dialect;
  return request;
}

// LJMP 0010h, the text "Hello" and its zero; a gap; SJMP to itself at 0010h; a gap; two
// bytes at 0100h that no code reaches.
TraceImage SmallProgram() {
  return TraceImage({{0x0000, {0x02, 0x00, 0x10, 'H', 'e', 'l', 'l', 'o', 0x00}},
                     {0x0010, {0x80, 0xFE}},
                     {0x0100, {0x41, 0x42}}});
}

struct FormCase {
  const char* name;
  bool assemblerForm;
  Dialect dialect;
  const char* expected;
  friend void PrintTo(const FormCase& row, std::ostream* out) { *out << row.name; }
};

const FormCase kFormCases[] = {
    {"Listing", false, Dialect::kDefault,
     " 0000 :             ORG      0000H\n"
     "L0000:\n"
     " 0000 : 02 00 10    LJMP     L0010\n"
     " 0003 :             DB       'Hello',00H\n"
     " 0010 :             ORG      0010H\n"
     "L0010:\n"
     " 0010 : 80 FE       SJMP     L0010\n"
     " 0100 :             ORG      0100H\n"
     " 0100 :             DB       41H,42H  ; AB\n"},
    {"AssemblerDefault", true, Dialect::kDefault,
     "\tCSEG\tAT\t00000H\n\n"
     "L0000:\n"
     "\tLJMP \tL0010\n"
     "\tDB\t'Hello',00H\n"
     "\n\tCSEG\tAT\t00010H\n\n"
     "L0010:\n"
     "\tSJMP \tL0010\n"
     "\n\tCSEG\tAT\t00100H\n\n"
     "\tDB\t41H,42H\t; AB\n"},
    {"As31", true, Dialect::kAs31,
     "\t.org\t0000H\n\n"
     "L0000:\n"
     "\tLJMP \tL0010\n"
     "\t.byte\t\"Hello\",00H\n"
     "\n\t.org\t0010H\n\n"
     "L0010:\n"
     "\tSJMP \tL0010\n"
     "\n\t.org\t0100H\n\n"
     "\t.byte\t41H,42H\t; AB\n"},
    {"Sdas", true, Dialect::kSdas,
     "\t.area\tCODE\t(ABS)\n"
     "\t.org\t0x0000\n\n"
     "L0000:\n"
     "\tLJMP \tL0010\n"
     "\t.ascii\t\"Hello\"\n"
     "\t.db\t0x00\t; .\n"
     "\n\t.org\t0x0010\n\n"
     "L0010:\n"
     "\tSJMP \tL0010\n"
     "\n\t.org\t0x0100\n\n"
     "\t.db\t0x41,0x42\t; AB\n"},
};

class FormTest : public testing::TestWithParam<FormCase> {};

TEST_P(FormTest, WritesTheLines) {
  const FormCase& row = GetParam();
  EXPECT_EQ(Listing(SmallProgram(), Request(0x0000, 0xFFFF, row.assemblerForm, row.dialect)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTest, testing::ValuesIn(kFormCases),
                         [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// A target outside the listed range keeps its number; data lines hold at most 16 bytes.
TEST(TracedListingTest, RangeCutsLabelsAndData) {
  TraceImage image({{0x0000, {0x80, 0x20}}, {0x0022, {0x22}}});
  std::vector<uint8_t> table(20);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(0x80 + i);
  image.Put(0x0002, table);
  EXPECT_EQ(Listing(image, Request(0x0000, 0x0016, true)),
            "\tCSEG\tAT\t00000H\n\n"
            "L0000:\n"
            "\tSJMP \t0022H\n"
            "\tDB\t80H,81H,82H,83H,84H,85H,86H,87H,88H,89H,8AH,8BH,8CH,8DH,8EH,8FH\t; ................\n"
            "\tDB\t90H,91H,92H,93H\t; ....\n");
}

// The bytes a DB line's operands stand for: each quoted character, each other operand one.
size_t DataBytes(std::string_view operands) {
  size_t count = 0;
  for (size_t at = 0; at < operands.size();) {
    if (operands[at] == '\'') {
      const size_t close = operands.find('\'', at + 1);
      count += close - at - 1;
      at = close + 2;
    } else {
      ++count;
      at = std::min(operands.find(',', at), operands.size()) + 1;
    }
  }
  return count;
}

// Pseudo-random bytes in runs with gaps between them, the last run up to FFFFh: whatever the
// tracer makes of them, every loaded byte is listed exactly once, as part of an instruction
// or of a data line, and no unloaded byte is.
TEST(TracedListingTest, EveryLoadedByteIsListedOnce) {
  TraceImage image;
  uint32_t seed = 51;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (uint32_t address = 0; address <= 0xFFFF;) {
    const uint32_t run = 1 + next() % 3000, gap = next() % 500;
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < run && address + i <= 0xFFFF; ++i) bytes.push_back(static_cast<uint8_t>(next()));
    image.Put(static_cast<uint16_t>(address), bytes);
    address += run + gap;
  }
  image.Put(0xFFF0, std::vector<uint8_t>(16, 0x02));  // LJMPs running over the end of memory
  const std::string listing = Listing(image, {});
  std::vector<int> listed(65536, 0);
  size_t at = 0;
  while (at < listing.size()) {
    const size_t end = listing.find('\n', at);
    const std::string line = listing.substr(at, end - at);
    at = end + 1;
    if (line.size() < 28 || line[0] != ' ' || line.substr(20, 3) == "ORG") continue;
    const uint32_t address = static_cast<uint32_t>(std::stoul(line.substr(1, 4), nullptr, 16));
    size_t count = 0;
    if (line.substr(20, 2) == "DB") {
      const std::string operands = line.substr(29, line.find("  ; ") == std::string::npos ? std::string::npos : line.find("  ; ") - 29);
      count = DataBytes(operands);
    } else {
      count = (line.substr(8, 12).find_last_not_of(' ') + 2) / 3;
    }
    for (size_t i = 0; i < count; ++i) ++listed[(address + i) & 0xFFFF];
  }
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    ASSERT_EQ(listed[address], image.Loaded()[address] ? 1 : 0) << std::hex << address;
  }
}

}  // namespace
}  // namespace vortan::test
