/*
 * Plays the loader as a state machine that Receive drives one byte at a time. Sync bytes bring it
 * from Unsynced to Header; there and in Block, bytes gather in pending_ until a whole block is in,
 * and BlockComplete then checks it and moves the state. Answer settles from the block number and
 * the behaviour what goes back, and data reaches memory_ only when that answer begins with 0x55.
 * Breaches of the protocol are recorded through Fault and do not stop the run.
 */
#include "BoardModel.h"

namespace pavo::testing {

namespace {

// The last byte of a block is the XOR of those before it, so an intact block comes to 0: 0x01 ^
// 0x05 ^ 0x04 = 0.
uint8_t Xor(const std::vector<uint8_t>& bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum ^= b;
  return sum;
}

}  // namespace

int BoardModel::bytesLoaded() const {
  int count = 0;
  for (bool b : loaded_) count += b ? 1 : 0;
  return count;
}

void BoardModel::Store(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    memory_[address_] = bytes[i];
    loaded_[address_] = true;
    // A uint16_t goes from 0xFFFF to 0, so the index stays within the 65536 entries.
    ++address_;
  }
}

std::vector<uint8_t> BoardModel::Answer(bool accepted) {
  // blockCount_ is at least 1 here, so a setting of 0 matches no block. Silence comes before
  // refusal: a bad block that is also the silent one gets nothing.
  if (blockCount_ == behaviour_.silentBlock) return {};
  if (behaviour_.silentAfterBlock != 0 && blockCount_ > behaviour_.silentAfterBlock) return {};
  if (!accepted || blockCount_ == behaviour_.refuseBlock) return {behaviour_.refusal};
  if (blockCount_ == behaviour_.doubleAnswerBlock) return {0x55, behaviour_.secondAnswer};
  return {0x55};
}

std::vector<uint8_t> BoardModel::Receive(uint8_t byte) {
  if (hungUp()) {
    Fault("byte after the cable was gone");
    return {};
  }
  switch (state_) {
    case State::Unsynced:
      if (byte != 0x80) {
        Fault("byte " + std::to_string(byte) + " before synchronisation");
        return {};
      }
      ++syncBytes_;
      if (syncBytes_ == behaviour_.answerOnTrial) {
        state_ = State::Header;
        return {0x55};
      }
      if (behaviour_.echoSyncByte) return {0x80};
      return {};
    case State::Started: {
      programInput_ += char(byte);
      if (behaviour_.echoes) return {byte};
      if (!behaviour_.reply.empty()) return std::vector<uint8_t>(behaviour_.reply.begin(), behaviour_.reply.end());
      Fault("byte after the program was started");
      return {};
    }
    case State::Header:
      pending_.push_back(byte);
      if (pending_.size() < 8) return {};
      return BlockComplete();
    case State::Block:
      pending_.push_back(byte);
      if (pending_.size() < blockLength_) return {};
      return BlockComplete();
  }
  return {};
}

std::vector<uint8_t> BoardModel::BlockComplete() {
  std::vector<uint8_t> block;
  block.swap(pending_);
  ++blockCount_;
  blockLog_.push_back(block);
  // The block that takes the cable away is already counted and logged, but moves no state.
  if (hungUp()) return {};
  if (Xor(block) != 0) {
    Fault("block " + std::to_string(blockCount_) + " has a wrong checksum");
    return Answer(false);
  }
  if (state_ == State::Header) {
    if (block[0] != 0x00 || block[5] != 0 || block[6] != 0) {
      Fault("header " + std::to_string(blockCount_) + " is malformed");
      return Answer(false);
    }
    if (block[1] == 0x02) {
      if (block[2] != 0 || block[3] != 0 || block[4] != 0) Fault("Mode 2 header is malformed");
      if (behaviour_.refuseStart) return {behaviour_.refusal};
      std::vector<uint8_t> answer = Answer(true);
      if (!answer.empty() && answer[0] == 0x55) {
        started_ = true;
        state_ = State::Started;
        answer.insert(answer.end(), behaviour_.banner.begin(), behaviour_.banner.end());
      }
      return answer;
    }
    // The length includes type and checksum: 3 leaves one data byte, 66 leaves 64.
    if (block[1] != 0x00 || block[4] < 3 || block[4] > 66) {
      Fault("header " + std::to_string(blockCount_) + " has mode or length out of range");
      return Answer(false);
    }
    address_ = uint16_t(block[2] << 8 | block[3]);
    blockLength_ = block[4];
    state_ = State::Block;
    return Answer(true);
  }
  // A data or EOT block of the announced length.
  const int room = int(blockLength_) - 2;
  if (block[0] == 0x01) {
    std::vector<uint8_t> answer = Answer(true);
    // A refused or silent block leaves address_ alone, so the same block sent again lands in the
    // same place.
    if (!answer.empty() && answer[0] == 0x55) Store(block.data() + 1, room);
    return answer;
  }
  if (block[0] == 0x02) {
    const int count = block[1];
    // The count takes a byte of the room: at length 66 room is 64, and at most 63 data bytes fit.
    if (count > room - 1) {
      Fault("EOT block carries more bytes than it holds");
      return Answer(false);
    }
    for (int i = 2 + count; i < int(blockLength_) - 1; ++i) {
      if (block[size_t(i)] != 0) Fault("EOT block padding is not zero");
    }
    std::vector<uint8_t> answer = Answer(true);
    if (!answer.empty() && answer[0] == 0x55) {
      Store(block.data() + 2, count);
      state_ = State::Header;
    }
    return answer;
  }
  Fault("block " + std::to_string(blockCount_) + " has an unknown type");
  return Answer(false);
}

}  // namespace pavo::testing
