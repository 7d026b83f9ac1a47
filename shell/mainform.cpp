#include "shell/mainform.h"

#include "calc/resources.h"
#include "settings/ini.h"
#include "settings/qt/settings_qt.h"
#include "shell/aboutbox.h"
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

#include <exception>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Menu captions whose text is a language token, with the built-in caption.
struct TokenCaption {
    const char* name;
    int token;
    const char* fallback;
};
constexpr TokenCaption kTokenCaptions[] = {
    {"mnuFile", tok::kFileMenu, "&File"},
    {"mnuExit", tok::kExit, "E&xit"},
    {"mnuStrong", tok::kStrong, "&Strong"},
    {"mnuMedium", tok::kMedium, "&Medium And Strong"},
    {"mnuWeak", tok::kWeak, "&Weak and Medium and Strong"},
    {"mnuSynastry", tok::kSynastry, "Synastry"},
    {"mnuPlacidus", tok::kPlacidus, "&Placidus"},
    {"mnuKoch", tok::kKoch, "&Koch"},
    {"mnuEqual", tok::kEqual, "&Equal"},
    {"mnuLanguage", tok::kLanguageMenu, "&Language"},
    {"mnuSettings", tok::kSettingsMenu, "&Settings"},
    {"mnuLoadYourStd", tok::kLoadYourStd, "&Load your Standards"},
    {"mnuSaveYourStd", tok::kSaveYourStd, "&Save your Standards"},
    {"mnuSaveOnExit", tok::kSaveOnExit, "&Save on Exit"},
    {"mnuHelp", tok::kHelpMenu, "&Help"},
};

// Menu captions from the language texts file: section, key, default.
struct NamedCaption {
    const char* name;
    const char* section;
    const char* key;
    const char* fallback;
};
constexpr NamedCaption kNamedCaptions[] = {
    {"mnuNames", "FILEMENU", "NAMES", "&Name Data ...."},
    {"mnuOptions", "OPTIONMENU", "Options", "&Options"},
    {"mnuAspects", "OPTIONMENU", "Aspects", "&Aspects"},
    {"mnuHouseSystem", "OPTIONMENU", "HouseSystem", "&House System"},
    {"mnuLoadZynStd", "SettingsMenu", "LoadZynStandard", "&Load ZYN Standard"},
    {"mnuAbout", "HelpMenu", "AboutZyn", "&About"},
    {"mnuTipOfDay", "HelpMenu", "TipofDay", "&Tip of the Day"},
    {"mnuView", "VIEWMENU", "View", "&View"},
    {"mnuInterpWindow", "VIEWMENU", "InterpWindow", "&Interpretation Window"},
    {"mnuWheelWindow", "VIEWMENU", "WheelWindow", "&Wheel Window"},
    {"mnuPlanetGrid", "VIEWMENU", "PlanetGrid", "&Planet Position Grid"},
    {"mnuHouseCusp", "VIEWMENU", "HouseCusp", "&House Cusp Position"},
    {"mnuAspectGrid", "VIEWMENU", "AspectGrid", "&Aspect Grid"},
    {"mnuSymbolGrid", "VIEWMENU", "SymbolGrid", "&Symbol Explanation"},
    {"mnuElementGraph", "VIEWMENU", "ElementGraph", "&Element Graph"},
    {"mnuCompatibilityGraph", "VIEWMENU", "CompatibilityGraph", "&Compatibility Graph"},
};

// Toolbar hints from the language texts file (section "TIPS").
constexpr NamedCaption kToolbarHints[] = {
    {"AspectBtn", "TIPS", "AspectsGrid", "Aspects Grid"},
    {"SpeedButton8", "TIPS", "CompatibilityGraph", "Compatibility Graph"},
    {"mnuBtn1", "TIPS", "ElementandModalityGraph", "Element and Modality Graph"},
};

