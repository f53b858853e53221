// The loader link: block layouts and checksums, synchronisation trials, acknowledges.
#include <gtest/gtest.h>

#include <cerrno>

#include "Fakes.h"
#include "ScreenTexts.h"
#include "pavo/Pavoprotocol.h"
#include "pavo/Protocol.h"

namespace pavo {
namespace {

using testing::BoardBehaviour;
using testing::FakeClock;
using testing::FakeLink;
using testing::RecordingConsole;
using Bytes = std::vector<uint8_t>;

const std::string& kBanner = testing::kBannerText;
const std::string& kEstablished = testing::kEstablishedText;

// A protocol object on an open port of an in-memory board.
struct LinkFixture : ::testing::Test {
  explicit LinkFixture(BoardBehaviour behaviour = {}) : link(behaviour), protocol(link, console, clock) {
    protocol.SetPortName("COM1");
    protocol.Open();
    protocol.SetTimeouts(0, 2, 100, 0, 0);
  }
  Bytes SentSince(size_t from) const { return Bytes(link.sent.begin() + long(from), link.sent.end()); }

  FakeLink link;
  RecordingConsole console;
  FakeClock clock;
  testing::FakeFiles files;
  TProtocol protocol;
};

TEST_F(LinkFixture, ResetBlocksClearsAllButTheCallersHeaderBytes) {
  TBslBlocks blocks;
  blocks.header.fill(0xEE);
  blocks.data.fill(0xEE);
  blocks.eot.fill(0xEE);
  protocol.ResetBlocks(blocks);
  EXPECT_EQ(blocks.header, (std::array<uint8_t, 8> {0, 0, 0xEE, 0xEE, 0, 0xEE, 0xEE, 0}));
  EXPECT_EQ(blocks.data, (std::array<uint8_t, 66> {}));
  EXPECT_EQ(blocks.eot, (std::array<uint8_t, 66> {}));
}

TEST_F(LinkFixture, SendBlockBeforeSynchronisationSendsNothing) {
  TBslBlocks blocks;
  protocol.ResetBlocks(blocks);
  EXPECT_EQ(protocol.SendBlock(blocks, bkHeader), 0);
  EXPECT_TRUE(link.sent.empty());
  // The acknowledge time-outs are set even so: 1 x 1 + 30 ms for one byte.
  link.readTimeouts.clear();
  protocol.SetConnected(true);
  protocol.SendBlock(blocks, bkHeader);
  ASSERT_FALSE(link.readTimeouts.empty());
  EXPECT_EQ(link.readTimeouts.back().TotalMs(1), 31u);
}

TEST_F(LinkFixture, BlockLengthBeyondTheAreasSendsNothing) {
  protocol.SetConnected(true);
  TBslBlocks blocks;
  protocol.ResetBlocks(blocks);
  blocks.header[4] = 67;
  EXPECT_EQ(protocol.SendBlock(blocks, bkData), 0);
  EXPECT_EQ(protocol.SendBlock(blocks, 7), 0);
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(LinkFixture, AnswerOnTheThirdTrial) {
  link.board = testing::BoardModel(BoardBehaviour {.answerOnTrial = 3});
  EXPECT_FALSE(protocol.Synchronize());
  EXPECT_FALSE(protocol.Synchronize());
  EXPECT_TRUE(protocol.Synchronize());
  EXPECT_EQ(protocol.TrialNumber(), 3);
  EXPECT_TRUE(protocol.Connected());
  EXPECT_EQ(link.sent, (Bytes {0x80, 0x80, 0x80}));
  EXPECT_EQ(console.screen, "*Trying To Synchronize,Trial Number=1*<CLS>*Trying To Synchronize,Trial Number=2*<CLS><CLS>" +
                                kBanner + kEstablished);
  EXPECT_EQ(clock.pauses, 2);
  // The sync byte waits up to 2 x 1 + 100 ms for its answer.
  EXPECT_EQ(link.readTimeouts.back().TotalMs(1), 102u);
}

TEST_F(LinkFixture, EchoedSyncByteIsAFailedTrial) {
  link.board = testing::BoardModel(BoardBehaviour {.answerOnTrial = 2, .echoSyncByte = true});
  EXPECT_FALSE(protocol.Synchronize());
  EXPECT_FALSE(protocol.Connected());
  EXPECT_TRUE(protocol.Synchronize());
}

TEST_F(LinkFixture, NeverAnsweringGivesUpAfter49SyncBytes) {
  link.board = testing::BoardModel(BoardBehaviour {.answerOnTrial = 0});
  int calls = 0;
  while (!protocol.Synchronize() && !protocol.GaveUp()) ++calls;
  EXPECT_EQ(calls, 49);
  EXPECT_EQ(link.board.syncBytes(), 49);
  EXPECT_EQ(protocol.TrialNumber(), 50);
  const std::string tail = console.screen.substr(console.screen.size() - 200);
  EXPECT_NE(console.screen.find("*Trying To Synchronize,Trial Number=49*<CLS><CLS>\n\nERROR:Board Is Not Responding."),
            std::string::npos);
  EXPECT_EQ(tail.substr(tail.size() - 5), "<KEY>");
}

TEST_F(LinkFixture, SilentPortFailsEveryTrial) {
  link.openError = ENOENT;
  TProtocol closed(link, console, clock);
  closed.SetPortName("COM1");
  closed.Open();
  int trials = 0;
  while (!closed.Synchronize() && !closed.GaveUp()) ++trials;
  EXPECT_EQ(trials, 49);
}

// The byte layouts the loader expects, checked on the wire.
struct WireFixture : LinkFixture {
  WireFixture() {
    protocol.Synchronize();
    synced = link.sent.size();
  }
  size_t synced = 0;
};

TEST_F(WireFixture, ModeTwoHeader) {
  TPavoProtocol loader(&protocol, files, console, clock);
  EXPECT_EQ(loader.SendModeHeader(kModeStart), 0x55);
  EXPECT_EQ(SentSince(synced), (Bytes {0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}));
}

TEST_F(WireFixture, SingleByteRecord) {
  TPavoProtocol loader(&protocol, files, console, clock);
  THexRecord record;
  record.Length = 1;
  record.AddressHigh = 0x12;
  record.AddressLow = 0x34;
  record.Data[0] = 0x12;
  EXPECT_EQ(loader.SendHexRecord(record), 0x55);
  EXPECT_EQ(SentSince(synced), (Bytes {0x00, 0x00, 0x12, 0x34, 0x03, 0x00, 0x00, 0x25,  // header
                                       0x01, 0x12, 0x13,                                // data
                                       0x02, 0x00, 0x02}));                             // EOT
}

TEST_F(WireFixture, SampleRecordOfThreeBytes) {
  TPavoProtocol loader(&protocol, files, console, clock);
  THexRecord record;
  std::string fault;
  ASSERT_TRUE(ParseHexRecord(":03010000AABBCCCB", record, fault));
  EXPECT_EQ(loader.SendHexRecord(record), 0x55);
  EXPECT_EQ(SentSince(synced), (Bytes {0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x04,
                                       0x01, 0xAA, 0xBB, 0xCC, 0xDC,
                                       0x02, 0x00, 0x00, 0x00, 0x02}));
  EXPECT_TRUE(link.board.faults().empty());
  EXPECT_EQ(link.board.memory()[0x0101], 0xBB);
}

// Records beyond 64 bytes: a header with L = 66, 64-byte data blocks, and the rest with
// its count in the EOT block.
class LongRecord : public LinkFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LongRecord, SplitsIntoFullDataBlocksAndTheRestInTheEot) {
  protocol.Synchronize();
  const size_t synced = link.sent.size();
  const int length = GetParam();
  THexRecord record;
  record.Length = uint8_t(length);
  record.AddressHigh = 0x20;
  for (int i = 0; i < length; ++i) record.Data[i] = uint8_t(i * 7 + 1);
  TPavoProtocol loader(&protocol, files, console, clock);
  ASSERT_EQ(loader.SendHexRecord(record), 0x55);

