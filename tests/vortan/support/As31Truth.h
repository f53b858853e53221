#pragma once
// The truth about a program written for as31, from as31's own listing (-l): for every
// byte it assembled, whether it is part of an instruction (code) or of a directive such
// as .db, .dw or a text (data), and where each label is. The tracer's tests and the
// benchmark of how well it tells code from data score against it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vortan/annotations/As31Listing.h"

namespace testsupport {

enum class ByteRole { kCode, kData };

// One statement that assembled to bytes.
struct TruthSpan {
  uint16_t address = 0;
  std::vector<uint8_t> bytes;
  ByteRole role = ByteRole::kCode;
  std::string label;  // the label on its line, or the one alone on the line before
  std::string text;   // the statement, comment cut off
};

struct As31Truth {
  std::vector<TruthSpan> spans;             // in the order of the source
  std::vector<vortan::As31Label> labels;    // every label with its address
  std::map<uint16_t, ByteRole> roles;       // every assembled byte
  std::map<uint16_t, uint8_t> bytes;        // and its value, as the listing shows it
  // The address of a label (as31 does not tell upper from lower case).
  std::optional<uint16_t> LabelAddress(const std::string& name) const;
};

// The truth of a listing's text; an error text instead when it is no as31 listing.
struct TruthRead {
  As31Truth truth;
  std::string error;
};
TruthRead TruthFromListing(const std::string& listing, const std::string& name);

// Assembles `source` with as31 into `hexFile` (the listing beside it, as FILE.lst) and
// reads the truth; the error names as31's failure or the listing's fault.
TruthRead AssembleWithTruth(const std::string& source, const std::string& hexFile);

// The truth as lines of text, for scripts:
//   span ADDR LENGTH code|data LABEL|- TEXT
//   label NAME ADDR
// addresses and lengths in hex, four digits.
std::string TruthText(const As31Truth& truth);

}  // namespace testsupport