// Language items showing a token of their own instead of the listed name.
int LanguageNameToken(const std::string& code) {
    constexpr std::pair<const char*, int> tokens[] = {
        {"DK", tok::kDanish},    {"EN", tok::kEnglish},  {"GE", tok::kGerman},
        {"BR", tok::kBrazilian}, {"SP", tok::kSpanish},  {"SW", tok::kSwedish},
        {"DU", tok::kDutch},     {"NR", tok::kNorwegian}};
    for (const auto& [c, t] : tokens)
        if (code == c) return t;
    return 0;
}

// An icon drawn from an SVG file read by its native name.
QIcon SvgIcon(const std::filesystem::path& file) {
    QSvgRenderer svg(ReadFileBytes(file));
    if (!svg.isValid()) return {};
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

constexpr const char* kAspectItems[] = {"mnuStrong", "mnuMedium", "mnuWeak", "mnuSynastry"};
constexpr const char* kHouseItems[] = {"mnuPlacidus", "mnuKoch", "mnuEqual"};

} // namespace

TMainForm::TMainForm(TAppState& state, const DataConnector& connector, QWidget* parent)
    : QMainWindow(parent)
    , state_(state)
    , mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kMainCaption);
    setMinimumSize(500, 340);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);
    // The toolbar stays: no context menu to hide it.
    setContextMenuPolicy(Qt::NoContextMenu);

    try {
        state_.Connect(connector);
    } catch (const std::exception& e) {
        ReportError(tr("The database could not be opened.\n\n%1").arg(Q(e.what())));
        return;
    }
    creationComplete_ = true;

    BuildMenus();
    BuildToolBar();
    // Temporary files of saves a crash or power cut interrupted.
    RemoveStaleIniTempFiles(state_.Folders().user);
    TZynSetup& setup = state_.Setup();
    try {
        CreateUserSettings();
        setup.LoadSettings(state_.UserIni());
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    ShowSettingsInMenus();
    ChooseLanguage();

    TLanguage& language = state_.Language();
    ProgramData& db = *state_.Data();
    try {
        const std::string code = language.Country();
        db.SetLanguage(code);
        db.SetTablesActive(true);
        language.SetActive(false);
        const std::filesystem::path program = state_.Folders().program;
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

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QRect(QPoint(0, 0), screen->availableGeometry().size()));

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 255, 224));
    QToolTip::setPalette(tips);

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
    ApplyLanguage();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateUserSettings() {
    // The language list and the other choices start as the delivered standards.
    const std::filesystem::path ini = state_.UserIni();
    // Anything by that name, also a folder, is left for the loading to judge.
    std::error_code ec;
    if (std::filesystem::symlink_status(ini, ec).type() != std::filesystem::file_type::not_found)
        return;
    const auto standard = FindFileIgnoringCase(state_.Folders().program, "ZYN.STD");
    if (!standard) return;
    IniDocument::Load(*standard).Save(ini);
}

void TMainForm::ReportError(const QString& text) {
    // Start-up and shutdown try some steps more than once (the tokens, the
    // settings file): one failure gives one message.
    if (quietRepeats_ && !reported_.insert(text).second) return;
    MessageOk(state_, text, kProductTitle);
}

// ---- Menus and toolbar -------------------------------------------------------

QAction* TMainForm::AddAction(QMenu* menu, const QString& name, const QString& text,
                              std::function<void()> handler, bool checkable) {
    // A command without a handler has no window behind it yet: it is left out.
    if (!handler) return nullptr;
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, h = std::move(handler)] { RunCommand(h); });
    menu->addAction(a);
    actions_[name] = a;
    return a;
}

