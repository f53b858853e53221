#pragma once
// The load and save commands on the in-memory console, with a private directory for their
// files and a record of every message the user got to see.
#include <string>
#include <vector>

#include "ObjectFileTestData.h"
#include "TempDirectory.h"
#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {

class ObjectFileCommandTest : public WorkbenchFixture {
 protected:
  void SetUp() override {
    WorkbenchFixture::SetUp();
    RecordHeldMessages();
  }

  std::string PutFile(const std::string& name, const testing::Bytes& bytes) {
    std::string path = dir.File(name);
    testing::WriteText(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  // Code memory start-end as bytes.
  testing::Bytes Memory(uint32_t start, uint32_t end) const {
    testing::Bytes bytes;
    for (uint32_t a = start; a <= end; ++a) bytes.push_back(session.code.Byte(static_cast<uint16_t>(a)));
    return bytes;
  }
  int FilledBlockCount() const {
    int count = 0;
    for (bool filled : session.code.Blocks()) count += filled ? 1 : 0;
    return count;
  }

  testing::TempDirectory dir;
};

}  // namespace vortan
