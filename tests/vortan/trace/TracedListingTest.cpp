// The traced listing's lines in each form and spelling: label lines before branch targets,
// labels in the instructions that refer to them, data as DB lines and texts, an origin line
// for each loaded range, and gaps left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "TraceImage.h"
#include "vortan/trace/AsmDialect.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TracedListing.h"

namespace vortan::trace::test {
namespace {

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
     " 0003 :             DB       'Hello'\n"
     " 0008 :             DB       00H  ; .\n"
     " 0010 :             ORG      0010H\n"
     "L0010:\n"
     " 0010 : 80 FE       SJMP     L0010\n"
     " 0100 :             ORG      0100H\n"
     " 0100 :             DB       41H,42H  ; AB\n"},
    {"AssemblerDefault", true, Dialect::kDefault,
     "\tCSEG\tAT\t00000H\n\n"
     "L0000:\n"
     "\tLJMP \tL0010\n"
     "\tDB\t'Hello'\n"
     "\tDB\t00H\t; .\n"
     "\n\tCSEG\tAT\t00010H\n\n"
     "L0010:\n"
     "\tSJMP \tL0010\n"
     "\n\tCSEG\tAT\t00100H\n\n"
     "\tDB\t41H,42H\t; AB\n"},
    {"As31", true, Dialect::kAs31,
     "\t.org\t0000H\n\n"
     "L0000:\n"
     "\tLJMP \tL0010\n"
     "\t.byte\t\"Hello\"\n"
     "\t.byte\t00H\t; .\n"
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
  const TraceImage image = SmallProgram();
  const TraceResult trace = TraceCode(image.Image(), {});
  const TracedListingOptions options{0x0000, 0xFFFF, row.assemblerForm, row.dialect, 0};
  EXPECT_EQ(TracedListing(image.Image(), trace, options), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTest, testing::ValuesIn(kFormCases),
                         [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// A target outside the listed range keeps its number; data lines hold at most 16 bytes.
TEST(TracedListingTest, RangeCutsLabelsAndData) {
  TraceImage image({{0x0000, {0x80, 0x20}}, {0x0022, {0x22}}});
  std::vector<uint8_t> table(20);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(0x80 + i);
  image.Put(0x0002, table);
  const TraceResult trace = TraceCode(image.Image(), {});
  const TracedListingOptions options{0x0000, 0x0016, true, Dialect::kDefault, 0};
  EXPECT_EQ(TracedListing(image.Image(), trace, options),
            "\tCSEG\tAT\t00000H\n\n"
            "L0000:\n"
            "\tSJMP \t0022H\n"
            "\tDB\t80H,81H,82H,83H,84H,85H,86H,87H,88H,89H,8AH,8BH,8CH,8DH,8EH,8FH\t; ................\n"
            "\tDB\t90H,91H,92H,93H\t; ....\n");
}

struct NameCase {
  Dialect dialect;
  const char* name;
  uint8_t address;
  bool usable;
  const char* line;
};

// as31 knows the 8051's names: defining one again stops it, so a known name with its own
// address needs no line and one with another address cannot be used.
const NameCase kNameCases[] = {
    {Dialect::kAs31, "ACC", 0xE0, true, ""},
    {Dialect::kAs31, "P1", 0x91, false, ""},
    {Dialect::kAs31, "CKCON", 0x8E, true, "\t.equ\tCKCON, 8EH"},
    {Dialect::kAs31, "WDTRST", 0xA6, true, "\t.equ\tWDTRST, 0A6H"},
    {Dialect::kSdas, "ACC", 0xE0, true, "ACC = 0xE0"},
    {Dialect::kSdas, "T2CON", 0xC8, true, "T2CON = 0xC8"},
    {Dialect::kSdas, "B", 0xF0, false, ""},
    {Dialect::kSdas, "P1.0", 0x90, false, ""},
    {Dialect::kDefault, "ACC", 0xE0, true, ""},
};

TEST(AsmDialectTest, NamesAreDefinedWhereTheAssemblerNeedsThem) {
  for (const NameCase& row : kNameCases) {
    SCOPED_TRACE(row.name);
    const NameDefinition definition = DefineName(row.dialect, row.name, row.address);
    EXPECT_EQ(definition.usable, row.usable);
    EXPECT_EQ(definition.line, row.line);
  }
}

TEST(AsmDialectTest, NumbersInSdasSpelling) {
  const struct {
    const char* operands;
    const char* expected;
  } cases[] = {
      {"A,#12H", "A,#0x12"},   {"A,#0A5H", "A,#0xA5"},      {"DPTR,#0F000H", "DPTR,#0xF000"},
      {"C,/8CH", "C,/0x8C"},  {"40H,30H", "0x40,0x30"},    {"R7,#00H,L0123", "R7,#0x00,L0123"},
      {"A,DPH", "A,DPH"},     {"@A+DPTR", "@A+DPTR"},
      // Digits inside a name are no number: the 8052's timer 2 reload registers.
      {"RCAP2H,#8DH", "RCAP2H,#0x8D"}, {"A,RCAP2H", "A,RCAP2H"},
  };
  for (const auto& c : cases) EXPECT_EQ(DialectOperands(Dialect::kSdas, c.operands), c.expected) << c.operands;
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
  const TraceResult trace = TraceCode(image.Image(), {});
  const std::string listing = TracedListing(image.Image(), trace, {});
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
      count = operands[0] == '\'' ? operands.size() - 2 : static_cast<size_t>(std::count(operands.begin(), operands.end(), ',') + 1);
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
}  // namespace vortan::trace::test