void TMainForm::RunCommand(const std::function<void()>& command) {
    // An exception must not travel into Qt's event loop: report it here.
    try {
        command();
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

QAction* TMainForm::Action(const QString& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TMainForm::BuildMenus() {
    auto menu = [this](QMenu* parentMenu, const char* name, const char* text) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromLatin1(text))
                              : menuBar()->addMenu(QString::fromLatin1(text));
        m->setObjectName(QString::fromLatin1(name));
        actions_[m->objectName()] = m->menuAction();
        return m;
    };

    QMenu* file = menu(nullptr, "mnuFile", "&File");
    if (state_.Windows().Has(QString::fromLatin1(kNameDialog)))
        AddAction(file, "mnuNames", "&Name Data ....", [this] { OpenNameData(); });
    AddAction(file, "mnuExit", "E&xit", [this] { close(); });

    QMenu* options = menu(nullptr, "mnuOptions", "&Options");
    QMenu* aspects = menu(options, "mnuAspects", "&Aspects");
    for (int level = 0; level < 4; ++level)
        AddAction(
            aspects, kAspectItems[level], kAspectItems[level],
            [this, level] { state_.ChooseOrbLevel(level); }, true);
    QMenu* houses = menu(options, "mnuHouseSystem", "&House System");
    houseSystemPopup_ = new QMenu(this);
    houseSystemPopup_->setObjectName(QStringLiteral("HouseSystemPopup"));
    for (int i = 0; i < 3; ++i) {
        AddAction(
            houses, kHouseItems[i], kHouseItems[i], [this, i] { state_.SetHouseSystem(i); }, true);
        auto* popupItem = houseSystemPopup_->addAction(QString::fromLatin1(kHouseItems[i]));
        popupItem->setObjectName(QStringLiteral("pop") + QString::fromLatin1(kHouseItems[i]));
        popupItem->setCheckable(true);
        connect(popupItem, &QAction::triggered, this,
                [this, i] { RunCommand([this, i] { state_.SetHouseSystem(i); }); });
    }
    QMenu* languages = menu(options, "mnuLanguage", "&Language");
    for (int i = 0; i < 8; ++i) {
        languageItems_[static_cast<std::size_t>(i)] = AddAction(
            languages, QStringLiteral("mnuLanguage%1").arg(i + 1), QStringLiteral("C%1").arg(i + 1),
            [this, i] { state_.SwitchLanguage(i + 1); }, true);
    }

    QMenu* settings = menu(nullptr, "mnuSettings", "&Settings");
    AddAction(settings, "mnuLoadYourStd", "&Load your Standards", [this] { LoadYourStd(); });
    AddAction(settings, "mnuLoadZynStd", "&Load Zyn Standards", [this] { LoadFactoryStd(); });
    AddAction(settings, "mnuSaveYourStd", "&Save your Standards", [this] { SaveYourStd(); });
    AddAction(
        settings, "mnuSaveOnExit", "&Save on Exit",
        [this] { state_.Setup().saveOnExit = Action("mnuSaveOnExit")->isChecked(); }, true);

    QMenu* view = menu(nullptr, "mnuView", "&View");
    AddAction(view, "mnuInterpWindow", "&Interpretation Window", [this] { ShowInterpWin(); });
    AddAction(view, "mnuWheelWindow", "&Wheel Window", [this] { OpenChildWindow("WheelView"); });
    AddAction(view, "mnuPlanetGrid", "&Planet Position Grid",
              [this] { OpenChildWindow("PlanetsWin"); });
    AddAction(view, "mnuHouseCusp", "&House Cusp Position", [this] { OpenChildWindow("WinCPos"); });
    AddAction(view, "mnuAspectGrid", "&Aspect Grid", [this] { OpenChildWindow("WinAspects"); });
    AddAction(view, "mnuSymbolGrid", "Symbol &Explanation",
              [this] { OpenChildWindow("WinSymbols"); });
    AddAction(view, "mnuElementGraph", "&Element/Modality Graph", [this] { OpenWheelView(2); });
    AddAction(view, "mnuCompatibilityGraph", "C&ompatibility Graph", [this] { OpenWheelView(1); });

    QMenu* help = menu(nullptr, "mnuHelp", "&Help");
    AddAction(help, "mnuTipOfDay", "&Tip of the day", [this] { ShowTipOfDay(false); });
    AddAction(help, "mnuAbout", "&About", [this] { ShowAbout(); });

    for (const auto& c : kTokenCaptions)
        if (QAction* a = Action(QString::fromLatin1(c.name)))
            a->setProperty(kTokenProperty, c.token);
    for (int i = 0; i < 3; ++i)
        houseSystemPopup_->actions()[i]->setProperty(
            kTokenProperty, Action(QString::fromLatin1(kHouseItems[i]))->property(kTokenProperty));
}

void TMainForm::BuildToolBar() {
    toolbar_ = addToolBar(QStringLiteral("DocPanel2"));
    toolbar_->setObjectName(QStringLiteral("DocPanel2"));
    toolbar_->setMovable(true);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(24, 24));
    auto icon = [this](const char* file) {
        const auto path =
            FindFileIgnoringCase(state_.Folders().program, std::string("Bmps/") + file);
        return path ? SvgIcon(*path) : QIcon();
    };
    auto* web = toolbar_->addAction(icon("Heart.svg"), QStringLiteral("Zyn Duvessa"),
                                    [] { OpenMakerWebSite(); });
    web->setObjectName(QStringLiteral("mnuZyn"));
    actions_[web->objectName()] = web;
    toolbar_->addSeparator();
    if (state_.Windows().Has(QString::fromLatin1(kNameDialog))) {
        auto* open = toolbar_->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                         QStringLiteral("Enter or recall birth data"),
                                         [this] { RunCommand([this] { OpenNameData(); }); });
        open->setObjectName(QStringLiteral("OpenBtn"));
        open->setProperty(kTokenProperty, 794);
        actions_[open->objectName()] = open;
    }
    const std::tuple<const char*, const char*, std::function<void()>> windowButtons[] = {
        {"AspectBtn", "AspectGrid.svg", [this] { OpenChildWindow("WinAspects"); }},
        {"SpeedButton8", "Compatibility.svg", [this] { OpenWheelView(1); }},
        {"mnuBtn1", "Balance.svg", [this] { OpenWheelView(2); }}};
    for (const auto& [name, iconFile, open] : windowButtons) {
        const QString text = [&] {
            for (const auto& h : kToolbarHints)
                if (std::string_view(h.name) == name) return QString::fromLatin1(h.fallback);
            return QString();
        }();
        auto* button =
            toolbar_->addAction(icon(iconFile), text, [this, open] { RunCommand(open); });
        button->setObjectName(QString::fromLatin1(name));
        actions_[button->objectName()] = button;
    }
    toolbar_->addSeparator();
    auto* menuToggle = toolbar_->addAction(icon("Menu.svg"), QStringLiteral("Hide/Show Menu"),
                                           [this] { ToggleMainMenu(); });
    menuToggle->setObjectName(QStringLiteral("SpeedButton7"));
    actions_[menuToggle->objectName()] = menuToggle;
}

