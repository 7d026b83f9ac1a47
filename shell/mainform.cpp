#include "shell/mainform.h"

#include "calc/resources.h"
#include "settings/ini.h"
#include "settings/qt/settings_qt.h"
#include "shell/aboutbox.h"
#include "shell/messages.h"
#include "shell/symbolfont.h"
#include "shell/texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolTip>

#include <exception>
#include <stdexcept>

namespace zyn {
namespace {

TMainForm* g_mainForm = nullptr;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Menu captions whose text is a language token, with the built-in caption.
struct TokenCaption {
    const char* name;
    int token;
    const char* fallback;
};
constexpr TokenCaption kTokenCaptions[] = {
    {"mnuFile", 239, "&File"},
    {"mnuExit", 253, "E&xit"},
    {"mnuStrong", 265, "&Strong"},
    {"mnuMedium", 266, "&Medium And Strong"},
    {"mnuWeak", 267, "&Weak and Medium and Strong"},
    {"mnuSynastry", 1017, "Synastry"},
    {"mnuPlacidus", 89, "&Placedus"},
    {"mnuKoch", 90, "&Koch"},
    {"mnuEqual", 91, "&Equal"},
    {"mnuLanguage", 297, "&Language"},
    {"mnuSettings", 302, "&Settings"},
    {"mnuLoadYourStd", 304, "&Load your Standards"},
    {"mnuSaveYourStd", 306, "&Save your Standards"},
    {"mnuSaveOnExit", 307, "&Save on Exit"},
    {"mnuHelp", 322, "&Help"},
};

// Menu captions from the language texts file: section, key, default.
struct NamedCaption {
    const char* name;
    const char* section;
    const char* key;
    const char* fallback;
};
constexpr NamedCaption kNamedCaptions[] = {
    {"mnuOptions", "OPTIONMENU", "Options", "&Options"},
    {"mnuAspects", "OPTIONMENU", "Aspects", "&Aspects"},
    {"mnuHouseSystem", "OPTIONMENU", "HouseSystem", "&House System"},
    {"mnuLoadZynStd", "SettingsMenu", "LoadZynStandard", "&Load ZYN Standard"},
    {"mnuAbout", "HelpMenu", "AboutZyn", "&About"},
    {"mnuTipOfDay", "HelpMenu", "TipofDay", "&Tip of the Day"},
};

// Language items showing a token of their own instead of the listed name.
int LanguageNameToken(const std::string& code) {
    static const std::pair<const char*, int> tokens[] = {{"DK", 831}, {"EN", 832}, {"GE", 834},
                                                         {"BR", 837}, {"SP", 838}, {"SW", 839},
                                                         {"DU", 841}, {"NR", 842}};
    for (const auto& [c, t] : tokens)
        if (code == c) return t;
    return 0;
}

constexpr const char* kAspectItems[] = {"mnuStrong", "mnuMedium", "mnuWeak", "mnuSynastry"};
constexpr const char* kHouseItems[] = {"mnuPlacidus", "mnuKoch", "mnuEqual"};

} // namespace

TMainForm* MainForm() { return g_mainForm; }

TMainForm::TMainForm(ProgramFolders folders, DataConnector connect, QWidget* parent)
    : QMainWindow(parent)
    , folders_(std::move(folders))
    , setup_(SettingsPaths{folders_.user, folders_.program})
    , language_(folders_.program)
    , mdi_(new QMdiArea(this)) {
    g_mainForm = this;
    language_.SetSettings(&setup_);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kMainCaption);
    setMinimumSize(500, 340);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);
    // The toolbar stays: no context menu to hide it.
    setContextMenuPolicy(Qt::NoContextMenu);

    ConnectDatabase(connect);
    if (!data_) return;
    creationComplete_ = true;

    BuildMenus();
    BuildToolBar();
    try {
        CreateUserSettings();
        setup_.LoadSettings(UserIni());
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    ShowSettingsInMenus();
    ChooseLanguage();

    try {
        const std::string code = language_.Country();
        data_->SetLanguage(code);
        data_->SetTablesActive(true);
        language_.SetActive(false);
        language_.SetHelpTable([this](std::string_view c) -> std::optional<std::string> {
            if (auto text = data_->TokenText(c)) return text;
            // A database without the token record still has the delivered file.
            return ReadTokenFile(folders_.program, c);
        });
        language_.SetActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QRect(QPoint(0, 0), screen->availableGeometry().size()));

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 255, 224));
    QToolTip::setPalette(tips);

    if (language_.Country() != "GR") {
        const auto icon = FindFileIgnoringCase(folders_.program, "Bmps/Heart.svg");
        if (icon) {
            const QIcon heart(Q(icon->string()));
            if (!heart.isNull()) {
                setWindowIcon(heart);
                QApplication::setWindowIcon(heart);
            }
        }
    }
    ApplyLanguage();
}

