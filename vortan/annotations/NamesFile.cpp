/*
 * Tells from the text which tool wrote a list of names and hands it to the reader for that format.
 * The tests run from the most distinctive mark to the least, and the plain list takes whatever is
 * left. The names of an as31 listing are gathered here from its labels.
 */
#include "vortan/annotations/NamesFile.h"

#include "vortan/annotations/As31Listing.h"
#include "vortan/annotations/Identifier.h"
#include "vortan/core/HexText.h"

namespace vortan {

namespace {

bool IsNoIceCommand(std::string_view word) {
  for (std::string_view command : {"DEF", "DEFS", "LOAD", "FILE", "FUNC", "SFUNC", "ENDF", "LINE"}) {
    if (word == command) return true;
  }
  return false;
}

bool IsMapAreaHead(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  return words.size() >= 3 && words[0] == "Area" && words[1] == "Addr" && words[2] == "Size";
}

}  // namespace

NamesFormat RecogniseNamesFormat(std::string_view text) {
  TextLines lines(text);
  std::string_view line;
  std::optional<std::string_view> first;
  while (lines.Next(line)) {
    // A map's head may stand below other lines, so the search goes through the whole text before
    // the first line decides anything.
    if (IsMapAreaHead(line) || line.starts_with("ASxxxx Linker") || line.starts_with("\fASxxxx Linker")) {
      return NamesFormat::kSdldMap;
    }
    if (!first && !Trimmed(line).empty()) first = line;
  }
  if (first) {
    const std::vector<std::string_view> words = Words(*first);
    // DEF can also be a name in a plain list: "DEF 1234" is a name and an address, so two words
    // with an address second are not taken for a command.
    if (!words.empty() && IsNoIceCommand(words[0]) && !(words.size() == 2 && ParseAddress(words[1]))) {
      return NamesFormat::kSdldNoIce;
    }
  }
  if (LooksLikeAs31Listing(text)) return NamesFormat::kAs31Listing;
  return NamesFormat::kPlainList;
}

NamesRead ReadNamesFile(std::string_view text, std::string_view fileName) {
  switch (RecogniseNamesFormat(text)) {
    case NamesFormat::kSdldMap:
      return ReadSdldMap(text, fileName);
    case NamesFormat::kSdldNoIce:
      return ReadSdldNoIce(text, fileName);
    case NamesFormat::kAs31Listing:
      return ReadAs31Names(text, fileName);
    case NamesFormat::kPlainList:
      break;
  }
  return ReadPlainNames(text, fileName);
}

NamesRead ReadAs31Names(std::string_view text, std::string_view fileName) {
  NamesRead read;
  read.format = NamesFormat::kAs31Listing;
  As31ListingRead listing = ReadAs31Listing(text, fileName);
  read.error = std::move(listing.error);
  // An error anywhere in the listing leaves the names empty, even when earlier lines had labels.
  if (read.error) return read;
  for (As31Label& label : As31Labels(listing.statements)) read.names.code.push_back({std::move(label.name), label.address});
  return read;
}

}  // namespace vortan
