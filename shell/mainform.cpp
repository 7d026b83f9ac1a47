/*
 * Runs the main window from creation to close. The constructor connects the database, builds the
 * menus and toolbar, creates and loads the user settings, picks the language and installs the
 * token lookup. Initialize then activates the language and tables, installs the symbol fonts,
 * prepares the orbs of every chart slot and restores the saved partners. The standards commands
 * load or save the setup together with a window-position file, going through PlacementOf,
 * FitPlacement and PlaceWindow. Each step catches its own exceptions and passes them to
 * ReportError, which during start-up and shutdown shows each distinct message only once.
 */
#include "shell/mainform.h"

#include "calc/resources.h"
#include "settings/ini.h"
#include "settings/qt/settings_qt.h"
#include "settings/windowplaces.h"
#include "shell/aboutbox.h"
#include "shell/helpcontexts.h"
#include "shell/messages.h"
#include "shell/symbolfont.h"
#include "shell/texts.h"
#include "shell/tokens.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Indexed like the setup flags that SaveYourStd and ShowSettingsInMenus pair them with: the aspect
// items 0..3 match chkStrong, chkMedium, chkWeak and chkSynastry, and the house items 0..2 match
// houseSystem.
constexpr const char* kAspectItems[] = {"mnuStrong", "mnuMedium", "mnuWeak", "mnuSynastry"};
constexpr const char* kHouseItems[] = {"mnuPlacidus", "mnuKoch", "mnuEqual"};

} // namespace

// An icon drawn from an SVG file read by its native name.
QIcon SvgIcon(const std::filesystem::path& file) {
    // An unreadable file or invalid SVG makes the renderer invalid, and the function then returns
    // a default QIcon, which callers detect with isNull.
    QSvgRenderer svg(ReadFileBytes(file));
    if (!svg.isValid()) return {};
    QIcon icon;
    // Each size is rendered separately, so the icon holds a pixmap drawn at every listed size and
    // QIcon can pick a matching one instead of scaling a single image.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        // A new QPixmap has undefined contents, so it is cleared to transparent first and the
        // parts the SVG does not paint stay see-through.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        // The painter is ended before the pixmap is added to the icon, so painting is finished
        // before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

TMainForm::TMainForm(TAppState& state, const DataConnector& connector, QWidget* parent)
    : QMainWindow(parent)
    , state_(state)
    , mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kMainCaption);
    setMinimumSize(500, 340);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);
    // This is the page F1 falls back on: widgets inside the main window that carry no context of
    // their own are resolved up to this one.
    setProperty(help::kContextProperty, help::kMainWindow);
    // The toolbar stays: no context menu to hide it.
    setContextMenuPolicy(Qt::NoContextMenu);

    // When the connection fails, creationComplete_ stays false and the constructor returns before
    // any menu exists; the caller checks CreationComplete and ends the program without showing the
    // window.
    try {
        state_.Connect(connector);
    } catch (const std::exception& e) {
        ReportError(tr("The database could not be opened.\n\n%1").arg(Q(e.what())));
        return;
    }
    creationComplete_ = true;

    // The menus must exist before ShowSettingsInMenus and ChooseLanguage run, because both reach
    // the menu items through Action().
    BuildMenus();
    BuildToolBar();
    // Temporary files of saves a crash or power cut interrupted.
    RemoveStaleIniTempFiles(state_.Folders().user);
    // CreateUserSettings runs first, so on a first start LoadSettings reads the freshly copied
    // standard file; a failure in either step is reported and start-up continues with whatever the
    // setup holds.
    TZynSetup& setup = state_.Setup();
    try {
        CreateUserSettings();
        setup.LoadSettings(state_.UserIni());
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    // This runs even when loading failed, so the checks always reflect the setup's current values.
    ShowSettingsInMenus();
    ChooseLanguage();

    TLanguage& language = state_.Language();
    ProgramData& db = *state_.Data();
    // The database gets the language code and opens its tables before the lookup is installed,
    // because the lookup reads the database first; the language is off while the table is swapped
    // and is switched on again afterwards.
    try {
        const std::string code = language.Country();
        db.SetLanguage(code);
        db.SetTablesActive(true);
        language.SetActive(false);
        const std::filesystem::path program = state_.Folders().program;
        // The path is copied into the lambda because the local ends with the constructor, while db
        // is captured by reference, so the lookup must not outlive the ProgramData. The lookup
        // returns the database text when there is one; otherwise it returns the file text (parsed
        // once, only to catch faults) or nothing. For code "DK", for example, the name given to
        // Parse is <program>/menu-DK.TXT.
        language.SetHelpTable([&db, program](std::string_view c) -> std::optional<std::string> {
            if (auto text = db.TokenText(c)) return text;
            // A database without the token record still has the delivered
            // file; a fault in it is reported with the file's name.
            auto text = ReadTokenFile(program, c);
            if (text)
                TokenTable::Parse(*text, (program / ("menu-" + std::string(c) + ".TXT")).string());
            return text;
        });
        language.SetActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }

    // The window first covers the primary screen's available area from its top-left corner; a
    // saved place applied later through PlaceWindow replaces this.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QRect(QPoint(0, 0), screen->availableGeometry().size()));

    // QToolTip's palette applies to every tooltip in the application, so this pale background
    // holds for all windows.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 255, 224));
    QToolTip::setPalette(tips);

    // The icon is skipped for the language "GR"; when the SVG is missing or invalid, the default
    // window icon stays.
    if (language.Country() != "GR") {
        const auto icon = FindFileIgnoringCase(state_.Folders().program, "Bmps/Heart.svg");
        if (icon) {
            const QIcon heart = SvgIcon(*icon);
            if (!heart.isNull()) {
                setWindowIcon(heart);
                QApplication::setWindowIcon(heart);
            }
        }
    }
    // No exception may travel back through Qt's signal delivery.
    connect(&state_, &TAppState::settingsChanged, this,
            [this] { RunCommand([this] { ShowSettingsInMenus(); }); });
    connect(&state_, &TAppState::languageChanged, this,
            [this] { RunCommand([this] { ApplyLanguage(); }); });
    // It is applied once directly, so the captions match the chosen language before any
    // languageChanged signal arrives.
    ApplyLanguage();
}

