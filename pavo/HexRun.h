#pragma once
// The data of one Mode 0 transfer: the bytes of one record, or in the fast mode those of
// records that follow on without a gap, joined in file order. Each record's share is kept
// with its line, so that a refused block can be traced to the record it came from.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pavo/HexText.h"

namespace pavo {

struct THexRunPiece {
  size_t offset = 0;  // where the record's bytes start within the run
  size_t line = 0;
  uint8_t length = 0;
};

struct THexRun {
  uint16_t address = 0;
  std::vector<uint8_t> data;
  std::vector<THexRunPiece> pieces;

  static THexRun Of(const THexRecord& record, size_t line);
  // True when the record's first byte goes right after the run's last one. A run that
  // ends at 0FFFFH is continued by nothing: the next address would be 10000H.
  bool ContinuedBy(const THexRecord& record) const;
  void Append(const THexRecord& record, size_t line);
  // The record whose bytes hold the run's byte at the offset (the last one past the end).
  const THexRunPiece& PieceAt(size_t offset) const;
};

}  // namespace pavo
