// The window-position file "ZynPos.ini": one section per window, with the
// keys Top, Left, Height, Width and WindowState. Saving the open windows'
// places changes only what it writes: comments, the dialogs' own sections and
// any section or key the user added stay as they were.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zyn {

struct WindowPlace {
    std::string section; // the window's section name ("MainForm", "WinNames", ...)
    int top = 0, left = 0, height = 0, width = 0;
    int state = 0; // 0 normal, 1 minimized, 2 maximized
};

// Writes the places of the open windows into `file`. The sections of
// `restoredSections` (the windows the program re-opens from the file) that
// are not among `open` are removed, so that a window closed at the save is
// not re-opened at the next start. Every other line stays. An unchanged file
// is not rewritten; the old file stays whole when the new one cannot be
// completed. Throws SettingsError (see IniDocument::Save).
bool SaveWindowPlaces(const std::filesystem::path& file, const std::vector<WindowPlace>& open,
                      const std::vector<std::string>& restoredSections);

} // namespace zyn
