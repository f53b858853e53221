/*
 * Sends Intel HEX text to the board's bootstrap loader as header, data and EOT blocks and then
 * gives the start command. The text is scanned once to prove it sound and a second time to gather
 * records into transfers, each of which must be acknowledged block by block. SendTransfer leaves
 * the kind and data offset of its last block and an interrupt flag in fields, and DownloadHexText
 * uses them to name the record at fault. The port must be open and synchronized before the
 * download begins.
 */
#include "pavo/Pavoprotocol.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "pavo/ProgressLines.h"

namespace pavo {

namespace {

constexpr const char* kInvalidFileName = "\n\nERROR:Invalid File Name,Please Enter A Valid FileName";
constexpr const char* kReadError = "\n\nERROR:Read File Unsuccessful,File May Be Corrupted\n\a";
constexpr const char* kMode0Success =
    "*\tMode 0 Executed Successfully: Hex File Is Loaded in To SRAM\t* \a\n";
constexpr const char* kMode2Success =
    "*\tMode 2 Executed Successfully: Program In SRAM is Executing\t*\n";
constexpr const char* kMode2Error = "\n\nERROR:Mode2 Execution Is Unsuccessful\n";
constexpr const char* kMode0Error = "\n\nERROR:Mode0 Execution Is Unsuccessful,Please Try Again\n";

std::string ClosingBanner() { return "//" + std::string(70, '*') + "//\n"; }

const char* BlockName(TBslBlockKind block) {
  return block == bkHeader ? "header" : block == bkData ? "data block" : "EOT block";
}

// An unplugged adapter or a closed far end: the driver reports the line as gone.
bool IsHangUp(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE; }

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t byte : bytes) text += (text.empty() ? "" : " ") + AssemblerHex(byte, 2);
  return text;
}

}  // namespace

// The rate is a whole number of bytes per second, rounded down: 1000 bytes in 300 ms give 3333.
// With no time elapsed it is 0, which avoids a division by zero.
std::string FormatProgressLine(size_t records, size_t totalRecords, size_t bytes, uint64_t elapsedMs) {
  const uint64_t rate = elapsedMs == 0 ? 0 : uint64_t(bytes) * 1000 / elapsedMs;
  return "Record " + std::to_string(records) + " of " + std::to_string(totalRecords) + ", " +
         std::to_string(bytes) + " bytes, " + std::to_string(rate) + " bytes/s";
}

std::string NameRecord(size_t line, uint8_t length, uint16_t address) {
  return "line " + std::to_string(line) + ": the record of " + std::to_string(length) + " bytes at " +
         AssemblerHex(address, 4);
}

// The port error is tested first, since an answer with a port error and no bytes would otherwise
// be reported as a silent board. A single byte here is a wrong answer; several bytes are wrong
// whatever they are, because one is due.
std::string DescribeBlockFailure(std::string_view what, TBslBlockKind block, const TBlockAnswer& answer,
                                 uint64_t waitMs) {
  const std::string text = "pavo: " + std::string(what) + ": ";
  const std::string blockName = BlockName(block);
  if (answer.portError != 0) {
    return text + (IsHangUp(answer.portError) ? "the port hung up at its " : "the port failed at its ") + blockName +
           ": " + std::strerror(answer.portError);
  }
  if (answer.bytes.empty()) {
    return text + "no answer to its " + blockName + " within " + std::to_string(waitMs) + " ms " + kWaitSwitchHint;
  }
  if (answer.bytes.size() == 1) return text + "the board answered its " + blockName + " with " + HexBytes(answer.bytes);
  return text + "the board answered its " + blockName + " with " + std::to_string(answer.bytes.size()) +
         " bytes, " + HexBytes(answer.bytes) + ", where one is due";
}

// The name is empty as long as no block has been acknowledged; the stray bytes are then put down
// to the sync byte, without a record.
std::string DescribeStrayBytes(const TAcknowledgedBlock& acknowledged, const std::vector<uint8_t>& bytes) {
  const std::string what = acknowledged.what.empty() ? "pavo: " : "pavo: " + acknowledged.what + ": ";
  return what + "the board sent " + HexBytes(bytes) + " after it had answered the " + acknowledged.block;
}

// Keeps pointers and owns nothing, so the four objects must outlive the loader.
TPavoProtocol::TPavoProtocol(TProtocol* protocol, FileReader& files, Console& console, Clock& clock)
    : FProtocol(protocol), FFiles(&files), FConsole(&console), FClock(&clock) {}

int TPavoProtocol::ShowFailure(std::string_view text, std::string_view errorLine) {
  FConsole->Print(text);
  if (!errorLine.empty()) ReportFailure(*FConsole, errorLine);
  FConsole->WaitForKey();
  return kExitFailure;
}

// Unlike ShowFailure this waits for no key, and it returns a status of its own so that the caller
// can tell Ctrl-C from a failure.
int TPavoProtocol::ShowInterrupted(std::string_view what, std::string_view holding) {
  ReportFailure(*FConsole, "pavo: " + std::string(what) + ": interrupted by Ctrl-C; the board holds " +
                                std::string(holding));
  return kExitInterrupted;
}

