#include "pavo/Pavoprotocol.h"

#include <algorithm>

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

}  // namespace

std::string FormatProgressLine(size_t records, size_t totalRecords, size_t bytes, uint64_t elapsedMs) {
  const uint64_t rate = elapsedMs == 0 ? 0 : uint64_t(bytes) * 1000 / elapsedMs;
  return "Record " + std::to_string(records) + " of " + std::to_string(totalRecords) + ", " +
         std::to_string(bytes) + " bytes, " + std::to_string(rate) + " bytes/s";
}

std::string DescribeRecordFailure(size_t line, const THexRecord& record, TBslBlockKind block, bool answered,
                                  uint8_t answer, uint64_t waitMs) {
  const char* blockName = block == bkHeader ? "header" : block == bkData ? "data block" : "EOT block";
  std::string text = "pavo: line " + std::to_string(line) + ": the record of " + std::to_string(record.Length) +
                     " bytes at " + AssemblerHex(record.Address(), 4) + ": ";
  if (answered) return text + "the board answered its " + blockName + " with " + AssemblerHex(answer, 2);
  return text + "no answer to its " + blockName + " within " + std::to_string(waitMs) + " ms";
}

TPavoProtocol::TPavoProtocol(TProtocol* protocol, FileReader& files, Console& console, Clock& clock)
    : FProtocol(protocol), FFiles(&files), FConsole(&console), FClock(&clock) {}

int TPavoProtocol::ShowFailure(std::string_view text, std::string_view detail, std::string_view errorLine) {
  FConsole->Print(text);
  if (!detail.empty()) FConsole->Print(detail);
  if (!errorLine.empty()) FConsole->ErrorLine(errorLine);
  FConsole->WaitForKey();
  return kExitFailure;
}

int TPavoProtocol::LoadHexFile(const std::string& fileName, std::string& text) {
  std::string reason;
  switch (FFiles->ReadWholeFile(fileName, text, reason)) {
    case FileReadResult::CannotOpen:
      return ShowFailure(kInvalidFileName, {}, "pavo: cannot open " + fileName + ": " + reason);
    case FileReadResult::CannotRead:
      return ShowFailure(kReadError, {}, "pavo: cannot read " + fileName + ": " + reason);
    case FileReadResult::Ok:
      break;
  }
  const THexScan check = ScanHexText(text);
  if (!check.ok) return ShowFailure(kMode0Error, DescribeHexFault(check));
  return kExitSuccess;
}

int TPavoProtocol::DownloadHexText(std::string_view text) {
  // Nothing is sent unless every record of the file is sound.
  const THexScan check = ScanHexText(text);
  if (!check.ok) return ShowFailure(kMode0Error, DescribeHexFault(check));

  const uint64_t startMs = FClock->NowMs();
  size_t recordsSent = 0;
  size_t bytesSent = 0;
  std::string refusal;
  const THexScan sent = ScanHexText(text, [&](const THexRecord& record, size_t line) {
    if (const uint8_t answer = SendHexRecord(record); answer != AckByte) {
      refusal = DescribeRecordFailure(line, record, FLastBlockKind, FProtocol->LastBlockAnswered(), answer,
                                      FProtocol->AnswerWaitMs());
      return false;
    }
    ++recordsSent;
    bytesSent += record.Length;
    FConsole->ShowProgress(
        FormatProgressLine(recordsSent, check.dataRecords, bytesSent, FClock->NowMs() - startMs));
    return true;
  });
  if (sent.stopped) return ShowFailure(kMode0Error, {}, refusal);

  FConsole->Print(kMode0Success);
  if (SendModeHeader(kModeStart) != AckByte) return ShowFailure(kMode2Error);
  FConsole->Print(kMode2Success);
  FConsole->Print(ClosingBanner());
  FProtocol->Disconnect();
  FConsole->WaitForKey();
  return kExitSuccess;
}

uint8_t TPavoProtocol::SendHexRecord(const THexRecord& record) {
  TBslBlocks blocks;
  FProtocol->ResetBlocks(blocks);
  const int length = record.Length;
  // Up to 64 bytes travel in one data block; a longer record fills 64-byte data blocks
  // and puts the rest (0 to 63 bytes, with its count) into the EOT block.
  const int perBlock = std::min(length, kMaxBlockData);
  const int fullBlocks = length <= kMaxBlockData ? 1 : length / kMaxBlockData;
  const int rest = length - fullBlocks * perBlock;
  const int blockLength = perBlock + 2;

  blocks.header[1] = kModeLoad;
  blocks.header[2] = record.AddressHigh;
  blocks.header[3] = record.AddressLow;
  blocks.header[4] = uint8_t(blockLength);
  blocks.header[5] = blocks.header[6] = 0;
  blocks.header[7] = FProtocol->HeaderChecksum(blocks);
  FLastBlockKind = bkHeader;
  if (uint8_t answer = FProtocol->SendBlock(blocks, bkHeader); answer != AckByte) return answer;

  FLastBlockKind = bkData;
  for (int block = 0; block < fullBlocks; ++block) {
    blocks.data[0] = kBlockTypeData;
    std::copy_n(record.Data + block * perBlock, perBlock, blocks.data.begin() + 1);
    FProtocol->SetDataChecksum(blocks);
    if (uint8_t answer = FProtocol->SendBlock(blocks, bkData); answer != AckByte) return answer;
  }

  blocks.eot[0] = kBlockTypeEot;
  blocks.eot[1] = uint8_t(rest);
  std::copy_n(record.Data + fullBlocks * perBlock, rest, blocks.eot.begin() + 2);
  FProtocol->SetEotChecksum(blocks);
  FLastBlockKind = bkEot;
  return FProtocol->SendBlock(blocks, bkEot);
}

uint8_t TPavoProtocol::SendModeHeader(uint8_t mode) {
  TBslBlocks blocks;
  FProtocol->ResetBlocks(blocks);
  blocks.header[0] = kBlockTypeHeader;
  blocks.header[1] = mode;
  std::fill(blocks.header.begin() + 2, blocks.header.begin() + 7, 0);
  blocks.header[7] = FProtocol->HeaderChecksum(blocks);
  return FProtocol->SendBlock(blocks, bkHeader);
}

}  // namespace pavo
