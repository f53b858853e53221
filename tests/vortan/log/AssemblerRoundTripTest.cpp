// The Assembler form of a code listing is a source text: assembled again by a real 8051
// assembler (as31), it must give back the bytes of the image it lists. The image is a real
// program built with an 8051 C compiler (fixtures/serial-echo.c); its constant tables and texts
// lie between the code and are listed as instructions too, as a user would list them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LogFixture.h"
#include "tests/support/TmuxSession.h"
#include "tests/vortan/support/As31RoundTrip.h"
#include "vortan/core/HexText.h"
#include "vortan/engine/Disassembler.h"
#include "vortan/listing/Listings.h"
#include "vortan/loadsave/LoadCommand.h"
#include "vortan/log/LogListings.h"
#include "vortan/symbols/SymbolTables.h"

namespace vortan {
namespace {

using testsupport::As31Spelling;
using testsupport::ByteMap;
using testsupport::HexBytes;

class AssemblerRoundTripTest : public LogFixture {
 protected:
  // Loads the program with the load command, as a user would.
  void LoadProgram() {
    const std::string hex = testing::ReadText(std::string(LOG_FIXTURE_DIR) + "/serial-echo.hex");
    testing::WriteText(dir.File("serial-echo.hex"), hex);
    image = HexBytes(hex);
    ASSERT_FALSE(image.empty());
    console.TypeText("Hserial-echo.hex\r");
    LoadCommand(session);
    ASSERT_EQ(messages.back(), "Total bytes loaded : " + HexWord(static_cast<uint16_t>(image.size())) + "H");
  }

  // Every opcode from 1000h on, each with the operand bytes b1 and b2 where it has them.
  void PutEveryOpcode(uint8_t b1, uint8_t b2) {
    uint32_t address = image.empty() ? 0x1000 : image.rbegin()->first + 1;
    for (int opcode = 0; opcode < 256; ++opcode) {
      const uint8_t bytes[3] = {static_cast<uint8_t>(opcode), b1, b2};
      const int length = FormatInstruction(static_cast<uint16_t>(address), bytes[0], b1, b2, {}).length;
      for (int i = 0; i < length; ++i) {
        session.code.StoreByte(static_cast<uint16_t>(address), bytes[i]);
        image[address++] = bytes[i];
      }
    }
  }

  // Lists the image in the Assembler form, assembles it and returns the assembled bytes.
  ByteMap AssembleListing() {
    session.optionLogFormat = LogFormat::kAssembler;
    EXPECT_TRUE(OpenLogFile(session, "serial-echo.log", false));
    session.logFileOpen = true;
    WriteCodeListing(session, static_cast<uint16_t>(image.begin()->first), static_cast<uint16_t>(image.rbegin()->first));
    CloseLogAtExit(session);
    testing::WriteText(dir.File("serial-echo.asm"), As31Spelling(Read("serial-echo.log")));
    const testsupport::CommandResult as31 =
        testsupport::RunCommand({"as31", "-Fhex", "-O" + dir.File("out.hex"), dir.File("serial-echo.asm")});
    EXPECT_EQ(as31.exitCode, 0) << as31.output;
    return HexBytes(Read("out.hex"));
  }

  // Every byte of the image comes back, and every byte assembled is the image's.
  void ExpectImage(const ByteMap& assembled) {
    ASSERT_FALSE(assembled.empty());
    for (const auto& [address, byte] : image) {
      const auto found = assembled.find(address);
      ASSERT_NE(found, assembled.end()) << std::hex << address;
      EXPECT_EQ(found->second, byte) << std::hex << address;
    }
    for (const auto& [address, byte] : assembled) {
      EXPECT_EQ(byte, session.code.Byte(static_cast<uint16_t>(address))) << std::hex << address;
    }
  }

  ByteMap image;
};

TEST_F(AssemblerRoundTripTest, ListingWithNumbersAssemblesToTheImage) {
  LoadProgram();
  session.optionSymbols = false;
  ExpectImage(AssembleListing());
  // The table of the program holds the undefined opcode A5h where an instruction starts.
  EXPECT_NE(Read("serial-echo.asm").find("\t.byte\t0A5H,05AH\r\n"), std::string::npos);
}

// With the names of the standard 8051, which as31 knows by itself.
TEST_F(AssemblerRoundTripTest, ListingWithSymbolNamesAssemblesToTheImage) {
  LoadProgram();
  UseSymbols(testing::ReadText(std::string(SYMBOL_FILE)));
  ASSERT_EQ(McuByNumber(session.symbols.mcus, session.currentMcu).name, "8051");
  session.optionSymbols = true;
  ExpectImage(AssembleListing());
  const std::string source = Read("serial-echo.asm");
  EXPECT_NE(source.find("\tPUSH \tACC\r\n"), std::string::npos);
  EXPECT_NE(source.find("\tSETB \tEA\r\n"), std::string::npos);
}

// Each of the 256 opcodes, with operand bytes that are plain numbers, named registers and
// bits, and relative targets backwards and forwards.
TEST_F(AssemblerRoundTripTest, EveryOpcodeAssemblesBack) {
  UseSymbols(testing::ReadText(std::string(SYMBOL_FILE)));
  PutEveryOpcode(0x30, 0x7F);
  PutEveryOpcode(0xE0, 0xD7);
  PutEveryOpcode(0x99, 0x80);
  for (const bool symbols : {false, true}) {
    SCOPED_TRACE(symbols);
    session.optionSymbols = symbols;
    ExpectImage(AssembleListing());
  }
}

}  // namespace
}  // namespace vortan
