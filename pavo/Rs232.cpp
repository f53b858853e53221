/*
 * Carries bytes over a SerialLink and turns the line rate into the waits each transfer gets. Open
 * resolves the name set before it and opens the device, Configure then records the baud rate, and
 * reads and block writes derive their timing from that rate. Reads and writes pass one gate that
 * clears the last error and checks the port. Link failures are kept in FLastError, except a
 * refused DTR, which is kept apart.
 */
#include "pavo/Rs232.h"

#include <cstdlib>

namespace pavo {

std::string PortDevicePath(std::string_view portName, const EnvironmentLookup& lookup) {
  const char* variable = nullptr;
  const char* fallback = nullptr;
  if (portName == "COM1") {
    variable = "PAVO_COM1";
    fallback = "/dev/ttyS0";
  } else if (portName == "COM2") {
    variable = "PAVO_COM2";
    fallback = "/dev/ttyS1";
  } else {
    return std::string(portName);
  }
  // An unset or empty variable, or an empty lookup, gives the fallback device.
  const char* chosen = lookup ? lookup(variable) : nullptr;
  return (chosen != nullptr && *chosen != '\0') ? chosen : fallback;
}

std::string PortDevicePath(std::string_view portName) {
  return PortDevicePath(portName, [](const char* name) -> const char* { return std::getenv(name); });
}

namespace {

// Rounds up so that a wait does not end early: 66 bytes at 4800 baud are 660 bits or 137.5 ms,
// which gives 138. The product is 64-bit because in microseconds 430 bytes already exceed 32 bits.
uint32_t WireTime(uint32_t count, uint32_t baudRate, uint64_t unitsPerSecond) {
  if (baudRate == 0) return 0;
  const uint64_t bitUnits = uint64_t(count) * kBitsPerByte * unitsPerSecond;
  return uint32_t((bitUnits + baudRate - 1) / baudRate);
}

}  // namespace

uint32_t WireTimeMs(uint32_t count, uint32_t baudRate) { return WireTime(count, baudRate, 1000); }

uint32_t WireTimeUs(uint32_t count, uint32_t baudRate) { return WireTime(count, baudRate, 1000000); }

TRS232::TRS232(SerialLink& link) : FLink(&link) {}

TRS232::~TRS232() { Close(); }

bool TRS232::KeepError(int error) {
  FLastError = uint32_t(error);
  return false;
}

bool TRS232::SetPortName(std::string_view name) {
  if (FOpen) return KeepError(int(Rs232ErrAlreadyOpen));
  // A name that is too long is still stored, cut to the limit, although the call then fails.
  FPortName.assign(name.substr(0, kMaxPortNameLength));
  if (name.size() > kMaxPortNameLength) return KeepError(int(Rs232ErrNameTooLong));
  return true;
}

bool TRS232::Open() {
  if (FOpen) return true;
  // Set before the attempt, so that a message can name the device even when opening fails.
  FDevicePath = PortDevicePath(FPortName);
  if (int error = FLink->Open(FDevicePath); error != 0) return KeepError(error);
  FOpen = true;
  return true;
}

bool TRS232::Close() {
  if (!FOpen) return true;
  // A close that fails leaves the port counted as open, with the reason kept.
  if (int error = FLink->Close(); error != 0) return KeepError(error);
  FOpen = false;
  return true;
}

bool TRS232::Configure(const TLineSettings& settings) {
  if (!FOpen) return KeepError(int(Rs232ErrNotOpen));
  // Opening the device raised DTR already; it changes first so that the board sees as
  // short a pulse as possible.
  FDtrError = FLink->SetDtr((settings.fDtrControl & 3) != 0);
  SerialLineSetup setup;
  setup.baudRate = settings.BaudRate;
  setup.dataBits = settings.ByteSize;
  setup.parity = settings.Parity;
  // One and a half stop bits (1) has no POSIX counterpart and is refused.
  setup.stopBits = settings.StopBits == 0 ? 1 : settings.StopBits == 2 ? 2 : 0;
  setup.ctsFlow = (settings.fOutxCtsFlow & 1) != 0;
  setup.xonOutput = (settings.fOutX & 1) != 0;
  setup.xonInput = (settings.fInX & 1) != 0;
  setup.xonChar = settings.XonChar;
  setup.xoffChar = settings.XoffChar;
  setup.dtrOn = (settings.fDtrControl & 3) != 0;
  setup.rtsWhileSending = (settings.fRtsControl & 3) == kRtsControlToggle;
  if (int error = FLink->Apply(setup); error != 0) return KeepError(error);
  // Kept only once the link took the settings; after a refusal the wire times still use the
  // earlier rate.
  FBaudRate = settings.BaudRate;
  return true;
}

bool TRS232::SetTimeouts(uint32_t readInterval, uint16_t readMultiplier, uint32_t readConstant,
                         uint32_t /*writeMultiplier*/, uint32_t /*writeConstant*/) {
  if (!FOpen) return KeepError(int(Rs232ErrNotOpen));
  // Writes always run to completion; pavo never sets a write time-out.
  FReadTimeouts = ReadTimeouts{readInterval, readMultiplier, readConstant};
  return true;
}

ReadTimeouts TRS232::TimeoutsForRead(uint32_t count) const {
  ReadTimeouts timeouts = FReadTimeouts;
  if (timeouts.WaitsForever()) return timeouts;
  // One byte at 4800 baud adds 3 ms, so a constant of 30 becomes 33; a total still under the least
  // wait is then raised to it.
  timeouts.constant += WireTimeMs(count, FBaudRate);
  if (timeouts.TotalMs(count) < FLeastReadWaitMs) timeouts.constant += uint32_t(FLeastReadWaitMs - timeouts.TotalMs(count));
  return timeouts;
}

bool TRS232::PurgeInput() {
  if (!FOpen) return KeepError(int(Rs232ErrNotOpen));
  if (int error = FLink->PurgeInput(); error != 0) return KeepError(error);
  return true;
}

bool TRS232::PurgeOutput() {
  if (!FOpen) return KeepError(int(Rs232ErrNotOpen));
  if (int error = FLink->PurgeOutput(); error != 0) return KeepError(error);
  return true;
}

// With transfers switched off the result is false while FLastError stays 0, so callers report zero
// bytes and no error.
bool TRS232::TransferAllowed() {
  FLastError = 0;
  if (!FOpen) return KeepError(int(Rs232ErrNotOpen));
  return !FNoTransfer;
}

uint32_t TRS232::Read(uint8_t* buffer, uint32_t count) {
  if (!TransferAllowed()) return 0;
  uint32_t got = 0;
  if (int error = FLink->Read(buffer, count, TimeoutsForRead(count), got); error != 0) KeepError(error);
  return got;
}

BlockSent TRS232::WriteBlock(const uint8_t* buffer, uint32_t count) {
  BlockSent sent;
  if (!TransferAllowed()) return sent;
  const uint32_t lineUs = WireTimeUs(count, FBaudRate);
  // For 66 bytes at 4800 baud the marks are 103125, 128895 and 137500 microseconds. Dividing first
  // keeps the products within 32 bits.
  const BlockTiming timing {lineUs / 4 * 3, lineUs / 16 * 15, lineUs};
  if (int error = FLink->WriteBlock(buffer, count, timing, sent); error != 0) KeepError(error);
  return sent;
}

uint32_t TRS232::ReadTrailing(uint8_t* buffer, uint32_t count) {
  if (!TransferAllowed()) return 0;
  uint32_t got = 0;
  if (int error = FLink->ReadTrailing(buffer, count, WireTimeUs(2, FBaudRate), got); error != 0) KeepError(error);
  return got;
}

uint32_t TRS232::Write(uint8_t* buffer, uint32_t count) {
  if (!TransferAllowed()) return 0;
  uint32_t put = 0;
  if (int error = FLink->Write(buffer, count, put); error != 0) KeepError(error);
  // The echo lands in the caller's buffer, over the bytes just sent; the result is still the count
  // written.
  if (FEcho) Read(buffer, count);
  return put;
}

}  // namespace pavo
