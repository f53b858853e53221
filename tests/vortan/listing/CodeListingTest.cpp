// The traced listing's lines in each form and spelling: label lines before branch targets,
// labels in the instructions that refer to them, data as DB lines and texts, an origin line
// for each loaded range, and gaps left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/vortan/listing/ListingText.h"
#include "tests/vortan/trace/TraceImage.h"
#include "vortan/engine/Dialect.h"
#include "vortan/listing/CodeListing.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/trace/CodeTracer.h"

namespace vortan::test {
namespace {

using trace::TraceResult;
using trace::test::TraceImage;

// The traced listing of `image` with the names of `tables` (mask 1) and the user's `hints`.
std::string NamedListing(const TraceImage& image, CodeListingRequest request, const SymbolTables& tables,
                         const trace::TraceHints& hints = {}) {
  const TraceResult trace = trace::TraceCode(image.Image(), hints);
  request.trace = &trace;
  request.names = SymbolNaming{&tables, 1};
  return ListingText(image.Image(), request);
}

// The traced listing of `image` without names.
std::string Listing(const TraceImage& image, const CodeListingRequest& request) {
  return NamedListing(image, request, SymbolTables{});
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


// A text of 40 characters is one line, with the line ends and the zero that end it; sdas's
// .ascii takes the text alone.
TEST(TracedListingTest, TextIsOneLineUpToItsEnd) {
  const std::string text = "Press any key to start the self test ...";
  ASSERT_EQ(text.size(), 40u);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), {0x0D, 0x0A, 0x00});
  // Past the interrupt vectors, which the tracer would try as code.
  TraceImage image({{0x0000, {0x80, 0xFE}}});
  image.Put(0x0030, bytes);
  EXPECT_EQ(Listing(image, Request(0x0000, 0xFFFF, true)),
            "\tCSEG\tAT\t00000H\n\nL0000:\n\tSJMP \tL0000\n\n\tCSEG\tAT\t00030H\n\n\tDB\t'" + text +
                "',0DH,0AH,00H\n");
  EXPECT_EQ(Listing(image, Request(0x0000, 0xFFFF, false)),
            " 0000 :             ORG      0000H\nL0000:\n 0000 : 80 FE       SJMP     L0000\n"
            " 0030 :             ORG      0030H\n 0030 :             DB       '" + text + "',0DH,0AH,00H\n");
  EXPECT_EQ(Listing(image, Request(0x0000, 0xFFFF, true, Dialect::kSdas)),
            "\t.area\tCODE\t(ABS)\n\t.org\t0x0000\n\nL0000:\n\tSJMP \tL0000\n\n\t.org\t0x0030\n\n\t.ascii\t\"" + text +
                "\"\n\t.db\t0x0D,0x0A,0x00\t; ...\n");
  // A longer text goes on in lines of 60 characters.
  TraceImage longText({{0x0000, {0x80, 0xFE}}});
  longText.Put(0x0030, std::vector<uint8_t>(70, 'x'));
  EXPECT_EQ(Listing(longText, Request(0x0030, 0xFFFF, true)),
            "\tCSEG\tAT\t00030H\n\n\tDB\t'" + std::string(60, 'x') + "'\n\tDB\t'" + std::string(10, 'x') + "'\n");
}

struct BitCase {
  const char* name;
  bool source;
  Dialect dialect;
  bool names;
  const char* expected;  // the lines of the four instructions
};

// CLR 82H clears bit 2 of P0, not DPL: a bit without a name of its own is written as byte.bit
// with the byte's name or number, as each assembler takes it (sdas reads "P0.2" as a name of
// its own, which the listing defines, and takes no number before the dot).
const BitCase kBitCases[] = {
    {"ListingWithNames", false, Dialect::kDefault, true,
     " 0000 : C2 82       CLR      P0.2\n 0002 : B2 E4       CPL      ACC.4\n 0004 : C2 76       CLR      2EH.6\n"
     " 0006 : D2 99       SETB     TI\n"},
    {"ListingWithoutNames", false, Dialect::kDefault, false,
     " 0000 : C2 82       CLR      80H.2\n 0002 : B2 E4       CPL      0E0H.4\n 0004 : C2 76       CLR      2EH.6\n"
     " 0006 : D2 99       SETB     98H.1\n"},
    {"As31", true, Dialect::kAs31, true, "\tCLR  \tP0.2\n\tCPL  \tACC.4\n\tCLR  \t2EH.6\n\tSETB \tTI\n"},
    {"Sdas", true, Dialect::kSdas, true, "\tCLR  \tP0.2\n\tCPL  \tACC.4\n\tCLR  \t0x76\n\tSETB \tTI\n"},
    {"SdasWithoutNames", true, Dialect::kSdas, false, "\tCLR  \t0x82\n\tCPL  \t0xE4\n\tCLR  \t0x76\n\tSETB \t0x99\n"},
};

class BitTest : public testing::TestWithParam<BitCase> {};

TEST_P(BitTest, BitsWithoutANameAreByteDotBit) {
  const BitCase& row = GetParam();
  const SymbolTables tables = ParseSymbolText(row.names ? "[MCU]\nX 1\n[SFR]\n80 P0 1\nE0 ACC 1\n[SFB]\n99 TI 1\n"
                                                        : "[MCU]\nX 1\n");
  const TraceImage image({{0x0000, {0xC2, 0x82, 0xB2, 0xE4, 0xC2, 0x76, 0xD2, 0x99, 0x80, 0xFE}}});
  const std::string listing = NamedListing(image, Request(0x0000, 0xFFFF, row.source, row.dialect), tables);
  const size_t first = listing.find(row.source ? "\tCLR" : " 0000 : C2");
  ASSERT_NE(first, std::string::npos) << listing;
  EXPECT_EQ(listing.substr(first, std::string_view(row.expected).size()), row.expected) << listing;
}

INSTANTIATE_TEST_SUITE_P(Bits, BitTest, testing::ValuesIn(kBitCases),
                         [](const testing::TestParamInfo<BitCase>& info) { return std::string(info.param.name); });

// The names a dialect's assembler must be told come first: the SFR of a byte.bit for as31,
// which works the bit out itself; the byte.bit as a name of its own for sdas.
TEST(TracedListingTest, DefinitionsOfTheNamesUsed) {
  const SymbolTables tables = ParseSymbolText("[MCU]\nX 1\n[SFR]\nC0 PORT4 1\n");
  const TraceImage image({{0x0000, {0xC2, 0xC3, 0x80, 0xFE}}});
  const std::string as31 = NamedListing(image, Request(0x0000, 0xFFFF, true, Dialect::kAs31), tables);
  EXPECT_EQ(as31.substr(0, as31.find("\t.org")), "\t.equ\tPORT4, 0C0H\n");
  EXPECT_NE(as31.find("\tCLR  \tPORT4.3\n"), std::string::npos);
  const std::string sdas = NamedListing(image, Request(0x0000, 0xFFFF, true, Dialect::kSdas), tables);
  EXPECT_EQ(sdas.substr(0, sdas.find("\t.org")), "\t.area\tCODE\t(ABS)\nPORT4.3 = 0xC3\n");
}

// MOV DPTR,#01FDH and a MOVC through it: the data there gets a label, and the operand names it.
TEST(TracedListingTest, DataReadThroughDptrIsLabelled) {
  TraceImage image({{0x0000, {0x90, 0x01, 0xFD, 0xE4, 0x93, 0x80, 0xFE}}, {0x01FD, {0x12, 0x34, 0x56}}});
  EXPECT_EQ(Listing(image, Request(0x0000, 0xFFFF, true)),
            "\tCSEG\tAT\t00000H\n\nL0000:\n\tMOV  \tDPTR,#D01FD\n\tCLR  \tA\n\tMOVC \tA,@A+DPTR\nL0005:\n\tSJMP \tL0005\n"
            "\n\tCSEG\tAT\t001FDH\n\nD01FD:\n\tDB\t12H,34H,56H\t; .4V\n");
  // Outside the listed range the address stays a number.
  EXPECT_NE(Listing(image, Request(0x0000, 0x0100, false)).find("MOV      DPTR,#01FDH"), std::string::npos);
}

// The tables a switch statement compiles to: the low and the high bytes of the case
// addresses in two tables, read with MOVC A,@A+PC; and a table of code addresses low byte
// first, called through DPTR. Each entry names its label.
TEST(TracedListingTest, TablesOfCodeAddressesNameTheirLabels) {
  const TraceImage split({{0x0000, {0xEF, 0x24, 0x0A, 0x83, 0xF5, 0x82, 0xEF, 0x24, 0x06, 0x83, 0xF5, 0x83, 0xE4, 0x73}},
                          {0x000E, {0x20, 0x24, 0x00, 0x00}},
                          {0x0020, {0x22, 0xFF, 0xFF, 0xFF, 0x22}}});
  const std::string listing = Listing(split, Request(0x0000, 0xFFFF, true));
  EXPECT_NE(listing.find("\tJMP  \t@A+DPTR\n\tDB\tLOW(L0020),LOW(L0024)\n\tDB\tHIGH(L0020),HIGH(L0024)\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(Listing(split, Request(0x0000, 0xFFFF, true, Dialect::kAs31))
                .find("\t.byte\tL0020 & 0FFH,L0024 & 0FFH\n\t.byte\tL0020 / 256,L0024 / 256\n"),
            std::string::npos);
  EXPECT_NE(Listing(split, Request(0x0000, 0xFFFF, true, Dialect::kSdas)).find("\t.db\t<L0020,<L0024\n\t.db\t>L0020,>L0024\n"),
            std::string::npos);

  const TraceImage words({{0x0000, {0xEF, 0x25, 0xE0, 0x24, 0x30, 0xF5, 0x82, 0x74, 0x00, 0x35, 0xF0, 0xF5, 0x83,
                                    0xE4, 0x93, 0xFD, 0xA3, 0xE4, 0x93, 0xFE, 0x8D, 0x82, 0x8E, 0x83, 0x12, 0x00, 0x40, 0x22}},
                          {0x0030, {0x50, 0x00, 0x54, 0x00, 0x48, 0x69}},
                          {0x0040, {0xE4, 0x73}},
                          {0x0050, {0x22, 0xFF, 0xFF, 0xFF, 0x22}}});
  EXPECT_NE(Listing(words, Request(0x0000, 0xFFFF, true))
                .find("\tDB\tLOW(L0050),HIGH(L0050)\n\tDB\tLOW(L0054),HIGH(L0054)\n\tDB\t48H,69H\t; Hi\n"),
            std::string::npos);
}

// A user's range of code addresses is listed as DW lines of their labels.
TEST(TracedListingTest, UserWordsAreListedAsWordsOfLabels) {
  const TraceImage image({{0x0000, {0x80, 0xFE, 0x00, 0x10, 0x00, 0x11}}, {0x0010, {0x22, 0x22}}});
  trace::TraceHints hints;
  hints.ranges = {{0x0002, 0x0005, trace::RangeKind::kWords}};
  const std::string listing = NamedListing(image, Request(0x0000, 0xFFFF, true), SymbolTables{}, hints);
  EXPECT_NE(listing.find("\tSJMP \tL0000\n\tDW\tL0010\n\tDW\tL0011\n"), std::string::npos) << listing;
}

// sdas's linker misplaces a relative branch into another origin block by two bytes: it is
// written as its bytes there; as31 takes it.
TEST(TracedListingTest, RelativeBranchIntoAnotherBlockIsBytesForSdas) {
  const TraceImage image({{0x0000, {0x80, 0x0E}}, {0x0010, {0x80, 0xFE}}});
  EXPECT_EQ(Listing(image, Request(0x0000, 0xFFFF, true, Dialect::kSdas)),
            "\t.area\tCODE\t(ABS)\n\t.org\t0x0000\n\nL0000:\n\t.db\t0x80,0x0E\t; SJMP L0010\n"
            "\n\t.org\t0x0010\n\nL0010:\n\tSJMP \tL0010\n");
  EXPECT_NE(Listing(image, Request(0x0000, 0xFFFF, true, Dialect::kAs31)).find("L0000:\n\tSJMP \tL0010\n"),
            std::string::npos);
}

// The range asked is listed exactly: an instruction that runs past its end is listed as the
// bytes up to the end.
TEST(TracedListingTest, InstructionRunningPastTheRangeIsItsBytesUpToTheEnd) {
  const TraceImage image({{0x0000, {0x80, 0x01, 0x00, 0x02, 0x00, 0x00}}});
  EXPECT_EQ(Listing(image, Request(0x0001, 0x0003, false)),
            " 0001 :             ORG      0001H\n 0001 :             DB       01H,00H  ; ..\nL0003:\n"
            " 0003 :             DB       02H  ; LJMP 0000H\n");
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
