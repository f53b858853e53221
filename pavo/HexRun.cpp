/*
 * Collects record bytes into one run, with a list of pieces that leads from an offset back to its
 * file line.
 */
#include "pavo/HexRun.h"

namespace pavo {

THexRun THexRun::Of(const THexRecord& record, size_t line) {
  THexRun run;
  run.address = record.Address();
  run.Append(record, line);
  return run;
}

bool THexRun::ContinuedBy(const THexRecord& record) const {
  return uint32_t(address) + data.size() == record.Address();
}

void THexRun::Append(const THexRecord& record, size_t line) {
  // Must come before the insert: data.size() is still this record's offset, 16 after a first
  // record of 16 bytes.
  pieces.push_back({data.size(), line, record.Length});
  data.insert(data.end(), record.Data, record.Data + record.Length);
}

const THexRunPiece& THexRun::PieceAt(size_t offset) const {
  for (const THexRunPiece& piece : pieces) {
    if (offset < piece.offset + piece.length) return piece;
  }
  return pieces.back();
}

}  // namespace pavo
