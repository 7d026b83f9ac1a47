// The main window: the frame of every child window and the owner of what the
// whole program shares (settings, language, database, the six charts).
#pragma once

#include "calc/horoscope.h"
#include "calc/reftypes.h"
#include "settings/language.h"
#include "settings/languagetexts.h"
#include "settings/zynsetup.h"
#include "shell/programdata.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace zyn {

class TSplashForm;

// The section names of the window-position files, in file order.
inline const QStringList kPositionSections = {
    QStringLiteral("MainForm"),   QStringLiteral("WheelView"), QStringLiteral("InterpWin"),
    QStringLiteral("PlanetsWin"), QStringLiteral("WinCPos"),   QStringLiteral("WinSymbols"),
    QStringLiteral("WinNames"),   QStringLiteral("WinAspects")};

// The two folders the program works with.
struct ProgramFolders {
    std::filesystem::path user;    // per-user data: "Data/", "ZYN.INI", "ZynPos.ini"
    std::filesystem::path program; // delivered data: fonts, "ZYN.STD", "ZynPos.std"
};

// Placement of one window as the window-position files keep it.
struct WindowPlacement {
    int top = 0, left = 0, height = 0, width = 0;
    int state = 0; // 0 normal, 1 minimized, 2 maximized
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kChartSlots = 6;

    // `connect` opens the database (ConnectProgramData; tests pass their own).
    explicit TMainForm(ProgramFolders folders, DataConnector connect = ConnectProgramData,
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // False when the database could not be connected; the error has been
    // shown and the program ends without showing this window.
    bool CreationComplete() const { return creationComplete_; }
    // The steps after creation; `progress` receives the splash values.
    void Initialize(const std::function<void(double)>& progress);

    const ProgramFolders& Folders() const { return folders_; }
    TZynSetup& Setup() { return setup_; }
    TLanguage& Language() { return language_; }
    const LanguageTexts& Texts() const { return texts_; }
    ProgramData* Data() { return data_.get(); }
    std::filesystem::path UserIni() const;
    QMdiArea* MdiArea() const { return mdi_; }

    // ---- Charts
    THoroscope& Chart(int slot); // slot 1..6
    int CurrentPartner() const { return currentPartner_; }
    void SetCurrentPartner(int slot) { currentPartner_ = slot; }
    bool SlotInUse(int slot) const;
    void SetSlotInUse(int slot, bool inUse);

    // ---- Selection on the wheel (shown on the docked button bar)
    TPlanetSet Planets() const { return planets_; }
    void SetPlanets(TPlanetSet v) { planets_ = v; }
    TSign Sign() const { return sign_; }
    void SetSign(TSign v) { sign_ = v; }
    int House() const { return house_; }
    void SetHouse(int v) { house_ = v; }
    TPlanet Planet() const { return planet_; }
    void SetPlanet(TPlanet v) { planet_ = v; }
    int HouseCusp() const { return houseCusp_; }
    void SetHouseCusp(int v) { houseCusp_ = v; }
    Extended FromPos() const { return fromPos_; }
    void SetFromPos(Extended v) { fromPos_ = v; }

    // ---- Standards and window positions
    void LoadYourStd();
    void SaveYourStd();
    void LoadFactoryStd();
    // Child windows that the position files can re-open, by section name.
    using ChildOpener = std::function<QMdiSubWindow*()>;
    void RegisterChildWindow(const QString& section, ChildOpener open);

    // ---- Commands reachable from other windows and tests
    void ShowTipOfDay(bool atStartup);
    void ShowAbout();
    void ToggleMainMenu();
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
    void ApplyLanguage();
    void ConnectDatabase(const DataConnector& connect);
    void ChooseLanguage();
    void CreateUserSettings();
    void ShowSettingsInMenus();
    void FillLanguageItems();
    void SwitchLanguage(int n);
    void LoadCurrentOrbSet(THoroscope& chart);
    // loadOrbSets false: the orb set failed to load before (and was reported).
    void RestorePartners(bool loadOrbSets = true);
    void ReportError(const QString& text);
    QString Named(const char* section, const char* key, const char* def) const;
    void SetHouseSystem(int system);
    void ChooseOrbSet(int tag);
    void ReadPositions(const std::filesystem::path& file, const QStringList& honoured);
    void WritePositions(const std::filesystem::path& file);
    void PlaceWindow(QWidget* w, const WindowPlacement& p);
    WindowPlacement PlacementOf(const QWidget* w) const;
    void CloseChildWindowsExceptMain();
    void RunCommand(const std::function<void()>& command);
    QAction* AddAction(QMenu* menu, const QString& name, const QString& text,
                       std::function<void()> handler, bool checkable = false);

    ProgramFolders folders_;
    TZynSetup setup_;
    TLanguage language_;
    LanguageTexts texts_;
    std::unique_ptr<ProgramData> data_;
    bool creationComplete_ = false;
    std::array<QAction*, 8> languageItems_{};
    QMdiArea* mdi_;
    QToolBar* toolbar_ = nullptr;
    std::map<QString, QAction*> actions_;
    QMenu* houseSystemPopup_ = nullptr;
    std::map<QString, ChildOpener> childOpeners_;
    std::function<void(bool)> tipPresenter_;

    std::array<std::unique_ptr<THoroscope>, kChartSlots> charts_;
    std::array<bool, kChartSlots> slotInUse_{};
    int currentPartner_ = 0;
    TPlanetSet planets_{};
    TSign sign_ = TSign::siAries;
    int house_ = 1;
    TPlanet planet_ = TPlanet::plSun;
    int houseCusp_ = 1;
    Extended fromPos_ = 0;
};

// The one main window of the run (null before creation and after shutdown).
TMainForm* MainForm();

} // namespace zyn
