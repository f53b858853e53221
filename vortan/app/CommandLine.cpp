/*
 * Turns the argument words into a CommandLine or one error text, without opening a file. Parser
 * first takes the words from left to right, each switch setting its field, and then checks the
 * finished line for switches that do not go together. The checks wait until the end because
 * switches may come in any order. The first error stops the work and is the one reported. The file
 * name rule at the end also serves the batch input, so both judge a name alike.
 */
#include "vortan/app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "vortan/core/HexText.h"

namespace vortan {

const char* const kCommandLineSynopsis =
    "Usage: vortan [/43] [FILE] [--format hex|omf|bin] [--at ADDR]\n"
    "       vortan --list FILE [--format hex|omf|bin] [--at ADDR] [--from ADDR] [--to ADDR]\n"
    "                          [--mcu NAME] [--no-symbols] [--asm [--dialect as31|sdas]]\n"
    "       vortan --list FILE --trace [--format hex|omf|bin] [--at ADDR] [--from ADDR]\n"
    "                          [--to ADDR] [--mcu NAME] [--no-symbols] [--entry ADDR]...\n"
    "                          [--names FILE]... [--ctl FILE] [--write-ctl FILE] [--guess]\n"
    "                          [--asm [--dialect as31|sdas]]\n"
    "       vortan --dump FILE [--format hex|omf|bin] [--at ADDR] [--from ADDR] [--to ADDR]\n"
    "                          [--asm]\n"
    "       vortan --help | --version\n";

const char* const kCommandLineHelp =
    "8051 disassembler with one-line assembler: a full-screen workbench for one 64 KB\n"
    "image of code memory (Intel HEX, OMF-51 and binary files).\n"
    "\n"
    "  /43              use 43 or 50 screen rows when the terminal has them\n"
    "  FILE             load FILE at start, as F1 would (.hex/.ihx HEX, .omf/.obj/.abs\n"
    "                   OMF-51, anything else binary)\n"
    "  --format FORMAT  load FILE as hex, omf or bin whatever its name\n"
    "  --at ADDR        where a binary file starts in code memory (default 0000)\n"
    "\n"
    "Listings for scripts, written to standard output without the screen (FILE - is\n"
    "standard input, read as HEX when it starts with a colon, else as binary):\n"
    "  --list           the code listing, as the LOG file gets it\n"
    "  --dump           the data listing\n"
    "  --from ADDR, --to ADDR\n"
    "                   the range; by default each range the file filled, on its own\n"
    "  --mcu NAME       name SFRs and bits of this MCU type from VORTAN.SYM (default:\n"
    "                   the first type)\n"
    "  --no-symbols     plain addresses instead of SFR and bit names\n"
    "  --asm            the Assembler format, a source text that assembles again\n"
    "  --trace          follow the code from the reset and interrupt vectors: labels\n"
    "                   for branch targets, data as DB lines, gaps left out\n"
    "  --entry ADDR     one more entry point for --trace (hex, repeatable)\n"
    "  --names FILE     names of addresses for --trace from sdld's .map or .noi file,\n"
    "                   as31's listing (-l) or a list of NAME ADDR lines (repeatable)\n"
    "  --ctl FILE       what you know about the image for --trace: entry, label, code,\n"
    "                   data, text, words and comment lines (default: NAME.ctl beside\n"
    "                   the input FILE when there is one)\n"
    "  --write-ctl FILE write what --trace concluded as a control file to edit\n"
    "  --guess          with --trace: list code nothing reaches where it decodes cleanly\n"
    "  --dialect NAME   with --asm: the source for as31 or sdas (sdas8051)\n"
    "\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "ADDR is hex: 1F00, 1F00H or 0x1F00.\n"
    "\n"
    "Exit status: 0 on success, 1 when the file cannot be read or is faulty, 2 for a\n"
    "usage error or a names or control file that cannot be read. The symbol definition file VORTAN.SYM is read from the current\n"
    "directory, else from the program's directory or the installed data directory.\n";

namespace {

// The lambda takes unsigned char because std::tolower is undefined for a negative value, which a
// plain char from 80h on can be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool IsListing(RunMode mode) { return mode == RunMode::CodeListing || mode == RunMode::DataListing; }

// Good for one Run(): the index and the result are not reset. The arguments are held by reference
// and must outlive the parser.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  CommandLineParse Run() {
    // index_ is a member because Value() and the "--" branch move it on too. For "--at 100 a.bin",
    // Take() starts at word 0, Value() moves to word 1, and the loop goes on with word 2.
    for (index_ = 0; index_ < arguments_.size() && result_.error.empty(); ++index_) Take(arguments_[index_]);
    if (result_.error.empty()) CheckCombination();
    if (result_.error.empty()) CheckBinaryStart();
    return result_;
  }

 private:
  CommandLine& line() { return result_.line; }
  // Keeps the first error and drops later ones. It returns void so that a void caller can report
  // and leave in one statement, "return Fail(...)".
  void Fail(std::string error) {
    if (result_.error.empty()) result_.error = std::move(error);
  }

