#pragma once
// What the words after "vortan" ask for: the workbench (maybe with a file loaded at start),
// a listing written to standard output for a script, help or the version.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vortan/engine/Dialect.h"

namespace vortan {

enum class RunMode { Workbench, CodeListing, DataListing, Help, Version };

struct CommandLine {
  RunMode mode = RunMode::Workbench;
  bool tallScreen = false;            // "/43"
  std::optional<std::string> file;    // "-" is standard input (listings only)
  char format = 0;                    // 'H', 'O', 'B'; 0 = from the file name's extension
  std::optional<uint16_t> binStart;   // --at: where a binary file is placed (default 0000h)
  std::optional<uint16_t> from, to;   // --from / --to of a listing
  std::optional<std::string> mcu;     // --mcu NAME
  bool symbols = true;                // --no-symbols turns them off
  bool assemblerFormat = false;       // --asm
  // --trace: code told from data by following the flow from the vectors and the --entry points.
  bool trace = false;
  std::vector<uint16_t> entries;      // --entry ADDR, repeatable
  Dialect dialect = Dialect::kDefault;  // --dialect as31|sdas (with --asm)
  bool dialectGiven = false;
  // What the user hands in beside the image for --trace: names of addresses from the
  // toolchain (--names, repeatable), a control file (--ctl; else NAME.ctl beside the input
  // when there is one), the file the trace's conclusions are written to (--write-ctl), and
  // --guess: code nothing reaches listed where it decodes cleanly.
  std::vector<std::string> namesFiles;
  std::optional<std::string> controlFile;
  std::optional<std::string> writeControlFile;
  bool guess = false;
};

struct CommandLineParse {
  CommandLine line;
  std::string error;  // empty when the words make sense
};

CommandLineParse ParseCommandLine(const std::vector<std::string>& arguments);

// The load format a file name suggests: .hex and .ihx are HEX, .omf, .obj and .abs are
// OMF-51 (either case), anything else is binary.
char FormatFromFileName(const std::string& name);

// The usage lines, and the help that follows them on --help.
extern const char* const kCommandLineSynopsis;
extern const char* const kCommandLineHelp;

}  // namespace vortan