TMainForm::~TMainForm() {
    SetTokenLookup({});
    if (g_mainForm == this) g_mainForm = nullptr;
}

std::filesystem::path TMainForm::UserIni() const { return setup_.UserIniPath(); }

void TMainForm::CreateUserSettings() {
    // The language list and the other choices start as the delivered standards.
    if (std::filesystem::exists(UserIni())) return;
    const auto standard = FindFileIgnoringCase(folders_.program, "ZYN.STD");
    if (!standard) return;
    IniDocument::Load(*standard).Save(UserIni());
}

void TMainForm::ReportError(const QString& text) { MessageOk(text, kProductTitle); }

void TMainForm::ConnectDatabase(const DataConnector& connect) {
    try {
        std::error_code ec;
        std::filesystem::create_directories(folders_.user, ec);
        if (ec || !std::filesystem::is_directory(folders_.user))
            throw std::runtime_error("The folder \"" + folders_.user.string() +
                                     "\" cannot be created: " +
                                     (ec ? ec.message() : std::string("a file has that name")));
        data_ = connect(folders_.user, folders_.program);
    } catch (const std::exception& e) {
        data_.reset();
        ReportError(tr("The database could not be opened.\n\n%1").arg(Q(e.what())));
    }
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
    AddAction(file, "mnuExit", "E&xit", [this] { close(); });

    QMenu* options = menu(nullptr, "mnuOptions", "&Options");
    QMenu* aspects = menu(options, "mnuAspects", "&Aspects");
    const std::pair<const char*, int> strengths[] = {
        {"mnuStrong", 1}, {"mnuMedium", 2}, {"mnuWeak", 3}, {"mnuSynastry", 5}};
    for (const auto& [name, tag] : strengths) {
        const int t = tag;
        AddAction(
            aspects, name, name, [this, t] { ChooseOrbSet(t); }, true);
    }
    QMenu* houses = menu(options, "mnuHouseSystem", "&House System");
    houseSystemPopup_ = new QMenu(this);
    houseSystemPopup_->setObjectName(QStringLiteral("HouseSystemPopup"));
    for (int i = 0; i < 3; ++i) {
        AddAction(
            houses, kHouseItems[i], kHouseItems[i], [this, i] { SetHouseSystem(i); }, true);
        auto* popupItem = houseSystemPopup_->addAction(QString::fromLatin1(kHouseItems[i]));
        popupItem->setObjectName(QStringLiteral("pop") + QString::fromLatin1(kHouseItems[i]));
        popupItem->setCheckable(true);
        connect(popupItem, &QAction::triggered, this, [this, i] { SetHouseSystem(i); });
    }
    QMenu* languages = menu(options, "mnuLanguage", "&Language");
    for (int i = 0; i < 8; ++i) {
        languageItems_[static_cast<std::size_t>(i)] = AddAction(
            languages, QStringLiteral("mnuLanguage%1").arg(i + 1), QStringLiteral("C%1").arg(i + 1),
            [this, i] { SwitchLanguage(i + 1); }, true);
    }

    QMenu* settings = menu(nullptr, "mnuSettings", "&Settings");
    AddAction(settings, "mnuLoadYourStd", "&Load your Standards", [this] { LoadYourStd(); });
    AddAction(settings, "mnuLoadZynStd", "&Load Zyn Standards", [this] { LoadFactoryStd(); });
    AddAction(settings, "mnuSaveYourStd", "&Save your Standards", [this] { SaveYourStd(); });
    AddAction(
        settings, "mnuSaveOnExit", "&Save on Exit",
        [this] { setup_.saveOnExit = Action("mnuSaveOnExit")->isChecked(); }, true);

    QMenu* help = menu(nullptr, "mnuHelp", "&Help");
    AddAction(help, "mnuTipOfDay", "&Tip of the day", [this] { ShowTipOfDay(false); });
    AddAction(help, "mnuAbout", "&About", [this] { ShowAbout(); });
}

