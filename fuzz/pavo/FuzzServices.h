#pragma once
// Small, fast stand-ins for the port, the file system, the console, the clock and the
// monitor, for the fuzz targets: every block written is kept whole, and each is answered
// by an acknowledge.
#include <cstdint>
#include <string>
#include <vector>

#include "pavo/platform/Console.h"
#include "pavo/platform/FileReader.h"
#include "pavo/platform/Monitor.h"
#include "pavo/platform/RunMarker.h"
#include "pavo/platform/SerialLink.h"

namespace pavo::fuzz {

class AcknowledgingLink : public SerialLink {
 public:
  int Open(const std::string&) override {
    ++opens;
    return 0;
  }
  int Close() override { return 0; }
  int Apply(const SerialLineSetup&) override { return 0; }
  int PurgeInput() override {
    pendingAnswer = false;
    return 0;
  }
  int PurgeOutput() override { return 0; }
  int Read(uint8_t* buffer, uint32_t count, const ReadTimeouts&, uint32_t& got) override {
    got = 0;
    if (count > 0 && pendingAnswer && answering) {
      buffer[0] = 0x55;
      got = 1;
    }
    pendingAnswer = false;
    return 0;
  }
  int Write(const uint8_t* buffer, uint32_t count, uint32_t& put) override {
    writes.emplace_back(buffer, buffer + count);
    pendingAnswer = true;
    put = count;
    return 0;
  }
  int WriteBlock(const uint8_t* buffer, uint32_t count, const BlockTiming&, BlockSent& sent) override {
    sent = {};
    return Write(buffer, count, sent.put);
  }
  int ReadTrailing(uint8_t*, uint32_t, uint32_t, uint32_t& got) override {
    got = 0;
    return 0;
  }
  int SetDtr(bool) override { return 0; }

  bool answering = true;  // false: the board never answers
  bool pendingAnswer = false;
  int opens = 0;
  std::vector<std::vector<uint8_t>> writes;  // one entry per block (or sync byte)
};

class SilentConsole : public Console {
 public:
  void Print(std::string_view text) override { screen += text; }
  void ErrorLine(std::string_view) override {}
  void ClearScreen() override {}
  void WaitForKey() override {}
  void ShowProgress(std::string_view) override {}
  std::string screen;
};

class CountingClock : public Clock {
 public:
  uint64_t NowMs() override { return ++now; }
  void PauseAfterFailedTrial() override {}
  uint64_t now = 0;
};

class NoRunMarks : public RunMarker {
 public:
  TRunMark Read(const std::string&) override { return TRunMark::None; }
  void Write(const std::string&, TRunMark) override {}
};

// A run never gets as far as the start here: no file opens.
class NoMonitor : public Monitor {
 public:
  TMonitorResult Run(const TMonitorOptions&) override { return {}; }
};

// No file can be opened; the names asked for are kept.
class NoFiles : public FileReader {
 public:
  FileReadResult ReadWholeFile(const std::string& path, std::string& contents, std::string& reason) override {
    reads.push_back(path);
    contents.clear();
    reason = "No such file or directory";
    return FileReadResult::CannotOpen;
  }
  std::vector<std::string> reads;
};

}  // namespace pavo::fuzz