  const int dataBlocks = length <= 64 ? 1 : length / 64;
  const int rest = length <= 64 ? 0 : length % 64;
  const int blockLength = length <= 64 ? length + 2 : 66;
  const Bytes wire = SentSince(synced);
  ASSERT_EQ(wire.size(), size_t(8 + (dataBlocks + 1) * blockLength));
  EXPECT_EQ(wire[4], blockLength);
  const size_t eot = size_t(8 + dataBlocks * blockLength);
  EXPECT_EQ(wire[eot], 0x02);
  EXPECT_EQ(wire[eot + 1], rest);
  EXPECT_TRUE(link.board.faults().empty()) << link.board.faults()[0];
  EXPECT_EQ(link.board.bytesLoaded(), length);
  for (int i = 0; i < length; ++i) ASSERT_EQ(link.board.memory()[0x2000 + i], record.Data[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongRecord, ::testing::Values(1, 16, 63, 64, 65, 100, 127, 128, 129, 255));

TEST_F(WireFixture, FirstRefusalEndsTheRecord) {
  link.board = testing::BoardModel(BoardBehaviour {.refuseBlock = 2});
  protocol.SetConnected(false);
  protocol.Synchronize();
  TPavoProtocol loader(&protocol, files, console, clock);
  THexRecord record;
  record.Length = 4;
  const size_t before = link.sent.size();
  EXPECT_EQ(loader.SendHexRecord(record), 0xFF);
  EXPECT_EQ(link.sent.size() - before, 8u + 6u);  // header and data block, no EOT
}

TEST_F(WireFixture, SilentBlockReturnsZero) {
  link.board = testing::BoardModel(BoardBehaviour {.silentBlock = 1});
  protocol.Synchronize();
  TPavoProtocol loader(&protocol, files, console, clock);
  EXPECT_EQ(loader.SendModeHeader(kModeStart), 0);
}

// An answer of more than one byte is no acknowledge, whatever its first byte: the loader
// has lost step. The rest is collected while it comes within two characters' time.
TEST_F(WireFixture, AnAnswerOfTwoBytesIsNoAcknowledge) {
  link.board = testing::BoardModel(BoardBehaviour {.doubleAnswerBlock = 1});
  TLineSettings line;
  line.BaudRate = 4800;
  ASSERT_TRUE(protocol.Configure(line));
  protocol.Synchronize();
  TPavoProtocol loader(&protocol, files, console, clock);
  THexRecord record;
  record.Length = 1;
  EXPECT_EQ(loader.SendHexRecord(record), 0);
  EXPECT_EQ(protocol.LastBlockAnswer().bytes, (Bytes {0x55, 0x55}));
  EXPECT_EQ(link.trailingWaitsUs, std::vector<uint32_t> {4167});
}

// The start command's answer is followed by what the started program sends at once: that
// is no second answer, and it stays on the port for the monitor.
TEST_F(WireFixture, WhatFollowsTheStartsAnswerIsTheProgramsOutput) {
  link.board = testing::BoardModel(BoardBehaviour {.banner = "hello"});
  protocol.Synchronize();
  TPavoProtocol loader(&protocol, files, console, clock);
  EXPECT_EQ(loader.SendModeHeader(kModeStart), 0x55);
  EXPECT_EQ(protocol.LastBlockAnswer().bytes, (Bytes {0x55}));
  EXPECT_TRUE(link.trailingWaitsUs.empty());
  const Bytes hello {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(Bytes(link.incoming.begin(), link.incoming.end()), hello);
}

// A byte that is there before the block can have reached the loader is no answer to it:
// it came after the answer to the block before. The block is looked at when three
// quarters of it are on the line, and what is read then counts as early only up to
// fifteen sixteenths of its time on the line.
TEST_F(WireFixture, ABytePendingBeforeTheBlockArrivedIsNoAnswer) {
  TLineSettings line;
  line.BaudRate = 4800;
  ASSERT_TRUE(protocol.Configure(line));
  protocol.Synchronize();
  link.incoming.push_back(0x55);
  TPavoProtocol loader(&protocol, files, console, clock);
  EXPECT_EQ(loader.SendModeHeader(kModeLoad), 0);
  EXPECT_EQ(protocol.LastBlockAnswer().early, (Bytes {0x55}));
  EXPECT_TRUE(protocol.LastBlockAnswer().bytes.empty());
  ASSERT_EQ(link.blockTimings.size(), 1u);
  EXPECT_EQ(link.blockTimings[0].lineUs, 16667u);  // 8 bytes of 10 bits at 4800 baud
  EXPECT_EQ(link.blockTimings[0].lookUs, 12498u);
  EXPECT_EQ(link.blockTimings[0].answerUs, 15615u);
}

TEST(BlockFailure, SaysWhatCameBackOrHowThePortFailed) {
  const struct {
    TBlockAnswer answer;
    std::string text;
  } cases[] = {
      {{{}, 0}, "pavo: the start command: no answer to its header within 32 ms (-wait MS waits longer)"},
      {{{0xFF}, 0}, "pavo: the start command: the board answered its header with 0FFH"},
      {{{0x55, 0x55, 0x0A}, 0}, "pavo: the start command: the board answered its header with 3 bytes, 55H 55H 0AH, where one is due"},
      {{{}, EIO}, "pavo: the start command: the port hung up at its header: Input/output error"},
      {{{}, EBADF}, "pavo: the start command: the port failed at its header: Bad file descriptor"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeBlockFailure("the start command", bkHeader, c.answer, 32), c.text);
}

TEST_F(WireFixture, DisconnectClosesThePort) {
  EXPECT_TRUE(protocol.Disconnect());
  EXPECT_FALSE(protocol.Connected());
  EXPECT_FALSE(link.isOpen);
}

// Every answer wait lasts its own time plus the ten bits of the answer byte on the wire at
// the chosen rate: at 110 baud the byte alone takes 91 ms, longer than the 31 ms wait.
class AnswerWaits : public ::testing::TestWithParam<uint32_t> {};

TEST_P(AnswerWaits, AddTheAnswerBytesWireTime) {
  const uint32_t rate = GetParam();
  FakeLink link;
  RecordingConsole console;
  FakeClock clock;
  testing::FakeFiles files;
  TProtocol protocol(link, console, clock);
  protocol.SetPortName("COM1");
  ASSERT_TRUE(protocol.Open());
  TLineSettings line;
  line.BaudRate = rate;
  ASSERT_TRUE(protocol.Configure(line));
  protocol.SetTimeouts(0, 2, 100, 0, 0);
  ASSERT_TRUE(protocol.Synchronize());
  const uint64_t wire = (10 * 1000 + rate - 1) / rate;
  EXPECT_EQ(link.readTimeouts.back().TotalMs(1), 102 + wire);
  TPavoProtocol loader(&protocol, files, console, clock);
  EXPECT_EQ(loader.SendModeHeader(kModeStart), 0x55);
  EXPECT_EQ(link.readTimeouts.back().TotalMs(1), 31 + wire);
}

INSTANTIATE_TEST_SUITE_P(Rates, AnswerWaits,
                         ::testing::Values(110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u,
                                           38400u, 56000u, 57600u, 115200u, 128000u, 256000u));

}  // namespace
}  // namespace pavo
