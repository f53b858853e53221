// The traced Assembler form is a source text for the free 8051 assemblers as they are: the
// real program lists a file with --trace --asm --dialect, as31 or sdas8051 assembles the
// text, and the bytes that come out are the file's bytes at the file's addresses, gaps
// included. The files are the project's own fixtures and programs compiled here with sdcc.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TmuxSession.h"
#include "tests/vortan/objfile/TempDirectory.h"
#include "tests/vortan/support/As31RoundTrip.h"
#include "vortan/app/CommandLine.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/objfile/LoadImage.h"
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan {
namespace {

using testsupport::ByteMap;
using testsupport::RunCommand;

// Small C programs (programs/) of the kinds a tracer must see through: interrupt handlers,
// a switch dense enough for a table of jumps and one for tables of address bytes, constant
// tables and texts, function pointers in tables, in records and in variables, the large and
// medium memory models, a program linked to run from 4000h.
struct Program {
  const char* name;
  const char* source;
  std::vector<std::string> options;
};

const Program kPrograms[] = {
    {"switches", "switches.c", {}},
    {"interrupts", "interrupts.c", {}},
    {"strings", "strings.c", {"--model-medium"}},
    {"pointers", "pointers.c", {}},
    {"large", "large-model.c", {"--model-large"}},
    {"codeloc", "switches.c", {"--code-loc", "0x4000"}},
};

// The bytes the program loads from `file`, as its loader stores them.
ByteMap LoadedBytes(const std::string& file) {
  Session session;
  if (!session.code.Allocate()) return {};
  std::unique_ptr<InputFile> input = InputFile::Open(file);
  if (input == nullptr) return {};
  const LoadOutcome outcome =
      LoadImage(session.code, *input, {FileFormatOf(FormatFromFileName(file)), input->Size(), 0, true, file});
  ByteMap bytes;
  if (!outcome.Complete()) return bytes;
  const std::bitset<0x10000> loaded = outcome.loaded.Bits();
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    if (loaded[address]) bytes[address] = session.code.Byte(static_cast<uint16_t>(address));
  }
  return bytes;
}

class TracedRoundTrip : public ::testing::TestWithParam<std::string> {
 protected:
  // The traced listing of `file` in `dialect`, assembled; the assembled bytes.
  // `options` go to the program too; it runs in the test's folder, where a test may put a
  // symbol definition file.
  ByteMap Assemble(const std::string& file, const std::string& dialect, const std::string& options = "",
                   bool traced = true) {
    const std::string source = dir.File(std::string(traced ? "traced-" : "plain-") + dialect + ".asm");
    const testsupport::CommandResult listing =
        RunCommand({"sh", "-c", "cd '" + dir.Path() + "' && '" + VORTAN_PROGRAM + "' --list '" + file + "'" +
                                    (traced ? " --trace" : "") + " --asm --dialect " + dialect + " " + options + " > '" +
                                    source + "'"});
    EXPECT_EQ(listing.exitCode, 0);
    if (dialect == "as31") {
      const testsupport::CommandResult as31 = RunCommand({"as31", "-Fhex", "-O" + dir.File("as31.hex"), source});
      EXPECT_EQ(as31.exitCode, 0) << testing::ReadText(source);
      return testsupport::HexBytes(testing::ReadText(dir.File("as31.hex")));
    }
    const testsupport::CommandResult sdas = RunCommand({"sdas8051", "-los", source});
    EXPECT_EQ(sdas.exitCode, 0) << testing::ReadText(source);
    const std::string object = source.substr(0, source.size() - 4) + ".rel";
    const testsupport::CommandResult sdld = RunCommand({"sdld", "-i", dir.File("sdas.ihx"), object});
    EXPECT_EQ(sdld.exitCode, 0);
    return testsupport::HexBytes(testing::ReadText(dir.File("sdas.ihx")));
  }

  // The traced listing and the plain one, in both dialects.
  void ExpectRoundTrip(const std::string& file, const std::string& options = "") {
    const ByteMap loaded = LoadedBytes(file);
    ASSERT_FALSE(loaded.empty()) << file;
    for (const bool traced : {true, false}) {
      for (const std::string dialect : {"as31", "sdas"}) {
        SCOPED_TRACE(dialect + (traced ? " traced" : " plain"));
        ExpectBytes(loaded, Assemble(file, dialect, options, traced));
      }
    }
  }

  // The assembled bytes are the loaded ones, at their addresses, and no others.
  static void ExpectBytes(const ByteMap& loaded, const ByteMap& assembled) {
    EXPECT_EQ(assembled.size(), loaded.size());
    size_t wrong = 0;
    for (const auto& [address, byte] : loaded) {
      const auto found = assembled.find(address);
      if (found == assembled.end() || found->second != byte) {
        if (++wrong <= 5) ADD_FAILURE() << std::hex << "address " << address << ": loaded " << int(byte);
      }
    }
    EXPECT_EQ(wrong, 0u);
  }

  testing::TempDirectory dir;
};

// Every object file of the project's fixtures that loads.
std::vector<std::string> CorpusFiles() {
  return {std::string(OBJFILE_FIXTURE_DIR) + "/blink.hex",       std::string(OBJFILE_FIXTURE_DIR) + "/module.omf",
          std::string(OBJFILE_FIXTURE_DIR) + "/module-debug.omf", std::string(OBJFILE_FIXTURE_DIR) + "/pattern256.bin",
          std::string(OBJFILE_FIXTURE_DIR) + "/ramp256-lf.hex",   std::string(OBJFILE_FIXTURE_DIR) + "/ramp256-crlf.hex",
          std::string(OBJFILE_FIXTURE_DIR) + "/ramp256-lower.hex", std::string(OBJFILE_FIXTURE_DIR) + "/ramp256-linear.hex",
          std::string(OBJFILE_FIXTURE_DIR) + "/save-0005-0025.hex", std::string(OBJFILE_FIXTURE_DIR) + "/save-0005-0025.bin",
          std::string(OBJFILE_FIXTURE_DIR) + "/segment.hex",      std::string(LOG_FIXTURE_DIR) + "/serial-echo.hex",
          std::string(INSTALL_FIXTURE_DIR) + "/sp.hex"};
}

TEST_P(TracedRoundTrip, CorpusFileAssemblesToItsBytes) { ExpectRoundTrip(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Corpus, TracedRoundTrip, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(info.param.find_last_of('/') + 1);
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

class SdccRoundTrip : public TracedRoundTrip {};

TEST_F(SdccRoundTrip, CompiledProgramsAssembleToTheirBytes) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string source = dir.File(std::string(program.name) + ".c");
    testing::WriteText(source, testing::ReadText(std::string(TRACE_PROGRAM_DIR) + "/" + program.source));
    std::vector<std::string> sdcc = {"sdcc", "-mmcs51", "-o", dir.File(std::string(program.name) + ".ihx")};
    sdcc.insert(sdcc.end(), program.options.begin(), program.options.end());
    sdcc.push_back(source);
    ASSERT_EQ(RunCommand(sdcc).exitCode, 0) << "sdcc (tools/install-deps.sh installs it)";
    ExpectRoundTrip(dir.File(std::string(program.name) + ".ihx"));
  }
}

// Assembler programs (programs/*.asm) assembled with as31: texts after the calls that print
// them, tables of AJMPs and of handler addresses, a program linked at 8000h.
TEST_F(TracedRoundTrip, As31ProgramsAssembleToTheirBytes) {
  for (const char* name : {"monitor", "loader"}) {
    SCOPED_TRACE(name);
    const std::string source = dir.File(std::string(name) + ".asm");
    testing::WriteText(source, testing::ReadText(std::string(TRACE_PROGRAM_DIR) + "/" + name + ".asm"));
    ASSERT_EQ(RunCommand({"as31", "-Fhex", "-O" + dir.File(std::string(name) + ".hex"), source}).exitCode, 0);
    ExpectRoundTrip(dir.File(std::string(name) + ".hex"));
  }
}

// 64 KB less one byte of pseudo-random bytes as a binary file (as31 cannot place a byte at
// FFFFh): every opcode, overlapping paths, branches across the end of memory, texts by chance.
TEST_F(TracedRoundTrip, PseudoRandomImageAssemblesBack) {
  std::string bytes(0xFFFF, '\0');
  uint32_t seed = 2026;
  for (char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 16);
  }
  testing::WriteText(dir.File("random.bin"), bytes);
  ExpectRoundTrip(dir.File("random.bin"));
}

