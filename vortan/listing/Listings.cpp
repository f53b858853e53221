/*
 * Turns ranges of code memory into code or data lines and sends them to a ListingOutput. Code goes
 * through a flat copy of memory and a request without a trace to WriteCodeListing; data is cut
 * into rows here. The caller calls Finish on the output, as these functions leave the last lines
 * in its block.
 */
#include "vortan/listing/Listings.h"

#include "vortan/engine/DecodedInstruction.h"
#include "vortan/engine/Dialect.h"
#include "vortan/listing/CodeListing.h"
#include "vortan/listing/DataLine.h"

namespace vortan {

FlatImage::FlatImage(const CodeMemory& code) {
  code.CopyTo(*bytes_);
  loaded_->set();
}

FlatImage::FlatImage(const CodeMemory& code, const std::bitset<65536>& loaded) {
  code.CopyTo(*bytes_);
  *loaded_ = loaded;
}

std::string OriginLine(uint16_t start) { return DialectOrigin(RowOfDialect(Dialect::kDefault), start); }

void ListCode(const Session& session, uint16_t start, uint16_t end, bool assemblerForm, ListingOutput& out) {
  // The temporary FlatImage lives until the call returns, so its image stays usable throughout.
  ListCode(FlatImage(session.code).Image(), session.ShownNames(), start, end, assemblerForm, out);
}

void ListCode(const trace::CodeImage& image, const SymbolNaming& names, uint16_t start, uint16_t end,
              bool assemblerForm, ListingOutput& out) {
  CodeListingRequest request;
  request.from = start;
  request.to = end;
  request.source = assemblerForm;
  request.names = names;
  WriteCodeListing(image, request, out);
}

CodeListingText CodeListingLine(const Session& session, uint16_t address, bool assemblerForm) {
  std::string lines;
  ListingOutput out([&lines](std::string_view text) {
    lines += text;
    return true;
  });
  ListCode(session, address, address, assemblerForm, out);
  out.Finish();
  // Without the final '\n', rfind finds the one before the instruction, which drops the origin and
  // empty lines; for a single line npos + 1 is 0 and all is kept.
  lines.pop_back();
  const std::string line = lines.substr(lines.rfind('\n') + 1);
  return {line, Decode(session.code, address).Length()};
}

std::string DataListingLine(const CodeMemory& code, uint16_t address, int count, bool assemblerForm,
                            CharacterColumn column) {
  if (assemblerForm) return FormatDataLine(code, address, count, DataLineForm::Db);
  return " " + FormatDataLine(code, address, count, column == CharacterColumn::Ascii ? DataLineForm::HexText : DataLineForm::Hex);
}

void ListData(const CodeMemory& code, uint16_t start, uint16_t end, bool assemblerForm, ListingOutput& out,
              CharacterColumn column) {
  if (assemblerForm && !(out.Line(OriginLine(start)) && out.Line(""))) return;
  constexpr uint32_t kDataLineBytes = 16;
  // Compared without wrap: FF00h-FFFFh is 16 lines.
  uint32_t address = start;
  // Needs start <= end, as the difference is unsigned. For 0100h-0114h, 21 bytes are left, so one
  // full row is written; the 5 from 0110h go below. Exactly 16 left also end the loop, so the last
  // row is never empty.
  for (; end - address + 1 > kDataLineBytes; address += kDataLineBytes) {
    if (!out.Line(DataListingLine(code, static_cast<uint16_t>(address), kDataLineBytes, assemblerForm, column))) return;
  }
  out.Line(DataListingLine(code, static_cast<uint16_t>(address), static_cast<int>(end - address + 1), assemblerForm, column));
}

}  // namespace vortan