void TMainForm::BuildToolBar() {
    toolbar_ = addToolBar(QStringLiteral("DocPanel2"));
    toolbar_->setObjectName(QStringLiteral("DocPanel2"));
    toolbar_->setMovable(true);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(24, 24));
    auto icon = [this](const char* file) {
        const auto path = FindFileIgnoringCase(folders_.program, std::string("Bmps/") + file);
        return path ? QIcon(Q(path->string())) : QIcon();
    };
    auto* web = toolbar_->addAction(icon("Heart.svg"), QStringLiteral("Zyn Duvessa"),
                                    [] { OpenMakerWebSite(); });
    web->setObjectName(QStringLiteral("mnuZyn"));
    actions_[web->objectName()] = web;
    toolbar_->addSeparator();
    auto* menuToggle = toolbar_->addAction(icon("Menu.svg"), QStringLiteral("Hide/Show Menu"),
                                           [this] { ToggleMainMenu(); });
    menuToggle->setObjectName(QStringLiteral("SpeedButton7"));
    actions_[menuToggle->objectName()] = menuToggle;
}

void TMainForm::ToggleMainMenu() { menuBar()->setVisible(!menuBar()->isVisible()); }

QString TMainForm::Named(const char* section, const char* key, const char* def) const {
    return Q(texts_.NamedText(section, key, def));
}

void TMainForm::ApplyLanguage() {
    const std::string code = language_.Country();
    setup_.charSet = code == "GR" ? 161 : 1;
    try {
        texts_.Open(folders_.program, code);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    SetTokenLookup([this](int n) { return language_.Token(n); });

    for (const auto& c : kTokenCaptions)
        if (QAction* a = Action(QString::fromLatin1(c.name)))
            a->setText(TokenText(c.token, QString::fromLatin1(c.fallback)));
    for (const auto& c : kNamedCaptions)
        if (QAction* a = Action(QString::fromLatin1(c.name)))
            a->setText(Named(c.section, c.key, c.fallback));
    for (int i = 0; i < 3; ++i)
        houseSystemPopup_->actions()[i]->setText(
            Action(QString::fromLatin1(kHouseItems[i]))->text());
    if (QAction* web = Action("mnuZyn"))
        web->setToolTip(TokenText(819, tr("Zyn Duvessa web site")));
    if (QAction* toggle = Action("SpeedButton7"))
        toggle->setToolTip(Named("TIPS", "HideShowMenu", "Hide/Show Menu"));

    FillLanguageItems();
    setWindowTitle(kMainCaption);
    ApplyTokens(this, language_);
}

void TMainForm::FillLanguageItems() {
    int named = 0;
    const int current = setup_.Selected();
    for (int i = 0; i < 8; ++i) {
        QAction* item = languageItems_[static_cast<std::size_t>(i)];
        if (!item) continue;
        const std::string name = i < setup_.LanguageCount() ? setup_.LanguageName(i) : "";
        const std::string code = i < setup_.LanguageCount() ? setup_.LanguageCode(i) : "";
        const int token = LanguageNameToken(code);
        item->setText(token ? TokenText(token, Q(name)) : Q(name));
        item->setVisible(!name.empty());
        item->setEnabled(!code.empty() && data_->HasLanguage(code));
        item->setChecked(i + 1 == current);
        if (!name.empty()) ++named;
    }
    if (QAction* menu = Action("mnuLanguage")) menu->setVisible(named != 1 && named != 0);
}

void TMainForm::ShowSettingsInMenus() {
    if (QAction* a = Action("mnuSaveOnExit")) a->setChecked(setup_.saveOnExit);
    const bool checks[] = {setup_.chkStrong, setup_.chkMedium, setup_.chkWeak, setup_.chkSynastry};
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(kAspectItems[i]))) a->setChecked(checks[i]);
    for (int i = 0; i < 3; ++i) {
        const bool on = setup_.houseSystem == i;
        if (QAction* a = Action(QString::fromLatin1(kHouseItems[i]))) a->setChecked(on);
        houseSystemPopup_->actions()[i]->setChecked(on);
    }
    FillLanguageItems();
}

