/*
 * Rewrites the window places inside the document loaded from the existing file, so lines this
 * function does not write are kept. Restored sections without an open window are erased first,
 * then each open window writes its five keys.
 */
#include "settings/windowplaces.h"

#include <algorithm>

#include "settings/ini.h"

namespace zyn {

bool SaveWindowPlaces(const std::filesystem::path& file, const std::vector<WindowPlace>& open,
                      const std::vector<std::string>& restoredSections) {
    IniDocument doc = IniDocument::Load(file);
    for (const std::string& section : restoredSections) {
        // Sections match without regard to case, so "mainform" counts as the open "MainForm".
        const bool isOpen = std::any_of(open.begin(), open.end(), [&](const WindowPlace& p) {
            return EqualsIgnoringCase(p.section, section);
        });
        if (!isOpen) doc.EraseSection(section);
    }
    for (const WindowPlace& p : open) {
        doc.WriteInteger(p.section, "Top", p.top);
        doc.WriteInteger(p.section, "Left", p.left);
        doc.WriteInteger(p.section, "Height", p.height);
        doc.WriteInteger(p.section, "Width", p.width);
        doc.WriteInteger(p.section, "WindowState", p.state);
    }
    // Returns whatever IniDocument::Save reports.
    return doc.Save(file);
}

} // namespace zyn
