#include "pavo/platform/PosixSerialLink.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "pavo/platform/ArbitraryBaud.h"
#include "pavo/platform/InterruptSignal.h"
#include "pavo/platform/SignalRestore.h"

namespace pavo {

namespace {

tcflag_t DataBitsFlag(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return 0;
  }
}

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left until the deadline, rounded up so a wait never ends early.
int MsUntil(SteadyClock::time_point deadline) {
  auto left = deadline - SteadyClock::now();
  if (left <= SteadyClock::duration::zero()) return 0;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
  return int((us + 999) / 1000);
}

}  // namespace

speed_t StandardBaudCode(uint32_t baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
  }
}

PosixSerialLink::~PosixSerialLink() { Close(); }

int PosixSerialLink::Open(const std::string& device) {
  if (fd_ >= 0) return 0;
  // Neither become the device's controlling terminal nor wait for carrier.
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  auto closeWith = [fd](int error) {
    close(fd);
    return error;
  };
  if (!isatty(fd)) return closeWith(ENOTTY);
  // TIOCEXCL does not keep root out; the lock does, and it names a busy port clearly.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return closeWith(errno == EWOULDBLOCK ? EBUSY : errno);
  termios saved {};
  if (tcgetattr(fd, &saved) != 0) return closeWith(errno);
  const int slot = TakePortRestoreSlot(fd, saved);
  if (slot < 0) return closeWith(EMFILE);
  // From here on a failure puts the device back as it was found before closing it.
  auto restoreAndCloseWith = [fd, slot, &saved](int error) {
    tcsetattr(fd, TCSANOW, &saved);
    ioctl(fd, TIOCNXCL);
    ReleasePortRestoreSlot(slot);
    close(fd);
    return error;
  };
  ioctl(fd, TIOCEXCL);
  // Ignore the modem's carrier line before blocking I/O is turned on.
  termios local = saved;
  local.c_cflag |= CLOCAL;
  if (tcsetattr(fd, TCSANOW, &local) != 0) return restoreAndCloseWith(errno);
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return restoreAndCloseWith(errno);
  fd_ = fd;
  restoreSlot_ = slot;
  outputMayBePending_ = true;  // another program may have left bytes queued
  return 0;
}

int PosixSerialLink::Close() {
  if (fd_ < 0) return 0;
  RestoreDriverModes();
  tcsetattr(fd_, TCSANOW, &PortRestoreSlot(restoreSlot_).saved);
  ReleasePortRestoreSlot(restoreSlot_);
  restoreSlot_ = -1;
  ioctl(fd_, TIOCNXCL);
  int result = close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  return result;
}

void PosixSerialLink::RestoreDriverModes() {
  RestoreSlot& slot = PortRestoreSlot(restoreSlot_);
  if (slot.rs485Changed) ioctl(fd_, TIOCSRS485, &slot.rs485);
  if (slot.lowLatencyChanged) ioctl(fd_, TIOCSSERIAL, &slot.serial);
  slot.rs485Changed = 0;
  slot.lowLatencyChanged = 0;
}

int PosixSerialLink::Apply(const SerialLineSetup& setup) {
  if (fd_ < 0) return EBADF;
  tcflag_t sizeFlag = DataBitsFlag(setup.dataBits);
  if (sizeFlag == 0 || setup.parity < 0 || setup.parity > 2 ||
      (setup.stopBits != 1 && setup.stopBits != 2) || setup.baudRate == 0) {
    return EINVAL;
  }
  termios tio {};
  if (tcgetattr(fd_, &tio) != 0) return errno;
  // Raw: every byte value passes unchanged both ways, nothing is echoed or interpreted.
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY | INPCK | IUCLC | IMAXBEL);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= sizeFlag | CREAD | CLOCAL;
  if (setup.parity != 0) {
    tio.c_cflag |= PARENB;
    tio.c_iflag |= INPCK;
  }
  if (setup.parity == 1) tio.c_cflag |= PARODD;
  if (setup.stopBits == 2) tio.c_cflag |= CSTOPB;
  if (setup.ctsFlow) tio.c_cflag |= CRTSCTS;
  if (setup.xonOutput) tio.c_iflag |= IXON;
  if (setup.xonInput) tio.c_iflag |= IXOFF;
  tio.c_cc[VSTART] = setup.xonChar;
  tio.c_cc[VSTOP] = setup.xoffChar;
  // Reads are paced by poll, so a read call itself never waits.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  speed_t code = StandardBaudCode(setup.baudRate);
  cfsetispeed(&tio, code != 0 ? code : B38400);
  cfsetospeed(&tio, code != 0 ? code : B38400);
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) return errno;
  if (code == 0) {
    if (int error = SetArbitraryBaud(fd_, setup.baudRate); error != 0) return error;
  }
  ApplyModemLines(setup);
  return 0;
}