void TMainForm::ShowInterpWin() {
    int named = 0;
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
        if (!QString::fromStdString(state_.Chart(slot).FirstName()).trimmed().isEmpty()) ++named;
    if (named > 2) return;
    OpenChildWindow(QStringLiteral("InterpWin"));
}

void TMainForm::ToggleMainMenu() { menuBar()->setVisible(!menuBar()->isVisible()); }

QString TMainForm::Named(const char* section, const char* key, const char* def) const {
    return Q(state_.Texts().NamedText(section, key, def));
}

void TMainForm::ApplyLanguage() {
    const std::string code = state_.Language().Country();
    state_.Setup().charSet = code == "GR" ? 161 : 1;
    try {
        state_.Texts().Open(state_.Folders().program, code);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    // The built-in captions first: a token the language lacks shows them.
    for (const auto& c : kTokenCaptions)
        if (QAction* a = Action(QString::fromLatin1(c.name)))
            a->setText(QString::fromLatin1(c.fallback));
    for (int i = 0; i < 3; ++i)
        houseSystemPopup_->actions()[i]->setText(
            QString::fromLatin1(kTokenCaptions[6 + i].fallback));
    if (state_.Language().Active()) ApplyTokens(this, state_.Language());
    for (const auto& c : kNamedCaptions)
        if (QAction* a = Action(QString::fromLatin1(c.name)))
            a->setText(Named(c.section, c.key, c.fallback));
    if (QAction* web = Action("mnuZyn"))
        web->setToolTip(TokenOr(state_.Language(), tok::kWebSiteHint, tr("Zyn Duvessa web site")));
    for (const auto& h : kToolbarHints)
        if (QAction* a = Action(QString::fromLatin1(h.name)))
            a->setToolTip(Named(h.section, h.key, h.fallback));
    if (QAction* toggle = Action("SpeedButton7"))
        toggle->setToolTip(Named("TIPS", "HideShowMenu", "Hide/Show Menu"));

    FillLanguageItems();
    setWindowTitle(kMainCaption);
    // The open child windows follow (those with more than token tags also
    // listen to the language change themselves).
    if (state_.Language().Active())
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (sub->widget()) ApplyTokens(sub->widget(), state_.Language());
}

void TMainForm::FillLanguageItems() {
    int named = 0;
    const int current = state_.Setup().Selected();
    for (int i = 0; i < 8; ++i) {
        QAction* item = languageItems_[static_cast<std::size_t>(i)];
        if (!item) continue;
        const std::string name =
            i < state_.Setup().LanguageCount() ? state_.Setup().LanguageName(i) : "";
        const std::string code =
            i < state_.Setup().LanguageCount() ? state_.Setup().LanguageCode(i) : "";
        const int token = LanguageNameToken(code);
        item->setText(token ? TokenOr(state_.Language(), token, Q(name)) : Q(name));
        item->setVisible(!name.empty());
        item->setEnabled(!code.empty() && state_.Data()->HasLanguage(code));
        item->setChecked(i + 1 == current);
        if (!name.empty()) ++named;
    }
    if (QAction* menu = Action("mnuLanguage")) menu->setVisible(named != 1 && named != 0);
}

void TMainForm::ShowSettingsInMenus() {
    if (QAction* a = Action("mnuSaveOnExit")) a->setChecked(state_.Setup().saveOnExit);
    const bool checks[] = {state_.Setup().chkStrong, state_.Setup().chkMedium,
                           state_.Setup().chkWeak, state_.Setup().chkSynastry};
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(kAspectItems[i]))) a->setChecked(checks[i]);
    for (int i = 0; i < 3; ++i) {
        const bool on = state_.Setup().houseSystem == i;
        if (QAction* a = Action(QString::fromLatin1(kHouseItems[i]))) a->setChecked(on);
        houseSystemPopup_->actions()[i]->setChecked(on);
    }
    FillLanguageItems();
}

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
    state_.Setup().SetOrbisName(state_.Setup().OrbLevelNames()[3]);
    step(70);
    // An orb set that cannot be read fails alike for every chart: one message.
    bool orbSetReadable = true;
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot) {
        THoroscope& chart = state_.Chart(slot);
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
    RestorePartners(orbSetReadable);
    step(90);
}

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
    state_.NotifyPartnersChanged();
}

