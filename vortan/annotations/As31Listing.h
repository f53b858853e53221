#pragma once
// The listing as31 writes with -l, read back statement by statement. A line holds the
// address (columns 1-4 and a colon), up to four of the bytes made (columns 7-18) and the
// source from column 20; the bytes of a long directive go on over lines that hold no
// address, and its source stands on the last of them, or on a line of its own when the
// bytes fill the last line. A label alone on its line has no address: it names the next
// statement's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/annotations/AnnotationError.h"

namespace vortan {

struct As31Statement {
  std::optional<uint16_t> address;  // none on a line of only a comment or a label
  std::vector<uint8_t> bytes;       // what it assembled to
  std::string label;                // without its colon; empty when none
  std::string text;                 // the statement after the label, comment cut off
  int line = 0;                     // the listing line its source stands on
  // A directive (.db, .dw, .org, .equ, ...) rather than an instruction.
  bool IsDirective() const { return text.starts_with('.'); }
  // .equ and .flag: the address column shows 0000, not where anything is.
  bool DefinesSymbol() const;
};

struct As31ListingRead {
  std::vector<As31Statement> statements;
  std::optional<AnnotationError> error;
};

// Every statement of the listing in order; a line that is none of the forms above is an
// error naming `fileName` and the line.
As31ListingRead ReadAs31Listing(std::string_view text, std::string_view fileName);

// True when the first line that is not blank has the form of an as31 listing line with an
// address ("0000: 02 00 30  ...").
bool LooksLikeAs31Listing(std::string_view text);

// The address of every label of the listing: a label with no address of its own takes
// the next statement's, or the end of the last one at the end of the listing.
struct As31Label {
  std::string name;
  uint16_t address = 0;
  bool operator==(const As31Label&) const = default;
};
std::vector<As31Label> As31Labels(const std::vector<As31Statement>& statements);

}  // namespace vortan
