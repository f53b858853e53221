#pragma once
// The window of the disassembly view over its instruction list: which entry stands in the
// first row, which row holds the cursor, and the moves of Up, Down, PgUp and PgDn. The moves
// never show a row beyond entry 2000, and Down and PgDn stop where the addresses wrap past
// FFFFh.
#include <cstdint>

#include "vortan/views/InstructionStarts.h"
#include "vortan/views/MoveOutcome.h"

namespace vortan {

struct CodeWindow {
  InstructionStartList InstructionStarts{};
  int topLine = 0;     // entry shown in the first row
  int cursorLine = 0;  // row of the cursor, 0 to workLines-1
  int workLines = 16;

  int CursorIndex() const { return topLine + cursorLine; }
  uint16_t EntryAt(int index) const { return InstructionStarts[static_cast<size_t>(index)]; }
  uint16_t CursorAddress() const { return EntryAt(CursorIndex()); }
  // True where entry `index` + 1 is not above entry `index`: the instruction there runs past FFFFh.
  bool WrapsAfter(int index) const { return EntryAt(index + 1) <= EntryAt(index); }
};

// A new start address: the list from it, the cursor in the first row of the first page.
void StartCodeWindow(const CodeMemory& code, CodeWindow& window, uint16_t start);

MoveOutcome InstructionBack(CodeWindow& window);     // Up
MoveOutcome InstructionForward(CodeWindow& window);  // Down
MoveOutcome CodePageBack(CodeWindow& window);        // PgUp
MoveOutcome CodePageForward(CodeWindow& window);     // PgDn

}  // namespace vortan
