// The port class over an in-memory device: results, error codes and the port names.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "Fakes.h"
#include "pavo/Rs232.h"

namespace pavo {
namespace {

using testing::FakeLink;

// The port is never named or opened here, so each transfer must report zero bytes and each setting
// or purge must return false, with nothing reaching the link.
TEST(Rs232, OperationsOnAClosedPortFailWithNotOpen) {
  FakeLink link;
  TRS232 port(link);
  uint8_t byte = 0x80;
  EXPECT_EQ(port.Write(&byte, 1), 0u);
  EXPECT_EQ(port.LastError(), Rs232ErrNotOpen);
  EXPECT_EQ(port.Read(&byte, 1), 0u);
  // The literal pins the numeric value of Rs232ErrNotOpen, so renumbering the constant fails here
  // even though the symbolic checks would still pass.
  EXPECT_EQ(port.LastError(), 0x20000002u);
  EXPECT_FALSE(port.Configure(TLineSettings {}));
  EXPECT_FALSE(port.SetTimeouts(0, 2, 100, 0, 0));
  EXPECT_FALSE(port.PurgeInput());
  EXPECT_FALSE(port.PurgeOutput());
  EXPECT_EQ(port.LastError(), Rs232ErrNotOpen);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_TRUE(port.Close());  // closing a closed port is fine
}

TEST(Rs232, PortNameRules) {
  FakeLink link;
  TRS232 port(link);
  EXPECT_TRUE(port.SetPortName(std::string(256, 'x')));
  // A name over 256 characters is refused, yet its first 256 characters replace the stored name:
  // the 300 y's leave 256 y's, not the earlier x's.
  EXPECT_FALSE(port.SetPortName(std::string(300, 'y')));
  EXPECT_EQ(port.LastError(), Rs232ErrNameTooLong);
  EXPECT_EQ(port.PortName(), std::string(256, 'y'));

  ASSERT_TRUE(port.SetPortName("/dev/ttyUSB3"));
  ASSERT_TRUE(port.Open());
  // Unlike the overlong name, a name refused because the port is open leaves the stored one
  // untouched.
  EXPECT_FALSE(port.SetPortName("COM2"));
  EXPECT_EQ(port.LastError(), Rs232ErrAlreadyOpen);
  EXPECT_EQ(port.PortName(), "/dev/ttyUSB3");
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(link.opens, 1);  // a second Open does not reopen the device
}

TEST(Rs232, FailedOpenKeepsTheSystemError) {
  FakeLink link;
  link.openError = ENOENT;
  TRS232 port(link);
  port.SetPortName("COM1");
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.IsOpen());
  // The errno value comes through unchanged, in the same 32-bit field that holds the Rs232Err
  // codes.
  EXPECT_EQ(port.LastError(), uint32_t(ENOENT));
}

TEST(Rs232, FailedCloseKeepsThePortOpenAndTheError) {
  FakeLink link;
  TRS232 port(link);
  port.SetPortName("COM1");
  ASSERT_TRUE(port.Open());
  // Set only after the open succeeded; clearing it below shows that a failed close can simply be
  // tried again.
  link.closeError = EIO;
  EXPECT_FALSE(port.Close());
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.LastError(), uint32_t(EIO));
  link.closeError = 0;
  EXPECT_TRUE(port.Close());
  EXPECT_FALSE(port.IsOpen());
}

TEST(Rs232, WriteAndReadClearTheLastErrorFirst) {
  FakeLink link;
  TRS232 port(link);
  port.SetPortName("COM1");
  port.Open();
  port.SetPortName("COM2");  // fails: already open
  // Without a stale error in place, the zero after the write would prove nothing.
  ASSERT_NE(port.LastError(), 0u);
  uint8_t byte = 0x80;
  EXPECT_EQ(port.Write(&byte, 1), 1u);
  EXPECT_EQ(port.LastError(), 0u);
}

TEST(Rs232, TimeoutsReachTheDevice) {
  FakeLink link;
  TRS232 port(link);
  port.SetPortName("COM1");
  port.Open();
  port.SetTimeouts(0, 1, 30, 0, 0);
  uint8_t byte = 0;
  EXPECT_EQ(port.Read(&byte, 1), 0u);  // nothing came: a time-out, no error
  EXPECT_EQ(port.LastError(), 0u);
  ASSERT_EQ(link.readTimeouts.size(), 1u);
  // One byte at 1 ms each plus the constant 30 ms gives 31 ms.
  EXPECT_EQ(link.readTimeouts[0].TotalMs(1), 31u);
}

TEST(Rs232, ConfigureTranslatesTheLineSettings) {
  FakeLink link;
  TRS232 port(link);
  port.SetPortName("COM1");
  port.Open();
  TLineSettings line;
  line.BaudRate = 128000;
  // Only the rate and DTR are changed, so the remaining checks also pin the defaults of
  // TLineSettings.
  line.fDtrControl = 0;
  ASSERT_TRUE(port.Configure(line));
  ASSERT_EQ(link.applied.size(), 1u);
  const SerialLineSetup& setup = link.applied[0];
  EXPECT_EQ(setup.baudRate, 128000u);
  EXPECT_EQ(setup.dataBits, 8);
  EXPECT_EQ(setup.parity, 0);
  EXPECT_EQ(setup.stopBits, 1);
  EXPECT_FALSE(setup.dtrOn);
  EXPECT_TRUE(setup.rtsWhileSending);
  EXPECT_FALSE(setup.ctsFlow || setup.xonInput || setup.xonOutput);
}

TEST(PortDevice, ComNamesMapToDevicesOrTheEnvironment) {
  std::map<std::string, std::string> env;
  // Works like getenv, with null for an unset name; capturing the map by reference lets entries
  // added later take effect.
  auto lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(PortDevicePath("COM1", lookup), "/dev/ttyS0");
  EXPECT_EQ(PortDevicePath("COM2", lookup), "/dev/ttyS1");
  env["PAVO_COM1"] = "/dev/ttyUSB0";
  // An empty value counts as unset, so COM2 still maps to /dev/ttyS1.
  env["PAVO_COM2"] = "";
  EXPECT_EQ(PortDevicePath("COM1", lookup), "/dev/ttyUSB0");
  EXPECT_EQ(PortDevicePath("COM2", lookup), "/dev/ttyS1");
  EXPECT_EQ(PortDevicePath("/dev/ttyACM0", lookup), "/dev/ttyACM0");
}

}  // namespace
}  // namespace pavo
