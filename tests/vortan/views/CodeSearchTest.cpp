// The searches of the views over code memory: hex bytes, a quoted text, a part of the
// disassembled instructions; forward and backward; round the ring of code memory.
#include "vortan/views/CodeSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"
#include "vortan/symbols/SymbolTables.h"

namespace vortan {
namespace {

class CodeSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.code.Allocate());
    session.Reset();
    InstallSymbolTables(session, {});
    session.currentMcuMask = 0;
    Put(0x0100, {0x12, 0x34, 0x5F});  // LCALL 345FH
    Put(0x0200, {'H', 'e', 'l', 'l', 'o'});
    Put(0x0300, {0x12, 0x0A, 0x00});  // LCALL 0A00H
    Put(0x0400, {0x90, 0x12, 0x34});  // MOV DPTR,#1234H
    Put(0xFFFE, {0x5A, 0xEE});
    Put(0x0000, {0x02});              // with FFFFh: EE 02
  }
  void Put(uint16_t address, std::vector<uint8_t> bytes) { session.code.Store(address, bytes); }

  Session session;
};

TEST_F(CodeSearchTest, SearchTable) {
  const struct {
    const char* typed;
    uint16_t from;
    std::optional<uint16_t> found;
    bool wrapped;
  } cases[] = {
      {"12 34 5F", 0x0000, 0x0100, false},             // hex bytes
      {"  12  34 5f ", 0x0000, 0x0100, false},         // blanks and lower case
      {"\"Hello\"", 0x0000, 0x0200, false},            // a quoted text
      {"\"hello\"", 0x0000, std::nullopt, false},      // its case counts: bytes
      {"lcall 0a00h", 0x0000, 0x0300, false},          // an instruction, any case
      {"MOV DPTR,#", 0x0000, 0x0400, false},           // a part of one, blanks as one
      {"mov   dptr,#12", 0x0000, 0x0400, false},
      {"-12 34", 0x0300, 0x0100, false},               // backward
      {"-LCALL", 0x0400, 0x0300, false},               // backward over instructions
      {"12 34 5F", 0x0250, 0x0100, true},              // forward past FFFFh
      {"-\"Hello\"", 0x0050, 0x0200, true},            // backward past 0000h
      {"LCALL 0A00H", 0x0400, 0x0300, true},           // instructions past FFFFh
      {"-MOV DPTR", 0x0300, 0x0400, true},             // instructions backward past 0000h
      {"77 88", 0x0000, std::nullopt, false},          // not found
      {"NOTHING LIKE IT", 0x0000, std::nullopt, false},
      {"5A EE", 0x0000, 0xFFFE, false},                // at the end of code memory
      {"EE 02", 0x0000, 0xFFFF, false},                // across FFFFh to 0000h
      {"-EE", 0x0010, 0xFFFF, true},
      {"12 34 5F", 0x0100, 0x0100, true},              // the cursor's own comes last
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<SearchRequest> request = ParseSearch(c.typed, true);
    ASSERT_TRUE(request.has_value());
    const std::optional<SearchHit> hit = request->kind == SearchKind::kBytes
                                             ? FindBytes(session.code, request->bytes, c.from, request->backward)
                                             : FindInstruction(session, request->words, c.from, request->backward);
    ASSERT_EQ(hit.has_value(), c.found.has_value());
    if (!hit) continue;
    EXPECT_EQ(hit->address, *c.found);
    EXPECT_EQ(hit->wrapped, c.wrapped);
  }
}

TEST(CodeSearchParse, WhatIsNoSearch) {
  const struct {
    const char* typed;
    bool instructionsToo;
    bool valid;
    SearchKind kind;
  } cases[] = {
      {"", true, false, SearchKind::kBytes},
      {"-", true, false, SearchKind::kBytes},
      {"\"\"", true, false, SearchKind::kBytes},  // an empty text
      {"LCALL", false, false, SearchKind::kBytes},  // the hex dump view has no instructions
      {"1 2", false, false, SearchKind::kBytes},    // bytes take two digits each
      {"1 2", true, true, SearchKind::kInstruction},
      {"DA A", true, true, SearchKind::kInstruction},
      {"DA", true, true, SearchKind::kBytes},
      {"\"A\"", false, true, SearchKind::kBytes},
      {"7582", false, true, SearchKind::kBytes},         // the hex dump takes bytes run together
      {"7582", true, true, SearchKind::kInstruction},    // the disassembly a part of an operand
      {"ADDC", true, true, SearchKind::kInstruction},    // a mnemonic, not ADh DCh
      {"758", false, false, SearchKind::kBytes},         // half a byte
      {"75 8", false, false, SearchKind::kBytes},
      {"75G2", false, false, SearchKind::kBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<SearchRequest> request = ParseSearch(c.typed, c.instructionsToo);
    ASSERT_EQ(request.has_value(), c.valid);
    if (request) {
      EXPECT_EQ(request->kind, c.kind);
    }
  }
}

// The hex dump view's bytes, apart or run together, come out as the same bytes.
TEST(CodeSearchParse, BytesRunTogetherInTheHexDump) {
  const struct {
    const char* typed;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"7582", {0x75, 0x82}},
      {"75 82", {0x75, 0x82}},
      {"-12345f", {0x12, 0x34, 0x5F}},
      {"1234 5F 6789", {0x12, 0x34, 0x5F, 0x67, 0x89}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<SearchRequest> request = ParseSearch(c.typed, false);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->bytes, c.bytes);
  }
}

}  // namespace
}  // namespace vortan