// Straight-line code of every instruction that takes a direct or bit address, with each
// address of the SFR area 80h-FFh, and every other instruction that does not branch once;
// it ends in SJMP to itself.
std::string EveryDirectOperand() {
  const auto branches = [](int op) {
    return (op & 0x1F) == 0x01 || (op & 0x1F) == 0x11 || (op >= 0x10 && op <= 0x80 && (op & 0x0F) == 0) ||
           op == 0x02 || op == 0x12 || op == 0x22 || op == 0x32 || op == 0x73 || op == 0xA5 ||
           (op >= 0xB4 && op <= 0xBF) || op == 0xD5 || (op >= 0xD8 && op <= 0xDF);
  };
  std::string code;
  for (int op = 0; op <= 0xFF; ++op) {
    if (branches(op)) continue;
    const int length = InstructionLength(static_cast<uint8_t>(op));
    for (int address = 0x80; address <= (length == 1 ? 0x80 : 0xFF); ++address) {
      code += static_cast<char>(op);
      for (int i = 1; i < length; ++i) code += static_cast<char>(address);
    }
  }
  return code + "\x80\xFE";
}

// With a symbol definition file in the folder and each MCU type of the bundled one selected,
// the listing names the SFRs and bits of that type: each assembler gets a definition for
// every name it does not know (the 8052's RCAP2H for sdas) and assembles the file's bytes.
TEST_F(TracedRoundTrip, NamesOfEveryMcuTypeAssembleToTheirBytes) {
  testing::WriteText(dir.File("VORTAN.SYM"), testing::ReadText(VORTAN_SYMBOL_FILE));
  testing::WriteText(dir.File("sfr.bin"), EveryDirectOperand());
  for (const char* mcu : {"8051", "8052", "80C51FA", "AT89S52", "DS80C320"}) {
    SCOPED_TRACE(mcu);
    ExpectRoundTrip(dir.File("sfr.bin"), std::string("--mcu ") + mcu);
  }
  EXPECT_NE(testing::ReadText(dir.File("traced-sdas.asm")).find("\nRCAP2H = 0xCB\n"), std::string::npos);
}

