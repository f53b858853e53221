// pavo against a board whose loader misbehaves at random: it answers a sync byte or a block
// with another byte, with two bytes, too late, not at all, after line noise, or after an
// echo of what it got; or it behaves. Whatever happens, pavo reports success only when the
// loader got every data byte and the start command, never sends a block after an answer
// it could not accept, ends within the time its trials and time-outs allow, and leaves
// the port as it found it. A few dozen downloads run by default; PAVO_STORM_DOWNLOADS sets
// another number and PAVO_STORM_SEED another first seed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "BoardModel.h"
#include "LineTime.h"
#include "PtyPair.h"
#include "RunProgram.h"
#include "ScreenTexts.h"

namespace pavo {
namespace {

using testing::BoardModel;
using testing::PtyPair;

enum class Answer { Behaves, OtherByte, TwoBytes, Late, Nothing, NoiseFirst, Echo };
constexpr int kAnswerKinds = 7;
const char* const kAnswerNames[kAnswerKinds] = {"behaves", "another byte", "two bytes",  "a late byte",
                                                "nothing", "noise first",  "an echo"};

// The waits pavo keeps for one answer byte, as it must: the sync answer 102 ms and a
// block's acknowledge 31 ms, each with the byte's ten bits on the wire.
int WireMs(uint32_t rate) { return int((10 * 1000 + rate - 1) / rate); }
int SyncWaitMs(uint32_t rate) { return 102 + WireMs(rate); }
int AckWaitMs(uint32_t rate) { return 31 + WireMs(rate); }

// The loader on the far end of a pseudo-terminal. The board model checks every byte and
// decides what a sound loader answers; this board then answers that, or misbehaves.
class MisbehavingBoard {
 public:
  MisbehavingBoard(uint32_t seed, double misbehaviourChance)
      : random_(seed), chance_(misbehaviourChance) {
    thread_ = std::thread([this] { Run(); });
  }
  ~MisbehavingBoard() {
    Stop();
    testing::ForgetRunMarks(device());
  }