// ---- Standards and window positions ---------------------------------------------

bool TMainForm::OpenNameData() {
    std::unique_ptr<QWidget> window(
        state_.Windows().Create(QString::fromLatin1(kNameDialog), state_));
    auto* dialog = qobject_cast<QDialog*>(window.get());
    if (!dialog) return false;
    dialog->setParent(this, dialog->windowFlags());
    return dialog->exec() == QDialog::Accepted;
}

void TMainForm::OpenWheelView(int page) {
    if (QMdiSubWindow* sub = OpenChildWindow(QStringLiteral("WheelView")))
        // The view window is registered by name; the shell does not link it.
        QMetaObject::invokeMethod(sub->widget(), "ShowPage", Q_ARG(int, page));
}

QMdiSubWindow* TMainForm::OpenChildWindow(const QString& section) {
    const QString name = state_.Windows().Find(section);
    if (name.isEmpty()) return nullptr;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->objectName() == name) {
            mdi_->setActiveSubWindow(sub);
            return sub;
        }
    QWidget* window = state_.Windows().Create(name, state_);
    if (!window) return nullptr;
    // Dialogs run modally through their own commands, never as child windows.
    if (qobject_cast<QDialog*>(window)) {
        delete window;
        return nullptr;
    }
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setObjectName(name);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (state_.Language().Active()) ApplyTokens(window, state_.Language());
    sub->show();
    return sub;
}

