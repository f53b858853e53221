#pragma once
// A serial port on a POSIX terminal device: opened exclusively, raw 8N1 without flow
// control by default, and put back the way it was found when it is closed, when the
// object goes away, or when a terminating signal ends the process.
#include <chrono>
#include <cstdint>
#include <termios.h>

#include "pavo/platform/SerialLink.h"

namespace pavo {

class PosixSerialLink : public SerialLink {
 public:
  PosixSerialLink() = default;
  ~PosixSerialLink() override;
  PosixSerialLink(const PosixSerialLink&) = delete;
  PosixSerialLink& operator=(const PosixSerialLink&) = delete;

  int Open(const std::string& device) override;
  int Close() override;
  int Apply(const SerialLineSetup& setup) override;
  int PurgeInput() override;
  int PurgeOutput() override;
  int Read(uint8_t* buffer, uint32_t count, const ReadTimeouts& timeouts, uint32_t& got) override;
  int Write(const uint8_t* buffer, uint32_t count, uint32_t& put) override;
  int WriteBlock(const uint8_t* buffer, uint32_t count, const BlockTiming& timing, BlockSent& sent) override;
  int ReadTrailing(uint8_t* buffer, uint32_t count, uint32_t quietUs, uint32_t& got) override;
  int SetDtr(bool on) override;

  int Fd() const { return fd_; }

 private:
  void ApplyModemLines(const SerialLineSetup& setup);
  int WriteAll(const uint8_t* buffer, uint32_t count, uint32_t& put);
  int Drain();
  // Returns once input is there, or at the moment.
  int WaitForInput(std::chrono::steady_clock::time_point until);
  // Reads what has arrived, without waiting.
  int ReadArrived(std::vector<uint8_t>& bytes, uint32_t most);
  void RestoreDriverModes();

  int fd_ = -1;
  int restoreSlot_ = -1;  // where the settings as found are kept for Close and signals
  // False while every byte written has left the port (each Write drains before it
  // returns): purging the output then has nothing to discard, and is skipped, because a
  // flush wakes the far end of a pseudo-terminal for nothing on every block.
  bool outputMayBePending_ = true;
};

// The B-constant for a classic rate, or 0 when the rate needs the arbitrary-rate interface.
speed_t StandardBaudCode(uint32_t baud);

}  // namespace pavo