  const std::string& device() const { return pty_.slavePath(); }
  int master() const { return pty_.master(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const BoardModel& model() const { return model_; }
  const std::vector<std::string>& violations() const { return violations_; }
  const std::array<int, kAnswerKinds>& answers() const { return answers_; }
  int misbehaviours() const {
    int count = 0;
    for (int kind = 1; kind < kAnswerKinds; ++kind) count += answers_[size_t(kind)];
    return count;
  }

 private:
  void Run() {
    std::vector<uint8_t> block;
    while (!stop_) {
      pollfd pfd {pty_.master(), POLLIN, 0};
      if (poll(&pfd, 1, 5) <= 0 || !(pfd.revents & POLLIN)) continue;
      uint8_t buffer[512];
      const ssize_t n = read(pty_.master(), buffer, sizeof buffer);
      const auto readAt = std::chrono::steady_clock::now();
      const uint32_t rate = Rate();
      for (ssize_t i = 0; i < n; ++i) {
        lastIn_ = line_.Arrive(readAt, rate);
        Take(buffer[i], block);
      }
    }
  }

  void Take(uint8_t byte, std::vector<uint8_t>& block) {
    if (silenced_) {
      violations_.push_back("byte " + std::to_string(byte) + " after an answer pavo could not accept");
      return;
    }
    if (!model_.synchronised()) {
      const Answer kind = Choose();
      ++answers_[size_t(kind)];
      if (kind != Answer::Behaves && kind != Answer::TwoBytes) {
        // The loader did not take this sync byte; pavo hears only the misbehaviour.
        Send(Misbehave(kind, {byte}, {0x55}, SyncWaitMs(Rate())));
        return;
      }
      std::vector<uint8_t> answer = model_.Receive(byte);
      if (kind == Answer::TwoBytes && !answer.empty()) answer.push_back(RandomByte());
      Send(answer);
      return;
    }
    block.push_back(byte);
    std::vector<uint8_t> answer = model_.Receive(byte);
    if (answer.empty()) return;  // the block is not complete yet
    std::vector<uint8_t> got;
    got.swap(block);
    const Answer kind = Choose();
    ++answers_[size_t(kind)];
    const bool accepted = answer[0] == 0x55;
    if (kind == Answer::Behaves || kind == Answer::TwoBytes) {
      if (kind == Answer::TwoBytes) answer.push_back(RandomByte());
      Send(answer);
      if (!accepted) silenced_ = true;
      return;
    }
    Send(Misbehave(kind, got, answer, AckWaitMs(Rate())));
    silenced_ = true;
  }

  Answer Choose() {
    if (std::uniform_real_distribution<double>(0, 1)(random_) >= chance_) return Answer::Behaves;
    return Answer(std::uniform_int_distribution<int>(1, kAnswerKinds - 1)(random_));
  }

  uint8_t RandomByte() { return uint8_t(std::uniform_int_distribution<int>(0, 255)(random_)); }
  uint8_t RandomByteBut(uint8_t excluded) {
    uint8_t byte = RandomByte();
    return byte == excluded ? uint8_t(byte + 1) : byte;
  }

  // What the board sends for a misbehaving kind, given what it got and what it would
  // have answered.
  std::vector<uint8_t> Misbehave(Answer kind, const std::vector<uint8_t>& got, const std::vector<uint8_t>& answer,
                                 int waitMs) {
    switch (kind) {
      case Answer::OtherByte: return {RandomByteBut(0x55)};
      case Answer::Nothing: return {};
      case Answer::Late:
        // Past pavo's wait by a clear margin, then the answer after all.
        testing::WaitUntil(lastIn_ + std::chrono::milliseconds(waitMs + 40));
        return answer;
      case Answer::NoiseFirst: {
        std::vector<uint8_t> bytes {RandomByteBut(0x55)};
        const int more = std::uniform_int_distribution<int>(0, 3)(random_);
        for (int i = 0; i < more; ++i) bytes.push_back(RandomByte());
        bytes.insert(bytes.end(), answer.begin(), answer.end());
        return bytes;
      }
      case Answer::Echo: {
        std::vector<uint8_t> bytes = got;
        bytes.insert(bytes.end(), answer.begin(), answer.end());
        return bytes;
      }
      default: return answer;
    }
  }

  // Nothing goes back before the bytes it answers would have come over a real line.
  void Send(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return;
    testing::WaitUntil(lastIn_);
    testing::WriteAllTo(pty_.master(), bytes.data(), bytes.size());
  }
  uint32_t Rate() const { return testing::LineRate(pty_.master()); }

  PtyPair pty_;
  BoardModel model_;
  testing::LineTime line_;
  testing::LineTime::Moment lastIn_ {};
  std::mt19937 random_;
  double chance_;
  bool silenced_ = false;
  std::vector<std::string> violations_;
  std::array<int, kAnswerKinds> answers_ {};
  std::atomic<bool> stop_ {false};
  std::thread thread_;
};

struct Record {
  uint16_t address;
  std::vector<uint8_t> data;
};

std::string HexLine(uint8_t type, uint16_t address, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes {uint8_t(data.size()), uint8_t(address >> 8), uint8_t(address), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = uint8_t(sum + b);
  bytes.push_back(uint8_t(-sum));
  std::string line = ":";
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    line += digits;
  }
  return line + "\r\n";
}

// A few records of 1 to 100 bytes at rising addresses: some beyond one 64-byte block.
std::vector<Record> RandomRecords(std::mt19937& random) {
  std::vector<Record> records(size_t(std::uniform_int_distribution<int>(1, 5)(random)));
  uint32_t address = uint32_t(std::uniform_int_distribution<int>(0, 0x8000)(random));
  for (Record& record : records) {
    record.address = uint16_t(address);
    record.data.resize(size_t(std::uniform_int_distribution<int>(1, 100)(random)));
    for (uint8_t& b : record.data) b = uint8_t(random());
    address += uint32_t(record.data.size()) + uint32_t(std::uniform_int_distribution<int>(0, 64)(random));
  }
  return records;
}

int EnvironmentNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// Settings another program left on the port, for checking that pavo puts them back. No
// echo: a late answer written after pavo has ended would otherwise come straight back.
termios SetForeignSettings(int master) {
  termios settings {};
  tcgetattr(master, &settings);
  settings.c_lflag |= ICANON;
  cfsetspeed(&settings, B2400);
  tcsetattr(master, TCSANOW, &settings);
  tcgetattr(master, &settings);
  return settings;
}

bool PortAsFound(const MisbehavingBoard& board, const termios& before) {
  termios after {};
  if (tcgetattr(board.master(), &after) != 0) return false;
  int probe = open(board.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (probe < 0) return false;
  int exclusive = -1;
  ioctl(probe, TIOCGEXCL, &exclusive);
  close(probe);
  return after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag && after.c_cflag == before.c_cflag &&
         cfgetospeed(&after) == cfgetospeed(&before) && exclusive == 0;
}

constexpr uint32_t kRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                               19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Blocks of one transfer of n bytes: header, data blocks, EOT.
size_t TransferBlocks(size_t n) { return n <= 64 ? 3 : 2 + n / 64; }
// Their bytes on the wire: the header, then blocks of n + 2 bytes, or of 66 beyond 64.
size_t TransferBytes(size_t n) { return 8 + (TransferBlocks(n) - 1) * (n <= 64 ? n + 2 : 66); }

// The blocks a download sends, the start command included; with -fast each run of records
// without a gap is one transfer.
// The transfers of a download, the start command included, as the count a transfer of
// each length gives: blocks or bytes.
size_t DownloadCount(const std::vector<Record>& records, bool fast, size_t (*perTransfer)(size_t), size_t start) {
  size_t total = start;
  size_t run = 0;
  uint32_t runEnd = 0;
  for (const Record& record : records) {
    if (fast && run != 0 && record.address == runEnd) {
      run += record.data.size();
    } else {
      if (run != 0) total += perTransfer(run);
      run = record.data.size();
    }
    runEnd = record.address + uint32_t(record.data.size());
  }
  return total + perTransfer(run);
}

class MisbehavingBoardRuns : public ::testing::TestWithParam<bool> {};

TEST_P(MisbehavingBoardRuns, NeverFoolPavo) {
  const bool fast = GetParam();
  const int downloads = EnvironmentNumber("PAVO_STORM_DOWNLOADS", 36);
  const uint32_t firstSeed = uint32_t(EnvironmentNumber("PAVO_STORM_SEED", 1));
  const std::string path = ::testing::TempDir() + "pavo_storm_" + std::to_string(getpid()) + ".hex";
  int succeeded = 0;
  int fooled = 0;
  int lostToTimeouts = 0;
  std::array<int, kAnswerKinds> answers {};
  for (int run = 0; run < downloads; ++run) {
    const uint32_t seed = firstSeed + uint32_t(run);
    SCOPED_TRACE("PAVO_STORM_SEED=" + std::to_string(seed) + " PAVO_STORM_DOWNLOADS=1");
    std::mt19937 random(seed);
    const std::vector<Record> records = RandomRecords(random);
    const uint32_t rate = kRates[random() % std::size(kRates)];
    {
      std::ofstream file(path, std::ios::binary);
      for (const Record& record : records) file << HexLine(0x00, record.address, record.data);
      file << HexLine(0x01, 0, {});
    }
    const size_t blocks = DownloadCount(records, fast, TransferBlocks, 1);
    const size_t wireBytes = DownloadCount(records, fast, TransferBytes, 8);

    MisbehavingBoard board(seed, 0.04);
    const termios before = SetForeignSettings(board.master());
    // The longest run pavo may take: every trial of the synchronisation, each with its
    // wait, pause and a late answer, and every block with its time on the wire, its wait
    // and the listen before the start; then some seconds for starting the program on a
    // busy machine.
    const int boundMs = 49 * (SyncWaitMs(rate) + 40 + 60) + int(blocks + 1) * (AckWaitMs(rate) + 60) +
                        int(wireBytes) * WireMs(rate);
    std::vector<std::string> arguments {PAVO_PROGRAM, "-br" + std::to_string(rate), path};
    if (fast) arguments.insert(arguments.begin() + 1, "-fast");
    const auto result = testing::RunProgram(arguments,
                                            {{"PAVO_COM1", board.device()}}, boundMs / 1000 + 20);
    board.Stop();
    const BoardModel& model = board.model();
    for (int kind = 0; kind < kAnswerKinds; ++kind) answers[size_t(kind)] += board.answers()[size_t(kind)];

    ASSERT_NE(result.status, -1) << "pavo did not end within " << boundMs << " ms and more";
    EXPECT_TRUE(board.violations().empty()) << board.violations()[0];
    const bool success = result.status == 0 || result.out.find(testing::kMode2OkText) != std::string::npos;
    if (success) {
      ++succeeded;
      bool intact = model.started() && model.faults().empty();
      for (const Record& record : records) {
        for (size_t i = 0; i < record.data.size(); ++i) {
          intact = intact && model.loaded()[record.address + i] && model.memory()[record.address + i] == record.data[i];
        }
      }
      if (!intact) ++fooled;
      EXPECT_TRUE(intact) << "pavo reported success, but the loader "
                          << (model.faults().empty() ? "lacks data or the start" : model.faults()[0]);
      EXPECT_EQ(result.status, 0);
    } else {
      EXPECT_EQ(result.status, 1) << result.out;
    }
    if (board.misbehaviours() == 0 && !success) {
      // A board that behaved can still be too slow for a wait on a busy machine; that is
      // the only way it may fail.
      ++lostToTimeouts;
      const bool blockTimedOut = result.err.find(": no answer to its ") != std::string::npos;
      const bool startTimedOut = result.out.find(testing::kMode2ErrorText) != std::string::npos && model.faults().empty();
      EXPECT_TRUE(blockTimedOut || startTimedOut) << "a board that behaved was not loaded\n" << result.out << result.err;
    }
    EXPECT_TRUE(PortAsFound(board, before)) << "the port settings were not put back";
    if (::testing::Test::HasFailure()) break;
  }
  unlink(path.c_str());
  std::string summary = std::to_string(downloads) + " downloads from seed " + std::to_string(firstSeed) + ": " +
                        std::to_string(succeeded) + " succeeded, " + std::to_string(fooled) + " false successes, " +
                        std::to_string(lostToTimeouts) + " behaving boards too slow for a wait; answers:";
  for (int kind = 0; kind < kAnswerKinds; ++kind) {
    summary += " " + std::string(kAnswerNames[kind]) + " " + std::to_string(answers[size_t(kind)]) + ",";
  }
  summary.pop_back();
  std::printf("%s%s\n", fast ? "-fast: " : "", summary.c_str());
}

INSTANTIATE_TEST_SUITE_P(Modes, MisbehavingBoardRuns, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Fast" : "PerRecord"; });

}  // namespace
}  // namespace pavo
