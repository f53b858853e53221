// The traced Assembler form is a source text for the free 8051 assemblers as they are: the
// real program lists a file with --trace --asm --dialect, as31 or sdas8051 assembles the
// text, and the bytes that come out are the file's bytes at the file's addresses, gaps
// included. The files are the project's own fixtures and programs compiled here with sdcc.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TmuxSession.h"
#include "tests/vortan/objfile/TempDirectory.h"
#include "tests/vortan/support/As31RoundTrip.h"
#include "vortan/app/CommandLine.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/core/HexText.h"
#include "vortan/core/Session.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/engine/OperandLayout.h"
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

  // The traced listing and the plain one, in both dialects; `traceOptions` go to the traced
  // listing only.
  void ExpectRoundTrip(const std::string& file, const std::string& options = "", const std::string& traceOptions = "") {
    const ByteMap loaded = LoadedBytes(file);
    ASSERT_FALSE(loaded.empty()) << file;
    for (const bool traced : {true, false}) {
      for (const std::string dialect : {"as31", "sdas"}) {
        SCOPED_TRACE(dialect + (traced ? " traced" : " plain"));
        ExpectBytes(loaded, Assemble(file, dialect, options + (traced ? " " + traceOptions : ""), traced));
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

// Straight-line code of every instruction that takes a direct or a bit address, once with each
// address 00h-FFh, and of every other instruction that stays on the straight line once; the
// branches among them with a displacement of 0 (to the next instruction). It ends in SJMP to
// itself.
std::string EveryAddressInEveryForm() {
  std::string code;
  for (int opcode = 0; opcode < 256; ++opcode) {
    const InstructionRow& row = InstructionTable[opcode];
    if (row.flow != Flow::kNext && row.flow != Flow::kBranch) continue;
    const OperandLayout& layout = LayoutOfKind(row.kind);
    bool addressed = false;
    for (int i = 0; i < layout.count; ++i) {
      const OperandElement element = layout.fields[i].element;
      addressed = addressed || element == OperandElement::kDirect || element == OperandElement::kBit ||
                  element == OperandElement::kNotBit;
    }
    for (int address = 0; address <= (addressed ? 0xFF : 0); ++address) {
      std::string bytes(row.length, '\0');
      bytes[0] = static_cast<char>(opcode);
      for (int i = 0; i < layout.count; ++i) {
        const OperandField& field = layout.fields[i];
        if (field.element == OperandElement::kImmediate) bytes[field.byteIndex] = 0x5A;
        if (field.element == OperandElement::kImmediate16) bytes[1] = 0x12, bytes[2] = 0x34;
        if (field.element == OperandElement::kDirect || field.element == OperandElement::kBit ||
            field.element == OperandElement::kNotBit)
          bytes[field.byteIndex] = static_cast<char>(address);
      }
      code += bytes;
    }
  }
  return code + "\x80\xFE";
}

// With a symbol definition file in the folder and each MCU type of the bundled one selected,
// the listing names the SFRs and bits of that type: each assembler gets a definition for
// every name it does not know (the 8052's RCAP2H for sdas) and assembles the file's bytes.
TEST_F(TracedRoundTrip, NamesOfEveryMcuTypeAssembleToTheirBytes) {
  testing::WriteText(dir.File("VORTAN.SYM"), testing::ReadText(VORTAN_SYMBOL_FILE));
  testing::WriteText(dir.File("sfr.bin"), EveryAddressInEveryForm());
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

// The program's standard output and standard error for `arguments`, kept apart; it runs in
// `dir`, where a test may put a symbol definition file.
struct ProgramRun {
  int status;
  std::string out, err;
};
ProgramRun RunVortan(const testing::TempDirectory& dir, const std::string& arguments) {
  const testsupport::CommandResult result = RunCommand(
      {"sh", "-c", "cd '" + dir.Path() + "' && '" + VORTAN_PROGRAM + "' " + arguments + " 2> '" + dir.File("err.txt") + "'"});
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

// The blocks of an image as an Intel HEX file: a data record per block and the end record.
std::string HexOfBlocks(const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& blocks) {
  std::string text;
  for (const auto& [address, bytes] : blocks) {
    const std::string file = HexFile(address, bytes);
    text += file.substr(0, file.find('\n') + 1);
  }
  return text + ":00000001FF\n";
}

struct ReadableCase {
  const char* name;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> blocks;
  const char* options;
  std::vector<const char*> lines;  // lines the listing holds, each as one piece of the output
  friend void PrintTo(const ReadableCase& row, std::ostream* out) { *out << row.name; }
};

const std::string kSelfTest = "Press any key to start the self test ...";

std::vector<uint8_t> SelfTestText() {
  std::vector<uint8_t> bytes(kSelfTest.begin(), kSelfTest.end());
  bytes.insert(bytes.end(), {0x0D, 0x0A, 0x00});
  return bytes;
}

// What a reader of a traced listing looks for, as the program writes it: no code at 0010h
// for a jump through DPTR = 0010h after a bit write to ACC (A was 0, SETB ACC.0 makes it 1:
// the target is 0011h, and MOV A,#22h at 0010h would take its byte), a text on one line, a
// bit as byte.bit, a label on data read through DPTR, the entries of a switch's address
// tables as labels, and the range asked and no byte past it.
const ReadableCase kReadableCases[] = {
    {"JumpAfterABitWriteToAcc",
     {{0x0000, {0x90, 0x00, 0x10, 0xE4, 0xD2, 0xE0, 0x73}}, {0x0010, {0x74, 0x22}}},
     "--trace",
     {" 0004 : D2 E0       SETB     ACC.0\n", " 0010 :             DB       74H,22H  ; t\"\n"}},
    {"TextOfFortyCharacters",
     {{0x0000, {0x80, 0xFE}}, {0x0030, SelfTestText()}},
     "--trace",
     {" 0030 :             DB       'Press any key to start the self test ...',0DH,0AH,00H\n"}},
    {"BitOfAPort", {{0x0000, {0xC2, 0x82, 0x80, 0xFE}}}, "--trace --mcu 8051", {" 0000 : C2 82       CLR      P0.2\n"}},
    {"DataReadThroughDptr",
     {{0x0000, {0x90, 0x01, 0xFD, 0xE4, 0x93, 0x80, 0xFE}}, {0x01FD, {0x12, 0x34, 0x56}}},
     "--trace",
     {" 0000 : 90 01 FD    MOV      DPTR,#D01FD\n", "D01FD:\n 01FD :             DB       12H,34H,56H  ; .4V\n"}},
    {"SwitchTables",
     {{0x0000, {0xEF, 0x24, 0x0A, 0x83, 0xF5, 0x82, 0xEF, 0x24, 0x06, 0x83, 0xF5, 0x83, 0xE4, 0x73}},
      {0x000E, {0x20, 0x24, 0x00, 0x00}},
      {0x0020, {0x22, 0xFF, 0xFF, 0xFF, 0x22}}},
     "--trace",
     {" 000E :             DB       LOW(L0020),LOW(L0024)\n 0010 :             DB       HIGH(L0020),HIGH(L0024)\n"}},
    {"ExactRange",
     {{0x0000, {0x80, 0x01, 0x00, 0x02, 0x00, 0x00}}},
     "--trace --from 1 --to 3",
     {" 0001 :             DB       01H,00H  ; ..\nL0003:\n 0003 :             DB       02H  ; LJMP 0000H\n"}},
};

class ReadableListing : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableListing, ProgramWritesTheLines) {
  const ReadableCase& row = GetParam();
  testing::TempDirectory dir;
  testing::WriteText(dir.File("VORTAN.SYM"), testing::ReadText(VORTAN_SYMBOL_FILE));
  testing::WriteText(dir.File("image.hex"), HexOfBlocks(row.blocks));
  const ProgramRun run = RunVortan(dir, "--list '" + dir.File("image.hex") + "' " + row.options);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : row.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(Items, ReadableListing, ::testing::ValuesIn(kReadableCases),
                         [](const ::testing::TestParamInfo<ReadableCase>& info) { return std::string(info.param.name); });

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

// A symbol definition file of names no assembler may be given as they are: registers,
// operand words, numbers, directives, mnemonics, made-up labels, names given to two addresses
// (also once cut to 8 characters), an SFR and an SFB of one name, names the assemblers know
// with another address; among them names that are fine, which must be used.
constexpr const char* kHostileSymbols =
    "[MCU]\nHOSTILE 0001\n"
    "[SFR]\n"
    "80 R0 0001\n81 A 0001\n82 C 0001\n83 AB 0001\n84 DPTR 0001\n85 @R1 0001\n86 0FFH 0001\n87 $ 0001\n"
    "88 ORG 0001\n89 END 0001\n8A MOV 0001\n8B DB 0001\n8C L0000 0001\n8D D0123 0001\n8E TWICE 0001\n"
    "8F TWICE 0001\n90 LONGNAME1 0001\n91 LONGNAME2 0001\n92 BOTH 0001\n93 B 0001\n94 P1 0001\n95 X.1 0001\n"
    "96 mov 0001\n97 _FINE 0001\n98 GOOD 0001\n99 PC 0001\n9A CALL 0001\n9B JMP 0001\n9C DW 0001\n"
    "9D EQU 0001\n9E AR0 0001\n9F HIGH 0001\nA0 LOW 0001\nA8 BYTE 0001\nB0 r7 0001\nB8 dptr 0001\n"
    "C0 ACC 0001\nC8 IE 0001\nD0 SP 0001\nE0 ACC 0001\nF0 SAFE_F0 0001\n"
    "[SFB]\n"
    "00 C 0001\n01 A 0001\n02 END 0001\n03 GOODBIT 0001\n04 1ABC 0001\n05 BOTH 0001\n06 TWICE 0001\n"
    "07 R1 0001\n08 $X 0001\n09 ORG 0001\nC1 BITNAME1 0001\nC2 BITNAME2 0001\nE7 ACC.7 0001\n"
    "F1 TR1 0001\n99 TI 0001\n";

// With that file the listings write every hostile name as its number, use the fine ones,
// and assemble to the image's bytes in both dialects, traced or not.
TEST_F(TracedRoundTrip, NamesNoAssemblerMayTakeAreWrittenAsNumbers) {
  testing::WriteText(dir.File("VORTAN.SYM"), kHostileSymbols);
  testing::WriteText(dir.File("forms.bin"), EveryAddressInEveryForm());
  ExpectRoundTrip(dir.File("forms.bin"), "--mcu HOSTILE");
  // INC direct of each address: by its number where the name is hostile, by its name where
  // it is fine.
  const uint8_t hostile[] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E,
                             0x8F, 0x90, 0x91, 0x92, 0x93, 0x95, 0x96, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
                             0xA0, 0xA8, 0xB0, 0xB8, 0xC0, 0xE0};
  for (const bool sdas : {false, true}) {
    SCOPED_TRACE(sdas ? "sdas" : "as31");
    const std::string source = testing::ReadText(dir.File(sdas ? "traced-sdas.asm" : "traced-as31.asm"));
    for (const uint8_t address : hostile) {
      const std::string number = sdas ? "0x" + HexByte(address) : AsmHex(HexByte(address));
      EXPECT_NE(source.find("\tINC  \t" + number + "\n"), std::string::npos) << number;
    }
    for (const char* name : {"GOOD", "_FINE", "SAFE_F0"}) {
      EXPECT_NE(source.find("\tINC  \t" + std::string(name) + "\n"), std::string::npos) << name;
    }
    EXPECT_NE(source.find("\tCLR  \tGOODBIT\n"), std::string::npos);
    EXPECT_NE(source.find("\tCLR  \tSAFE_F0.3\n"), std::string::npos);
    // as31 knows P1 at 90h: the file's P1 at 94h is written as its number; sdas is told it.
    EXPECT_NE(source.find(sdas ? "\tINC  \tP1\n" : "\tINC  \t94H\n"), std::string::npos);
  }
}

// Pseudo-random bytes in several ranges with gaps between them, as a HEX file, traced from
// many entry points: branches from one range into another, whose targets sdas misplaces, and
// instructions running into gaps.
TEST_F(TracedRoundTrip, MultiRangeImagesWithManyEntriesAssembleBack) {
  uint32_t seed = 24;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int image = 0; image < 12; ++image) {
    SCOPED_TRACE(image);
    std::string hex;
    std::vector<uint16_t> loaded;
    for (uint32_t address = next() % 64; address < 0xFF00;) {
      const uint32_t length = std::min<uint32_t>(1 + next() % 2000, 0xFFFE - address);
      for (uint32_t at = address; at < address + length; at += 16) {
        std::vector<uint8_t> bytes;
        for (uint32_t i = at; i < std::min(at + 16, address + length); ++i) {
          bytes.push_back(static_cast<uint8_t>(next()));
          loaded.push_back(static_cast<uint16_t>(i));
        }
        const std::string record = HexFile(static_cast<uint16_t>(at), bytes);
        hex += record.substr(0, record.find('\n') + 1);
      }
      address += length + 1 + next() % 300;
    }
    testing::WriteText(dir.File("ranges.hex"), hex + ":00000001FF\n");
    std::string entries;
    for (int i = 0; i < 40; ++i) entries += " --entry " + HexWord(loaded[next() % loaded.size()]);
    ExpectRoundTrip(dir.File("ranges.hex"), "", entries);
  }
}

}  // namespace
}  // namespace vortan
