#pragma once
// The key-storm: the whole workbench, run after run from start-up to Esc, on the in-memory
// console, fed a long seeded random stream of keys. Loads and saves happen in a directory
// of small files that the storm fills and watches. After every key: no write fell outside
// the screen, code memory changed only through a load, the assembler or a typed byte, and
// every file is unchanged or the complete result of a save.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/vortan/app/KeyStormPlaces.h"

namespace vortan::storm {

struct StormResult {
  long keys = 0;             // keys typed (an extended key counts once)
  long runs = 0;             // start-ups of the workbench
  long loads = 0;            // loads that changed code memory
  long edits = 0;            // assembled instructions and typed bytes that changed it
  long saves = 0;            // files written by saves
  std::map<Place, long> keysAt;  // keys typed at each place
  std::optional<std::string> failure;
};

// Fills `directory` with the storm's files, makes it the current directory for the run
// and types `keys` keys chosen with `seed`.
StormResult RunKeyStorm(uint32_t seed, long keys, const std::filesystem::path& directory);

}  // namespace vortan::storm