int TPavoProtocol::LoadHexFile(const std::string& fileName, std::string& text) {
  std::string reason;
  switch (FFiles->ReadWholeFile(fileName, text, reason)) {
    case FileReadResult::CannotOpen:
      return ShowFailure(kInvalidFileName, "pavo: cannot open " + fileName + ": " + reason);
    case FileReadResult::CannotRead:
      return ShowFailure(kReadError, "pavo: cannot read " + fileName + ": " + reason);
    case FileReadResult::Ok:
      break;
  }
  const THexScan check = ScanHexText(text);
  if (!check.ok) return ShowFailure(kMode0Error, DescribeHexFault(check));
  // Records after the end record bring a warning but do not stop the download.
  if (const std::string warning = DescribeRecordsAfterEnd(check); !warning.empty()) FConsole->ErrorLine(warning);
  return kExitSuccess;
}

// The offset counts data bytes from the start of the run. In a run at 8000H made of two 16-byte
// records, the second piece has offset 16 and is named with the address 8010H.
std::string TPavoProtocol::NameRunRecord(const THexRun& run, size_t offset) const {
  const THexRunPiece& piece = run.PieceAt(offset);
  return NameRecord(piece.line, piece.length, uint16_t(run.address + piece.offset));
}

// Bytes that came early belong to the block acknowledged before, so they are blamed on that one
// and not on the block just sent.
std::string TPavoProtocol::DescribeRunFailure(const THexRun& run, const TAcknowledgedBlock& acknowledged) const {
  const TBlockAnswer& answer = FProtocol->LastBlockAnswer();
  if (!answer.early.empty()) return DescribeStrayBytes(acknowledged, answer.early);
  return DescribeBlockFailure(NameRunRecord(run, FLastBlockDataOffset), FLastBlockKind, answer,
                              FProtocol->AnswerWaitMs());
}

int TPavoProtocol::DownloadHexText(std::string_view text, TTransferMode mode) {
  // Nothing is sent unless every record of the file is sound.
  const THexScan check = ScanHexText(text);
  if (!check.ok) return ShowFailure(kMode0Error, DescribeHexFault(check));

  const uint64_t startMs = FClock->NowMs();
  size_t recordsSent = 0;
  size_t bytesSent = 0;
  std::string refusal;
  std::optional<THexRun> pending;
  // A byte that comes after an answer is a fault of the block that answer was for.
  TAcknowledgedBlock acknowledged {"", "sync byte"};
  // Called from SendTransfer after each acknowledged block, while the pending run is still set.
  // bytesSent grows only when a whole transfer is done, so adding the offset within the run counts
  // no byte twice. Headers and empty EOT blocks carry no data and give no progress line.
  FOnAcknowledged = [&](TBslBlockKind block, size_t offset, size_t bytes) {
    acknowledged = {NameRunRecord(*pending, offset), BlockName(block)};
    if (bytes != 0) FConsole->ProgressLine(BlockProgressLine(bytesSent + offset + bytes, check.dataBytes));
  };
  auto sendPending = [&] {
    const THexRun& run = *pending;
    if (SendTransfer(run.address, run.data.data(), run.data.size()) != AckByte) {
      // After Ctrl-C only the record's name is kept, because ShowInterrupted builds its own
      // sentence around it.
      refusal = FInterrupted ? NameRunRecord(run, FLastBlockDataOffset) : DescribeRunFailure(run, acknowledged);
      return false;
    }
    recordsSent += run.pieces.size();
    bytesSent += run.data.size();
    FConsole->ShowProgress(
        FormatProgressLine(recordsSent, check.dataRecords, bytesSent, FClock->NowMs() - startMs));
    return true;
  };
  // Records join only in file order; each transfer goes out once the next record shows
  // that it does not continue it.
  const THexScan sent = ScanHexText(text, [&](const THexRecord& record, size_t line) {
    if (pending && mode == TTransferMode::Fast && pending->ContinuedBy(record)) {
      pending->Append(record, line);
      return true;
    }
    // Returning false stops the scan, so no later record is sent after a refused transfer.
    if (pending && !sendPending()) return false;
    pending = THexRun::Of(record, line);
    return true;
  });
  // The last run is still waiting when the scan ends, since no further record pushed it out. It is
  // not sent if the scan was stopped.
  const bool loaded = !sent.stopped && (!pending || sendPending());
  // The callback refers to locals of this function, so it must be gone before they are.
  FOnAcknowledged = nullptr;
  if (!loaded && FInterrupted) return ShowInterrupted(refusal, "only part of the program");
  if (!loaded) return ShowFailure(kMode0Error, refusal);

  // The last block's answer must stand alone: a second byte after it would otherwise be
  // taken for the start command's answer.
  const std::vector<uint8_t> stray = FProtocol->ListenForStrayBytes();
  const char* const unstarted = "the whole program, not started";
  if (FConsole->Interrupted()) return ShowInterrupted("the start command", unstarted);
  if (!stray.empty()) return ShowFailure(kMode0Error, DescribeStrayBytes(acknowledged, stray));
  FConsole->Print(kMode0Success);
  if (SendModeHeader(kModeStart) != AckByte) {
    const TBlockAnswer& answer = FProtocol->LastBlockAnswer();
    if (FConsole->Interrupted()) return ShowInterrupted("the start command", unstarted);
    return ShowFailure(kMode2Error, answer.early.empty()
                                        ? DescribeBlockFailure("the start command", bkHeader, answer,
                                                               FProtocol->AnswerWaitMs())
                                        : DescribeStrayBytes(acknowledged, answer.early));
  }
  // Called before the success texts and the key wait, so the run mark is already right if the user
  // ends the program there.
  if (FOnStarted) FOnStarted();
  FConsole->Print(kMode2Success);
  FConsole->Print(ClosingBanner());
  if (FMonitorFollows) return kExitSuccess;
  FProtocol->Disconnect();
  FConsole->WaitForKey();
  return kExitSuccess;
}

