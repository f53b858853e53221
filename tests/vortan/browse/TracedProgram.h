#pragma once
// A small program for the traced view's tests, loaded at 0000h-005Fh:
//   0000 LJMP 0030h          0030 MOV DPTR,#0040h   0033 CLR A   0034 MOVC A,@A+DPTR
//   0035 LCALL 0050h         0038 SJMP 0038h        0040 "Hello",00h
//   0046 bytes 01 02 03      0050 RET
#include <cstdint>
#include <vector>

#include "vortan/core/CodeMemory.h"

namespace vortan::testing {

inline void LoadTracedProgram(CodeMemory& code) {
  code.Allocate();
  LoadGroup load = code.BeginLoad("program");
  const auto put = [&](uint16_t address, std::vector<uint8_t> bytes) { load.Store(address, bytes); };
  put(0x0000, {0x02, 0x00, 0x30});
  put(0x0030, {0x90, 0x00, 0x40, 0xE4, 0x93, 0x12, 0x00, 0x50, 0x80, 0xFE});
  put(0x0040, {'H', 'e', 'l', 'l', 'o', 0x00, 0x01, 0x02, 0x03});
  put(0x0050, {0x22});
  load.MarkFilled(0x0000, 0x60);
  load.Commit();
}

}  // namespace vortan::testing
