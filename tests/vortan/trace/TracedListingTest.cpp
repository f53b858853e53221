// The traced listing's lines in each form and spelling: label lines before branch targets,
// labels in the instructions that refer to them, data as DB lines and texts, an origin line
// for each loaded range, and gaps left out.
#include <gtest/gtest.h>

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
     " 0100 :             DB       41H,42H  ; AB\n"
     "\n"},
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
     "\tDB\t41H,42H\t; AB\n"
     "\n"},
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
     "\t.byte\t41H,42H\t; AB\n"
     "\n"},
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
     "\t.db\t0x41,0x42\t; AB\n"
     "\n"},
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
            "\tDB\t90H,91H,92H,93H\t; ....\n"
            "\n");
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
  };
  for (const auto& c : cases) EXPECT_EQ(DialectOperands(Dialect::kSdas, c.operands), c.expected) << c.operands;
}

}  // namespace
}  // namespace vortan::trace::test
