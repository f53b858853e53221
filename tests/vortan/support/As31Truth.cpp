/*
 * Runs as31 on a source, or takes the text of a listing it wrote, and turns the parsed statements
 * into spans, a role and a value for each byte address, and label addresses. AssembleWithTruth
 * prepares the files and hands the listing to TruthFromListing, which reports a fault through the
 * error text, so callers check that before using the truth. TruthText prints the result in a form
 * scripts can read.
 */
#include "tests/vortan/support/As31Truth.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/TmuxSession.h"
#include "vortan/core/HexText.h"

namespace testsupport {

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Both names are lowered before comparing, so "MSG" finds "msg"; the first match wins, and an
// unknown name gives nullopt.
std::optional<uint16_t> As31Truth::LabelAddress(const std::string& name) const {
  for (const vortan::As31Label& label : labels) {
    if (Lower(label.name) == Lower(name)) return label.address;
  }
  return std::nullopt;
}

TruthRead TruthFromListing(const std::string& listing, const std::string& name) {
  TruthRead read;
  vortan::As31ListingRead statements = vortan::ReadAs31Listing(listing, name);
  if (statements.error) {
    read.error = vortan::ErrorText(*statements.error);
    return read;
  }
  std::string waiting;  // a label alone on its line names the next statement
  for (const vortan::As31Statement& statement : statements.statements) {
    // A label on the statement's own line replaces one still waiting. A line without an address
    // leaves the label waiting for the next statement.
    if (!statement.label.empty()) waiting = statement.label;
    if (!statement.address || statement.bytes.empty()) {
      if (statement.address) waiting.clear();  // .org, .equ, .skip: the label is theirs
      continue;
    }
    TruthSpan span{*statement.address, statement.bytes, statement.IsDirective() ? ByteRole::kData : ByteRole::kCode,
                   waiting, statement.text};
    waiting.clear();
    for (size_t i = 0; i < span.bytes.size(); ++i) {
      // Held in 32 bits so that the byte after FFFF counts as 10000 and stops the read instead of
      // wrapping round to 0000.
      const uint32_t address = span.address + i;
      if (address > 0xFFFF || read.truth.roles.count(static_cast<uint16_t>(address)) != 0) {
        read.error = name + ": the bytes at " + vortan::HexWord(static_cast<uint16_t>(address)) + " are listed twice";
        return read;
      }
      read.truth.roles[static_cast<uint16_t>(address)] = span.role;
      read.truth.bytes[static_cast<uint16_t>(address)] = span.bytes[i];
    }
    // The span is moved only now, since the loop above still reads its bytes and role.
    read.truth.spans.push_back(std::move(span));
  }
  read.truth.labels = vortan::As31Labels(statements.statements);
  return read;
}

TruthRead AssembleWithTruth(const std::string& source, const std::string& hexFile) {
  const std::filesystem::path hex(hexFile);
  const std::filesystem::path listing = std::filesystem::path(hexFile).replace_extension(".lst");
  // as31 writes the listing beside the source, under the source's name.
  const std::filesystem::path copy = std::filesystem::path(hexFile).replace_extension(".asm");
  std::error_code ignored;
  // With out.hex the source is copied to out.asm, so the listing becomes out.lst. A source that
  // already has that path is used in place.
  if (std::filesystem::absolute(copy) != std::filesystem::absolute(source)) {
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing, ignored);
  }
  const CommandResult as31 = RunCommand({"as31", "-l", "-Fhex", "-O" + hex.string(), copy.string()});
  // A zero exit code alone is not enough, as the listing is what gets read next.
  if (as31.exitCode != 0 || !std::filesystem::exists(listing)) {
    TruthRead failed;
    failed.error = "as31 could not assemble " + source;
    return failed;
  }
  return TruthFromListing(ReadFile(listing.string()), listing.string());
}

std::string TruthText(const As31Truth& truth) {
  std::string text;
  for (const TruthSpan& span : truth.spans) {
    // A missing label prints as "-" so the fields before the text keep their positions; the text
    // comes last because it can contain spaces.
    text += "span " + vortan::HexWord(span.address) + " " + vortan::HexWord(static_cast<uint16_t>(span.bytes.size())) +
            (span.role == ByteRole::kCode ? " code " : " data ") + (span.label.empty() ? "-" : span.label) + " " +
            span.text + "\n";
  }
  for (const vortan::As31Label& label : truth.labels) text += "label " + label.name + " " + vortan::HexWord(label.address) + "\n";
  return text;
}

}  // namespace testsupport