WindowPlacement TMainForm::PlacementOf(const QWidget* w) const {
    WindowPlacement p;
    const Qt::WindowStates s = w->windowState();
    p.state = s.testFlag(Qt::WindowMinimized) ? 1 : s.testFlag(Qt::WindowMaximized) ? 2 : 0;
    // A minimized or maximized window keeps the bounds it returns to.
    const QRect r =
        p.state == 0 || w->normalGeometry().isEmpty() ? w->geometry() : w->normalGeometry();
    p.left = w->isWindow() ? w->x() : r.x();
    p.top = w->isWindow() ? w->y() : r.y();
    p.width = r.width();
    p.height = r.height();
    return p;
}

void TMainForm::PlaceWindow(QWidget* w, const WindowPlacement& p) {
    // The bounds are those the window returns to from a minimized or
    // maximized state, so they are set in the normal state.
    const Qt::WindowStates normal = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    w->setWindowState(normal);
    w->move(p.left, p.top);
    w->resize(std::max(p.width, 1), std::max(p.height, 1));
    if (p.state == 1) w->setWindowState(normal | Qt::WindowMinimized);
    if (p.state == 2) w->setWindowState(normal | Qt::WindowMaximized);
}

void TMainForm::CloseChildWindowsExceptMain() {
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->objectName() != "InterpWin" && sub->objectName() != "WheelView") sub->close();
}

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
    IniDocument doc;
    auto write = [&doc](const QString& section, const WindowPlacement& p) {
        const std::string s = section.toStdString();
        doc.WriteInteger(s, "Top", p.top);
        doc.WriteInteger(s, "Left", p.left);
        doc.WriteInteger(s, "Height", p.height);
        doc.WriteInteger(s, "Width", p.width);
        doc.WriteInteger(s, "WindowState", p.state);
    };
    write(QStringLiteral("MainForm"), PlacementOf(this));
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (state_.Windows().Has(sub->objectName())) write(sub->objectName(), PlacementOf(sub));
    // Replaced as a whole: the old file stays until the new one is complete.
    doc.Save(file);
}

void TMainForm::ShowSavedHouseSystem() {
    // The charts follow the loaded house system as the menus do.
    try {
        state_.SetHouseSystem(state_.Setup().houseSystem);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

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
    for (int i = 0; i < 3; ++i)
        if (QAction* a = Action(QString::fromLatin1(kHouseItems[i])); a && a->isChecked()) {
            state_.Setup().houseSystem = i;
            break;
        }
    bool* checks[] = {&state_.Setup().chkStrong, &state_.Setup().chkMedium, &state_.Setup().chkWeak,
                      &state_.Setup().chkSynastry};
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(kAspectItems[i]))) *checks[i] = a->isChecked();
    if (const SaveStatus saved = state_.Setup().SaveSettings(state_.UserIni(), true);
        saved.ShouldTell())
        ReportError(Q(saved.message));
    try {
        WritePositions(state_.Folders().user / "ZynPos.ini");
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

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
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->objectName() == "InterpWin") mdi_->setActiveSubWindow(sub);
    // Side by side, each child window the full height of the frame.
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) shown << sub;
    if (!shown.isEmpty()) {
        const QRect area = mdi_->viewport()->rect();
        const int w = area.width() / static_cast<int>(shown.size());
        for (int i = 0; i < shown.size(); ++i) {
            shown[i]->showNormal();
            shown[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// ---- Small windows --------------------------------------------------------------

void TMainForm::ShowTipOfDay(bool atStartup) {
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
    TAboutForm about(codes, this);
    about.exec();
}

// ---- Showing and closing ----------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* e) {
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
