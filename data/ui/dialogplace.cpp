/*
 * Restores a dialog's saved position and size from the positions file in the user folder, once,
 * when KeepDialogPlace is called. It writes them back to the same section each time the dialog
 * finishes. Reading and writing both swallow every std::exception, so a missing, unreadable or
 * unwritable file only costs the remembered place and never the dialog.
 */
#include "data/ui/dialogplace.h"

#include "settings/ini.h"
#include "shell/appstate.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace zyn {
namespace {

std::filesystem::path PositionsFile(const TAppState& state) {
    return state.Folders().user / "ZynPos.ini";
}

// A missing section leaves the dialog untouched, and each missing key falls back to the dialog's
// current value. A stored size below the minimum size hint is raised to it: Width 100 against a
// hint width of 240 gives 240.
void Restore(QDialog& dialog, const TAppState& state, const std::string& section) {
    try {
        const IniDocument doc = IniDocument::Load(PositionsFile(state));
        if (!doc.HasSection(section)) return;
        const int width = doc.ReadInteger(section, "Width", dialog.width());
        const int height = doc.ReadInteger(section, "Height", dialog.height());
        QRect place(doc.ReadInteger(section, "Left", dialog.x()),
                    doc.ReadInteger(section, "Top", dialog.y()),
                    std::max(width, dialog.minimumSizeHint().width()),
                    std::max(height, dialog.minimumSizeHint().height()));
        // A place saved on a screen that is gone would hide the dialog.
        const QScreen* screen = QGuiApplication::screenAt(place.center());
        if (!screen) return;
        dialog.move(place.topLeft());
        dialog.resize(place.size());
    } catch (const std::exception&) {
        // An unreadable positions file leaves the dialog where Qt puts it.
    }
}

// The existing file is loaded first so that other dialogs' sections survive the rewrite. Position
// comes from x() and y(), which in Qt include the window frame, while the size comes from
// geometry(), which excludes it.
void Save(const QDialog& dialog, const TAppState& state, const std::string& section) {
    try {
        IniDocument doc = IniDocument::Load(PositionsFile(state));
        const QRect r = dialog.geometry();
        doc.WriteInteger(section, "Top", dialog.y());
        doc.WriteInteger(section, "Left", dialog.x());
        doc.WriteInteger(section, "Height", r.height());
        doc.WriteInteger(section, "Width", r.width());
        doc.WriteInteger(section, "WindowState", 0);
        doc.Save(PositionsFile(state));
    } catch (const std::exception&) {
        // The place is a convenience; a file that cannot be written keeps the old one.
    }
}

} // namespace

void KeepDialogPlace(QDialog& dialog, TAppState& state, const QString& section) {
    const std::string name = section.toStdString();
    // The finished handler saves through this guard, so it does nothing if the dialog object is
    // already gone. The state is captured by pointer, so it must outlive the dialog.
    QPointer<QDialog> guard(&dialog);
    TAppState* s = &state;
    // The only restore happens here, which is why callers must call this after the layout is
    // complete.
    Restore(dialog, state, name);
    QObject::connect(&dialog, &QDialog::finished, &dialog, [guard, s, name](int) {
        if (guard) Save(*guard, *s, name);
    });
}

} // namespace zyn