// An Intel HEX file of one data record at `address` and the end record.
std::string HexFile(uint16_t address, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> record = {static_cast<uint8_t>(bytes.size()), static_cast<uint8_t>(address >> 8),
                                 static_cast<uint8_t>(address & 0xFF), 0};
  record.insert(record.end(), bytes.begin(), bytes.end());
  uint8_t sum = 0;
  for (const uint8_t byte : record) sum = static_cast<uint8_t>(sum + byte);
  record.push_back(static_cast<uint8_t>(-sum));
  std::string text = ":";
  char digits[3];
  for (const uint8_t byte : record) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
  }
  return text + "\n:00000001FF\n";
}

// The program's standard output and standard error for `arguments`, kept apart.
struct ProgramRun {
  int status;
  std::string out, err;
};
ProgramRun RunVortan(const testing::TempDirectory& dir, const std::string& arguments) {
  const testsupport::CommandResult result = RunCommand(
      {"sh", "-c", std::string("'") + VORTAN_PROGRAM + "' " + arguments + " 2> '" + dir.File("err.txt") + "'"});
  return {result.exitCode, result.output, testing::ReadText(dir.File("err.txt"))};
}

// JZ 0005h and SJMP 0006h: the RET at 0006h is decoded first, the MOV A,#22h at 0005h would
// take its byte. The listing keeps the first decode and says so on standard error.
TEST(TracedListingProgram, OverlappingDecodeIsReportedOnStandardError) {
  testing::TempDirectory dir;
  testing::WriteText(dir.File("overlap.hex"), HexFile(0x0000, {0x60, 0x03, 0x80, 0x02, 0x00, 0x74, 0x22}));
  const ProgramRun run = RunVortan(dir, "--list '" + dir.File("overlap.hex") + "' --trace");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "vortan: trace: 0005: the code reached here overlaps the instruction at 0006, which was reached first; "
            "that decode is kept\n");
  EXPECT_EQ(run.out,
            " 0000 :             ORG      0000H\n"
            "L0000:\n"
            " 0000 : 60 03       JZ       0005H\n"
            " 0002 : 80 02       SJMP     L0006\n"
            " 0004 :             DB       00H,74H  ; .t\n"
            "L0006:\n"
            " 0006 : 22          RET      \n");
}