  // The value of a switch: "--at=100" or "--at 100".
  std::optional<std::string> Value(std::string_view name, std::optional<std::string_view> inlineValue) {
    // An empty text after the equals sign counts as a value: "--mcu=" gives an empty string, not
    // the "needs a value" error.
    if (inlineValue) return std::string(*inlineValue);
    if (index_ + 1 >= arguments_.size()) {
      Fail("option '" + std::string(name) + "' needs a value");
      return std::nullopt;
    }
    // The next word is taken whatever it looks like, so a value may begin with a dash. Moving
    // index_ here keeps Run() from reading that word again as a file or a switch.
    return arguments_[++index_];
  }

  // The target is written only when the text parses. On failure it keeps what the caller put
  // there, and the error ends the run before the value is used.
  void TakeAddress(std::string_view name, std::optional<std::string_view> inlineValue, uint16_t& target) {
    const auto value = Value(name, inlineValue);
    if (!value) return;
    if (const std::optional<uint16_t> address = ParseAddress(*value)) {
      target = *address;
    } else {
      Fail("invalid address '" + *value + "' for " + std::string(name));
    }
  }

  void SetMode(RunMode mode) {
    if (mode == RunMode::Help || mode == RunMode::Version) {
      // Help and the version win over everything else on the line.
      if (line().mode != RunMode::Help) line().mode = mode;
      return;
    }
    // Repeating the same listing switch is accepted; only --list together with --dump fails.
    if (IsListing(line().mode) && line().mode != mode) Fail("--list and --dump exclude each other");
    // Only the starting mode is replaced, so a --list after --help leaves Help in place.
    if (line().mode == RunMode::Workbench) line().mode = mode;
  }

  void Take(const std::string& argument) {
    // Must come before the file name test: the word has no leading dash and would be taken as a
    // file. A file of that very name can still be given after "--".
    if (argument == "/43") {
      line().tallScreen = true;
      return;
    }
    // A lone dash is a file name here, meaning standard input. The empty() test guards the look at
    // the first character, and an empty word counts as a file name as well.
    if (argument == "-" || argument.empty() || argument[0] != '-') {
      if (line().file) {
        Fail("more than one file: '" + *line().file + "' and '" + argument + "'");
        return;
      }
      line().file = argument;
      return;
    }
    if (argument == "--") {  // every word after it is a file name
      // The loop uses up the remaining words, so index_ ends at the size of the list and the loop
      // in Run() stops as well.
      for (++index_; index_ < arguments_.size(); ++index_) {
        if (line().file) return Fail("more than one file after '--'");
        line().file = arguments_[index_];
      }
      return;
    }
    // Both views point into the argument's own string, which lives in the caller's vector for the
    // whole parse.
    std::string_view name = argument;
    std::optional<std::string_view> inlineValue;
    // The split is at the first equals sign, so "--ctl=a=b" gives the value "a=b". A word with a
    // single dash is not split: "-h=x" stays whole and ends as an unknown option.
    if (const size_t equals = name.find('='); equals != std::string_view::npos && name.starts_with("--")) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // A new switch with a value has to be added here as well as in the chain below, else its
    // "--name=value" form is refused.
    const bool takesValue = name == "--format" || name == "--at" || name == "--from" || name == "--to" || name == "--mcu" ||
                            name == "--entry" || name == "--dialect" || name == "--names" || name == "--ctl" ||
                            name == "--write-ctl";
    // Without this test the text after the equals sign in "--list=x" would be dropped without a
    // word.
    if (inlineValue && !takesValue) return Fail("option '" + std::string(name) + "' takes no value");

    if (name == "--help" || name == "-h") {
      SetMode(RunMode::Help);
    } else if (name == "--version") {
      SetMode(RunMode::Version);
    } else if (name == "--list") {
      SetMode(RunMode::CodeListing);
    } else if (name == "--dump") {
      SetMode(RunMode::DataListing);
    } else if (name == "--asm") {
      line().assemblerFormat = true;
    } else if (name == "--no-symbols") {
      line().symbols = false;
    } else if (name == "--format") {
      const auto value = Value(name, inlineValue);
      if (!value) return;
      // Compared in lower case, so "HEX" works too; the error message below shows the word as it
      // was typed.
      const std::string format = Lower(*value);
      if (format == "hex") {
        line().format = 'H';
      } else if (format == "omf") {
        line().format = 'O';
      } else if (format == "bin") {
        line().format = 'B';
      } else {
        Fail("unknown format '" + *value + "' (hex, omf or bin)");
      }
    } else if (name == "--at") {
      // emplace() makes a 0 for TakeAddress to write into. Given twice, the last address counts;
      // the same holds for --from and --to.
      line().binStart.emplace();
      TakeAddress(name, inlineValue, *line().binStart);
    } else if (name == "--from") {
      line().from.emplace();
      TakeAddress(name, inlineValue, *line().from);
    } else if (name == "--to") {
      line().to.emplace();
      TakeAddress(name, inlineValue, *line().to);
    } else if (name == "--trace") {
      line().trace = true;
    } else if (name == "--entry") {
      // Each --entry appends a new element and fills it through the reference, which stays good
      // because TakeAddress does not touch the list.
      TakeAddress(name, inlineValue, line().entries.emplace_back());
    } else if (name == "--names") {
      if (const auto value = Value(name, inlineValue)) line().namesFiles.push_back(*value);
    } else if (name == "--ctl") {
      // One control file is kept, so a second is an error instead of replacing the first; --names,
      // in contrast, collects its files.
      if (line().controlFile) return Fail("--ctl given twice");
      if (const auto value = Value(name, inlineValue)) line().controlFile = *value;
    } else if (name == "--write-ctl") {
      if (line().writeControlFile) return Fail("--write-ctl given twice");
      if (const auto value = Value(name, inlineValue)) line().writeControlFile = *value;
    } else if (name == "--guess") {
      line().guess = true;
    } else if (name == "--dialect") {
      const auto value = Value(name, inlineValue);
      if (!value) return;
      const auto dialect = DialectByName(Lower(*value));
      if (!dialect) return Fail("unknown dialect '" + *value + "' (as31 or sdas)");
      line().dialect = *dialect;
      // Kept apart from the dialect itself so that CheckCombination can tell that the switch was
      // on the line, whatever dialect it named.
      line().dialectGiven = true;
    } else if (name == "--mcu") {
      if (const auto value = Value(name, inlineValue)) line().mcu = *value;
    } else {
      Fail("unknown option '" + argument + "'");
    }
  }

