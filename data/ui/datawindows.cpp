// The name list and the atlas, "now" and orb dialogs join the program here.
#include "data/ui/atlasdlg.h"
#include "data/ui/exchangedlg.h"
#include "data/ui/namelist.h"
#include "data/ui/nowdlg.h"
#include "data/ui/orbisdlg.h"
#include "shell/appstate.h"
#include "shell/windowregistry.h"

namespace zyn {

// Registers four windows by name with the window registry, each built by a factory that receives
// the application state, and then adds the exchange dialogs' registrations. The atlas dialog is
// held in a unique_ptr until Prepare has run, so a Prepare that throws destroys it instead of
// leaking it. The orb dialog opens on the name that the setup holds.
void RegisterDataWindows(TWindowRegistry& registry) {
    registry.Register(QStringLiteral("WinNames"),
                      [](TAppState& state) -> QWidget* { return new TWinNames(state); });
    registry.Register(QStringLiteral("AtlasDlg"), [](TAppState& state) -> QWidget* {
        auto dialog = std::make_unique<TAtlasDlg>(state);
        dialog->Prepare();
        return dialog.release();
    });
    registry.Register(QStringLiteral("SetNowDlg"),
                      [](TAppState& state) -> QWidget* { return new TSetNowDlg(state); });
    registry.Register(QStringLiteral("OrbisDlg"), [](TAppState& state) -> QWidget* {
        return new TOrbisDlg(state, QString::fromStdString(state.Setup().OrbisName()));
    });
    RegisterExchangeDialogs(registry);
}

} // namespace zyn
