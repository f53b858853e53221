#pragma once
// TPavoProtocol: the HEX download. It checks the whole Intel HEX file, loads every data
// record into the board's SRAM with the loader's Mode 0 and starts it with Mode 2.
#include <cstdint>
#include <string>
#include <string_view>

#include "pavo/ExitStatus.h"
#include "pavo/HexText.h"
#include "pavo/Protocol.h"
#include "pavo/platform/FileReader.h"

namespace pavo {

constexpr uint8_t kModeLoad = 0;
constexpr uint8_t kModeStart = 2;

// The line on standard error that tells which record the board refused or left
// unanswered, and how.
std::string DescribeRecordFailure(size_t line, const THexRecord& record, TBslBlockKind block, bool answered,
                                  uint8_t answer, uint64_t waitMs);

// The transient line shown while records are sent.
std::string FormatProgressLine(size_t records, size_t totalRecords, size_t bytes, uint64_t elapsedMs);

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
  int DownloadHexText(std::string_view text);

  // One record as a complete Mode 0 transfer; 0x55 when every block was accepted, else
  // the first other answer (0 for none).
  uint8_t SendHexRecord(const THexRecord& record);
  // The kind of block the last SendHexRecord ended on: the refused or unanswered one.
  TBslBlockKind LastBlockKind() const { return FLastBlockKind; }
  uint8_t SendModeHeader(uint8_t mode);

 private:
  // Shows the failure's text, its detail line and a line on standard error, then waits
  // for a key; returns the exit status.
  int ShowFailure(std::string_view text, std::string_view detail = {}, std::string_view errorLine = {});

  TProtocol* FProtocol;
  FileReader* FFiles;
  TBslBlockKind FLastBlockKind = bkHeader;
  Console* FConsole;
  Clock* FClock;
};

}  // namespace pavo
