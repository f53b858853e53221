#pragma once
// A pseudo-terminal pair for the serial-port tests: the slave path stands for the COM
// port, the master is the far end of the cable.
#include <string>

namespace pavo::testing {

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int master() const { return master_; }
  const std::string& slavePath() const { return slavePath_; }
  // The far end of the cable goes away, as an unplugged adapter does.
  void CloseMaster();

 private:
  int master_ = -1;
  int slaveKeeper_ = -1;  // keeps the line up while pavo is not holding it
  std::string slavePath_;
};

// Writes every byte, waiting as needed.
bool WriteAllTo(int fd, const void* data, size_t count);
// Reads exactly count bytes unless timeoutMs passes first; returns the bytes read.
std::string ReadFrom(int fd, size_t count, int timeoutMs);

}  // namespace pavo::testing
