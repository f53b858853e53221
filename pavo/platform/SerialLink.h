#pragma once
// The serial device as the port class sees it. The real device is a POSIX terminal
// (PosixSerialLink); tests put an in-memory loader behind the same interface.
#include <cstdint>
#include <string>
#include <vector>

namespace pavo {

// Line settings in the terms a POSIX serial driver understands.
struct SerialLineSetup {
  uint32_t baudRate = 4800;
  int dataBits = 8;        // 5 to 8
  int parity = 0;          // 0 none, 1 odd, 2 even
  int stopBits = 1;        // 1 or 2
  bool ctsFlow = false;    // hardware handshake on output
  bool xonOutput = false;  // XON/XOFF holds back output
  bool xonInput = false;   // XON/XOFF sent for input
  uint8_t xonChar = 17;
  uint8_t xoffChar = 19;
  bool dtrOn = true;
  bool rtsWhileSending = false;  // RS-485 style: RTS up only while bytes go out
};

// Read time-outs in milliseconds: a read of n bytes ends at most multiplier x n + constant
// after it starts; interval limits the gap between two bytes (0: no limit). All three 0
// means the read waits until every byte has come.
struct ReadTimeouts {
  uint32_t interval = 0;
  uint32_t multiplier = 0;
  uint32_t constant = 0;

  bool WaitsForever() const { return interval == 0 && multiplier == 0 && constant == 0; }
  uint64_t TotalMs(uint32_t count) const { return uint64_t(multiplier) * count + constant; }
};

// When, in microseconds after its write began, a block is looked at (WriteBlock).
struct BlockTiming {
  uint32_t lookUs = 0;
  uint32_t answerUs = 0;
  uint32_t lineUs = 0;
};

// What WriteBlock did: the bytes written, and what came in meanwhile (at most
// kMaxEarlyBytes), before the block can have been answered or too late to tell.
constexpr uint32_t kMaxEarlyBytes = 16;
struct BlockSent {
  uint32_t put = 0;
  std::vector<uint8_t> early;
  std::vector<uint8_t> arrived;
};

class SerialLink {
 public:
  virtual ~SerialLink() = default;
  // Each call returns 0 on success or an errno value.
  virtual int Open(const std::string& device) = 0;
  virtual int Close() = 0;
  virtual int Apply(const SerialLineSetup& setup) = 0;
  virtual int PurgeInput() = 0;
  virtual int PurgeOutput() = 0;
  // Reads up to count bytes within the time-outs; a time-out is no error.
  virtual int Read(uint8_t* buffer, uint32_t count, const ReadTimeouts& timeouts, uint32_t& got) = 0;
  // Returns once the bytes have left the port.
  virtual int Write(const uint8_t* buffer, uint32_t count, uint32_t& put) = 0;
  // Writes a block for the far end to answer and returns once it has left the port: not
  // before the driver has sent it, and not before timing.lineUs after the write began (its
  // time on the line). At timing.lookUs it reads what has arrived: while that read ends
  // before timing.answerUs, the earliest the far end can have had the whole block and
  // answered, those bytes cannot be the answer and go to sent.early; a read that ends
  // later (the process was held up) cannot tell, and its bytes go to sent.arrived.
  virtual int WriteBlock(const uint8_t* buffer, uint32_t count, const BlockTiming& timing, BlockSent& sent) = 0;
  // Reads up to count bytes for as long as each arrives within quietUs of the one before
  // (or of the call); the first quiet spell ends the read without an error.
  virtual int ReadTrailing(uint8_t* buffer, uint32_t count, uint32_t quietUs, uint32_t& got) = 0;
  // Raises or lowers DTR; a device without modem lines refuses it (ENOTTY).
  virtual int SetDtr(bool on) = 0;
};

}  // namespace pavo
