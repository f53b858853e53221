#pragma once
// Code memory, options and a small symbol file for the code engine's tests. Every test starts
// with cleared code memory, symbols off, no MCU selected and no symbol tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"
#include "vortan/symbols/SymbolTables.h"

namespace vortan::test {

// Two MCU types. SP and SP2 share 81h so that the mask decides; MYVAR names an address below
// 80h; the SFB names include one with a dot.
constexpr std::string_view kEngineSymbols =
    "[MCU]\r\n"
    "C501 0001\r\n"
    "C515 0002\r\n"
    "[SFR]\r\n"
    "E0 ACC 0003\r\n"
    "F0 B 0003\r\n"
    "81 SP 0001\r\n"
    "81 SP2 0003\r\n"
    "D0 PSW 0003\r\n"
    "30 MYVAR 0001\r\n"
    "[SFB]\r\n"
    "E7 ACC.7 0003\r\n"
    "99 TI 0003\r\n"
    "D7 CY 0003\r\n"
    "88 IT0 0002\r\n";

constexpr uint16_t kMaskC501 = 0x0001;
constexpr uint16_t kMaskC515 = 0x0002;
constexpr uint16_t kMaskUnknown = 0x0004;

// The session the engine tests work on; each test starts it afresh.
inline Session engineSession;

// The names of the session's tables with `mask`.
inline SymbolNaming Names(uint16_t mask) { return {&engineSession.symbols, mask}; }

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.code.Allocate());
    session.optionSymbols = false;
    session.currentMcuMask = 0;
    InstallSymbolTables(session, {});
  }
  void TearDown() override {
    session.optionSymbols = false;
    session.currentMcuMask = 0;
    InstallSymbolTables(session, {});
  }

  void UseSymbols(uint16_t mask) {
    InstallSymbolTables(session, ParseSymbolText(kEngineSymbols));
    session.optionSymbols = true;
    session.currentMcuMask = mask;
  }

  void Store(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t value : bytes) session.code.StoreByte(address++, value);
  }

  Session& session = engineSession;
};

// "MOV      A,#12H" from a disassembly line: the mnemonic field and the operands, as the view
// hands them to the user for editing.
inline std::string EditableText(const std::string& line) { return line.substr(19); }

// The same text as one blank-separated instruction, "MOV A,#12H".
inline std::string InstructionText(const std::string& line) {
  std::string mnemonic = line.substr(19, 9);
  mnemonic.erase(mnemonic.find_last_not_of(' ') + 1);
  const std::string operands = line.size() > 28 ? line.substr(28) : std::string();
  return operands.empty() ? mnemonic : mnemonic + " " + operands;
}

}  // namespace vortan::test
