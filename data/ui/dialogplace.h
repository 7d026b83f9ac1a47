// The data dialogs keep their place on the screen in "ZynPos.ini" of the
// user's folder, under their section name, as the main window keeps those of
// its child windows.
#pragma once

#include <QString>

class QDialog;

namespace zyn {

class TAppState;

// Moves the dialog to its saved place (call once its layout is complete) and
// saves the place whenever it closes.
void KeepDialogPlace(QDialog& dialog, TAppState& state, const QString& section);

} // namespace zyn
