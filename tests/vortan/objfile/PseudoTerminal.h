#pragma once
// A pseudo-terminal for tests that name a terminal device as an output file: its master
// side is held open while the object lives, and its slave side has a name in /dev/pts.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace vortan::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      if (const char* name = ::ptsname(master_); name != nullptr) slaveName_ = name;
    }
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Empty when no pseudo-terminal could be made.
  const std::string& SlaveName() const { return slaveName_; }

 private:
  int master_ = -1;
  std::string slaveName_;
};

}  // namespace vortan::testing