void TMainForm::ChooseLanguage() {
    const int selected = setup_.Selected();
    std::string code = "UK";
    if (selected >= 1 && selected <= setup_.LanguageCount())
        code = setup_.LanguageCode(selected - 1);
    else {
        // Nothing saved: the default code, when the list has it.
        for (int i = 0; i < setup_.LanguageCount(); ++i)
            if (setup_.LanguageCode(i) == code) setup_.SetSelected(i + 1);
    }
    try {
        language_.SetCountry(code);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

void TMainForm::SwitchLanguage(int n) {
    if (n < 1 || n > setup_.LanguageCount()) return;
    const std::string code = setup_.LanguageCode(n - 1);
    try {
        language_.SetActive(false);
        language_.SetCountry(code);
        data_->SetTablesActive(false);
        data_->SetLanguage(code);
        data_->SetTablesActive(true);
        language_.SetActive(true);
        setup_.SetSelected(n);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    ApplyLanguage();
}

// ---- Charts --------------------------------------------------------------------

THoroscope& TMainForm::Chart(int slot) { return *charts_.at(static_cast<std::size_t>(slot - 1)); }

bool TMainForm::SlotInUse(int slot) const {
    return slotInUse_.at(static_cast<std::size_t>(slot - 1));
}
void TMainForm::SetSlotInUse(int slot, bool inUse) {
    slotInUse_.at(static_cast<std::size_t>(slot - 1)) = inUse;
}

void TMainForm::LoadCurrentOrbSet(THoroscope& chart) {
    if (const auto name = setup_.PrepareCurrentOrbSet()) data_->LoadOrbSet(*name, chart);
}

void TMainForm::ChooseOrbSet(int tag) {
    const int level = tag == 5 ? 3 : tag - 1; // Strong, Medium, Weak, Synastry
    setup_.SetOrbisName(setup_.OrbLevelNames()[static_cast<std::size_t>(level)]);
    try {
        for (auto& chart : charts_)
            if (chart) LoadCurrentOrbSet(*chart);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(kAspectItems[i]))) a->setChecked(i == level);
}

void TMainForm::SetHouseSystem(int system) {
    setup_.houseSystem = system;
    try {
        for (auto& chart : charts_)
            if (chart) chart->SetHouseSystem(static_cast<HouseSystemCode>(system));
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    for (int i = 0; i < 3; ++i) {
        if (QAction* a = Action(QString::fromLatin1(kHouseItems[i]))) a->setChecked(i == system);
        houseSystemPopup_->actions()[i]->setChecked(i == system);
    }
}

void TMainForm::Initialize(const std::function<void(double)>& progress) {
    auto step = [&](double v) {
        if (progress) progress(v);
    };
    step(20);
    try {
        language_.SetActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    step(40);
    try {
        data_->SetTablesActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    step(50);
    if (const QStringList failed = InstallSymbolFonts(); !failed.isEmpty())
        ReportError(tr("The symbol font could not be installed:\n%1").arg(failed.join('\n')));
    step(60);
    setup_.SetOrbisName(setup_.OrbLevelNames()[3]);
    step(70);
    // An orb set that cannot be read fails alike for every chart: one message.
    bool orbSetReadable = true;
    for (auto& chart : charts_) {
        chart = std::make_unique<THoroscope>();
        chart->SetAspectOptions(static_cast<std::uint8_t>(chart->AspectOptions() | 0x03));
        if (!orbSetReadable) continue;
        try {
            LoadCurrentOrbSet(*chart);
        } catch (const std::exception& e) {
            ReportError(Q(e.what()));
            orbSetReadable = false;
        }
    }
    step(80);
    try {
        language_.SetActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    RestorePartners(orbSetReadable);
    step(90);
}

void TMainForm::RestorePartners(bool loadOrbSets) {
    std::vector<std::pair<std::string, std::string>> names;
    try {
        names = data_->CurrentNames();
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    for (int slot = 1; slot <= kChartSlots; ++slot) {
        THoroscope& chart = Chart(slot);
        try {
            const auto index = static_cast<std::size_t>(slot - 1);
            if (names.size() > index &&
                data_->LoadPersonIntoChart(names[index].first, names[index].second, chart)) {
                SetSlotInUse(slot, true);
            }
            setup_.ApplyAnalysisYears(chart);
            if (loadOrbSets) LoadCurrentOrbSet(chart);
        } catch (const std::exception& e) {
            ReportError(Q(e.what()));
        }
    }
    int named = 0;
    for (int slot = 1; slot <= kChartSlots; ++slot)
        if (!Chart(slot).FirstName().empty()) ++named;
    try {
        if (named == 2) {
            Chart(1).SetActive(false);
            Chart(2).SetActive(false);
            Chart(1).SetPartner(&Chart(2));
            Chart(2).SetPartner(&Chart(1));
        }
        // A chart that holds a person is computed from the start.
        for (int slot = 1; slot <= kChartSlots; ++slot)
            if (!Chart(slot).FirstName().empty()) Chart(slot).SetActive(true);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

// ---- Standards and window positions ---------------------------------------------

void TMainForm::RegisterChildWindow(const QString& section, ChildOpener open) {
    childOpeners_[section] = std::move(open);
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
        QMdiSubWindow* window = nullptr;
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (sub->objectName() == *known) window = sub;
        if (!window) {
            const auto opener = childOpeners_.find(*known);
            if (opener == childOpeners_.end() || !opener->second) continue;
            window = opener->second();
        }
        if (window) PlaceWindow(window, p);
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
        if (kPositionSections.contains(sub->objectName()))
            write(sub->objectName(), PlacementOf(sub));
    // Replaced as a whole: the old file stays until the new one is complete.
    doc.Save(file);
}

void TMainForm::LoadYourStd() {
    try {
        setup_.LoadSettings(UserIni());
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    ShowSettingsInMenus();
    CloseChildWindowsExceptMain();
    ReadPositions(folders_.user / "ZynPos.ini", kPositionSections);
}

void TMainForm::SaveYourStd() {
    for (int i = 0; i < 3; ++i)
        if (QAction* a = Action(QString::fromLatin1(kHouseItems[i])); a && a->isChecked()) {
            setup_.houseSystem = i;
            break;
        }
    bool* checks[] = {&setup_.chkStrong, &setup_.chkMedium, &setup_.chkWeak, &setup_.chkSynastry};
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(kAspectItems[i]))) *checks[i] = a->isChecked();
    try {
        setup_.SaveSettings(UserIni(), true);
        WritePositions(folders_.user / "ZynPos.ini");
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

void TMainForm::LoadFactoryStd() {
    try {
        setup_.LoadSettings(setup_.StandardPath());
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
    ShowSettingsInMenus();
    CloseChildWindowsExceptMain();
    const auto positions = FindFileIgnoringCase(folders_.program, "ZynPos.std");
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
    const std::filesystem::path ini = UserIni();
    TipOfDaySwitch setting{
        [ini] { return IniDocument::Load(ini).ReadBool(ini::kSystem, "TipOfDay", true); },
        [ini](bool on) {
            IniDocument doc = IniDocument::Load(ini);
            doc.WriteBool(ini::kSystem, "TipOfDay", on);
            doc.Save(ini);
        }};
    try {
        zyn::ShowTipOfDay(data_->Tips(), setting, atStartup, this);
    } catch (const std::exception& e) {
        ReportError(Q(e.what()));
    }
}

void TMainForm::ShowAbout() {
    QStringList codes;
    for (int i = 0; i < setup_.LanguageCount(); ++i) codes << Q(setup_.LanguageCode(i));
    TAboutForm about(codes, this);
    about.exec();
}

// ---- Showing and closing ----------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* e) {
    if (creationComplete_) {
        if (QAction* a = Action("mnuSaveOnExit"); a && a->isChecked()) SaveYourStd();
        try {
            setup_.SaveSettings(UserIni(), false);
        } catch (const std::exception& ex) {
            ReportError(Q(ex.what()));
        }
    }
    e->accept();
}

} // namespace zyn
