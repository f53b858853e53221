// The workbench's folders in their layers, bottom to top, with the folders each may include
// besides its own. ARCHITECTURE.md shows the same table. Every #include "vortan/..." under
// vortan/ is checked against it: one that points up or sideways fails, and so does a folder
// that is not in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Folder {
  std::string name;
  std::string layer;
  std::vector<std::string> mayInclude;
};

// Within the pure layer and the command layer a folder uses only those named before it;
// the views come after the LOG commands because F10 of a view is the LOG command.
const std::vector<Folder> kFolders = {
    {"platform", "platform", {}},
    {"core", "core", {}},
    {"ui", "ui", {"platform", "core"}},
    {"annotations", "pure", {"core"}},
    {"symbols", "pure", {"core"}},
    {"engine", "pure", {"core", "symbols"}},
    {"objfile", "pure", {"core"}},
    {"trace", "pure", {"core", "engine", "symbols"}},
    {"listing", "pure", {"core", "engine", "symbols", "objfile", "trace"}},
    {"browse", "pure", {"core", "annotations", "engine", "symbols", "trace", "listing"}},
    {"loadsave", "commands", {"platform", "core", "ui", "annotations", "objfile"}},
    {"log", "commands", {"platform", "core", "ui", "listing", "objfile", "trace", "browse"}},
    {"views", "commands", {"platform", "core", "ui", "engine", "listing", "browse", "log"}},
    {"maps", "commands", {"platform", "core", "ui", "symbols"}},
    {"options", "commands", {"platform", "core", "ui", "symbols"}},
    {"download", "commands", {"platform", "core", "ui", "objfile"}},
    {"app", "app",
     {"platform", "core", "ui", "annotations", "symbols", "engine", "objfile", "listing", "trace", "browse", "loadsave", "log",
      "views", "maps", "options", "download"}},
};

const std::vector<std::string> kLayers = {"platform", "core", "ui", "pure", "commands", "app"};

int LayerIndex(const std::string& layer) {
  return static_cast<int>(std::find(kLayers.begin(), kLayers.end(), layer) - kLayers.begin());
}

const Folder* FindFolder(const std::string& name) {
  for (const Folder& folder : kFolders) {
    if (folder.name == name) return &folder;
  }
  return nullptr;
}

TEST(LayerOrder, EveryFolderUsesOnlyFoldersBeforeItInLowerOrEqualLayers) {
  for (size_t i = 0; i < kFolders.size(); ++i) {
    for (const std::string& used : kFolders[i].mayInclude) {
      const Folder* target = FindFolder(used);
      ASSERT_NE(target, nullptr) << kFolders[i].name << " names " << used;
      EXPECT_LT(target - kFolders.data(), static_cast<long>(i)) << kFolders[i].name << " -> " << used;
      EXPECT_LE(LayerIndex(target->layer), LayerIndex(kFolders[i].layer)) << kFolders[i].name << " -> " << used;
    }
  }
}

// ARCHITECTURE.md's table lists the same folders in the same order, each with its layer and
// the folders it may include ("everything below" for app).
TEST(LayerOrder, ArchitectureMdShowsThisTable) {
  std::ifstream in(std::filesystem::path(VORTAN_SOURCE_DIR) / "ARCHITECTURE.md");
  ASSERT_TRUE(in.good());
  const std::regex row(R"re(^\|\s*(\w+)\s*\|\s*`(\w+)`\s*\|[^|]*\|\s*([^|]*?)\s*\|\s*$)re");
  const std::regex word(R"re(\w+)re");
  std::vector<Folder> shown;
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    Folder folder{match[2], match[1], {}};
    const std::string uses = match[3];
    if (uses == "everything below") {
      for (const Folder& below : shown) folder.mayInclude.push_back(below.name);
    } else {
      for (auto it = std::sregex_iterator(uses.begin(), uses.end(), word); it != std::sregex_iterator(); ++it) {
        folder.mayInclude.push_back(it->str());
      }
    }
    shown.push_back(folder);
  }
  ASSERT_EQ(shown.size(), kFolders.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].name, kFolders[i].name) << "row " << i;
    EXPECT_EQ(shown[i].layer, kFolders[i].layer) << shown[i].name;
    std::set<std::string> shownUses(shown[i].mayInclude.begin(), shown[i].mayInclude.end());
    std::set<std::string> checkedUses(kFolders[i].mayInclude.begin(), kFolders[i].mayInclude.end());
    EXPECT_EQ(shownUses, checkedUses) << shown[i].name;
  }
}

TEST(LayerOrder, EveryIncludeUnderVortanPointsDown) {
  const std::filesystem::path root = std::filesystem::path(VORTAN_SOURCE_DIR) / "vortan";
  const std::regex include(R"re(^\s*#\s*include\s*"vortan/([^/"]+)/)re");
  int checked = 0;
  std::set<std::string> folders;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string folderName = entry.path().parent_path().filename().string();
    folders.insert(folderName);
    const Folder* folder = FindFolder(folderName);
    if (entry.path().parent_path() == root) continue;  // nothing lives at the top but the build
    ASSERT_NE(folder, nullptr) << "folder " << folderName << " has no place in the layer table";
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      ++checked;
      const std::string target = match[1];
      if (target == folderName) continue;
      const auto& allowed = folder->mayInclude;
      const bool allowedHere = std::find(allowed.begin(), allowed.end(), target) != allowed.end();
      EXPECT_TRUE(allowedHere)
          << entry.path().lexically_relative(root).string() << ":" << number << " includes " << target
          << ", which " << folderName << " may not use";
    }
  }
  EXPECT_GT(checked, 100) << "the includes were not found";
}

}  // namespace