int PosixSerialLink::SetDtr(bool on) {
  if (fd_ < 0) return EBADF;
  int dtr = TIOCM_DTR;
  return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &dtr) == 0 ? 0 : errno;
}

// RS-485 and low latency are driver features a device may lack (a pseudo-terminal
// has none of them); a refusal leaves the line as it is and is not an error.
void PosixSerialLink::ApplyModemLines(const SerialLineSetup& setup) {
  // Each mode is saved and flagged before it is changed, so that a terminating signal
  // in between restores it as well; restoring an unchanged mode does no harm.
  RestoreSlot& slot = PortRestoreSlot(restoreSlot_);
  serial_rs485 rs485 {};
  if (ioctl(fd_, TIOCGRS485, &rs485) == 0) {
    if (!slot.rs485Changed) {
      slot.rs485 = rs485;
      std::atomic_signal_fence(std::memory_order_release);
      slot.rs485Changed = 1;
    }
    if (setup.rtsWhileSending) {
      rs485.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
      rs485.flags &= ~SER_RS485_RTS_AFTER_SEND;
    } else {
      rs485.flags &= ~SER_RS485_ENABLED;
    }
    ioctl(fd_, TIOCSRS485, &rs485);
  }

  // USB adapters otherwise hold a one-byte answer back for up to 16 ms.
  serial_struct serial {};
  if (!slot.lowLatencyChanged && ioctl(fd_, TIOCGSERIAL, &serial) == 0 &&
      !(serial.flags & ASYNC_LOW_LATENCY)) {
    slot.serial = serial;
    std::atomic_signal_fence(std::memory_order_release);
    slot.lowLatencyChanged = 1;
    serial.flags |= ASYNC_LOW_LATENCY;
    ioctl(fd_, TIOCSSERIAL, &serial);
  }
}

int PosixSerialLink::PurgeInput() {
  if (fd_ < 0) return EBADF;
  return tcflush(fd_, TCIFLUSH) == 0 ? 0 : errno;
}

int PosixSerialLink::PurgeOutput() {
  if (fd_ < 0) return EBADF;
  if (!outputMayBePending_) return 0;
  if (tcflush(fd_, TCOFLUSH) != 0) return errno;
  outputMayBePending_ = false;
  return 0;
}

int PosixSerialLink::Read(uint8_t* buffer, uint32_t count, const ReadTimeouts& timeouts,
                          uint32_t& got) {
  got = 0;
  if (fd_ < 0) return EBADF;
  const bool totalLimit = timeouts.multiplier != 0 || timeouts.constant != 0;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeouts.TotalMs(count));
  while (got < count) {
    int wait = totalLimit ? MsUntil(deadline) : -1;
    if (got > 0 && timeouts.interval != 0 && (wait < 0 || wait > int(timeouts.interval))) {
      wait = int(timeouts.interval);
    }
    pollfd pfd {fd_, POLLIN, 0};
    int ready = poll(&pfd, 1, wait);
    if (ready < 0) {
      if (errno == EINTR && !InterruptRequested()) continue;
      return errno;
    }
    if (ready == 0) return 0;  // time-out: fewer bytes, no error
    if (pfd.revents & (POLLERR | POLLNVAL)) return EIO;
    ssize_t n = read(fd_, buffer + got, count - got);
    if (n < 0) {
      if (errno == EAGAIN || (errno == EINTR && !InterruptRequested())) continue;
      return errno;
    }
    if (n == 0) {
      if (pfd.revents & POLLHUP) return EIO;  // the other end is gone
      continue;
    }
    got += uint32_t(n);
  }
  return 0;
}

int PosixSerialLink::ReadTrailing(uint8_t* buffer, uint32_t count, uint32_t quietUs, uint32_t& got) {
  got = 0;
  if (fd_ < 0) return EBADF;
  while (got < count) {
    // Microseconds matter: two characters last 0.17 ms at 115200 baud, and a wait rounded
    // up to whole milliseconds would cost a millisecond on every block.
    const timespec quiet {time_t(quietUs / 1000000), long(quietUs % 1000000) * 1000};
    pollfd pfd {fd_, POLLIN, 0};
    const int ready = ppoll(&pfd, 1, &quiet, nullptr);
    if (ready < 0) {
      if (errno == EINTR && !InterruptRequested()) continue;
      return errno;
    }
    if (ready == 0) return 0;
    if (pfd.revents & (POLLERR | POLLNVAL)) return EIO;
    const ssize_t n = read(fd_, buffer + got, count - got);
    if (n < 0) {
      if (errno == EAGAIN || (errno == EINTR && !InterruptRequested())) continue;
      return errno;
    }
    if (n == 0) return (pfd.revents & POLLHUP) ? EIO : 0;
    got += uint32_t(n);
  }
  return 0;
}

