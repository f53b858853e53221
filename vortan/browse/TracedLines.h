#pragma once
// The lines of the traced view: code memory as the tracer and the user's notes see it. Each
// line keeps its address and the bytes it shows; together the lines show every byte once,
// in address order:
//   a label line before every address that is a target, that code reads as data, or that
//   the user named:                          "0030 : L0030:"        "0100 : START:"
//   an instruction line, the view's line with labels in the operands and the user's comment
//   at its end:                              "0030 : 75 81 60    MOV      SP,#60H"
//   data lines with an empty bytes field: texts, the entries of tables of code addresses
//   and bytes in hex, at most 8 to a line so that the line fits the view:
//                                            "0040 :             DB       'Hello'"
// Built in one pass over the 64 KB; only the lines on the screen are made into text.
#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vortan/browse/TracedImage.h"
#include "vortan/core/AddressRange.h"
#include "vortan/core/ControlDirectives.h"
#include "vortan/core/SymbolTableTypes.h"
#include "vortan/engine/Symbolizer.h"

namespace vortan {

enum class TracedLineKind : uint8_t {
  kLabel,
  kInstruction,
  kText,       // a text in quotes
  kBytes,      // bytes in hex with their characters
  kWordHigh,   // a code address, high byte first: DW and its label
  kWordLow,    // a code address, low byte first: DB LOW(...),HIGH(...)
  kLowByte,    // the low byte of a code address of a split table
  kHighByte,   // its high byte
};

struct TracedLine {
  uint16_t address = 0;
  uint8_t length = 0;  // bytes shown; 0 for a label line
  TracedLineKind kind = TracedLineKind::kBytes;
};

class TracedLines {
 public:
  // `traced` must outlive the lines. `names` are the SFR and bit names the view shows.
  TracedLines(const TracedImage& traced, const ControlFile& control, const SymbolNaming& names);
  TracedLines(const TracedLines&) = delete;
  TracedLines& operator=(const TracedLines&) = delete;

  int Count() const { return static_cast<int>(lines_.size()); }
  const TracedLine& At(int index) const { return lines_[static_cast<size_t>(index)]; }
  bool IsLabel(int index) const { return At(index).kind == TracedLineKind::kLabel; }
  // The line that shows the byte at `address`: never a label line.
  int LineOf(uint16_t address) const;
  // The text of line `index` as the view shows it (not filled to the view's width).
  std::string Text(int index) const;
  // The label of `address` as the lines name it; empty when it has none.
  std::string LabelOf(uint16_t address) const { return labels_.Find(address); }
  // The bytes from line `index` up to the next label line or the end of what is loaded
  // there: what a mark of the cursor line "and the lines below it" covers.
  AddressRange RunFrom(int index) const;

 private:
  void NameAddresses(const ControlFile& control);
  void Build();
  uint32_t AddData(uint32_t at, uint32_t end);
  uint32_t TextRun(uint32_t at, uint32_t end) const;
  const trace::TableEntry* EntryAt(uint32_t at) const;
  bool StartsData(uint32_t at, uint32_t end) const;
  char* PutDataLine(char* out, const TracedLine& line) const;
  char* PutByteOf(char* out, uint16_t target, bool high) const;
  std::string_view CommentOf(const TracedLine& line) const;

  const TracedImage& traced_;
  std::map<uint16_t, std::string> comments_;
  std::bitset<65536> textMarks_;  // bytes the user marked as text
  AddressNames labels_;
  std::bitset<65536> constants_;  // MOV DPTR,#data16 whose value is named
  Symbolizer names_;
  std::vector<TracedLine> lines_;
};

}  // namespace vortan
