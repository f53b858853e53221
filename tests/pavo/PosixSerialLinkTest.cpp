// The real serial layer on a pseudo-terminal pair: line settings, raw bytes, exclusive
// opening, time-outs and the settings put back on close.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "PtyPair.h"
#include "pavo/platform/ArbitraryBaud.h"
#include "pavo/platform/PosixSerialLink.h"

namespace pavo {
namespace {

using testing::PtyPair;
using testing::ReadFrom;
using testing::WriteAllTo;

struct PtyFixture : ::testing::Test {
  void OpenRaw(uint32_t baud = 115200) {
    ASSERT_EQ(link.Open(pty.slavePath()), 0);
    SerialLineSetup setup;
    setup.baudRate = baud;
    ASSERT_EQ(link.Apply(setup), 0);
  }
  PtyPair pty;
  PosixSerialLink link;
};

class BaudRates : public PtyFixture, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(BaudRates, LineSpeedAndRawSettingsReachTheDevice) {
  OpenRaw(GetParam());
  // The master side reports the terminal settings the slave holds.
  EXPECT_EQ(ReadLineBaud(pty.master()), GetParam());
  termios tio {};
  ASSERT_EQ(tcgetattr(pty.master(), &tio), 0);
  EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
  EXPECT_NE(tio.c_cflag & CREAD, 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

INSTANTIATE_TEST_SUITE_P(Accepted, BaudRates,
                         ::testing::Values(110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u,
                                           38400u, 56000u, 57600u, 115200u, 128000u, 256000u));

TEST_F(PtyFixture, EveryByteValuePassesUnchangedBothWays) {
  OpenRaw();
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  all += "\x03\x0A\x0D\x11\x13\x0D\x0A";
  uint32_t put = 0;
  ASSERT_EQ(link.Write(reinterpret_cast<const uint8_t*>(all.data()), uint32_t(all.size()), put), 0);
  EXPECT_EQ(put, all.size());
  EXPECT_EQ(ReadFrom(pty.master(), all.size(), 2000), all);

  ASSERT_TRUE(WriteAllTo(pty.master(), all.data(), all.size()));
  std::string back(all.size(), '\0');
  uint32_t got = 0;
  ASSERT_EQ(link.Read(reinterpret_cast<uint8_t*>(back.data()), uint32_t(back.size()), {0, 1, 2000}, got), 0);
  EXPECT_EQ(got, all.size());
  EXPECT_EQ(back, all);
}

TEST_F(PtyFixture, AHeldPortDoesNotOpenTwice) {
  OpenRaw();
  PosixSerialLink second;
  EXPECT_EQ(second.Open(pty.slavePath()), EBUSY);
  ASSERT_EQ(link.Close(), 0);
  EXPECT_EQ(second.Open(pty.slavePath()), 0);
}

TEST_F(PtyFixture, OnlyTerminalsOpen) {
  EXPECT_EQ(link.Open("/dev/null"), ENOTTY);
  EXPECT_EQ(link.Open("/nonexistent/ttyS9"), ENOENT);
}

TEST_F(PtyFixture, ReadTimesOutWithoutAnError) {
  OpenRaw();
  for (auto [timeouts, least] : {std::pair {ReadTimeouts {0, 2, 100}, 100}, std::pair {ReadTimeouts {0, 1, 30}, 30}}) {
    uint8_t byte = 0;
    uint32_t got = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.Read(&byte, 1, timeouts, got), 0);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(got, 0u);
    EXPECT_GE(ms, least);
    // Only a wait that never ends is wrong here; a busy machine may add much to a short one.
    EXPECT_LT(ms, least + 5000);
  }
}

TEST_F(PtyFixture, ShortAnswerIsReturnedAfterTheTimeout) {
  OpenRaw();
  ASSERT_TRUE(WriteAllTo(pty.master(), "UV", 2));
  uint8_t buffer[8] = {};
  uint32_t got = 0;
  EXPECT_EQ(link.Read(buffer, 8, {0, 1, 30}, got), 0);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(buffer[0], 'U');
}

TEST_F(PtyFixture, PurgeInputDropsWhatWasNotRead) {
  OpenRaw();
  ASSERT_TRUE(WriteAllTo(pty.master(), "stale", 5));
  // The bytes reach the port's input queue asynchronously; purge once they are there.
  pollfd arrived {link.Fd(), POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 5000), 1);
  ASSERT_EQ(link.PurgeInput(), 0);
  uint8_t byte = 0;
  uint32_t got = 0;
  EXPECT_EQ(link.Read(&byte, 1, {0, 1, 30}, got), 0);
  EXPECT_EQ(got, 0u);
}

TEST_F(PtyFixture, ClosePutsThePreviousSettingsBack) {
  int probe = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  termios before {};
  tcgetattr(probe, &before);
  before.c_lflag |= ICANON | ECHO;
  cfsetspeed(&before, B2400);
  ASSERT_EQ(tcsetattr(probe, TCSANOW, &before), 0);
  tcgetattr(probe, &before);

  OpenRaw(256000);
  ASSERT_EQ(link.Close(), 0);
  termios after {};
  tcgetattr(probe, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(cfgetospeed(&after), speed_t(B2400));
  close(probe);
}

TEST(PtyOpen, AnOpenThatFailsLateLeavesTheDeviceAsItWas) {
  // Eight ports are as many as the process keeps settings for; the ninth is refused.
  std::vector<std::unique_ptr<PtyPair>> ptys;
  std::vector<std::unique_ptr<PosixSerialLink>> links;
  for (int i = 0; i < 9; ++i) ptys.push_back(std::make_unique<PtyPair>());
  for (int i = 0; i < 8; ++i) {
    links.push_back(std::make_unique<PosixSerialLink>());
    ASSERT_EQ(links.back()->Open(ptys[size_t(i)]->slavePath()), 0);
  }
  termios before {};
  ASSERT_EQ(tcgetattr(ptys[8]->master(), &before), 0);
  PosixSerialLink refused;
  EXPECT_EQ(refused.Open(ptys[8]->slavePath()), EMFILE);
  termios after {};
  ASSERT_EQ(tcgetattr(ptys[8]->master(), &after), 0);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  int probe = open(ptys[8]->slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  int exclusive = -1;
  EXPECT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  close(probe);
  // A slot given back is taken again.
  links.pop_back();
  EXPECT_EQ(refused.Open(ptys[8]->slavePath()), 0);
}

TEST_F(PtyFixture, ModemControlsAPtyLacksAreIgnored) {
  ASSERT_EQ(link.Open(pty.slavePath()), 0);
  SerialLineSetup setup;
  setup.dtrOn = false;
  setup.rtsWhileSending = true;
  EXPECT_EQ(link.Apply(setup), 0);
}

// DTR is the one modem line whose refusal is told: the run then says so.
TEST_F(PtyFixture, DtrOnAPtyIsRefused) {
  ASSERT_EQ(link.Open(pty.slavePath()), 0);
  EXPECT_EQ(link.SetDtr(false), ENOTTY);
}

// The bytes that follow an answer within the quiet time are read with it; a byte that
// comes after a longer quiet spell is left for the next read.
TEST_F(PtyFixture, TrailingBytesAreReadUntilTheLineIsQuiet) {
  OpenRaw();
  ASSERT_TRUE(WriteAllTo(pty.master(), "ab", 2));
  pollfd arrived {link.Fd(), POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 5000), 1);
  uint8_t buffer[8] = {};
  uint32_t got = 0;
  EXPECT_EQ(link.ReadTrailing(buffer, 8, 200000, got), 0);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(link.ReadTrailing(buffer, 8, 1000, got), 0);
  EXPECT_EQ(got, 0u);
}

TEST_F(PtyFixture, AFarEndThatHangsUpIsAnError) {
  OpenRaw();
  pty.CloseMaster();
  uint8_t byte = 0;
  uint32_t got = 0;
  EXPECT_EQ(link.Read(&byte, 1, {0, 1, 30}, got), EIO);
  EXPECT_EQ(link.ReadTrailing(&byte, 1, 1000, got), EIO);
}

TEST_F(PtyFixture, UnsupportedFramingIsRefused) {
  ASSERT_EQ(link.Open(pty.slavePath()), 0);
  SerialLineSetup setup;
  setup.stopBits = 0;
  EXPECT_EQ(link.Apply(setup), EINVAL);
}

}  // namespace
}  // namespace pavo