int PosixSerialLink::WriteAll(const uint8_t* buffer, uint32_t count, uint32_t& put) {
  put = 0;
  if (fd_ < 0) return EBADF;
  outputMayBePending_ = true;
  while (put < count) {
    ssize_t n = write(fd_, buffer + put, count - put);
    if (n < 0) {
      if (errno == EINTR && !InterruptRequested()) continue;
      if (errno == EAGAIN) {
        pollfd pfd {fd_, POLLOUT, 0};
        poll(&pfd, 1, -1);
        continue;
      }
      return errno;
    }
    put += uint32_t(n);
  }
  return 0;
}

int PosixSerialLink::Drain() {
  while (tcdrain(fd_) != 0) {
    if (errno != EINTR || InterruptRequested()) return errno;
  }
  outputMayBePending_ = false;
  return 0;
}

int PosixSerialLink::Write(const uint8_t* buffer, uint32_t count, uint32_t& put) {
  if (int error = WriteAll(buffer, count, put); error != 0) return error;
  // The answer's time-out must start when the block is on the line, not in the queue.
  return Drain();
}

int PosixSerialLink::ReadArrived(std::vector<uint8_t>& bytes, uint32_t most) {
  while (bytes.size() < most) {
    pollfd pfd {fd_, POLLIN, 0};
    const int ready = poll(&pfd, 1, 0);
    if (ready < 0) {
      if (errno == EINTR && !InterruptRequested()) continue;
      return errno;
    }
    if (ready == 0) return 0;
    if (pfd.revents & (POLLERR | POLLNVAL)) return EIO;
    uint8_t chunk[kMaxEarlyBytes];
    const ssize_t n = read(fd_, chunk, std::min<size_t>(sizeof chunk, most - bytes.size()));
    if (n < 0) {
      if (errno == EAGAIN || (errno == EINTR && !InterruptRequested())) continue;
      return errno;
    }
    if (n == 0) return (pfd.revents & POLLHUP) ? EIO : 0;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return 0;
}

namespace {

// Sleeps until the moment; only Ctrl-C cuts it short.
int SleepUntil(SteadyClock::time_point moment) {
  for (;;) {
    const auto left = moment - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec pause {time_t(ns / 1000000000), long(ns % 1000000000)};
    if (nanosleep(&pause, nullptr) != 0 && errno == EINTR && InterruptRequested()) return EINTR;
  }
}

}  // namespace

int PosixSerialLink::WriteBlock(const uint8_t* buffer, uint32_t count, const BlockTiming& timing, BlockSent& sent) {
  sent = {};
  const auto start = SteadyClock::now();
  if (int error = WriteAll(buffer, count, sent.put); error != 0) return error;
  // Until the block has mostly gone over the line, whatever the driver's drain says (a
  // UART's drain can return a clock tick after the answer is in, a pseudo-terminal's at
  // once), a byte that comes came before the block was whole at the far end. It is read
  // as soon as it is there, so that a busy machine has all the time until the earliest
  // answer to tell it from one.
  if (int error = WaitForInput(start + std::chrono::microseconds(timing.lookUs)); error != 0) return error;
  std::vector<uint8_t> bytes;
  if (int error = ReadArrived(bytes, kMaxEarlyBytes); error != 0) return error;
  const bool inTime = SteadyClock::now() < start + std::chrono::microseconds(timing.answerUs);
  (inTime ? sent.early : sent.arrived) = std::move(bytes);
  if (int error = SleepUntil(start + std::chrono::microseconds(timing.lineUs)); error != 0) return error;
  return Drain();
}

int PosixSerialLink::WaitForInput(std::chrono::steady_clock::time_point until) {
  for (;;) {
    const auto left = until - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait {time_t(ns / 1000000000), long(ns % 1000000000)};
    pollfd pfd {fd_, POLLIN, 0};
    const int ready = ppoll(&pfd, 1, &wait, nullptr);
    if (ready < 0) {
      if (errno == EINTR && !InterruptRequested()) continue;
      return errno;
    }
    return 0;  // something came, or the time is up
  }
}

}  // namespace pavo
