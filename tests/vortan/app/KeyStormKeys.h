#pragma once
// The keys of the storm: seeded random, weighted by where the workbench stands so that the
// stream gets into every command and view and out again. A dialog that wants a name or an
// address gets one typed whole most of the time (a plan of keys), with stray keys mixed in;
// everywhere a few keys of any kind keep the paths nobody thought of busy.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "tests/vortan/app/KeyStormPlaces.h"

namespace vortan::storm {

// The names the storm types into file dialogs: the files of its directory, names of files
// that saves may create, a directory, and a few odd ones. No name leaves the directory.
const std::vector<std::string>& StormFileNames();

class KeyChooser {
 public:
  explicit KeyChooser(uint32_t seed) : random_(seed) {}

  // The next key at `place`: one byte, or 0 and the scan code of an extended key.
  std::string Next(Place place, int mcuTypes);
  // A number below `n`, and true with `percent` per cent: for the storm's other choices.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  bool Chance(int percent) { return Below(100) < static_cast<uint32_t>(percent); }

 private:
  std::string Choose(Place place, int mcuTypes);
  std::string AnyKey();
  std::string EditingKey();
  std::string HexDigits(uint16_t value);
  std::string NameToType();
  uint16_t Address();
  void Plan(Place place, const std::string& text, bool enter = true);

  std::mt19937 random_;
  std::deque<std::string> plan_;
  Place planPlace_ = Place::kUnknown;
  uint16_t rangeEnd_ = 0;  // the end address planned with the start address
};

}  // namespace vortan::storm
