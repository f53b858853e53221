#pragma once
// A model of the board's bootstrap loader: it takes the bytes pavo sends one at a time,
// checks every one of them the way the loader does, and says what the board answers.
// The in-memory fake link and the pseudo-terminal board both run on it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pavo::testing {

struct BoardBehaviour {
  int answerOnTrial = 1;         // the sync byte that is answered; 0: never
  bool leftWaiting = false;      // synchronised by an earlier run that sent no header
  bool echoSyncByte = false;     // unanswered sync bytes come back as 0x80
  int refuseBlock = 0;           // 1-based block number after synchronisation; 0: none
  int silentBlock = 0;           // that block gets no answer at all
  bool refuseStart = false;      // the Mode 2 header is refused
  int lateBlock = 0;             // that block is answered only after lateMs
  int lateMs = 0;
  uint8_t refusal = 0xFF;        // the loader's error byte
  int doubleAnswerBlock = 0;     // that block is answered twice, the second time
  int secondAnswerUs = 0;        // this long after the first (microseconds)
  uint8_t secondAnswer = 0x55;   // with this byte
  int hangUpBlock = 0;           // the cable goes when that block has come, unanswered
  int silentAfterBlock = 0;      // every block after that one gets no answer
  bool startedBefore = false;    // an earlier run started the program, which runs now
  // The started program: it sends its banner once started, then echoes what it gets,
  // or answers every byte with `reply`.
  std::string banner {};
  bool echoes = false;
  std::string reply {};
};

class BoardModel {
 public:
  explicit BoardModel(BoardBehaviour behaviour = {})
      : behaviour_(behaviour),
        state_(behaviour.startedBefore ? State::Started : behaviour.leftWaiting ? State::Header : State::Unsynced) {}

  // Feeds one received byte; returns the bytes the board sends back.
  std::vector<uint8_t> Receive(uint8_t byte);

  int syncBytes() const { return syncBytes_; }
  bool synchronised() const { return state_ != State::Unsynced; }
  int blocks() const { return blockCount_; }  // blocks received after synchronisation
  bool started() const { return started_; }
  const std::vector<std::string>& faults() const { return faults_; }
  const std::vector<std::vector<uint8_t>>& blockLog() const { return blockLog_; }
  const std::array<uint8_t, 65536>& memory() const { return memory_; }
  const std::array<bool, 65536>& loaded() const { return loaded_; }
  int bytesLoaded() const;
  // What the running program got, in order.
  const std::string& programInput() const { return programInput_; }
  // How long the board waits before it sends the answer it just gave.
  int answerDelayMs() const { return blockCount_ == behaviour_.lateBlock ? behaviour_.lateMs : 0; }
  // How long after its first byte the rest of the answer follows, in microseconds.
  int secondAnswerDelayUs() const {
    return blockCount_ == behaviour_.doubleAnswerBlock ? behaviour_.secondAnswerUs : 0;
  }
  bool hungUp() const { return behaviour_.hangUpBlock != 0 && blockCount_ >= behaviour_.hangUpBlock; }

 private:
  enum class State { Unsynced, Header, Block, Started };

  std::vector<uint8_t> BlockComplete();
  std::vector<uint8_t> Answer(bool accepted);
  void Fault(std::string text) { faults_.push_back(std::move(text)); }
  void Store(const uint8_t* bytes, int count);

  BoardBehaviour behaviour_;
  State state_;
  std::vector<uint8_t> pending_;
  size_t blockLength_ = 0;
  uint16_t address_ = 0;
  int syncBytes_ = 0;
  int blockCount_ = 0;
  bool started_ = false;
  std::vector<std::string> faults_;
  std::string programInput_;
  std::vector<std::vector<uint8_t>> blockLog_;
  std::array<uint8_t, 65536> memory_ {};
  std::array<bool, 65536> loaded_ {};
};


}  // namespace pavo::testing
