#pragma once
// In-memory stand-ins for the serial device, the console and the clock.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "BoardModel.h"
#include "pavo/platform/Console.h"
#include "pavo/platform/FileReader.h"
#include "pavo/platform/Monitor.h"
#include "pavo/platform/RunMarker.h"
#include "pavo/platform/SerialLink.h"

namespace pavo::testing {

// A serial link wired to a board model: what is written reaches the board at once, its
// answers wait for the next read, and a read that finds too few bytes times out at once.
class FakeLink : public SerialLink {
 public:
  explicit FakeLink(BoardBehaviour behaviour = {}) : board(behaviour) {}

  int Open(const std::string& device) override {
    ++opens;
    openedDevice = device;
    if (openError == 0) isOpen = true;
    return openError;
  }
  int Close() override {
    if (closeError != 0) return closeError;
    isOpen = false;
    return 0;
  }
  int Apply(const SerialLineSetup& setup) override {
    applied.push_back(setup);
    return 0;
  }
  int PurgeInput() override {
    incoming.clear();
    ++purges;
    return 0;
  }
  int PurgeOutput() override { return 0; }
  int Read(uint8_t* buffer, uint32_t count, const ReadTimeouts& timeouts, uint32_t& got) override {
    readTimeouts.push_back(timeouts);
    got = Take(buffer, count);
    return 0;
  }
  int Write(const uint8_t* buffer, uint32_t count, uint32_t& put) override {
    for (uint32_t i = 0; i < count; ++i) {
      sent.push_back(buffer[i]);
      for (uint8_t answer : board.Receive(buffer[i])) incoming.push_back(answer);
    }
    put = count;
    return 0;
  }
  // What came before the block is handed back as early, as the real link does with what
  // arrived before the block can have reached the far end.
  int WriteBlock(const uint8_t* buffer, uint32_t count, const BlockTiming& timing, BlockSent& sent) override {
    blockTimings.push_back(timing);
    sent = {};
    sent.early.assign(incoming.begin(), incoming.end());
    if (sent.early.size() > kMaxEarlyBytes) sent.early.resize(kMaxEarlyBytes);
    incoming.clear();
    return Write(buffer, count, sent.put);
  }
  int ReadTrailing(uint8_t* buffer, uint32_t count, uint32_t quietUs, uint32_t& got) override {
    trailingWaitsUs.push_back(quietUs);
    got = Take(buffer, count);
    return 0;
  }
  int SetDtr(bool on) override {
    dtrSettings.push_back(on);
    return dtrError;
  }

  BoardModel board;
  int dtrError = 0;
  std::vector<bool> dtrSettings;
  std::vector<uint32_t> trailingWaitsUs;
  std::vector<BlockTiming> blockTimings;
  int openError = 0;
  int closeError = 0;
  int opens = 0;
  bool isOpen = false;
  int purges = 0;
  std::string openedDevice;
  std::vector<SerialLineSetup> applied;
  std::vector<ReadTimeouts> readTimeouts;
  std::vector<uint8_t> sent;
  std::deque<uint8_t> incoming;

 private:
  uint32_t Take(uint8_t* buffer, uint32_t count) {
    uint32_t got = 0;
    while (got < count && !incoming.empty()) {
      buffer[got++] = incoming.front();
      incoming.pop_front();
    }
    return got;
  }
};

// Files by name; a name it does not hold cannot be opened. A file may be set to fail.
class FakeFiles : public FileReader {
 public:
  struct File {
    std::string contents;
    FileReadResult result = FileReadResult::Ok;
    std::string reason;
  };
  FileReadResult ReadWholeFile(const std::string& path, std::string& contents, std::string& reason) override {
    reads.push_back(path);
    contents.clear();
    auto it = files.find(path);
    if (it == files.end()) {
      reason = "No such file or directory";
      return FileReadResult::CannotOpen;
    }
    reason = it->second.reason;
    if (it->second.result == FileReadResult::Ok) contents = it->second.contents;
    return it->second.result;
  }

  void Put(const std::string& path, std::string contents) { files[path] = File {std::move(contents), FileReadResult::Ok, ""}; }
  void PutFailing(const std::string& path, FileReadResult result, std::string reason) {
    files[path] = File {"", result, std::move(reason)};
  }

  std::map<std::string, File> files;
  std::vector<std::string> reads;
};

// Run marks by device, in memory.
class FakeRunMarker : public RunMarker {
 public:
  TRunMark Read(const std::string& device) override {
    auto it = marks.find(device);
    return it == marks.end() ? TRunMark::None : it->second;
  }
  void Write(const std::string& device, TRunMark mark) override {
    if (mark == TRunMark::None) {
      marks.erase(device);
    } else {
      marks[device] = mark;
    }
  }
  std::map<std::string, TRunMark> marks;
};

// Records the screen as text with markers for the console actions.
// In batch mode it clears nothing and waits for nothing, as the real one. Ctrl-C comes
// when interruptAfterChecks asks for it: on that look at it (1 for the first).
class RecordingConsole : public Console {
 public:
  void Print(std::string_view text) override { screen += text; }
  void ErrorLine(std::string_view text) override { errors.emplace_back(text); }
  void ClearScreen() override {
    if (!batch) screen += "<CLS>";
  }
  void WaitForKey() override {
    if (!batch) screen += "<KEY>";
  }
  void ShowProgress(std::string_view line) override { progress.emplace_back(line); }
  int SetProgressDescriptor(int fd) override {
    progressFd = fd;
    return progressError;
  }
  void ProgressLine(std::string_view line) override { progressLines.emplace_back(line); }
  bool ClearsScreen() const override { return !batch; }
  void SetBatch(bool on) override { batch = on; }
  void CatchInterrupt(bool on) override { catching = on; }
  bool Interrupted() override { return catching && interruptAfterChecks != 0 && ++interruptChecks >= interruptAfterChecks; }

  std::string screen;
  std::vector<std::string> errors;
  std::vector<std::string> progress;
  int progressFd = -1;
  int progressError = 0;  // what SetProgressDescriptor says
  std::vector<std::string> progressLines;
  bool batch = false;
  bool catching = false;
  int interruptAfterChecks = 0;  // 0: never
  int interruptChecks = 0;
};

// Records every monitor it is asked to run and ends it as `result` says.
class FakeMonitor : public Monitor {
 public:
  TMonitorResult Run(const TMonitorOptions& options) override {
    runs.push_back(options);
    return result;
  }
  std::vector<TMonitorOptions> runs;
  TMonitorResult result {TMonitorEnd::LeaveKey, 0};
};

class FakeClock : public Clock {
 public:
  uint64_t NowMs() override { return now += 10; }
  void PauseAfterFailedTrial() override { ++pauses; }

  uint64_t now = 0;
  int pauses = 0;
};

}  // namespace pavo::testing
