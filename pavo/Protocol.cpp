#include "pavo/Protocol.h"

#include "pavo/ProgressLines.h"

#include <algorithm>
#include <string>

namespace pavo {

namespace {

constexpr const char* kBoardNotResponding =
    "\n\nERROR:Board Is Not Responding.Please Check The Following Settings\n\n"
    "1.Baudrate Not Matching The Board: Decrease The Baudrate Specified.\n"
    "2.Improper DTR Signal To Communicate With Orlet: Enable The DTR Signal.\n"
    "3.COM Port Specified Is Not Existing:Please Specify The Available COM Port.\n"
    "4.Board Is Not Connected: Please Check The Communication Cables.\n"
    "5.Board Is Unpowered: Please Check The Power Chords.\n"
    "6.Boot Mode Is Not Enabled: Please Enable BSL And Press  Reset.\n\n\n"
    "For More Info On Baudrate Switch Please Type \"Pavo help baudrate\" at Command Prompt.\n"
    "For More Info On DTR Switch Please Type \"Pavo help dtr\" at Command Prompt.\n"
    "For More Info On COM Port Switch Please Type \"Pavo help comport\" at Command Prompt.\n";

// A loader left waiting for a header by a run that was stopped takes the sync bytes as
// one and never answers them; only a reset brings it back. Said only where that can be
// the cause, since after a plain silence it would send the user the wrong way.
constexpr const char* kLeftWaitingHint =
    "pavo: a board still waiting from an earlier run that was stopped answers no sync byte: "
    "reset it with BSL enabled and try again";

constexpr const char* kEstablished = "\n*\tCommunication Established Successfully\t\t\t\t*\a";

std::string FirstBanner() { return "\n\n\n\n//" + std::string(70, '*') + "//"; }

}  // namespace

uint8_t XorOf(const uint8_t* bytes, size_t count) {
  uint8_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum ^= bytes[i];
  return sum;
}

TProtocol::TProtocol(SerialLink& link, Console& console, Clock& clock)
    : TRS232(link), FConsole(&console), FClock(&clock) {}

bool TProtocol::Synchronize() {
  ++FTrialNumber;
  if (FTrialNumber >= kSyncTrialLimit) {
    FConsole->ClearScreen();
    // Bytes from a board whose program the last run started are that program's output.
    const bool leftWaiting = FEarlierRun == TRunMark::Downloading ||
                             (FForeignAnswerSeen && FEarlierRun != TRunMark::Started);
    if (leftWaiting) FConsole->ErrorLine(kLeftWaitingHint);
    FConsole->Print(kBoardNotResponding);
    ReportFailure(*FConsole, "pavo: " + PortName() + " (" + DevicePath() + "): no answer to " +
                                 std::to_string(kSyncTrialLimit - 1) + " sync bytes within " +
                                 std::to_string(TimeoutsForRead(1).TotalMs(1)) + " ms each " + kWaitSwitchHint);
    FConsole->WaitForKey();
    FGaveUp = true;
    return false;
  }
  PurgeInput();
  PurgeOutput();
  uint8_t byte = SyncByte;
  if (Write(&byte, 1) == 1) {
    uint8_t answer = 0;
    const bool answered = Read(&answer, 1) == 1;
    if (answered && answer != AckByte && answer != SyncByte) FForeignAnswerSeen = true;
    if (answered && answer == AckByte) {
      FConnected = true;
      FConsole->ClearScreen();
      FConsole->Print(FirstBanner());
      FConsole->Print(kEstablished);
      return true;
    }
  }
  // Without a clearing screen each trial needs a line of its own, or 49 of them run into one.
  FConsole->Print("*Trying To Synchronize,Trial Number=" + std::to_string(FTrialNumber) + "*" +
                  (FConsole->ClearsScreen() ? "" : "\n"));
  FClock->PauseAfterFailedTrial();
  FConsole->ClearScreen();
  return false;
}

uint8_t TProtocol::SendBlock(const TBslBlocks& blocks, int kind, bool lastOfRun) {
  FLastAnswer = {};
  FProgramOutput.clear();
  // The input is not purged: what came in since the last answer is a fault of the block
  // before, and WriteBlock hands it over.
  PurgeOutput();
  SetBlockTimeouts();
  if (!FConnected) return 0;
  const int length = blocks.header[4];
  uint8_t buffer[kBslBlockSize];
  uint32_t count = 0;
  switch (kind) {
    case bkHeader:
      std::copy(blocks.header.begin(), blocks.header.end(), buffer);
      count = kHeaderBlockSize;
      break;
    case bkData:
    case bkEot:
      // A length the block areas cannot hold would send bytes from outside them.
      if (!BlockLengthValid(length)) return 0;
      std::copy_n((kind == bkData ? blocks.data : blocks.eot).begin(), length, buffer);
      count = uint32_t(length);
      break;
    default:
      return 0;
  }
  BlockSent sent = WriteBlock(buffer, count);
  FLastAnswer.portError = PortFault();
  FLastAnswer.early = std::move(sent.early);
  if (sent.put == 0 || FLastAnswer.portError != 0 || !FLastAnswer.early.empty()) return 0;
  // Bytes that came while the block was going out, too late to tell them from its answer,
  // are taken as the answer's first ones.
  uint8_t answer[kMaxTrailingAnswer];
  uint32_t got = uint32_t(std::min<size_t>(sent.arrived.size(), kMaxTrailingAnswer));
  std::copy_n(sent.arrived.begin(), got, answer);
  if (got == 0) {
    got = Read(answer, 1);
    FLastAnswer.portError = PortFault();
  }
  if (lastOfRun && got >= 1) {
    FProgramOutput.assign(answer + 1, answer + got);
    FLastAnswer.bytes.assign(answer, answer + 1);
    return answer[0];
  }
  if (got >= 1) {
    got += ReadTrailing(answer + got, kMaxTrailingAnswer - got);
    if (FLastAnswer.portError == 0) FLastAnswer.portError = PortFault();
  }
  FLastAnswer.bytes.assign(answer, answer + got);
  return got == 1 ? answer[0] : 0;
}

std::vector<uint8_t> TProtocol::ListenForStrayBytes() {
  SetBlockTimeouts();
  uint8_t bytes[kMaxTrailingAnswer];
  uint32_t got = Read(bytes, 1);
  if (got == 1) got += ReadTrailing(bytes + 1, kMaxTrailingAnswer - 1);
  return std::vector<uint8_t>(bytes, bytes + got);
}

int TProtocol::PortFault() const {
  // The class's own codes say what pavo did wrong, not what the device did.
  return (LastError() & kOwnErrorBit) != 0 ? 0 : int(LastError());
}

void TProtocol::ResetBlocks(TBslBlocks& blocks) const {
  blocks.header[0] = blocks.header[1] = blocks.header[4] = blocks.header[7] = 0;
  blocks.data.fill(0);
  blocks.eot.fill(0);
}

void TProtocol::SetDataChecksum(TBslBlocks& blocks) const {
  const int length = blocks.header[4];
  if (!BlockLengthValid(length)) return;
  blocks.data[length - 1] = XorOf(blocks.data.data(), size_t(length - 1));
}

void TProtocol::SetEotChecksum(TBslBlocks& blocks) const {
  const int length = blocks.header[4];
  if (!BlockLengthValid(length)) return;
  blocks.eot[length - 1] = XorOf(blocks.eot.data(), size_t(length - 1));
}

uint8_t TProtocol::HeaderChecksum(const TBslBlocks& blocks) const {
  return XorOf(blocks.header.data(), kHeaderBlockSize - 1);
}

void TProtocol::SetBlockTimeouts() {
  SetTimeouts(0, uint16_t(FBlockReadMultiplier), uint32_t(FBlockReadConstant), 0, 0);
}

bool TProtocol::Disconnect() {
  FConnected = false;
  return Close();
}

}  // namespace pavo
