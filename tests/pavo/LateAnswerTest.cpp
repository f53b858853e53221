// Answers that come late: a loader that answers a block a second time some milliseconds
// after the first, and then takes no more blocks, or refuses a block a moment after it
// acknowledged it. The late byte must never pass for the next block's answer, above all
// not for the start command's: the run fails, and the line on standard error names the
// record and the block that were answered twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "PtyBoard.h"
#include "RunProgram.h"
#include "ScreenTexts.h"

namespace pavo {
namespace {

using testing::BoardBehaviour;
using testing::PtyBoard;

// Three records: 16 bytes at 0000H (line 1), 16 at 0010H (line 2), 3 at 0020H (line 3).
const std::string kFile =
    ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
    ":10001000101112131415161718191A1B1C1D1E1F68\r\n"
    ":03002000AABBCCAC\r\n"
    ":00000001FF\r\n";
const std::string kLine1 = "line 1: the record of 16 bytes at 0000H";
const std::string kLine2 = "line 2: the record of 16 bytes at 0010H";
const std::string kLine3 = "line 3: the record of 3 bytes at 0020H";
const std::string kSynced = testing::kBannerText + testing::kEstablishedText + testing::kConnectedText;

struct DoubleCase {
  bool fast;
  int block;           // the block answered twice (1-based after synchronisation)
  std::string record;  // what the error must name
  std::string kind;
};

// The line names the record and the block, and the byte: the second byte came within the
// listen after the answer ("answered its EOT block with 2 bytes, 55H 55H"), or after it
// ("sent 55H after it had answered the EOT block"); a process held up by a busy machine
// reads it the first way.
bool NamesTheBlock(const std::string& err, const std::string& record, const std::string& kind, const std::string& byte) {
  return err.rfind("pavo: " + record + ": ", 0) == 0 && err.find(kind) != std::string::npos &&
         err.find(byte) != std::string::npos && std::count(err.begin(), err.end(), '\n') == 1;
}

void ExpectNamed(const std::string& err, const std::string& record, const std::string& kind, const std::string& byte) {
  EXPECT_TRUE(NamesTheBlock(err, record, kind, byte)) << "expected " << record << ", " << kind << ", " << byte << ":\n"
                                                      << err;
}

std::string FilePath() {
  const std::string path = ::testing::TempDir() + "pavo_late_" + std::to_string(getpid()) + ".hex";
  std::ofstream(path, std::ios::binary) << kFile;
  return path;
}

// The waits for an answer are long: a board held up by a busy machine is not what these
// tests are about (the look at a block while it goes out does not depend on them).
testing::ProgramResult RunAgainst(PtyBoard& board, const std::string& rate, bool fast) {
  std::vector<std::string> arguments {PAVO_PROGRAM, "-wait", "200", rate, FilePath()};
  if (fast) arguments.insert(arguments.begin() + 1, "-fast");
  auto result = testing::RunProgram(arguments, {{"PAVO_COM1", board.device()}});
  board.Stop();
  return result;
}

// Per record the blocks are header, data and EOT of each record, then the start; with
// -fast the three records are one run: header, one data block of 35 bytes, EOT, start.
const DoubleCase kDoubleCases[] = {
    {false, 1, kLine1, "header"},     {false, 3, kLine1, "EOT block"},  {false, 5, kLine2, "data block"},
    {false, 9, kLine3, "EOT block"},  {true, 1, kLine1, "header"},      {true, 2, kLine1, "data block"},
    {true, 3, kLine3, "EOT block"},
};

// A second answer 1 to 5 ms after the first comes while the next block is still going out
// at these rates (a header takes 8.3 ms at 9600 baud): it is a fault of the block answered
// twice, whether it comes within pavo's listen of two characters' time or later. The
// loader takes no block after it, so that a second answer taken for the next block's
// would end the run one block later, at another record, or not at all. A board held up so
// long that its second answer came after the next block had gone out has made another
// case, and so has a pavo held up past the moment the next block can first be answered (a
// busy machine): it cannot tell the second answer from that block's and fails a block
// later, at the start command at the latest. The run must fail all the same, and such
// runs must stay the exception: without the look at a block while it goes out every run
// would be one.
TEST(LateAnswers, ASecondAnswerIsAFaultOfTheBlockAnsweredTwice) {
  int runs = 0;
  std::vector<std::string> unnamed;
  for (const char* rate : {"-br4800", "-br9600"}) {
    for (const DoubleCase& c : kDoubleCases) {
      for (int ms = 1; ms <= 5; ++ms) {
        const std::string name = std::string(rate) + (c.fast ? " -fast" : "") + " block " + std::to_string(c.block) +
                                 ", " + std::to_string(ms) + " ms";
        SCOPED_TRACE(name);
        PtyBoard board(BoardBehaviour {
            .doubleAnswerBlock = c.block, .secondAnswerUs = ms * 1000, .silentAfterBlock = c.block});
        const auto result = RunAgainst(board, rate, c.fast);
        ++runs;
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(board.model().started());
        if (result.out != kSynced + testing::kMode0ErrorText || !NamesTheBlock(result.err, c.record, c.kind, "55H")) {
          unnamed.push_back(name + ": " + result.err);
        }
      }
    }
  }
  EXPECT_LE(unnamed.size(), size_t(runs / 4)) << ::testing::PrintToString(unnamed);
}

// At 115200 baud the next block is out long before a second answer 1 to 5 ms late; the
// line is listened to for the answer wait before the start command, so that the last
// block's second answer is never taken for the start's.
TEST(LateAnswers, TheStartIsNeverAnsweredByTheLastBlocksSecondAnswer) {
  for (bool fast : {false, true}) {
    for (int ms = 1; ms <= 5; ++ms) {
      SCOPED_TRACE(std::string(fast ? "-fast " : "") + std::to_string(ms) + " ms");
      const int last = fast ? 3 : 9;
      PtyBoard board(BoardBehaviour {.doubleAnswerBlock = last, .secondAnswerUs = ms * 1000, .silentAfterBlock = last});
      const auto result = RunAgainst(board, "-br115200", fast);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, kSynced + testing::kMode0ErrorText);
      ExpectNamed(result.err, kLine3, "EOT block", "55H");
      EXPECT_FALSE(board.model().started());
      EXPECT_EQ(board.model().blocks(), last);
    }
  }
}

// The loader acknowledges the last block and refuses it half a millisecond later, past the
// listen of two characters' time (0.17 ms at 115200 baud) and before the start command
// can have gone out: the refusal belongs to that block, not to the start command.
TEST(LateAnswers, ALateRefusalIsNotTheStartsAnswer) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "-fast" : "per record");
    const int last = fast ? 3 : 9;
    PtyBoard board(BoardBehaviour {.doubleAnswerBlock = last, .secondAnswerUs = 500, .secondAnswer = 0xFF});
    const auto result = RunAgainst(board, "-br115200", fast);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, kSynced + testing::kMode0ErrorText);
    ExpectNamed(result.err, kLine3, "EOT block", "0FFH");
    EXPECT_FALSE(board.model().started());
  }
}

}  // namespace
}  // namespace pavo
