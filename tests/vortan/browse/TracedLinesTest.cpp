// The lines of the traced view over a small program: labels before targets, labels in the
// operands, texts and bytes as data lines, the user's names, comments and marks; the line of
// an address, what Ctrl-G follows and what Ctrl-X lists.
#include "vortan/browse/TracedLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/vortan/browse/TracedProgram.h"
#include "vortan/browse/References.h"
#include "vortan/browse/TracedImage.h"

namespace vortan {
namespace {

class TracedLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::LoadTracedProgram(code); }

  // The lines from 0000h to 005Fh, trailing blanks cut.
  std::vector<std::string> Lines(const ControlFile& control = {}) {
    traced = TraceCodeMemory(code, control);
    lines = std::make_unique<TracedLines>(*traced, control, SymbolNaming{});
    std::vector<std::string> texts;
    for (int i = 0; i < lines->Count() && lines->At(i).address < 0x0060; ++i) texts.push_back(lines->Text(i));
    return texts;
  }

  CodeMemory code;
  std::unique_ptr<TracedImage> traced;
  std::unique_ptr<TracedLines> lines;
};

TEST_F(TracedLinesTest, LabelsInstructionsAndData) {
  const std::vector<std::string> shown = Lines();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "0000 : L0000:");
  EXPECT_EQ(shown[1], "0000 : 02 00 30    LJMP     L0030");
  const std::vector<std::string> tail = {
      "0030 : L0030:",
      "0030 : 90 00 40    MOV      DPTR,#D0040",
      "0033 : E4          CLR      A",
      "0034 : 93          MOVC     A,@A+DPTR",
      "0035 : 12 00 50    LCALL    L0050",
      "0038 : L0038:",
      "0038 : 80 FE       SJMP     L0038",
      "003A :             DB       00H,00H,00H,00H,00H,00H  ; ......",
      "0040 : D0040:",
      "0040 :             DB       'Hello'",
      "0045 :             DB       00H,01H,02H,03H,00H,00H,00H,00H  ; ........",
      "004D :             DB       00H,00H,00H  ; ...",
      "0050 : L0050:",
      "0050 : 22          RET",
  };
  const auto from = std::find(shown.begin(), shown.end(), "0030 : L0030:");
  ASSERT_NE(from, shown.end());
  ASSERT_GE(static_cast<size_t>(shown.end() - from), tail.size());
  EXPECT_EQ(std::vector<std::string>(from, from + static_cast<long>(tail.size())), tail);
}

TEST_F(TracedLinesTest, TheUsersNamesCommentsAndMarks) {
  ControlFile control;
  control.labels = {{0x0050, "PUTS"}, {0x0040, "GREETING"}};
  control.comments = {{0x0035, "prints the greeting"}, {0x0046, "three bytes"}};
  control.ranges = {{ControlRangeKind::kWords, {0x0046, 0x0047}}};
  const std::vector<std::string> shown = Lines(control);
  const auto has = [&](const std::string& line) { return std::find(shown.begin(), shown.end(), line) != shown.end(); };
  EXPECT_TRUE(has("0030 : 90 00 40    MOV      DPTR,#GREETING"));
  EXPECT_TRUE(has("0035 : 12 00 50    LCALL    PUTS  ; prints the greeting"));
  EXPECT_TRUE(has("0050 : PUTS:"));
  EXPECT_TRUE(has("0040 : GREETING:"));
  // A table of words marked by the user: its entry names the code address it holds.
  EXPECT_TRUE(has("0046 :             DW       L0102  ; three bytes")) << ::testing::PrintToString(shown);
}

TEST_F(TracedLinesTest, DataMarkedOverCode) {
  ControlFile control;
  control.ranges = {{ControlRangeKind::kData, {0x0035, 0x0037}}};
  const std::vector<std::string> shown = Lines(control);
  const auto has = [&](const std::string& line) { return std::find(shown.begin(), shown.end(), line) != shown.end(); };
  // The bytes of the LCALL are data, and so is what nothing reaches after them.
  EXPECT_TRUE(has("0035 :             DB       12H,00H,50H,80H,0FEH,00H,00H,00H  ; ..P.....")) << ::testing::PrintToString(shown);
  EXPECT_FALSE(has("0050 : L0050:"));  // nothing calls it any more
}

TEST_F(TracedLinesTest, LineOfAnAddressAndRunFrom) {
  Lines();
  const struct {
    uint16_t address;
    uint16_t lineAddress;
  } cases[] = {{0x0030, 0x0030}, {0x0031, 0x0030}, {0x0042, 0x0040}, {0x0050, 0x0050}, {0xFFFF, 0xFFF8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const int index = lines->LineOf(c.address);
    EXPECT_FALSE(lines->IsLabel(index));
    EXPECT_EQ(lines->At(index).address, c.lineAddress);
  }
  // From MOV DPTR up to the label of the SJMP.
  EXPECT_EQ(lines->RunFrom(lines->LineOf(0x0030)), (AddressRange{0x0030, 0x0037}));
}

TEST_F(TracedLinesTest, FollowAndReferences) {
  Lines();
  const auto follow = [&](uint16_t address) { return FollowedAddress(*traced, lines->At(lines->LineOf(address))); };
  EXPECT_EQ(follow(0x0000), 0x0030);
  EXPECT_EQ(follow(0x0030), 0x0040);  // the DPTR constant
  EXPECT_EQ(follow(0x0035), 0x0050);
  EXPECT_EQ(follow(0x0034), std::nullopt);
  EXPECT_EQ(follow(0x0040), std::nullopt);

  const std::vector<ReferenceLine> toPuts = ReferencesTo(*traced, *lines, 0x0050);
  ASSERT_EQ(toPuts.size(), 1u);
  EXPECT_EQ(toPuts[0].from, 0x0035);
  EXPECT_EQ(toPuts[0].text, "call     0035 : 12 00 50    LCALL    L0050");
  const std::vector<ReferenceLine> toText = ReferencesTo(*traced, *lines, 0x0040);
  ASSERT_FALSE(toText.empty());
  EXPECT_EQ(toText[0].from, 0x0030);
  EXPECT_TRUE(ReferencesTo(*traced, *lines, 0x0047).empty());
}

}  // namespace
}  // namespace vortan