TMainForm::~TMainForm() = default;

// The delivered ZYN.STD (found with case ignored) is copied to the user ini only when nothing
// exists at that path; when ZYN.STD cannot be found, no user file is made.
void TMainForm::CreateUserSettings() {
    // The language list and the other choices start as the delivered standards.
    const std::filesystem::path ini = state_.UserIni();
    // Anything by that name, also a folder, is left for the loading to judge.
    std::error_code ec;
    // With the error_code overload nothing is thrown here. symlink_status does not follow links,
    // so a dangling link counts as present; any other query error also gives a type other than
    // not_found and skips the copy.
    if (std::filesystem::symlink_status(ini, ec).type() != std::filesystem::file_type::not_found)
        return;
    const auto standard = FindFileIgnoringCase(state_.Folders().program, "ZYN.STD");
    if (!standard) return;
    // The copy is made by loading and saving through IniDocument, so a read or write failure
    // throws into the constructor's try and is reported there.
    IniDocument::Load(*standard).Save(ini);
}

void TMainForm::ReportError(const QString& text) {
    // Start-up and shutdown try some steps more than once (the tokens, the
    // settings file): one failure gives one message.
    if (quietRepeats_ && !reported_.insert(text).second) return;
    MessageOk(state_, text, kProductTitle);
}

