#pragma once
// Where the download settings are kept between runs, and reading and writing that file:
// $XDG_CONFIG_HOME/vortan/download.conf, else ~/.config/vortan/download.conf.
#include <string>

#include "vortan/download/DownloadSettings.h"

namespace vortan {

// The file for the values of XDG_CONFIG_HOME and HOME (either may be null); "" when neither
// gives a place (a relative XDG_CONFIG_HOME counts as none, as the XDG rules say).
std::string DownloadSettingsPath(const char* xdgConfigHome, const char* home);
// The file for this process's environment.
std::string DownloadSettingsPath();

// The settings in the file at `path`: the defaults when it is not there, with the first
// fault of a file that cannot be read or holds something else ("download.conf line 2: ...").
SettingsParse LoadDownloadSettings(const std::string& path, const DownloadSettings& defaults);
// The settings of this process's file, with the defaults of its environment.
SettingsParse LoadDownloadSettings();
// Writes the settings so that the file is never left half written: an existing file is
// replaced in one step, its folders made where missing. The reason on failure, else "".
std::string SaveDownloadSettings(const std::string& path, const DownloadSettings& settings);

}  // namespace vortan
