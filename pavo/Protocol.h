#pragma once
// TProtocol: the bootstrap loader's link. It synchronises with the loader (0x80 out,
// 0x55 back) and sends header, data and end-of-transfer blocks, each answered by one
// acknowledge byte. The protocol object is itself the serial port.
#include <array>
#include <cstdint>
#include <vector>

#include "pavo/Rs232.h"
#include "pavo/platform/Console.h"
#include "pavo/platform/RunMarker.h"

namespace pavo {

constexpr uint8_t SyncByte = 0x80;
constexpr uint8_t AckByte = 0x55;
constexpr int kHeaderBlockSize = 8;
constexpr int kBslBlockSize = 66;             // block type + up to 64 bytes + checksum
constexpr int kMaxBlockData = kBslBlockSize - 2;
constexpr int kSyncTrialLimit = 50;           // the 50th call gives up without sending
// Answer bytes kept for a message; a loader that sends more is faulty enough as it is.
constexpr uint32_t kMaxTrailingAnswer = 16;

// Said wherever an answer did not come in time.
constexpr const char* kWaitSwitchHint = "(-wait MS waits longer)";

constexpr uint8_t kBlockTypeHeader = 0x00;
constexpr uint8_t kBlockTypeData = 0x01;
constexpr uint8_t kBlockTypeEot = 0x02;

// Every block of one transfer: the 8-byte header, the data area and the EOT area.
struct TBslBlocks {
  std::array<uint8_t, kHeaderBlockSize> header {};
  std::array<uint8_t, kBslBlockSize> data {};
  std::array<uint8_t, kBslBlockSize> eot {};
};

enum TBslBlockKind : int { bkHeader = 0, bkData = 1, bkEot = 2 };

uint8_t XorOf(const uint8_t* bytes, size_t count);

// What came back for one block: every answer byte (one 0x55 when it was accepted), and
// the port's error when the port itself failed (0 otherwise). `early` holds bytes that
// came after the answer to the block before, while this one was still going out: the
// block before was answered more than once, and this one is not looked at.
struct TBlockAnswer {
  std::vector<uint8_t> bytes {};
  int portError = 0;
  std::vector<uint8_t> early {};
};

class TProtocol : public TRS232 {
 public:
  TProtocol(SerialLink& link, Console& console, Clock& clock);

  // One synchronisation trial; true when the loader answered. After the last allowed
  // trial the next call prints the board-not-responding text, waits for a key and
  // returns false with GaveUp() true; the caller ends the program.
  bool Synchronize();
  bool GaveUp() const { return FGaveUp; }
  // What the last run on this port left on its board.
  void SetEarlierRun(TRunMark mark) { FEarlierRun = mark; }
  int TrialNumber() const { return FTrialNumber; }

  // Sends one block and returns the loader's answer, 0 when nothing was sent or nothing
  // came back within the acknowledge time-out, and 0 as well when more than one byte came
  // back: a loader that answers twice has lost step with pavo, and its second byte would
  // otherwise be taken for the next block's acknowledge. Only what arrives once the block
  // has gone over the line can be its answer; a byte before that belongs to the block
  // before (LastBlockAnswer().early), and the result is 0 then as well. The start
  // command's answer is followed by what the started program sends: it is not listened
  // for more (lastOfRun), and what came with it is kept for the monitor (ProgramOutput).
  uint8_t SendBlock(const TBslBlocks& blocks, int kind, bool lastOfRun = false);
  // Bytes the started program sent that came in with the start command's answer.
  const std::vector<uint8_t>& ProgramOutput() const { return FProgramOutput; }
  // Listens for the answer wait for bytes nobody asked for: after the last block's
  // answer, before the start command, a late second answer must not pass for the start's.
  std::vector<uint8_t> ListenForStrayBytes();
  // Everything the last SendBlock got back, and how long it waited for the first byte.
  const TBlockAnswer& LastBlockAnswer() const { return FLastAnswer; }
  uint64_t AnswerWaitMs() const { return TimeoutsForRead(1).TotalMs(1); }
  void ResetBlocks(TBslBlocks& blocks) const;
  // Checksums of the data and EOT blocks of length L (header byte 4) into their last byte.
  void SetDataChecksum(TBslBlocks& blocks) const;
  void SetEotChecksum(TBslBlocks& blocks) const;
  uint8_t HeaderChecksum(const TBslBlocks& blocks) const;
  void SetBlockTimeouts();
  bool Disconnect();
  void SetConnected(bool value) { FConnected = value; }
  bool Connected() const { return FConnected; }
  int BlockSize() const { return FBlockSize; }

 private:
  bool BlockLengthValid(int length) const { return length >= 2 && length <= FBlockSize; }
  // The device's error from the last transfer; 0 when there was none.
  int PortFault() const;

  Console* FConsole;
  Clock* FClock;
  bool FConnected = false;
  int FBlockSize = kBslBlockSize;
  int FBlockReadMultiplier = 1;
  int FBlockReadConstant = 30;
  int FTrialNumber = 0;
  bool FGaveUp = false;
  TBlockAnswer FLastAnswer;
  std::vector<uint8_t> FProgramOutput;
  // Bytes other than the answer and the echo of the sync byte came back: a loader that
  // takes the sync bytes for a header answers some of them with an error byte.
  bool FForeignAnswerSeen = false;
  TRunMark FEarlierRun = TRunMark::None;
};

}  // namespace pavo
