// The key-storm through the whole workbench (KeyStorm.h). A few thousand keys here; the fuzz
// run sets VORTAN_STORM_KEYS to a million. VORTAN_STORM_SEED replays another stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/vortan/app/KeyStorm.h"
#include "tests/vortan/objfile/TempDirectory.h"

namespace vortan::storm {
namespace {

long FromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

TEST(KeyStorm, TheWorkbenchHoldsUnderARandomStreamOfKeys) {
  const auto seed = static_cast<uint32_t>(FromEnvironment("VORTAN_STORM_SEED", 8051));
  const long keys = FromEnvironment("VORTAN_STORM_KEYS", 4000);
  vortan::testing::TempDirectory directory;
  const StormResult result = RunKeyStorm(seed, keys, directory.Path());
  ASSERT_FALSE(result.failure.has_value()) << "seed " << seed << ": " << *result.failure;

  std::string places;
  for (const auto& [place, count] : result.keysAt) places += std::string(" ") + PlaceName(place) + "=" + std::to_string(count);
  std::printf("seed %u: %ld keys in %ld runs, %ld loads, %ld edits, %ld saves;%s\n", seed, result.keys, result.runs,
              result.loads, result.edits, result.saves, places.c_str());
  EXPECT_EQ(result.keys, keys);
  // The stream got into every command, view and dialog and did their work.
  for (int place = 0; place < static_cast<int>(Place::kUnknown); ++place) {
    const auto found = result.keysAt.find(static_cast<Place>(place));
    EXPECT_TRUE(found != result.keysAt.end() && found->second > 0) << PlaceName(static_cast<Place>(place));
  }
  EXPECT_GT(result.loads, 0);
  EXPECT_GT(result.edits, 0);
  EXPECT_GT(result.saves, 0);
  EXPECT_GT(result.runs, 1);
}

}  // namespace
}  // namespace vortan::storm
