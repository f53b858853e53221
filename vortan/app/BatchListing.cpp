#include "vortan/app/BatchListing.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/app/BatchInput.h"
#include "vortan/app/TracedBatchListing.h"
#include "vortan/engine/Dialect.h"
#include "vortan/listing/ListingOutput.h"
#include "vortan/listing/Listings.h"
#include "vortan/objfile/LoadImage.h"
#include "vortan/objfile/LoadedAddresses.h"
#include "vortan/objfile/ObjectRecordReader.h"
#include "vortan/symbols/SymbolFile.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/trace/CodeTracer.h"

namespace vortan {

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string StatusText(ReadStatus status) {
  return status == StatusBadChecksum ? "checksum error" : "invalid file format";
}

// The batch output is plain text for a terminal or a script: a control character in a symbol
// name (an escape sequence, a NUL) and a byte from 80h on (not text in any one character
// set, and broken UTF-8) are shown as "?" there. Reinstalled only when a name changes.
void ShowOnlyTextInSymbolNames(Session& session) {
  const auto clean = [](std::string& name) {
    bool changed = false;
    for (char& c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
        c = '?';
        changed = true;
      }
    }
    return changed;
  };
  SymbolTables tables = session.symbols;
  bool changed = false;
  for (auto* table : {&tables.sfrs, &tables.sfbs}) {
    for (SymbolRecord& symbol : *table) changed = clean(symbol.name) || changed;
  }
  for (McuRecord& mcu : tables.mcus) changed = clean(mcu.name) || changed;
  if (changed) InstallSymbolTables(session, std::move(tables));
}

// The ranges a listing covers: exactly the range asked, or else each range the file filled
// on its own, so that no gap between them is listed as code it never had.
std::vector<AddressRange> ListedRanges(const CommandLine& line, const LoadedAddresses& loaded) {
  const std::vector<AddressRange> filled = loaded.Ranges();
  if (!line.from && !line.to) return filled;
  return {{line.from.value_or(filled.empty() ? 0 : filled.front().first),
           line.to.value_or(filled.empty() ? 0 : filled.back().last)}};
}

// The types a user can pick from, as one line: a file with hundreds of types gets the first
// ones and how many more there are.
std::string KnownMcuNames(const McuTableType& mcus) {
  constexpr size_t kShownTypes = 20;
  std::string known;
  for (size_t i = 0; i < mcus.size() && i < kShownTypes; ++i) known += (i == 0 ? "" : ", ") + mcus[i].name;
  if (mcus.size() > kShownTypes) known += " and " + std::to_string(mcus.size() - kShownTypes) + " more";
  return known;
}

bool SelectMcu(Session& session, const std::optional<std::string>& name, std::string& error) {
  const McuTableType& mcus = session.symbols.mcus;
  session.currentMcu = session.symbolFileLoaded ? 1 : 0;
  if (name) {
    if (!session.symbolFileLoaded) {
      const std::string problem = SymbolFileProblemText(session);
      error = problem.empty() ? "no symbol definition file VORTAN.SYM for --mcu " + *name
                              : "no MCU type " + *name + ": symbol definition file " + problem;
      return false;
    }
    const std::string wanted = Upper(*name);
    session.currentMcu = 0;
    for (size_t i = 0; i < mcus.size() && session.currentMcu == 0; ++i) {
      if (mcus[i].name == wanted) session.currentMcu = static_cast<uint8_t>(i + 1);
    }
    if (session.currentMcu == 0) {
      error = "unknown MCU type '" + *name + "' (VORTAN.SYM has " + KnownMcuNames(mcus) + ")";
      return false;
    }
  }
  session.currentMcuMask = session.currentMcu != 0 ? McuByNumber(mcus, session.currentMcu).mask : 0;
  return true;
}