// A saved 1-based selection inside the list picks that entry's code. Otherwise the code stays
// "UK", and when the list contains "UK" its 1-based position becomes the selection. Example:
// Selected() 0 and codes {"DK","UK"} set the selection to 2 and keep "UK". When the list lacks
// "UK", the code is still "UK" and SetCountry decides whether it can be used.
void TMainForm::ChooseLanguage() {
    const int selected = state_.Setup().Selected();
    std::string code = "UK";
    if (selected >= 1 && selected <= state_.Setup().LanguageCount())
        code = state_.Setup().LanguageCode(selected - 1);
    else {
        // Nothing saved: the default code, when the list has it.
        for (int i = 0; i < state_.Setup().LanguageCount(); ++i)
            if (state_.Setup().LanguageCode(i) == code) state_.Setup().SetSelected(i + 1);
    }
    try {
        state_.Language().SetCountry(code);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

// The splash receives 20, 40, 50, 60, 70, 80 and 90; an empty progress function is simply skipped.
// The language is activated twice, and because of quietRepeats_ the same failure is shown once.
void TMainForm::Initialize(const std::function<void(double)>& progress) {
    auto step = [&](double v) {
        if (progress) progress(v);
    };
    step(20);
    try {
        state_.Language().SetActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    step(40);
    try {
        state_.Data()->SetTablesActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    step(50);
    if (const QStringList failed = InstallSymbolFonts(); !failed.isEmpty())
        ReportError(tr("The symbol font could not be installed:\n%1").arg(failed.join('\n')));
    step(60);
    // The fourth orb level name becomes the current orb set before any chart below loads the
    // current orb set.
    state_.Setup().SetOrbisName(state_.Setup().OrbLevelNames()[3]);
    step(70);
    // An orb set that cannot be read fails alike for every chart: one message.
    bool orbSetReadable = true;
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot) {
        THoroscope& chart = state_.Chart(slot);
        // The two lowest option bits are set on every chart while the other bits are kept; this
        // runs for all slots, including those after an orb-set failure.
        chart.SetAspectOptions(static_cast<std::uint8_t>(chart.AspectOptions() | 0x03));
        if (!orbSetReadable) continue;
        try {
            state_.LoadCurrentOrbSet(chart);
        } catch (const std::exception& e) {
            ReportError(Q(e.what()));
            orbSetReadable = false;
        }
    }
    step(80);
    try {
        state_.Language().SetActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    // Passing the result on keeps RestorePartners from loading, and reporting, an orb set that
    // already failed.
    RestorePartners(orbSetReadable);
    step(90);
}

// Saved names are matched to slots by position: names[0] goes to slot 1, and so on. Slots beyond
// the list keep their chart but still get analysis years and, when wanted, the orb set. Each slot
// has its own try, so one failing person does not stop the others.
void TMainForm::RestorePartners(bool loadOrbSets) {
    std::vector<std::pair<std::string, std::string>> names;
    try {
        names = state_.Data()->CurrentNames();
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot) {
        THoroscope& chart = state_.Chart(slot);
        try {
            const auto index = static_cast<std::size_t>(slot - 1);
            if (names.size() > index && state_.Data()->LoadPersonIntoChart(
                                            names[index].first, names[index].second, chart)) {
                state_.SetSlotInUse(slot, true);
            }
            state_.Setup().ApplyAnalysisYears(chart);
            if (loadOrbSets) state_.LoadCurrentOrbSet(chart);
        } catch (const std::exception& e) {
            ReportError(Q(e.what()));
        }
    }
    // When exactly two charts hold a name, slots 1 and 2 are linked as partners, whichever slots
    // those names are in. Both charts are switched off before the links are set and are switched
    // on in the loop below.
    int named = 0;
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
        if (!state_.Chart(slot).FirstName().empty()) ++named;
    try {
        if (named == 2) {
            state_.Chart(1).SetActive(false);
            state_.Chart(2).SetActive(false);
            state_.Chart(1).SetPartner(&state_.Chart(2));
            state_.Chart(2).SetPartner(&state_.Chart(1));
        }
        // A chart that holds a person is computed from the start.
        for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
            if (!state_.Chart(slot).FirstName().empty()) state_.Chart(slot).SetActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    // Listeners are notified even after failures, so views show whatever partner state is now in
    // place.
    state_.NotifyPartnersChanged();
}

// ---- Standards and window positions ---------------------------------------------

bool TMainForm::OpenNameData() {
    // The unique_ptr owns the created window: a registered window that is not a dialog is deleted
    // at once and gives false; a dialog is deleted when exec returns. Passing its own window flags
    // to setParent keeps it a separate window over this one.
    std::unique_ptr<QWidget> window(
        state_.Windows().Create(QString::fromLatin1(kNameDialog), state_));
    auto* dialog = qobject_cast<QDialog*>(window.get());
    if (!dialog) return false;
    dialog->setParent(this, dialog->windowFlags());
    return dialog->exec() == QDialog::Accepted;
}

WindowPlacement TMainForm::PlacementOf(const QWidget* w) const {
    WindowPlacement p;
    const Qt::WindowStates s = w->windowState();
    // Minimized is tested before maximized, so a window that has both flags is saved as 1.
    p.state = s.testFlag(Qt::WindowMinimized) ? 1 : s.testFlag(Qt::WindowMaximized) ? 2 : 0;
    // A minimized or maximized window keeps the bounds it returns to.
    const QRect r =
        p.state == 0 || w->normalGeometry().isEmpty() ? w->geometry() : w->normalGeometry();
    // A top-level window takes left and top from x()/y(), the frame position that PlaceWindow's
    // move() sets again; a framed child takes the corner of the chosen rectangle.
    p.left = w->isWindow() ? w->x() : r.x();
    p.top = w->isWindow() ? w->y() : r.y();
    p.width = r.width();
    p.height = r.height();
    return p;
}

// Width and height are clamped to 1..area size first (an empty area counts as size 1), then the
// corner is clamped so the whole rectangle fits. Example: area 0,0 1920x1080 and p at left 1800
// width 400 keep width 400 and clamp left to 1520. The state is copied unchanged.
WindowPlacement FitPlacement(const WindowPlacement& p, const QRect& area) {
    WindowPlacement fit = p;
    fit.width = std::clamp(p.width, 1, std::max(area.width(), 1));
    fit.height = std::clamp(p.height, 1, std::max(area.height(), 1));
    fit.left = std::clamp(p.left, area.left(), area.left() + area.width() - fit.width);
    fit.top = std::clamp(p.top, area.top(), area.top() + area.height() - fit.height);
    return fit;
}

void TMainForm::PlaceWindow(QWidget* w, const WindowPlacement& saved) {
    // A place saved for a screen that is gone, or a hand-edited one, must not
    // put the window out of sight or make it larger than the screen: a main
    // window goes onto the screen that holds the middle of its saved place
    // (else the primary screen), a framed window inside the screen's size.
    const QRect wanted(saved.left, saved.top, std::max(saved.width, 1), std::max(saved.height, 1));
    // A framed child takes only the size of the main window's screen; its coordinates start at 0,0
    // inside the frame.
    const QScreen* screen =
        w->isWindow() ? QGuiApplication::screenAt(wanted.center()) : this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect();
    if (!w->isWindow()) area = QRect(QPoint(0, 0), area.size());
    // The size the window will take at least, so that the fitted place holds it.
    WindowPlacement least = saved;
    const QSize minimum = w->minimumSize().expandedTo(w->minimumSizeHint());
    least.width = std::max(saved.width, minimum.width());
    least.height = std::max(saved.height, minimum.height());
    // With no screen found the area is empty, and the saved place is used unfitted, only widened
    // to the minimum size.
    const WindowPlacement p = area.isEmpty() ? least : FitPlacement(least, area);
    // The bounds are those the window returns to from a minimized or
    // maximized state, so they are set in the normal state.
    const Qt::WindowStates normal = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    // The window leaves minimized and maximized first, so move and resize set the normal bounds;
    // the saved state is applied after. Example: state 2 places the saved rectangle and then
    // maximizes, and un-maximizing later returns to that rectangle.
    w->setWindowState(normal);
    w->move(p.left, p.top);
    w->resize(std::max(p.width, 1), std::max(p.height, 1));
    if (p.state == 1) w->setWindowState(normal | Qt::WindowMinimized);
    if (p.state == 2) w->setWindowState(normal | Qt::WindowMaximized);
}

void TMainForm::CloseChildWindowsExceptMain() {
    // Names are compared exactly here, unlike OpenedChild, which ignores case.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->objectName() != "InterpWin" && sub->objectName() != "WheelView") sub->close();
}

// Only sections in `honoured` are applied, matched with case ignored and then used in the list's
// spelling, so the "MainForm" test and OpenChildWindow see the exact name. Missing keys fall back
// to the main window's current placement and to state 0. Sections are applied in file order; a
// section whose window is not registered, or whose window is a dialog, opens no frame and is not
// placed.
void TMainForm::ReadPositions(const std::filesystem::path& file, const QStringList& honoured) {
    IniDocument doc;
    try {
        doc = IniDocument::Load(file);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
        return;
    }
    const WindowPlacement current = PlacementOf(this);
    for (const std::string& section : doc.Sections()) {
        const QString name = Q(section);
        const auto known = std::find_if(honoured.begin(), honoured.end(), [&](const QString& s) {
            return s.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (known == honoured.end()) continue;
        WindowPlacement p;
        p.top = doc.ReadInteger(section, "Top", current.top);
        p.left = doc.ReadInteger(section, "Left", current.left);
        p.height = doc.ReadInteger(section, "Height", current.height);
        p.width = doc.ReadInteger(section, "Width", current.width);
        p.state = doc.ReadInteger(section, "WindowState", 0);
        if (*known == "MainForm") {
            PlaceWindow(this, p);
            continue;
        }
        if (QMdiSubWindow* window = OpenChildWindow(*known)) PlaceWindow(window, p);
    }
}

void TMainForm::WritePositions(const std::filesystem::path& file) {
    std::vector<WindowPlace> open;
    auto add = [&open](const QString& section, const WindowPlacement& p) {
        open.push_back({section.toStdString(), p.top, p.left, p.height, p.width, p.state});
    };
    // MainForm is always written first, followed by every visible frame registered under its
    // object name, in creation order.
    add(QStringLiteral("MainForm"), PlacementOf(this));
    // A window closed just now may wait for its deletion: closed is hidden.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && state_.Windows().Has(sub->objectName()))
            add(sub->objectName(), PlacementOf(sub));
    // The sections of the framed windows the next start re-opens follow the
    // windows open now; comments, the dialogs' places and the user's own
    // sections and keys stay.
    std::vector<std::string> restored;
    // childSections_ holds every section opened in the frame this run; SaveWindowPlaces receives
    // them as the sections it brings into line with `open`.
    for (const QString& section : childSections_) restored.push_back(section.toStdString());
    SaveWindowPlaces(file, open, restored);
}

void TMainForm::ShowSavedHouseSystem() {
    // The charts follow the loaded house system as the menus do.
    try {
        state_.SetHouseSystem(state_.Setup().houseSystem);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

// Order matters: the settings load first, so the house system applied is the loaded one; then the
// frames other than wheel and interpretation close, so that ReadPositions reopens only those the
// file lists. Every registered section plus MainForm is honoured.
void TMainForm::LoadYourStd() {
    try {
        state_.Setup().LoadSettings(state_.UserIni());
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    ShowSavedHouseSystem();
    CloseChildWindowsExceptMain();
    ReadPositions(state_.Folders().user / "ZynPos.ini",
                  QStringList{QStringLiteral("MainForm")} + state_.Windows().Sections());
}

void TMainForm::SaveYourStd() {
    // The menus are the source for saving: the first checked house item sets houseSystem to its
    // index (for example, mnuKoch checked gives 1), and with none checked the value is left as it
    // was. Each orb item's check is then copied into the matching flag.
    for (int i = 0; i < 3; ++i)
        if (QAction* a = Action(QString::fromLatin1(kHouseItems[i])); a && a->isChecked()) {
            state_.Setup().houseSystem = i;
            break;
        }
    bool* checks[] = {&state_.Setup().chkStrong, &state_.Setup().chkMedium, &state_.Setup().chkWeak,
                      &state_.Setup().chkSynastry};
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(kAspectItems[i]))) *checks[i] = a->isChecked();
    // Only a status that ShouldTell selects produces a message.
    if (const SaveStatus saved = state_.Setup().SaveSettings(state_.UserIni(), true);
        saved.ShouldTell())
        ReportError(Q(saved.message));
    try {
        WritePositions(state_.Folders().user / "ZynPos.ini");
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

// Only the MainForm, WheelView and InterpWin sections of the delivered ZynPos.std are applied. A
// missing file skips the placing. TileVertically then lays the visible frames side by side,
// replacing the child positions just read.
void TMainForm::LoadFactoryStd() {
    try {
        state_.Setup().LoadSettings(state_.Setup().StandardPath());
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    ShowSavedHouseSystem();
    CloseChildWindowsExceptMain();
    const auto positions = FindFileIgnoringCase(state_.Folders().program, "ZynPos.std");
    if (positions)
        ReadPositions(*positions, {QStringLiteral("MainForm"), QStringLiteral("WheelView"),
                                   QStringLiteral("InterpWin")});
    TileVertically();
}

// ---- Small windows --------------------------------------------------------------

void TMainForm::ShowTipOfDay(bool atStartup) {
    // A presenter set through SetTipPresenter replaces the modal window entirely. Otherwise the
    // switch reads and writes the TipOfDay flag in the ini::kSystem section of the user ini; it
    // loads the file afresh on each call, and a missing key reads as on.
    if (tipPresenter_) {
        tipPresenter_(atStartup);
        return;
    }
    const std::filesystem::path ini = state_.UserIni();
    TipOfDaySwitch setting{
        [ini] { return IniDocument::Load(ini).ReadBool(ini::kSystem, "TipOfDay", true); },
        [ini](bool on) {
            IniDocument doc = IniDocument::Load(ini);
            doc.WriteBool(ini::kSystem, "TipOfDay", on);
            doc.Save(ini);
        }};
    try {
        zyn::ShowTipOfDay(state_, state_.Data()->Tips(), setting, atStartup, this);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

void TMainForm::ShowAbout() {
    QStringList codes;
    for (int i = 0; i < state_.Setup().LanguageCount(); ++i)
        codes << Q(state_.Setup().LanguageCode(i));
    // The about box receives the codes of all listed languages. Its connection ends when the stack
    // object is destroyed after exec.
    TAboutForm about(codes, ProjectWebSite(state_.Setup().webSite), this);
    connect(&about, &TAboutForm::guideRequested, this,
            [this] { ShowHelpContext(help::kContents); });
    about.exec();
}

// ---- Showing and closing ----------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* e) {
    // Shutdown silences repeats again, so the save on exit and the settings save below show a
    // shared failure only once. Nothing is saved when the database never connected, and the close
    // is always accepted. SaveSettings runs with false even after SaveYourStd has saved with true.
    quietRepeats_ = true;
    if (creationComplete_) {
        if (QAction* a = Action("mnuSaveOnExit"); a && a->isChecked()) SaveYourStd();
        // A file the user was already told about (write-protected, not
        // readable) is not reported again.
        if (const SaveStatus saved = state_.Setup().SaveSettings(state_.UserIni(), false);
            saved.ShouldTell())
            ReportError(Q(saved.message));
    }
    e->accept();
}

} // namespace zyn
