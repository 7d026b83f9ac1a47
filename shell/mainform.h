// The main window: the frame of every child window, its menus and the files
// of user standards and window positions. What the program shares lives in
// the program state (shell/appstate.h).
#pragma once

#include "shell/appstate.h"

#include <QIcon>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

class QAction;
class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace zyn {

class TDockBar;

// An icon drawn from an SVG file read by its native name; null when the file
// cannot be read.
QIcon SvgIcon(const std::filesystem::path& file);

// The section names of the window-position files, in file order.
inline const QStringList kPositionSections = {
    QStringLiteral("MainForm"),   QStringLiteral("WheelView"), QStringLiteral("InterpWin"),
    QStringLiteral("PlanetsWin"), QStringLiteral("WinCPos"),   QStringLiteral("WinSymbols"),
    QStringLiteral("WinNames"),   QStringLiteral("WinAspects")};

// Placement of one window as the window-position files keep it.
struct WindowPlacement {
    int top = 0, left = 0, height = 0, width = 0;
    int state = 0; // 0 normal, 1 minimized, 2 maximized
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The placement moved and shrunk as little as needed to lie wholly within
// `area`.
WindowPlacement FitPlacement(const WindowPlacement& p, const QRect& area);

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // `connect` opens the database (ConnectProgramData; tests pass their own).
    explicit TMainForm(TAppState& state, const DataConnector& connector = ConnectProgramData,
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // False when the database could not be connected; the error has been
    // shown and the program ends without showing this window.
    bool CreationComplete() const { return creationComplete_; }
    // The steps after creation; `progress` receives the splash values.
    void Initialize(const std::function<void(double)>& progress);
    // Start-up is over: while the program runs every error is shown, also a
    // repeated one.
    void EndStartUp() { quietRepeats_ = false; }

    TAppState& State() { return state_; }
    QMdiArea* MdiArea() const { return mdi_; }

    // ---- Standards and window positions
    void LoadYourStd();
    void SaveYourStd();
    void LoadFactoryStd();
    // Opens the registered window of that section, or brings the open one
    // forward. A child window goes into the frame and is returned. A dialog
    // (the factory returned a QDialog) is shown outside the frame: a modal one
    // runs here until it closes (and is then deleted), a modeless one stays
    // open, one at a time; both give null. Null also when nothing is
    // registered under the name.
    QMdiSubWindow* OpenChildWindow(const QString& section);
    // Runs the dialog of that section modally: `prepare` sees it before,
    // `accepted` after an OK. The dialog's result, or nothing when the
    // section has no dialog.
    std::optional<int> RunDialog(const QString& section,
                                 const std::function<void(QDialog&)>& prepare = {},
                                 const std::function<void(QDialog&)>& accepted = {});
    // The wheel view on page 0 (wheel), 1 (compatibility) or 2 (element and
    // modality).
    void OpenWheelView(int page);

    // ---- Commands reachable from other windows and tests
    // Runs the name data dialog registered under kNameDialog; true on OK.
    bool OpenNameData();
    void ShowTipOfDay(bool atStartup);
    void ShowAbout();
    void ToggleMainMenu();
    // Opens the interpretation window, unless more than two charts hold a person.
    void ShowInterpWin();
    // Opens, or brings forward, the degree dial window of 30, 60 or 90 degrees.
    QMdiSubWindow* DisplayDegreeDial(int angle);
    // Asks for the here location (state, then place); true when it was stored.
    bool DefineHere();
    // The image of the wheel window to the clipboard, when the wheel view is
    // the active window; false otherwise.
    bool CopyToClipboard();
    // The help window at the page of a context number.
    void ShowHelpContext(int context);
    // F1: the page of the focused window (help::kContextProperty), else the
    // main window's page.
    void ShowContextHelp();
    // The orb menu items by tag: 1 Strong, 2 Medium, 3 Weak, 5 Synastry,
    // 4 the user's own set through the orb dialog.
    void SetOrbLevelByTag(int tag);
    void SetHouseSystemByTag(int tag); // 1 Placidus, 2 Koch, 3 Equal
    void SettingsByTag(int tag);       // 1 load yours, 2 load Zyn's, 3 save, 4 save on exit
    void WindowByTag(int tag);         // 1 tile, 2 cascade, 3 minimize all, 4 restore all
    // The open child window of a section; null when it is not open.
    QMdiSubWindow* OpenedChild(const QString& name) const;
    TDockBar* DockBar() const { return dockBar_; }
    QMenu* HouseSystemPopup() const { return houseSystemPopup_; }
    // Replaces the modal tip window (tests, runs that quit after start-up).
    void SetTipPresenter(std::function<void(bool atStartup)> presenter) {
        tipPresenter_ = std::move(presenter);
    }

    // Menu items by their object names ("mnuSaveOnExit" ...); null when the
    // item is not offered.
    QAction* Action(const QString& name) const;
    QToolBar* ToolBar() const { return toolbar_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void FillWindowMenu();
    void TileVertically();
    void OpenWheelWindow(const QString& section);
    void AfterOrbChange();
    void ApplyLanguageToWindows();
    void OpenWebSiteOrGuide();
    QAction* AddWindowAction(QMenu* menu, const QString& name, const QString& text,
                             const QString& section, std::function<void()> handler = {});
    QWidget* PrepareWindow(QWidget* window, const QString& section);
    void ApplyLanguage();
    void ChooseLanguage();
    void CreateUserSettings();
    void ShowSettingsInMenus();
    void ShowSavedHouseSystem();
    void FillLanguageItems();
    // loadOrbSets false: the orb set failed to load before (and was reported).
    void RestorePartners(bool loadOrbSets = true);
    void ReportError(const QString& text);
    QString Named(const char* section, const char* key, const char* def) const;
    void ReadPositions(const std::filesystem::path& file, const QStringList& honoured);
    void WritePositions(const std::filesystem::path& file);
    void PlaceWindow(QWidget* w, const WindowPlacement& p);
    WindowPlacement PlacementOf(const QWidget* w) const;
    void CloseChildWindowsExceptMain();
    void RunCommand(const std::function<void()>& command);
    // `tag`: the item's tag (QAction::data), read by the handlers it shares.
    QAction* AddAction(QMenu* menu, const QString& name, const QString& text,
                       std::function<void()> handler, bool checkable = false, int tag = 0);
    QAction* AddTagged(QMenu* menu, const QString& name, int tag, bool checkable,
                       void (TMainForm::*handler)(int));

    TAppState& state_;
    bool creationComplete_ = false;
    // During start-up and shutdown an error already shown is not shown again.
    bool quietRepeats_ = true;
    std::set<QString> reported_;
    // Sections of the windows opened in the frame during this run (the
    // restored ones among them): a save of the positions drops those closed
    // since, so that the next start does not re-open them.
    std::set<QString> childSections_;
    std::array<QAction*, 8> languageItems_{};
    QMdiArea* mdi_;
    QToolBar* toolbar_ = nullptr;
    std::map<QString, QAction*> actions_;
    QMenu* houseSystemPopup_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    TDockBar* dockBar_ = nullptr;
    std::function<void(bool)> tipPresenter_;
};

} // namespace zyn