// The exit status once the listing is written: 1 with the reason when standard output
// failed (`written` false, or at the flush).
int FinishOutput(bool written, std::FILE* out, std::FILE* err) {
  if (!written || std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "vortan: standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int RunBatchListing(Session& session, const CommandLine& line, std::FILE* out, std::FILE* err) {
  session.Reset();
  std::string error;
  ShowOnlyTextInSymbolNames(session);
  if (!SelectMcu(session, line.mcu, error)) {
    std::fprintf(err, "vortan: %s\n", error.c_str());
    return 2;
  }
  session.optionSymbols = session.symbolFileLoaded && line.symbols;
  // A symbol definition file that gave no MCU type hides every other one: the listing
  // without names says why.
  if (const std::string problem = SymbolFileProblemText(session); line.symbols && !problem.empty()) {
    std::fprintf(err, "vortan: symbol definition file %s; listed without symbol names\n", problem.c_str());
  }

  // The names and the control file of a trace are read before the image: a fault in one
  // of them is the user's to mend before anything is listed.
  std::optional<trace::TraceHints> hints;
  if (line.trace) {
    hints = ReadTraceHints(line, err);
    if (!hints) return 2;
  }

  const std::unique_ptr<BatchInput> input = BatchInput::Open(line, error);
  if (input == nullptr) {
    std::fprintf(err, "%s: %s\n", line.file->c_str(), error.c_str());
    return 1;
  }
  const char* shownName = input->ShownName().c_str();
  if (line.binStart && input->Format() != 'B') {
    std::fprintf(err, "vortan: --at places a binary file only; %s is read as %s\n", shownName,
                 input->Format() == 'H' ? "HEX" : "OMF-51");
    return 2;
  }
  const uint16_t binStart = line.binStart.value_or(0);
  if (input->Format() == 'B') input->LimitBinaryStream(0x10000 - binStart);

  const LoadOptions options{FileFormatOf(input->Format()), input->Size(), binStart, true, shownName,
                            input->EndsByItself()};
  const LoadOutcome outcome = LoadImage(session.code, input->Source(), options);
  if (outcome.status == StatusReadError) {
    std::fprintf(err, "%s: the file could not be read to its end\n", shownName);
    return 1;
  }
  if (!outcome.Complete()) {
    // A HEX file's fault is named by its line, as a person finds it in an editor.
    if (options.format == FileFormat::kHex) {
      std::fprintf(err, "%s: line %llu: %s\n", shownName, static_cast<unsigned long long>(outcome.faultLine),
                   outcome.noEndRecord ? "no end record" : StatusText(outcome.status).c_str());
    } else {
      std::fprintf(err, "%s: %s at byte %llu\n", shownName, StatusText(outcome.status).c_str(),
                   static_cast<unsigned long long>(outcome.faultPosition));
    }
    return 1;
  }
  if (outcome.endRecordLineBeforeMore) {
    std::fprintf(err, "%s: warning: records after the end record in line %llu were loaded too\n", shownName,
                 static_cast<unsigned long long>(*outcome.endRecordLineBeforeMore));
  }
  if (outcome.folded) {
    std::fprintf(err, "%s: warning: addresses above FFFFh were folded onto 0000h-FFFFh\n", shownName);
  }
  if (input->StreamCutOff()) {
    std::fprintf(err, "%s: warning: the input goes on past FFFFh, the end of code memory; the rest was not read\n",
                 shownName);
  }
  if (outcome.byteTotal == 0 && !(line.from && line.to)) {
    std::fprintf(err, "%s: no absolute code/data has been loaded\n", shownName);
    return 1;
  }
  const std::vector<AddressRange> ranges = ListedRanges(line, outcome.loaded);
  if (ranges.front().first > ranges.front().last) {
    std::fprintf(err, "vortan: the range %04X-%04X is empty: its start is greater than its end\n",
                 ranges.front().first, ranges.front().last);
    return 2;
  }

  // The lines go out in large blocks: a listing of the whole image costs a few writes.
  ListingOutput output([out](std::string_view lines) {
    return std::fwrite(lines.data(), 1, lines.size(), out) == lines.size();
  });
  if (line.trace || line.dialect != Dialect::kDefault) {
    // The traced listing and an assembler's source leave the gaps out themselves: they take
    // the whole span.
    const int status = WriteTracedListing(session, line, hints ? &*hints : nullptr, outcome.loaded.Bits(),
                                          ranges.front().first, ranges.back().last, output, err);
    const int outputStatus = FinishOutput(output.Finish(), out, err);
    return outputStatus != 0 ? outputStatus : status;
  }
  const FlatImage image(session.code);
  for (const AddressRange& range : ranges) {
    // One empty line between two ranges, as the LOG file has one after every listing.
    if (&range != &ranges.front()) output.Line("");
    if (line.mode == RunMode::CodeListing) {
      ListCode(image.Image(), session.ShownNames(), range.first, range.last, line.assemblerFormat, output);
    } else {
      ListData(session.code, range.first, range.last, line.assemblerFormat, output, CharacterColumn::Ascii);
    }
  }
  return FinishOutput(output.Finish(), out, err);
}

}  // namespace vortan
