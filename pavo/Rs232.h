#pragma once
// TRS232: pavo's serial port. A thin synchronous wrapper that opens a port by its name,
// applies line settings and time-outs, purges, reads and writes. It never prints: each
// operation reports success as its result and leaves the reason in FLastError (an errno
// value, or one of the class's own codes below).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pavo/platform/SerialLink.h"

namespace pavo {

// The class's own codes have bit 29 set so they never collide with a system error number.
constexpr uint32_t kOwnErrorBit = 0x20000000;
constexpr uint32_t Rs232ErrAlreadyOpen = 0x20000001;
constexpr uint32_t Rs232ErrNotOpen = 0x20000002;
constexpr uint32_t Rs232ErrNameTooLong = 0x20000004;

constexpr size_t kMaxPortNameLength = 256;
// A byte on the line: start bit, eight data bits, stop bit.
constexpr uint32_t kBitsPerByte = 10;

// Milliseconds that count bytes take on the wire at the rate, rounded up; 0 without a rate.
uint32_t WireTimeMs(uint32_t count, uint32_t baudRate);
// The same in microseconds.
uint32_t WireTimeUs(uint32_t count, uint32_t baudRate);

// A complete set of line settings in the classic device-control-block layout, in the
// order Configure takes them.
struct TLineSettings {
  uint32_t BaudRate = 4800;
  uint32_t fBinary = 1;
  uint32_t fParity = 0;
  uint32_t fOutxCtsFlow = 0;
  uint32_t fOutxDsrFlow = 0;
  uint32_t fDtrControl = 1;  // 0 off, 1 on while open
  uint32_t fDsrSensitivity = 0;
  uint32_t fTXContinueOnXoff = 0;
  uint32_t fOutX = 0;
  uint32_t fInX = 0;
  uint32_t fErrorChar = 0;
  uint32_t fNull = 0;
  uint32_t fRtsControl = 3;  // 3: RTS raised only while bytes are sent
  uint32_t fAbortOnError = 0;
  uint16_t XonLim = 2048;
  uint16_t XoffLim = 512;
  uint8_t ByteSize = 8;
  uint8_t Parity = 0;    // 0 none, 1 odd, 2 even
  uint8_t StopBits = 0;  // 0 one, 2 two
  uint8_t XonChar = 17;
  uint8_t XoffChar = 19;
  uint8_t ErrorChar = 0;
  uint8_t EofChar = 0;
  uint8_t EvtChar = 0;
};

constexpr uint32_t kRtsControlToggle = 3;

// The device a port name stands for: "COM1" and "COM2" are /dev/ttyS0 and /dev/ttyS1
// unless PAVO_COM1 or PAVO_COM2 names another device; any other name is the device path.
using EnvironmentLookup = std::function<const char*(const char*)>;
std::string PortDevicePath(std::string_view portName, const EnvironmentLookup& lookup);
std::string PortDevicePath(std::string_view portName);

class TRS232 {
 public:
  explicit TRS232(SerialLink& link);
  ~TRS232();
  TRS232(const TRS232&) = delete;
  TRS232& operator=(const TRS232&) = delete;

  bool SetPortName(std::string_view name);
  bool Open();
  bool Close();
  bool Configure(const TLineSettings& settings);
  bool SetTimeouts(uint32_t readInterval, uint16_t readMultiplier, uint32_t readConstant,
                   uint32_t writeMultiplier, uint32_t writeConstant);
  bool PurgeInput();
  bool PurgeOutput();
  uint32_t Read(uint8_t* buffer, uint32_t count);
  uint32_t Write(uint8_t* buffer, uint32_t count);
  // Writes a block for the far end to answer, returning once it has gone over the line at
  // the configured rate. Bytes that are there when three quarters of it are on the line,
  // and that are read before fifteen sixteenths are (room for a rate a few per cent off),
  // came before the far end had the whole block: they are no answer to it.
  BlockSent WriteBlock(const uint8_t* buffer, uint32_t count);
  // Whatever else arrives while the line does not stay quiet for two characters' time.
  uint32_t ReadTrailing(uint8_t* buffer, uint32_t count);

  bool IsOpen() const { return FOpen; }
  uint32_t LastError() const { return FLastError; }
  const std::string& PortName() const { return FPortName; }
  // The device the last Open tried, for messages.
  const std::string& DevicePath() const { return FDevicePath; }
  // Why the device refused the DTR state of the last Configure (0: it took it). A port
  // without modem lines refuses it; the rest of the settings still apply.
  int DtrError() const { return FDtrError; }
  // The read time-outs as a read of count bytes gets them: the time-outs set, plus the
  // time the bytes take on the wire at the configured rate, since a wait that ends before
  // the answer can have arrived would fail at every slow rate.
  ReadTimeouts TimeoutsForRead(uint32_t count) const;
  // Every read waits at least this long in all (0: as its time-outs say).
  void SetLeastReadWait(uint32_t ms) { FLeastReadWaitMs = ms; }
  void SetNoTransfer(bool value) { FNoTransfer = value; }
  void SetEcho(bool value) { FEcho = value; }

 protected:
  bool FOpen = false;
  uint32_t FLastError = 0;
  std::string FPortName;
  std::string FDevicePath;
  SerialLink* FLink;  // the device the port stands for
  bool FNoTransfer = false;
  bool FEcho = false;
  ReadTimeouts FReadTimeouts;
  uint32_t FBaudRate = 0;  // as last configured; 0 before
  int FDtrError = 0;
  uint32_t FLeastReadWaitMs = 0;

 private:
  // Keeps the error as the last error; returns false for the caller to pass on.
  bool KeepError(int error);
  // Clears the last error; false on a closed port or while transfers are off.
  bool TransferAllowed();
};

}  // namespace pavo