  // Goes from the switches that depend on --trace to --trace itself, then to the listing modes and
  // last to the workbench. The order decides which message is shown: "--entry 0" alone asks for
  // --trace, and once that is added, the next message asks for --list.
  void CheckCombination() {
    const RunMode mode = line().mode;
    if (mode == RunMode::Help || mode == RunMode::Version) return;
    if (!line().entries.empty() && !line().trace) return Fail("--entry needs --trace");
    if (!line().namesFiles.empty() && !line().trace) return Fail("--names needs --trace");
    if (line().controlFile && !line().trace) return Fail("--ctl needs --trace");
    if (line().writeControlFile && !line().trace) return Fail("--write-ctl needs --trace");
    if (line().guess && !line().trace) return Fail("--guess needs --trace");
    if (line().trace && mode != RunMode::CodeListing) return Fail("--trace needs --list");
    if (line().dialectGiven && mode != RunMode::CodeListing) return Fail("--dialect needs --list");
    if (line().dialectGiven && !line().assemblerFormat) return Fail("--dialect needs --asm");
    if (IsListing(mode)) {
      if (!line().file) return Fail(std::string(mode == RunMode::CodeListing ? "--list" : "--dump") + " needs a file");
      // Equal addresses pass and mean a range of one byte. With only one end given there is
      // nothing to compare yet; the other end comes from the loaded file, and RunBatchListing
      // checks the range then.
      if (line().from && line().to && *line().from > *line().to)
        return Fail("--from is greater than --to");
      if (mode == RunMode::DataListing && (line().mcu || !line().symbols))
        return Fail("--mcu and --no-symbols apply to --list only");
      return;
    }
    // From here on the mode is Workbench, the other modes having returned above.
    if (line().from || line().to || line().mcu || !line().symbols || line().assemblerFormat)
      return Fail("--from, --to, --mcu, --no-symbols and --asm need --list or --dump");
    if (line().file && *line().file == "-") return Fail("standard input can be read by --list and --dump only");
    if (!line().file && (line().format != 0 || line().binStart)) return Fail("--format and --at need a file");
  }

  // --at places a binary file; a HEX or OMF-51 file brings its own addresses. Standard
  // input without --format is judged by what it holds, when it is read.
  void CheckBinaryStart() {
    // The file test also guards the dereferences that follow: with --help or --version,
    // CheckCombination returns before asking for a file.
    if (!line().binStart || !line().file || (*line().file == "-" && line().format == 0)) return;
    // A given format beats the extension: "--at 100 --format bin x.hex" is accepted, while the
    // same line without --format fails.
    const char format = line().format != 0 ? line().format : FormatFromFileName(*line().file);
    if (format != 'B') {
      Fail("--at places a binary file only; '" + *line().file + "' is read as " + (format == 'H' ? "HEX" : "OMF-51"));
    }
  }

  const std::vector<std::string>& arguments_;
  size_t index_ = 0;
  CommandLineParse result_;
};

}  // namespace

CommandLineParse ParseCommandLine(const std::vector<std::string>& arguments) { return Parser(arguments).Run(); }

char FormatFromFileName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // A dot in front of the last slash belongs to a directory: in "dir.hex/image" the dot is at 3
  // and the slash at 7, so the name has no extension and is binary.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 'B';
  // Only the text from the last dot counts: "A.HEX" is HEX, but "a.hex.bak" has the extension
  // ".bak" and is read as binary.
  const std::string extension = Lower(name.substr(dot));
  if (extension == ".hex" || extension == ".ihx") return 'H';
  if (extension == ".omf" || extension == ".obj" || extension == ".abs") return 'O';
  return 'B';
}

}  // namespace vortan