// --entry adds code the vectors do not lead to; a branch into memory the file did not fill
// is noted and not followed.
TEST(TracedListingProgram, EntryPointsAndBranchesIntoUnloadedMemory) {
  testing::TempDirectory dir;
  testing::WriteText(dir.File("entry.hex"), HexFile(0x0000, {0x22, 0x00, 0x00, 0xA5, 0x00, 0x74, 0x05, 0x02, 0x20, 0x00}));
  const ProgramRun plain = RunVortan(dir, "--list '" + dir.File("entry.hex") + "' --trace --asm --entry 5");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out,
            "\tCSEG\tAT\t00000H\n\nL0000:\n\tRET  \t\n\tDB\t00H,00H,0A5H,00H\t; ....\n"
            "L0005:\n\tMOV  \tA,#05H\n\tLJMP \t2000H\n");
  EXPECT_EQ(plain.err, "vortan: trace: 0007: the branch to 2000 leads into memory that was not loaded\n");
}

// 8128 computed jumps (MOV DPTR,#8000h; JMP @A+DPTR) into one table of 10922 LJMPs that
// lead back to them: each entry of the table is followed once, not once for every jump
// that uses the table, so the trace ends with little memory (the program runs with its
// address space cut to 1 GB, where the sanitizers do not need more) and lists every jump.
TEST(TracedListingProgram, ThousandsOfJumpsIntoOneLongTableEnd) {
  std::string image(0x10000 - 2, '\0');
  image[0] = '\x02';  // LJMP 0100h
  image[1] = '\x01';
  std::vector<uint16_t> stubs;
  for (uint32_t stub = 0x0100; stub + 4 <= 0x8000; stub += 4) {
    stubs.push_back(static_cast<uint16_t>(stub));
    image.replace(stub, 4, std::string("\x90\x80\x00\x73", 4));
  }
  size_t entry = 0;
  for (uint32_t at = 0x8000; at + 3 <= image.size(); at += 3, ++entry) {
    const uint16_t stub = stubs[entry % stubs.size()];
    image[at] = '\x02';
    image[at + 1] = static_cast<char>(stub >> 8);
    image[at + 2] = static_cast<char>(stub & 0xFF);
  }
  testing::TempDirectory dir;
  testing::WriteText(dir.File("jumps.bin"), image);
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 1000000; ";
#endif
  const testsupport::CommandResult run = RunCommand(
      {"sh", "-c", limit + "'" + VORTAN_PROGRAM + "' --list '" + dir.File("jumps.bin") + "' --trace 2>/dev/null"});
  ASSERT_EQ(run.exitCode, 0);
  size_t jumps = 0;
  for (size_t at = run.output.find("JMP      @A+DPTR"); at != std::string::npos; at = run.output.find("JMP      @A+DPTR", at + 1))
    ++jumps;
  EXPECT_EQ(jumps, stubs.size());
}

}  // namespace
}  // namespace vortan
