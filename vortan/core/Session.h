#pragma once
// Everything one run of the workbench works on: code memory, the options, the symbol tables
// and the MCU type selected from them, the LOG file's state and the file name last used.
// The program makes one at start-up and hands it by reference to every command; a test
// makes its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/ImageNotes.h"
#include "vortan/core/SymbolTableTypes.h"

namespace vortan {

// The open LOG file as the session holds it: lines go in, and it can be flushed and closed,
// each with false on a failure. The LOG commands supply the file behind it; core itself
// makes no file call.
class LogOutput {
 public:
  virtual ~LogOutput() = default;
  virtual bool AddLine(std::string_view text) = 0;
  virtual bool Flush() = 0;
  virtual bool Close() = 0;
  // Closes without writing what is buffered (after a failed write).
  virtual void Discard() = 0;
};

// The form of the LOG file's listings (option 3 of the options dialog): lines for reading,
// a source text to assemble again, or the code listing traced as `vortan --list --trace`
// traces it, with the names of the notes (its data and symbol lists as in the Listing form).
enum class LogFormat : uint8_t { kListing, kAssembler, kTraced };

struct Session {
  CodeMemory code;
  // The names, comments and marks of the loaded file, kept in its control file.
  ImageNotes notes;

  // Options.
  bool optionSymbols = true;
  bool optionClearBeforeLoad = true;
  LogFormat optionLogFormat = LogFormat::kListing;

  // The tables of the symbol definition file and the MCU type selected from them.
  SymbolTables symbols;
  bool symbolFileLoaded = false;
  // The symbol definition file read (empty when none was found) and, when it gave no MCU
  // type, why.
  std::string symbolFilePath;
  std::string symbolFileProblem;
  uint8_t currentMcu = 0;  // 1-based; 0 = none
  uint16_t currentMcuMask = 0;

  // LOG file state; `logFile` is there while the file is open.
  bool logFileOpen = false;
  std::string logFileName = "VORTAN.LOG";
  std::unique_ptr<LogOutput> logFile;

  // The file name the load and save commands last used.
  std::string fileNameText;

  // The last search of either view as it was typed, for F3; empty before the first.
  std::string lastSearch;

  // A recovery file that an earlier run left when a signal ended it over unsaved changes
  // (its full name; empty when there is none): the HEX file name of F1 offers it until it
  // is loaded.
  std::string recoveryFile;

  // Puts options and states to their start-up values (code memory with its block flags, the
  // symbol tables and the MCU selection untouched: Allocate gives code memory its start).
  void Reset();

  // The names the disassembler shows: the selected type's while the symbol option is on,
  // none while it is off.
  SymbolNaming ShownNames() const { return {&symbols, optionSymbols ? currentMcuMask : uint16_t{0}}; }
  // The names the assembler takes: the selected type's, whatever the option.
  SymbolNaming TypedNames() const { return {&symbols, currentMcuMask}; }
};

}  // namespace vortan