uint8_t TPavoProtocol::SendHexRecord(const THexRecord& record) {
  return SendTransfer(record.Address(), record.Data, record.Length);
}

// Returns AckByte when the whole transfer was taken, otherwise the first other answer, or 0 if
// Ctrl-C came before a block was sent.
uint8_t TPavoProtocol::SendTransfer(uint16_t address, const uint8_t* data, size_t length) {
  FInterrupted = false;
  TBslBlocks blocks;
  FProtocol->ResetBlocks(blocks);
  // Up to 64 bytes travel in one data block; more fill 64-byte data blocks and put the
  // rest (0 to 63 bytes, with its count) into the EOT block.
  const size_t perBlock = std::min(length, size_t(kMaxBlockData));
  // 150 bytes make two blocks of 64 and a rest of 22; 128 make two and a rest of 0; 16 make one
  // block of 16 and a rest of 0.
  const size_t fullBlocks = length <= size_t(kMaxBlockData) ? 1 : length / kMaxBlockData;
  const size_t rest = length - fullBlocks * perBlock;
  // Sends the block that starts at the data offset; Ctrl-C ends the transfer before it.
  auto send = [&](TBslBlockKind kind, size_t offset, size_t bytes) -> uint8_t {
    FLastBlockKind = kind;
    FLastBlockDataOffset = offset;
    FInterrupted = FConsole->Interrupted();
    if (FInterrupted) return 0;
    const uint8_t answer = FProtocol->SendBlock(blocks, kind);
    // Ctrl-C during an acknowledged block does not spoil it; the test before the next block finds
    // it.
    FInterrupted = answer != AckByte && FConsole->Interrupted();
    if (answer == AckByte && FOnAcknowledged) FOnAcknowledged(kind, offset, bytes);
    return answer;
  };

  blocks.header[1] = kModeLoad;
  blocks.header[2] = uint8_t(address >> 8);
  blocks.header[3] = uint8_t(address);
  blocks.header[4] = uint8_t(perBlock + 2);
  // The length counts the type byte and the checksum besides the data: 18 for 16 data bytes, 66
  // for 64. The header states it once, so every data block of the transfer must have the same
  // size.
  blocks.header[5] = blocks.header[6] = 0;
  blocks.header[7] = FProtocol->HeaderChecksum(blocks);
  if (uint8_t answer = send(bkHeader, 0, 0); answer != AckByte) return answer;

  for (size_t block = 0; block < fullBlocks; ++block) {
    const size_t offset = block * perBlock;
    blocks.data[0] = kBlockTypeData;
    std::copy_n(data + offset, perBlock, blocks.data.begin() + 1);
    FProtocol->SetDataChecksum(blocks);
    if (uint8_t answer = send(bkData, offset, perBlock); answer != AckByte) return answer;
  }

  blocks.eot[0] = kBlockTypeEot;
  blocks.eot[1] = uint8_t(rest);
  std::copy_n(data + fullBlocks * perBlock, rest, blocks.eot.begin() + 2);
  FProtocol->SetEotChecksum(blocks);
  // With a rest of 0 the offset would point just past the data, where no record lies, so it is
  // held at the last byte: 127 for 128 bytes, but 128 for 150.
  return send(bkEot, std::min(fullBlocks * perBlock, length - 1), rest);
}

uint8_t TPavoProtocol::SendModeHeader(uint8_t mode) {
  TBslBlocks blocks;
  FProtocol->ResetBlocks(blocks);
  blocks.header[0] = kBlockTypeHeader;
  blocks.header[1] = mode;
  std::fill(blocks.header.begin() + 2, blocks.header.begin() + 7, 0);
  blocks.header[7] = FProtocol->HeaderChecksum(blocks);
  return FProtocol->SendBlock(blocks, bkHeader, mode == kModeStart);
}

}  // namespace pavo
