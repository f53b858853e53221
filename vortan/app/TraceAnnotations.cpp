/*
 * Turns the result of a trace into control file directives for one address range. One pass over
 * the range gives labels for targets and named addresses; a second cuts each unbroken run of data
 * bytes into word tables, texts and plain data, in that order of preference. Addresses outside the
 * range or not loaded give no directive.
 */
#include "vortan/app/TraceAnnotations.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "vortan/core/HexText.h"

namespace vortan {

namespace {

using trace::ByteRole;

// A run of this many printable bytes in data is called a text.
constexpr uint32_t kShortestText = 4;

bool Printable(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

ControlFile ConcludedControl(const trace::CodeImage& image, const trace::TraceResult& result, uint16_t from, uint16_t to) {
  ControlFile control;
  const auto inRange = [&](uint32_t address) { return address >= from && address <= to && image.loaded[address]; };
  std::set<uint16_t> entered;
  for (const trace::EntryPoint& entry : result.entries) {
    if (entry.kind != trace::EntryKind::kReset && inRange(entry.address) && entered.insert(entry.address).second)
      control.entries.push_back({entry.address, {}});
  }
  std::map<uint16_t, const trace::TableEntry*> words;
  for (const trace::TableEntry& entry : result.tableEntries) {
    if (entry.form == trace::EntryForm::kWordHighFirst) words[entry.address] = &entry;
  }
  // `end` is one past the last byte while a directive's range includes its last, so 0200h and
  // 0204h give 0200h-0203h. `end` may be 10000h, which is why it is wider than an address.
  const auto addRange = [&](ControlRangeKind kind, uint32_t first, uint32_t end) {
    control.ranges.push_back({kind, {static_cast<uint16_t>(first), static_cast<uint16_t>(end - 1)}});
  };
  // A 16-bit counter would wrap from FFFFh to 0 and never end the loop when `to` is FFFFh.
  for (uint32_t address = from; address <= to; ++address) {
    if (!inRange(address)) continue;
    const ByteRole role = result.roles[address];
    const auto found = result.names.find(static_cast<uint16_t>(address));
    const bool named = found != result.names.end();
    if (role == ByteRole::kOpcode && (result.targets[address] || named)) {
      control.labels.push_back({static_cast<uint16_t>(address), named ? found->second : "L" + HexWord(static_cast<uint16_t>(address))});
    } else if (role == ByteRole::kData && (result.dataTargets[address] || named)) {
      control.labels.push_back({static_cast<uint16_t>(address), named ? found->second : "D" + HexWord(static_cast<uint16_t>(address))});
    }
  }
  // The data, run by run: tables of words, texts, and the other bytes.
  for (uint32_t address = from; address <= to;) {
    if (!inRange(address) || result.roles[address] != ByteRole::kData) {
      ++address;
      continue;
    }
    uint32_t end = address;
    while (end <= to && inRange(end) && result.roles[end] == ByteRole::kData) ++end;
    for (uint32_t at = address; at < end;) {
      // Words at 0200h and 0202h move `next` to 0204h; a word whose second byte lies past the run
      // is not taken here.
      uint32_t next = at;
      while (next + 1 < end && words.count(static_cast<uint16_t>(next)) != 0) next += 2;
      if (next > at) {
        addRange(ControlRangeKind::kWords, at, next);
        at = next;
        continue;
      }
      while (next < end && Printable(image.bytes[next])) ++next;
      if (next - at >= kShortestText) {
        addRange(ControlRangeKind::kText, at, next);
        at = next;
        continue;
      }
      // Other bytes up to the next table or text.
      next = at + 1;
      // Stops where four printable bytes in a row begin, so 01 41 42 43 44 gives one data byte and
      // leaves the text to the next round.
      for (; next < end && words.count(static_cast<uint16_t>(next)) == 0; ++next) {
        uint32_t text = next;
        while (text < end && Printable(image.bytes[text])) ++text;
        if (text - next >= kShortestText) break;
      }
      // Plain data also stops at a table entry that lacks its second byte; that byte comes here
      // next and extends the range before it, so 0300h-0302h becomes 0300h-0303h.
      if (!control.ranges.empty() && control.ranges.back().kind == ControlRangeKind::kData &&
          control.ranges.back().range.last + 1u == at) {
        control.ranges.back().range.last = static_cast<uint16_t>(next - 1);
      } else {
        addRange(ControlRangeKind::kData, at, next);
      }
      at = next;
    }
    address = end;
  }
  for (const auto& [address, text] : result.comments) {
    if (inRange(address)) control.comments.push_back({address, text});
  }
  return control;
}

}  // namespace vortan
