#pragma once
// The real workbench in tmux for the download tests: settings in a private config folder
// (XDG_CONFIG_HOME), and either the real pavo beside the program in the build tree or a
// stand-in: a copy of the workbench in a folder of its own with the stand-in as its pavo.
#include <filesystem>
#include <map>
#include <string>

#include "tests/vortan/download/HexImage.h"
#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan::testing {

class DownloadSession : public WorkbenchSession {
 protected:
  // The settings file the workbench reads.
  std::string SettingsFile() const { return dir.File("config/vortan/download.conf"); }
  void WriteSettings(const std::string& text) {
    std::filesystem::create_directories(dir.File("config/vortan"));
    WriteText(SettingsFile(), text);
  }

  // A copy of the workbench in `folder` with the stand-in beside it as pavo (or, without
  // `besideIt`, alone there); returns the copy's path.
  std::string InstallWorkbenchCopy(const std::string& folder, bool besideIt = true) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    const fs::path program = VORTAN_PROGRAM;
    fs::copy_file(program, folder + "/vortan", fs::copy_options::overwrite_existing);
    fs::copy_file(program.parent_path() / "VORTAN.SYM", folder + "/VORTAN.SYM", fs::copy_options::overwrite_existing);
    if (besideIt) fs::copy_file(STANDIN_PAVO, folder + "/pavo", fs::copy_options::overwrite_existing);
    return folder + "/vortan";
  }

  // Starts the workbench at the main menu with the stand-in as pavo and `environment` added
  // to the defaults here (the config folder, the stand-in's record file).
  void StartWithStandIn(std::map<std::string, std::string> environment = {}) {
    WorkbenchStart start;
    start.program = InstallWorkbenchCopy(dir.File("bin"));
    start.environment = DownloadEnvironment(std::move(environment));
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(start));
  }

  std::map<std::string, std::string> DownloadEnvironment(std::map<std::string, std::string> environment) const {
    environment.emplace("XDG_CONFIG_HOME", dir.File("config"));
    environment.emplace("STANDIN_RECORD", dir.File("record.txt"));
    return environment;
  }

  // Writes `bytes` at `address` as a HEX file in the folder and loads it with F1.
  void LoadImage(const std::string& name, uint16_t address, const std::vector<uint8_t>& bytes) {
    WriteText(dir.File(name), HexFileOf(address, bytes));
    char total[16];
    std::snprintf(total, sizeof total, "%04zXH", bytes.size());
    ASSERT_NO_FATAL_FAILURE(LoadHexFile(name, total));
  }

  // Option 2 of F7: the next load keeps what is in code memory instead of clearing it.
  void KeepCodeMemoryOnLoad() {
    tmux->SendKeys({"F7"});
    ASSERT_TRUE(tmux->WaitForText("Selection of different Options"));
    tmux->SendText("2");
    tmux->SendKeys({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  }

  // Ctrl-L, and waits until the screen shows `text`. (The terminal gets only the cells that
  // change, so a text that replaces a similar one never stands whole in the output stream.)
  void Download(const std::string& text) {
    tmux->SendKeys({"C-l"});
    ASSERT_TRUE(tmux->WaitForText(text)) << tmux->Capture();
  }

  // What the stand-in recorded: its arguments, its port and the HEX text.
  std::string Recorded() const { return ReadText(dir.File("record.txt")); }
};

}  // namespace vortan::testing
