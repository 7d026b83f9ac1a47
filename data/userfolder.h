// The program's per-user folder, where its database, settings and window
// positions live, found without Qt so that zyn-cli finds the same folder as
// the desktop program.
#pragma once

#include <filesystem>

namespace zyn {

// The local application-data folder of organisation "Orvanta", application
// "Duvessa", as Qt's AppLocalDataLocation names it: %LOCALAPPDATA%\Orvanta\Duvessa
// on Windows, ~/Library/Application Support/Orvanta/Duvessa on macOS, and
// $XDG_DATA_HOME/Orvanta/Duvessa elsewhere (~/.local/share when XDG_DATA_HOME
// is unset or empty).
std::filesystem::path UserDataFolder();

} // namespace zyn
