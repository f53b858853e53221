/*
 * Finds the address that an instruction or a traced line leads to, and turns the tracer's
 * references to an address into printable lines. For an instruction line the bytes are decoded
 * again and passed to the overload for instructions; other lines are looked up among the tracer's
 * table entries. ReferencesTo needs lines built from the same trace.
 */
#include "vortan/browse/References.h"

#include <algorithm>
#include <string_view>

namespace vortan {

namespace {

// Each word is padded to nine characters, so that the line texts after them start in one column.
std::string_view WordOf(trace::ReferenceKind kind) {
  switch (kind) {
    case trace::ReferenceKind::kJump: return "jump     ";
    case trace::ReferenceKind::kBranch: return "branch   ";
    case trace::ReferenceKind::kCall: return "call     ";
    case trace::ReferenceKind::kComputed: return "computed ";
    case trace::ReferenceKind::kTable: return "table    ";
    case trace::ReferenceKind::kLoads: return "loads    ";
    case trace::ReferenceKind::kReads: return "reads    ";
  }
  return "         ";
}

}  // namespace

std::optional<uint16_t> FollowedAddress(const DecodedInstruction& instruction) {
  if (const std::optional<uint16_t> target = CodeTarget(instruction)) return target;
  if (const std::optional<Operand> constant = instruction.Find(OperandElement::kImmediate16)) return constant->value;
  return std::nullopt;
}

std::optional<uint16_t> FollowedAddress(const TracedImage& traced, const TracedLine& line) {
  const trace::CodeImage image = traced.Image();
  const uint32_t a = line.address;
  if (line.kind == TracedLineKind::kInstruction) {
    // Operand addresses wrap at 64 KB: for an instruction at FFFFh they are 0000h and 0001h.
    return FollowedAddress(Decode(line.address, {image.bytes[a], image.bytes[(a + 1) & 0xFFFF], image.bytes[(a + 2) & 0xFFFF]}));
  }
  const std::vector<trace::TableEntry>& entries = traced.result.tableEntries;
  // The binary search needs the entries in address order.
  const auto entry = std::lower_bound(entries.begin(), entries.end(), line.address,
                                      [](const trace::TableEntry& e, uint16_t at) { return e.address < at; });
  if (entry == entries.end() || entry->address != line.address) return std::nullopt;
  return entry->target;
}

std::vector<ReferenceLine> ReferencesTo(const TracedImage& traced, const TracedLines& lines, uint16_t address) {
  std::vector<ReferenceLine> found;
  for (const trace::CrossReference& reference : traced.result.ReferencesTo(address)) {
    found.push_back({reference.from, std::string(WordOf(reference.kind)) + lines.Text(lines.LineOf(reference.from))});
  }
  return found;
}

}  // namespace vortan
