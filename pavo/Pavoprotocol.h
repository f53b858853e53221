#pragma once
// TPavoProtocol: the HEX download. It checks the whole Intel HEX file, loads every data
// record into the board's SRAM with the loader's Mode 0 and starts it with Mode 2.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pavo/ExitStatus.h"
#include "pavo/HexRun.h"
#include "pavo/HexText.h"
#include "pavo/Protocol.h"
#include "pavo/platform/FileReader.h"

namespace pavo {

constexpr uint8_t kModeLoad = 0;
constexpr uint8_t kModeStart = 2;

// The line on standard error that tells which block the board refused, answered wrongly
// or left unanswered, or how the port failed at it. `what` names the block's source:
// "line 2: the record of 16 bytes at 0010H" or "the start command".
std::string DescribeBlockFailure(std::string_view what, TBslBlockKind block, const TBlockAnswer& answer,
                                 uint64_t waitMs);
// "line 2: the record of 16 bytes at 0010H"
std::string NameRecord(size_t line, uint8_t length, uint16_t address);

// A block the loader acknowledged, for the fault of a byte that came after its answer:
// `what` as for DescribeBlockFailure (empty for the synchronisation), `block` its name.
struct TAcknowledgedBlock {
  std::string what;
  std::string block;
};
std::string DescribeStrayBytes(const TAcknowledgedBlock& acknowledged, const std::vector<uint8_t>& bytes);

// The transient line shown while records are sent.
std::string FormatProgressLine(size_t records, size_t totalRecords, size_t bytes, uint64_t elapsedMs);

// How records travel: each as a transfer of its own, or in the fast mode every run of
// records that follow on without a gap as one transfer of 64-byte data blocks.
enum class TTransferMode { PerRecord, Fast };

class TPavoProtocol {
 public:
  TPavoProtocol(TProtocol* protocol, FileReader& files, Console& console, Clock& clock);

  // Reads and checks the whole file before the board is touched: a run that synchronised
  // and then sent nothing would leave the loader waiting for a header, and the next run's
  // sync bytes would be taken for one. Returns kExitSuccess with the text, or the exit
  // status after the failure was shown.
  int LoadHexFile(const std::string& fileName, std::string& text);
  // The download of a checked text and the start; returns the exit status after its
  // texts were shown.
  int DownloadHexText(std::string_view text, TTransferMode mode = TTransferMode::PerRecord);

  // One record as a complete Mode 0 transfer; 0x55 when every block was accepted, else
  // the first other answer (0 for none).
  uint8_t SendHexRecord(const THexRecord& record);
  // Any number of bytes from the address on as one Mode 0 transfer: up to 64 in one data
  // block, more in 64-byte data blocks with the rest (0 to 63) in the EOT block.
  uint8_t SendTransfer(uint16_t address, const uint8_t* data, size_t length);
  // The kind of block the last transfer ended on: the refused or unanswered one.
  TBslBlockKind LastBlockKind() const { return FLastBlockKind; }
  // A header that selects a loader mode; the start (mode 2) is the last block of the run.
  uint8_t SendModeHeader(uint8_t mode);
  // Called once the loader took the start command: it waits for no more blocks.
  void SetStartedHandler(std::function<void()> handler) { FOnStarted = std::move(handler); }
  // A monitor follows the start: the port stays open and there is no key wait.
  void SetMonitorFollows(bool value) { FMonitorFollows = value; }

 private:
  // Shows the failure's text and its detail line on standard error, then waits for a
  // key; returns the exit status.
  int ShowFailure(std::string_view text, std::string_view errorLine = {});
  // Ctrl-C: the line says where the download stopped; no key wait, status 130.
  int ShowInterrupted(std::string_view what, std::string_view holding);
  // The line that names the record a failed transfer's block came from, or the block
  // before whose answer was followed by another byte.
  std::string DescribeRunFailure(const THexRun& run, const TAcknowledgedBlock& acknowledged) const;
  std::string NameRunRecord(const THexRun& run, size_t offset) const;

  TProtocol* FProtocol;
  FileReader* FFiles;
  TBslBlockKind FLastBlockKind = bkHeader;
  // Where that block's first data byte lies within the transfer.
  size_t FLastBlockDataOffset = 0;
  Console* FConsole;
  Clock* FClock;
  std::function<void()> FOnStarted;
  // Told of every block of a transfer the loader acknowledged: its kind, where its data
  // start within the transfer and how many data bytes it carried.
  std::function<void(TBslBlockKind, size_t, size_t)> FOnAcknowledged;
  bool FInterrupted = false;  // the last transfer stopped on Ctrl-C
  bool FMonitorFollows = false;
};

}  // namespace pavo
