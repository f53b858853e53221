/*
 * Gathers the notes and the toolchain's names into the hints for one trace. The order of the calls
 * decides who wins: the control file's names are booked first and may replace one another, the
 * toolchain's then fill addresses that are still without a name. NameBook gives a name one owner
 * across code and internal RAM.
 */
#include "vortan/browse/UserHints.h"

#include <map>
#include <string>

#include "vortan/annotations/Identifier.h"
#include "vortan/engine/Symbolizer.h"

namespace vortan {

namespace {

// The names given so far, each at one address.
class NameBook {
 public:
  explicit NameBook(trace::TraceHints& hints) : hints_(hints) {}

  void Code(uint16_t address, const std::string& name, bool replace) {
    if (!Usable(name) || (!replace && hints_.names.count(address) != 0)) return;
    // Claimed after the other tests, so that a name refused by them stays free for another
    // address.
    if (!Claim(name, address)) return;
    hints_.names[address] = name;
  }
  void Ram(uint8_t address, const std::string& name) {
    // The added bit keeps the two spaces apart: RAM 30h is owner 10030h, code address 0030h is
    // owner 0030h.
    if (!Usable(name) || hints_.ramNames.count(address) != 0 || !Claim(name, address | 0x10000u)) return;
    hints_.ramNames[address] = name;
  }

 private:
  static bool Usable(const std::string& name) {
    return IsIdentifier(name) && name.size() <= AddressNames::kMaxLabelLength;
  }
  bool Claim(const std::string& name, uint32_t where) {
    // An owner already there is left in place; the same name for the same address succeeds again.
    const auto [at, added] = owners_.emplace(name, where);
    return added || at->second == where;
  }

  trace::TraceHints& hints_;
  std::map<std::string, uint32_t> owners_;  // internal RAM above 0FFFFh
};

trace::RangeKind KindOf(ControlRangeKind kind) {
  switch (kind) {
    case ControlRangeKind::kCode: return trace::RangeKind::kCode;
    case ControlRangeKind::kData: return trace::RangeKind::kData;
    case ControlRangeKind::kText: return trace::RangeKind::kText;
    case ControlRangeKind::kWords: break;
  }
  return trace::RangeKind::kWords;
}

}  // namespace

trace::TraceHints HintsFor(const ToolchainNames& toolchain, const ControlFile& control,
                           const std::vector<uint16_t>& entries, bool guess) {
  trace::TraceHints hints;
  hints.guess = guess;
  hints.entries = entries;
  NameBook book(hints);
  for (const ControlEntry& entry : control.entries) {
    hints.entries.push_back(entry.address);
    if (!entry.name.empty()) book.Code(entry.address, entry.name, true);
  }
  for (const ControlLabel& label : control.labels) book.Code(label.address, label.name, true);
  for (const AddressName& name : toolchain.code) book.Code(name.address, name.name, false);
  for (const AddressName& name : toolchain.data) {
    // On the 8051 direct addresses from 80h up reach the SFRs, so those names are passed over.
    if (name.address < 0x80) book.Ram(static_cast<uint8_t>(name.address), name.name);
  }
  for (const ControlRange& range : control.ranges) hints.ranges.push_back({range.range.first, range.range.last, KindOf(range.kind)});
  for (const ControlComment& comment : control.comments) hints.comments[comment.address] = comment.text;
  return hints;
}

}  // namespace vortan
