// The main window's commands: menus, toolbar, the child windows they open,
// the window menu, help and the language of all of it.
#include "calc/resources.h"
#include "settings/qt/settings_qt.h"
#include "shell/aboutbox.h"
#include "shell/dockbar.h"
#include "shell/helpcontexts.h"
#include "shell/helpwin.h"
#include "shell/mainform.h"
#include "shell/texts.h"
#include "shell/tokens.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>

#include <map>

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
    {"mnuAtlas", tok::kAtlas, "A&tlas"},
    {"mnuLanguage", tok::kLanguageMenu, "&Language"},
    {"mnuHereAndNow", tok::kHereAndNow, "Here And Now"},
    {"mnuDefineHere", tok::kDefineHere, "Define &Here"},
    {"mnuDefineNow", tok::kDefineNow, "Define Now"},
    {"mnuSettings", tok::kSettingsMenu, "&Settings"},
    {"mnuLoadYourStd", tok::kLoadYourStd, "&Load your Standards"},
    {"mnuSaveYourStd", tok::kSaveYourStd, "&Save your Standards"},
    {"mnuSaveOnExit", tok::kSaveOnExit, "&Save on Exit"},
    {"mnuContacts", tok::kContacts, "&Contacts"},
    {"mnuHarmony", tok::kHarmony, "&Harmony"},
    {"mnuTension", tok::kTension, "&Tension"},
    {"mnuCompositeChart", tok::kCompositeChart, "&Composite Chart"},
    {"mnuDavisonChart", tok::kDavisonChart, "&Davison Chart"},
    {"mnuTile", tok::kTile, "&Tile"},
    {"mnuCascade", tok::kCascade, "Cascade"},
    {"mnuMinimizeAll", tok::kMinimizeAll, "&Minimize All"},
    {"mnuRestoreAll", tok::kRestoreAll, "&Restore All"},
    {"mnuHelp", tok::kHelpMenu, "&Help"},
    {"mnuHelpContents", tok::kHelpMenu, "&Help"},
    {"mnuTechnicalSupport", tok::kTechnicalSupport, "Obtaining Technical Support"},
};

// Menu captions from the language texts file: section, key, default.
struct NamedCaption {
    const char* name;
    const char* section;
    const char* key;
    const char* fallback;
};
// ApplyLanguage sets these captions after the token captions, on every language change.
constexpr NamedCaption kNamedCaptions[] = {
    {"mnuNames", "FILEMENU", "NAMES", "&Name"},
    {"mnuPrinterSetup", "FILEMENU", "PrinterSetup", "&Printer Setup"},
    {"mnuPrintInterpretation", "FILEMENU", "PrintInterpretation", "&Print Interpretation..."},
    {"mnuPrint", "FILEMENU", "Print", "&Print"},
    {"mnuImportPersons", "FILEMENU", "ImportPersons", "I&mport Persons..."},
    {"mnuExportPersons", "FILEMENU", "ExportPersons", "&Export Persons..."},
    {"mnuBackUpData", "FILEMENU", "BackUpData", "Back &Up Data..."},
    {"mnuEdit", "EDITMENU", "Edit", "&Edit"},
    {"mnuCopyToClipboard", "EDITMENU", "CopyToClipBoard", "&Copy To ClipBoard"},
    {"mnuOptions", "OPTIONMENU", "Options", "&Options"},
    {"mnuAspects", "OPTIONMENU", "Aspects", "&Aspects"},
    {"mnuUserOrb", "OPTIONMENU", "UserDefinedOrbs", "&User Define Orbs"},
    {"mnuHouseSystem", "OPTIONMENU", "HouseSystem", "&House System"},
    {"mnuLoadZynStd", "SettingsMenu", "LoadZynStandard", "&Load ZYN Standard"},
    {"mnuView", "VIEWMENU", "View", "&View"},
    {"mnuWheelWindow", "VIEWMENU", "WheelWindow", "&Wheel Window"},
    {"mnuInterpWindow", "VIEWMENU", "InterpWindow", "&Interpretation Window"},
    {"mnuPlanetGrid", "VIEWMENU", "PlanetGrid", "&Planets Position Grid"},
    {"mnuHouseCusp", "VIEWMENU", "HouseCusp", "&House CuspPosition"},
    {"mnuAspectGrid", "VIEWMENU", "AspectGrid", "&Aspect Grid"},
    {"mnuSymbolGrid", "VIEWMENU", "SymbolGrid", "&Symbol Explanation"},
    {"mnuNameList", "VIEWMENU", "NameList", "&Name List"},
    {"mnuElementGraph", "VIEWMENU", "ElementGraph", "&Element Graph"},
    {"mnuCompatibilityGraph", "VIEWMENU", "CompatibilityGraph", "&Compatibility Graph"},
    {"mnuDegreeDials", "VIEWMENU", "DegreeDials", "&Degree Dials"},
    {"mnuWindow", "Windowmenu", "Window", "&Window"},
    {"mnuContextHelp", "HelpMenu", "ContextHelp", "&Context Help"},
    {"mnuAbout", "HelpMenu", "AboutZyn", "&About"},
    {"mnuTipOfDay", "HelpMenu", "TipofDay", "&Tip of the Day"},
};

// Toolbar hints from the language texts file (section "TIPS").
constexpr NamedCaption kToolbarHints[] = {
    {"SpeedButton19", "TIPS", "PrintWheel", "Print Wheel"},
    {"AspectBtn", "TIPS", "AspectsGrid", "Aspects Grid"},
    {"SpeedButton8", "TIPS", "CompatibilityGraph", "Compatibility Graph"},
    {"mnuBtn1", "TIPS", "ElementandModalityGraph", "Element and Modality Graph"},
    {"SpeedButton7", "TIPS", "HideShowMenu", "Hide/Show Menu"},
    {"HelpBtn", "TIPS", "Help", "Help"},
};

// Language items showing a token of their own instead of the listed name.
int LanguageNameToken(const std::string& code) {
    // A code outside this table gives 0, and FillLanguageItems then shows the listed name as is.
    // Example: "SW" gives tok::kSwedish, whose text TokenOr shows with the listed name as
    // fallback.
    constexpr std::pair<const char*, int> tokens[] = {
        {"DK", tok::kDanish},    {"EN", tok::kEnglish},  {"GE", tok::kGerman},
        {"BR", tok::kBrazilian}, {"SP", tok::kSpanish},  {"SW", tok::kSwedish},
        {"DU", tok::kDutch},     {"NR", tok::kNorwegian}};
    for (const auto& [c, t] : tokens)
        if (code == c) return t;
    return 0;
}

// Orb menu items by orb level (0 strong .. 3 synastry) and their tags.
constexpr const char* kAspectItems[] = {"mnuStrong", "mnuMedium", "mnuWeak", "mnuSynastry"};
// AddAction stores a tag only when it is nonzero, so tags start at 1. Because the user orb item
// takes 4, synastry takes 5; SetOrbLevelByTag finds the level by searching this array.
constexpr int kAspectTags[] = {1, 2, 3, 5};
constexpr int kUserOrbTag = 4;
constexpr const char* kHouseItems[] = {"mnuPlacidus", "mnuKoch", "mnuEqual"};
// The item at index i stands for the span 30*(i+1): 30, 60 or 90 degrees.
constexpr const char* kDialItems[] = {"mnuContacts", "mnuHarmony", "mnuTension"};

// The windows other libraries register, by their section names.
const QString kWheelView = QStringLiteral("WheelView");
// These are section names given to the window registry's Find, Has and Create, and used as frame
// object names; OpenedChild matches them with case ignored.
const QString kInterpWin = QStringLiteral("InterpWin");
const QString kNameList = QStringLiteral("WinNames");
const QString kChartPrint = QStringLiteral("PWhlDlg");
const QString kInterpretationPrint = QStringLiteral("Printout");
const QString kAtlas = QStringLiteral("AtlasDlg");
const QString kOrbDialog = QStringLiteral("OrbisDlg");
const QString kNowDialog = QStringLiteral("SetNowDlg");
const QString kDegreeDial = QStringLiteral("DegreeDial");
const QString kComposite = QStringLiteral("CompositeView");
const QString kDavison = QStringLiteral("DavisonView");

// The help page of each window that does not name its own.
int HelpContextOfSection(const QString& section) {
    // The search is linear with case ignored, because the map's own ordering is case-sensitive. A
    // section not in the table, such as "BackupDlg", gets the main window's page. Only the exact
    // "DegreeDial" has an entry, so DisplayDegreeDial passes kDegreeDial rather than a name like
    // "DegreeDial60".
    static const std::map<QString, int> contexts = {
        {kWheelView, help::kWheel},
        {kInterpWin, help::kInterpretation},
        {QStringLiteral("PlanetsWin"), help::kPlanetTable},
        {QStringLiteral("WinCPos"), help::kHouseCuspTable},
        {QStringLiteral("WinAspects"), help::kAspectGrid},
        {QStringLiteral("WinSymbols"), help::kSymbolExplanation},
        {kNameList, help::kNameList},
        {kNowDialog, help::kNowDialog},
        {kComposite, help::kCompositeCharts},
        {kDavison, help::kCompositeCharts},
        {QString::fromLatin1(kNameDialog), help::kNameDialog},
        {kOrbDialog, help::kOrbDialog},
        {kAtlas, help::kAtlas},
        {kDegreeDial, help::kDegreeDial},
        {kChartPrint, help::kChartPrint},
        {kInterpretationPrint, help::kPrinting},
        {QStringLiteral("PageDlg"), help::kPageLayout},
    };
    for (const auto& [name, context] : contexts)
        if (name.compare(section, Qt::CaseInsensitive) == 0) return context;
    return help::kMainWindow;
}

} // namespace

// ---- Building the menus and the toolbar ----------------------------------------------

QAction* TMainForm::AddAction(QMenu* menu, const QString& name, const QString& text,
                              std::function<void()> handler, bool checkable, int tag) {
    // The action is owned by the main window and stored in actions_ under its object name, so
    // Action() finds it; a later action with the same name replaces the entry. The handler always
    // runs through RunCommand. An untagged item keeps invalid data, which reads as 0.
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setCheckable(checkable);
    if (tag) a->setData(tag);
    if (handler)
        connect(a, &QAction::triggered, this, [this, h = std::move(handler)] { RunCommand(h); });
    menu->addAction(a);
    actions_[name] = a;
    return a;
}

QAction* TMainForm::AddTagged(QMenu* menu, const QString& name, int tag, bool checkable,
                              void (TMainForm::*handler)(int)) {
    // The caption starts as the object name; ApplyLanguage replaces it from kTokenCaptions or
    // kNamedCaptions. A checkable item has already toggled when triggered fires, so a handler sees
    // the new check.
    QAction* a = AddAction(menu, name, name, {}, checkable, tag);
    // The handler is shared: the item's tag, read when it is chosen, tells
    // what to do.
    connect(a, &QAction::triggered, this, [this, a, handler] {
        RunCommand([this, a, handler] { (this->*handler)(a->data().toInt()); });
    });
    return a;
}

QAction* TMainForm::AddWindowAction(QMenu* menu, const QString& name, const QString& text,
                                    const QString& section, std::function<void()> handler) {
    // Without a handler of its own the item opens its section. The enabled state is decided once,
    // at build time, from the registry.
    if (!handler) handler = [this, section] { OpenChildWindow(section); };
    QAction* a = AddAction(menu, name, text, std::move(handler));
    // A window another part of the program has not registered is shown, but
    // cannot be chosen.
    a->setEnabled(state_.Windows().Has(section));
    a->setProperty("zynSection", section);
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

// The map is case-sensitive, so a name spelled differently from its object name gives null.
QAction* TMainForm::Action(const QString& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TMainForm::BuildMenus() {
    // Each submenu's menuAction goes into actions_ under the menu's name, so whole menus are
    // reached through Action() like items; this is how "mnuLanguage" is hidden and how menu titles
    // get their captions.
    auto menu = [this](QMenu* parentMenu, const char* name, const char* text) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromLatin1(text))
                              : menuBar()->addMenu(QString::fromLatin1(text));
        m->setObjectName(QString::fromLatin1(name));
        actions_[m->objectName()] = m->menuAction();
        return m;
    };

    QMenu* file = menu(nullptr, "mnuFile", "&File");
    // Only when the name dialog ends with OK is the dock bar reset.
    AddWindowAction(file, "mnuNames", "&Name Data ....", QString::fromLatin1(kNameDialog), [this] {
        if (OpenNameData() && dockBar_) dockBar_->Reset();
    });
    AddAction(file, "mnuPrinterSetup", "Print &Setup...", [this] {
        // The page setup edits the printer held in the program state, so later printing uses the
        // choice.
        QPageSetupDialog setup(&state_.Printer(), this);
        setup.exec();
    });
    AddWindowAction(file, "mnuPrint", "&Print Chart(s)", kChartPrint);
    AddWindowAction(file, "mnuPrintInterpretation", "Print Interpretation", kInterpretationPrint);
    file->addSeparator();
    AddWindowAction(file, "mnuImportPersons", "I&mport Persons...",
                    QStringLiteral("ImportPersonsDlg"));
    AddWindowAction(file, "mnuExportPersons", "&Export Persons...",
                    QStringLiteral("ExportPersonsDlg"));
    AddWindowAction(file, "mnuBackUpData", "Back &Up Data...", QStringLiteral("BackupDlg"));
    file->addSeparator();
    AddAction(file, "mnuExit", "E&xit", [this] { close(); });

    QMenu* edit = menu(nullptr, "mnuEdit", "&Edit");
    AddAction(edit, "mnuCopyToClipboard", "Copy To ClipBoard", [this] { CopyToClipboard(); });

    QMenu* options = menu(nullptr, "mnuOptions", "&Options");
    QMenu* aspects = menu(options, "mnuAspects", "&Aspects");
    for (int level = 0; level < 4; ++level)
        AddTagged(aspects, kAspectItems[level], kAspectTags[level], true,
                  &TMainForm::SetOrbLevelByTag);
    AddTagged(aspects, "mnuUserOrb", kUserOrbTag, true, &TMainForm::SetOrbLevelByTag);
    // Action("mnuUserOrb") exists because AddTagged has just registered it; the item works only
    // when the orb dialog is registered.
    Action("mnuUserOrb")->setEnabled(state_.Windows().Has(kOrbDialog));
    QMenu* houses = menu(options, "mnuHouseSystem", "Ho&use System");
    // The popup mirrors the three house items with the same tags 1..3 and its own object names,
    // such as "popmnuPlacidus". ShowSettingsInMenus and ApplyLanguage keep its checks and texts in
    // step with the menu items by index, so it must keep exactly this order.
    houseSystemPopup_ = new QMenu(this);
    houseSystemPopup_->setObjectName(QStringLiteral("HouseSystemPopup"));
    for (int i = 0; i < 3; ++i) {
        AddTagged(houses, kHouseItems[i], i + 1, true, &TMainForm::SetHouseSystemByTag);
        auto* popupItem = houseSystemPopup_->addAction(QString::fromLatin1(kHouseItems[i]));
        popupItem->setObjectName(QStringLiteral("pop") + QString::fromLatin1(kHouseItems[i]));
        popupItem->setCheckable(true);
        popupItem->setData(i + 1);
        connect(popupItem, &QAction::triggered, this, [this, popupItem] {
            RunCommand([this, popupItem] { SetHouseSystemByTag(popupItem->data().toInt()); });
        });
    }
    AddWindowAction(options, "mnuAtlas", "A&tlas", kAtlas);
    QMenu* languages = menu(options, "mnuLanguage", "&Language");
    // There are eight fixed language slots captioned "C1".."C8" until FillLanguageItems names
    // them; item i switches to the 1-based selection i+1.
    for (int i = 0; i < 8; ++i) {
        languageItems_[static_cast<std::size_t>(i)] = AddAction(
            languages, QStringLiteral("mnuLanguage%1").arg(i + 1), QStringLiteral("C%1").arg(i + 1),
            [this, i] { state_.SwitchLanguage(i + 1); }, true);
    }
    QMenu* hereAndNow = menu(options, "mnuHereAndNow", "Here And Now");
    AddAction(hereAndNow, "mnuDefineHere", "Define &Here", [this] {
        DefineHere();
    })->setEnabled(static_cast<bool>(state_.PlaceSearch()));
    AddWindowAction(hereAndNow, "mnuDefineNow", "Define Now", kNowDialog);

    QMenu* settings = menu(nullptr, "mnuSettings", "&Settings");
    AddTagged(settings, "mnuLoadYourStd", 1, false, &TMainForm::SettingsByTag);
    AddTagged(settings, "mnuLoadZynStd", 2, false, &TMainForm::SettingsByTag);
    AddTagged(settings, "mnuSaveYourStd", 3, false, &TMainForm::SettingsByTag);
    AddTagged(settings, "mnuSaveOnExit", 4, true, &TMainForm::SettingsByTag);

    QMenu* view = menu(nullptr, "mnuView", "&View");
    AddWindowAction(view, "mnuWheelWindow", "&Wheel Window", kWheelView,
                    [this] { OpenWheelWindow(kWheelView); });
    AddWindowAction(view, "mnuInterpWindow", "&Interpretation Window", kInterpWin,
                    [this] { ShowInterpWin(); });
    AddWindowAction(view, "mnuPlanetGrid", "&Planet Position Grid", "PlanetsWin");
    AddWindowAction(view, "mnuHouseCusp", "&House Cusp Position", "WinCPos");
    AddWindowAction(view, "mnuAspectGrid", "&Aspect Grid", "WinAspects");
    AddWindowAction(view, "mnuSymbolGrid", "Symbol &Explanation", "WinSymbols");
    AddWindowAction(view, "mnuNameList", "&Name List", kNameList);
    AddWindowAction(view, "mnuElementGraph", "&Element/Modality Graph", kWheelView,
                    [this] { OpenWheelView(2); });
    AddWindowAction(view, "mnuCompatibilityGraph", "C&ompatibility Graph", kWheelView,
                    [this] { OpenWheelView(1); });
    QMenu* dials = menu(view, "mnuDegreeDials", "&Degree Dials");
    bool dialWindows = false;
    for (int i = 0; i < 3; ++i) {
        const int angle = 30 * (i + 1);
        // Each dial item carries its span as its tag (30, 60 or 90), and the handler reads it back
        // for DisplayDegreeDial.
        QAction* item = AddAction(dials, kDialItems[i], kDialItems[i], {}, false, angle);
        connect(item, &QAction::triggered, this, [this, item] {
            RunCommand([this, item] { DisplayDegreeDial(item->data().toInt()); });
        });
        // Each span's own section, else one section for all three spans.
        const QString section = kDegreeDial + QString::number(angle);
        const bool registered = state_.Windows().Has(section) || state_.Windows().Has(kDegreeDial);
        item->setEnabled(registered);
        dialWindows = dialWindows || registered;
    }
    // The submenu is enabled when at least one span has a window registered.
    dials->menuAction()->setEnabled(dialWindows);
    view->addSeparator();
    AddWindowAction(view, "mnuCompositeChart", "&Composite Chart", kComposite);
    AddWindowAction(view, "mnuDavisonChart", "&Davison Chart", kDavison);

    windowMenu_ = menu(nullptr, "mnuWindow", "&Window");
    AddTagged(windowMenu_, "mnuTile", 1, false, &TMainForm::WindowByTag);
    AddTagged(windowMenu_, "mnuCascade", 2, false, &TMainForm::WindowByTag);
    AddTagged(windowMenu_, "mnuMinimizeAll", 3, false, &TMainForm::WindowByTag);
    AddTagged(windowMenu_, "mnuRestoreAll", 4, false, &TMainForm::WindowByTag);
    // The entries for open frames are rebuilt each time the menu is about to show, so they never
    // go stale.
    connect(windowMenu_, &QMenu::aboutToShow, this, &TMainForm::FillWindowMenu);

    QMenu* helpMenu = menu(nullptr, "mnuHelp", "&Help");
    AddAction(helpMenu, "mnuHelpContents", "&Help", [this] { ShowHelpContext(help::kContents); });
    AddAction(helpMenu, "mnuContextHelp", "&Context Help", [this] {
        ShowContextHelp();
    })->setVisible(false);
    AddAction(helpMenu, "mnuTipOfDay", "&Tip of the day", [this] { ShowTipOfDay(false); });
    AddAction(helpMenu, "mnuTechnicalSupport", "Obtaining Technical Support",
              [this] { ShowHelpContext(help::kTechnicalSupport); });
    helpMenu->addSeparator();
    AddAction(helpMenu, "mnuAbout", "&About", [this] { ShowAbout(); });

    // The token loop covers items and submenus alike. The popup items copy the token of the
    // matching house item, so both translate the same way.
    for (const auto& c : kTokenCaptions)
        if (QAction* a = Action(QString::fromLatin1(c.name)))
            a->setProperty(kTokenProperty, c.token);
    for (int i = 0; i < 3; ++i)
        houseSystemPopup_->actions()[i]->setProperty(
            kTokenProperty, Action(QString::fromLatin1(kHouseItems[i]))->property(kTokenProperty));

    // F1 wherever the focus is inside the program.
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    // As an application shortcut F1 fires in any window of the program, not only while the main
    // window has focus.
    f1->setContext(Qt::ApplicationShortcut);
    connect(f1, &QShortcut::activated, this, [this] { RunCommand([this] { ShowContextHelp(); }); });
    // With a modeless dialog's own F1 both are active: one of them answers.
    connect(f1, &QShortcut::activatedAmbiguously, this,
            [this] { RunCommand([this] { ShowContextHelp(); }); });
}

// Toolbar buttons go into actions_ by object name like menu items. Each button's enabled state
// copies, at build time, whether its window is registered. A missing SVG gives an empty icon.
void TMainForm::BuildToolBar() {
    toolbar_ = addToolBar(QStringLiteral("DocPanel2"));
    toolbar_->setObjectName(QStringLiteral("DocPanel2"));
    toolbar_->setMovable(true);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(24, 24));
    // Closing the toolbar is not offered: it stays at the top.
    toolbar_->toggleViewAction()->setEnabled(false);
    auto icon = [this](const char* file) {
        const auto path =
            FindFileIgnoringCase(state_.Folders().program, std::string("Bmps/") + file);
        return path ? SvgIcon(*path) : QIcon();
    };
    auto button = [this](const QIcon& picture, const char* name, const QString& hint,
                         std::function<void()> open) {
        auto* a = toolbar_->addAction(picture, hint, [this, open] { RunCommand(open); });
        a->setObjectName(QString::fromLatin1(name));
        actions_[a->objectName()] = a;
        return a;
    };
    button(icon("Heart.svg"), "mnuZyn", kProductTitle, [this] { OpenWebSiteOrGuide(); });
    toolbar_->addSeparator();
    button(style()->standardIcon(QStyle::SP_DialogOpenButton), "OpenBtn",
           QStringLiteral("Enter or recall birth data"), [this] { Action("mnuNames")->trigger(); })
        ->setEnabled(Action("mnuNames")->isEnabled());
    button(icon("Print.svg"), "SpeedButton19", QStringLiteral("Print Wheel"), [this] {
        OpenChildWindow(kChartPrint);
    })->setEnabled(state_.Windows().Has(kChartPrint));
    const bool tables = state_.Windows().Has(QStringLiteral("WinAspects"));
    button(icon("AspectGrid.svg"), "AspectBtn", QStringLiteral("Aspects Grid"), [this] {
        OpenChildWindow(QStringLiteral("WinAspects"));
    })->setEnabled(tables);
    const bool view = state_.Windows().Has(kWheelView);
    button(icon("Compatibility.svg"), "SpeedButton8", QStringLiteral("Compatibility Graph"),
           [this] { OpenWheelView(1); })
        ->setEnabled(view);
    button(icon("Balance.svg"), "mnuBtn1", QStringLiteral("Element and Modality Graph"), [this] {
        OpenWheelView(2);
    })->setEnabled(view);
    button(icon("Help.svg"), "HelpBtn", QStringLiteral("Help"),
           [this] { ShowHelpContext(help::kContents); });
    toolbar_->addSeparator();
    button(icon("Menu.svg"), "SpeedButton7", QStringLiteral("Hide/Show Menu"),
           [this] { ToggleMainMenu(); });

    // The docked button bar, in its own row under the toolbar.
    addToolBarBreak();
    dockBar_ = new TDockBar(state_, this);
    addToolBar(Qt::TopToolBarArea, dockBar_);
    // The dock bar starts hidden; OpenWheelWindow and OpenWheelView show it.
    dockBar_->hide();
    // The result is nothing when the interpretation window is not open or has no ShowCodeText that
    // takes a QString and returns bool; otherwise it is whether that window found the code.
    dockBar_->SetSelector([this](const std::string& code) -> std::optional<bool> {
        QMdiSubWindow* interp = OpenedChild(kInterpWin);
        if (!interp || !interp->widget()) return std::nullopt;
        bool found = false;
        // The interpretation window is registered by name; the shell does not link it.
        if (!QMetaObject::invokeMethod(interp->widget(), "ShowCodeText", Q_RETURN_ARG(bool, found),
                                       Q_ARG(QString, Q(code))))
            return std::nullopt;
        return found;
    });
}

// ---- Commands ------------------------------------------------------------------------------

void TMainForm::OpenWebSiteOrGuide() {
    const QUrl site = ProjectWebSite(state_.Setup().webSite);
    // When the settings give no site, the heart button opens the guide's contents page instead.
    if (site.isEmpty())
        ShowHelpContext(help::kContents);
    else
        QDesktopServices::openUrl(site);
}

void TMainForm::ShowInterpWin() {
    int named = 0;
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
        if (!QString::fromStdString(state_.Chart(slot).FirstName()).trimmed().isEmpty()) ++named;
    if (named > 2) return;
    OpenWheelWindow(kInterpWin);
}

// The wheel view and the interpretation window bring the docked button bar.
void TMainForm::OpenWheelWindow(const QString& section) {
    if (OpenChildWindow(section) && dockBar_) dockBar_->show();
}

void TMainForm::ToggleMainMenu() { menuBar()->setVisible(!menuBar()->isVisible()); }

void TMainForm::OpenWheelView(int page) {
    if (QMdiSubWindow* sub = OpenChildWindow(kWheelView)) {
        if (dockBar_) dockBar_->show();
        // The view window is registered by name; the shell does not link it.
        QMetaObject::invokeMethod(sub->widget(), "ShowPage", Q_ARG(int, page));
    }
}

QMdiSubWindow* TMainForm::OpenedChild(const QString& name) const {
    // This finds the first frame whose object name matches with case ignored; dialogs outside the
    // frame are never found here.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->objectName().compare(name, Qt::CaseInsensitive) == 0) return sub;
    return nullptr;
}

QWidget* TMainForm::PrepareWindow(QWidget* window, const QString& section) {
    // A context the window already carries wins; the section's table entry applies only when none
    // is set.
    if (!window->property(help::kContextProperty).isValid())
        window->setProperty(help::kContextProperty, HelpContextOfSection(section));
    if (qobject_cast<QDialog*>(window)) {
        // A modal dialog blocks the main window's F1: the dialog has its own.
        auto* f1 = new QShortcut(QKeySequence::HelpContents, window);
        connect(f1, &QShortcut::activated, this,
                [this] { RunCommand([this] { ShowContextHelp(); }); });
        connect(f1, &QShortcut::activatedAmbiguously, this,
                [this] { RunCommand([this] { ShowContextHelp(); }); });
    }
    // Tokens are applied only while the language is active; otherwise the window keeps its
    // built-in texts until the next language change reaches it.
    if (state_.Language().Active()) ApplyTokens(window, state_.Language());
    return window;
}

std::optional<int> TMainForm::RunDialog(const QString& section,
                                        const std::function<void(QDialog&)>& prepare,
                                        const std::function<void(QDialog&)>& accepted) {
    // Find turns the section into the registered name, and is empty when nothing is registered.
    const QString name = state_.Windows().Find(section);
    if (name.isEmpty()) return std::nullopt;
    std::unique_ptr<QWidget> window(state_.Windows().Create(name, state_));
    auto* dialog = qobject_cast<QDialog*>(window.get());
    if (!dialog) return std::nullopt;
    dialog->setObjectName(name);
    // Adding Qt::Dialog keeps it a separate window after reparenting onto the main window instead
    // of becoming a widget inside it.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    // The dialog must not delete itself on close: `accepted` reads it after exec, and the
    // unique_ptr deletes it when this function returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    PrepareWindow(dialog, name);
    if (prepare) prepare(*dialog);
    const int result = dialog->exec();
    if (result == QDialog::Accepted && accepted) accepted(*dialog);
    return result;
}

QMdiSubWindow* TMainForm::OpenChildWindow(const QString& section) {
    const QString name = state_.Windows().Find(section);
    if (name.isEmpty()) return nullptr;
    // An open frame is reused, never duplicated: restored when minimized, then made active.
    if (QMdiSubWindow* sub = OpenedChild(name)) {
        if (sub->isMinimized()) sub->showNormal();
        mdi_->setActiveSubWindow(sub);
        return sub;
    }
    // A modeless dialog of this kind that is open comes forward.
    for (auto* open : findChildren<QDialog*>(name, Qt::FindDirectChildrenOnly))
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return nullptr;
        }
    QWidget* window = state_.Windows().Create(name, state_);
    if (!window) return nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // Dialogs are shown outside the frame.
        dialog->setObjectName(name);
        dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
        PrepareWindow(dialog, name);
        // A modal dialog runs here and is deleted by the unique_ptr when exec returns. A modeless
        // one is shown and deletes itself on close, so it is a direct child only while it exists.
        if (dialog->isModal()) {
            std::unique_ptr<QDialog> owned(dialog);
            owned->setAttribute(Qt::WA_DeleteOnClose, false);
            owned->exec();
        } else {
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        }
        return nullptr;
    }
    // A new frame opens maximized when the oldest frame is maximized, and normal otherwise.
    const bool maximized = !mdi_->subWindowList().isEmpty() &&
                           mdi_->subWindowList(QMdiArea::CreationOrder).first()->isMaximized();
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setObjectName(name);
    // Every section opened in the frame this run is recorded for WritePositions, also when the
    // frame closes later.
    childSections_.insert(name);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    PrepareWindow(window, name);
    // The frame carries the window's help context as well, so a lookup that starts at the frame
    // finds it too.
    sub->setProperty(help::kContextProperty, window->property(help::kContextProperty));
    if (maximized)
        sub->showMaximized();
    else
        sub->show();
    return sub;
}

// Example: angle 60 with only "DegreeDial" registered creates that window and names its frame
// "DegreeDial60", so the next call finds it; with "DegreeDial60" registered, that window is
// created instead. Each call, for a new frame or a reused one, sets the "angle" property, calls
// SetAngle when the window has it, retitles the window and activates its frame. Spans other than
// 30, 60 and 90 give null.
QMdiSubWindow* TMainForm::DisplayDegreeDial(int angle) {
    if (angle != 30 && angle != 60 && angle != 90) return nullptr;
    const QString ownSection = kDegreeDial + QString::number(angle);
    // One window per span: registered per span, or one registration whose
    // window is told its span.
    const bool perSpan = state_.Windows().Has(ownSection);
    if (!perSpan && !state_.Windows().Has(kDegreeDial)) return nullptr;
    QMdiSubWindow* sub = OpenedChild(ownSection);
    if (!sub) {
        QWidget* window = state_.Windows().Create(perSpan ? ownSection : kDegreeDial, state_);
        if (!window) return nullptr;
        const bool maximized = !mdi_->subWindowList().isEmpty() &&
                               mdi_->subWindowList(QMdiArea::CreationOrder).first()->isMaximized();
        sub = mdi_->addSubWindow(window);
        sub->setObjectName(ownSection);
        childSections_.insert(ownSection);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        PrepareWindow(window, kDegreeDial);
        sub->setProperty(help::kContextProperty, window->property(help::kContextProperty));
        if (maximized)
            sub->showMaximized();
        else
            sub->show();
    }
    QWidget* window = sub->widget();
    window->setProperty("angle", angle);
    // invokeMethod is called only when SetAngle(int) exists.
    if (window->metaObject()->indexOfMethod("SetAngle(int)") >= 0)
        QMetaObject::invokeMethod(window, "SetAngle", Q_ARG(int, angle));
    // The title joins the caption and the span name, with '&' removed from the span name; with the
    // built-in texts, angle 60 gives "Degree Dial: Harmony".
    const int nameToken = angle == 30   ? tok::kContacts
                          : angle == 60 ? tok::kHarmony
                                        : tok::kTension;
    const char* fallback = angle == 30 ? "Contacts" : angle == 60 ? "Harmony" : "Tension";
    window->setWindowTitle(
        TokenOr(state_.Language(), tok::kDegreeDialCaption, QStringLiteral("Degree Dial")) +
        QStringLiteral(": ") +
        TokenOr(state_.Language(), nameToken, QString::fromLatin1(fallback)).remove('&'));
    window->update();
    mdi_->setActiveSubWindow(sub);
    return sub;
}

bool TMainForm::DefineHere() {
    const TPlaceSearch& search = state_.PlaceSearch();
    if (!search) return false;
    // Each step shows an information box first; anything other than Ok there, or no choice in a
    // search, returns false with nothing stored.
    auto step = [this](int token, const char* fallback) {
        return ShowInformation(state_, TokenOr(state_.Language(), token, tr(fallback))) ==
               MsgResult::Ok;
    };
    if (!step(tok::kDefineHereStep1,
              "Define the place where you are. Step 1 of 2: choose your country or state."))
        return false;
    const std::optional<QString> stateName = search.chooseState();
    if (!stateName) return false;
    if (!step(tok::kDefineHereStep2, "Step 2 of 2: choose your town or place.")) return false;
    const std::optional<QString> place = search.choosePlace(*stateName);
    if (!place) return false;
    // The place is stored as "<state>|<place>", the two choices joined with a bar.
    state_.Setup().SetPlace((*stateName + QLatin1Char('|') + *place).toStdString());
    return true;
}

bool TMainForm::CopyToClipboard() {
    QMdiSubWindow* active = mdi_->activeSubWindow();
    // Only an active frame named exactly "WheelView" with a widget is copied; in every other case
    // nothing reaches the clipboard.
    if (!active || active->objectName() != kWheelView || !active->widget()) return false;
    // The wheel window inside the view; the whole view when it has none.
    QWidget* wheel = active->widget()->findChild<QWidget*>(QStringLiteral("WheelWin"));
    QWidget* shown = wheel && wheel->isVisible() ? wheel : active->widget();
    QApplication::clipboard()->setImage(shown->grab().toImage());
    return true;
}

void TMainForm::SetOrbLevelByTag(int tag) {
    // The user orb item runs the orb dialog with the current orb set name in "orbSetName". Only
    // after OK are all four level flags cleared, the orb set reloaded into every chart, listeners
    // notified, the four level items unchecked and the dependent windows refreshed.
    if (tag == kUserOrbTag) {
        bool chosen = false;
        RunDialog(
            kOrbDialog,
            [this](QDialog& d) { d.setProperty("orbSetName", Q(state_.Setup().OrbisName())); },
            [this, &chosen](QDialog& d) {
                // The dialog leaves the chosen set in "orbSetName", or in the
                // settings' current orb set.
                const QString name = d.property("orbSetName").toString();
                if (!name.isEmpty()) state_.Setup().SetOrbisName(name.toStdString());
                chosen = true;
            });
        if (chosen) {
            TZynSetup& setup = state_.Setup();
            setup.chkStrong = setup.chkMedium = setup.chkWeak = setup.chkSynastry = false;
            for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
                state_.LoadCurrentOrbSet(state_.Chart(slot));
            state_.NotifySettingsChanged();
            for (const char* item : kAspectItems)
                Action(QString::fromLatin1(item))->setChecked(false);
            AfterOrbChange();
        }
        // After OK the user item ends checked.
        Action("mnuUserOrb")->setChecked(chosen || Action("mnuUserOrb")->isChecked());
        return;
    }
    // Tags map back to levels by their position in kAspectTags: 1→0, 2→1, 3→2, 5→3. Any other tag
    // does nothing.
    for (int level = 0; level < 4; ++level)
        if (kAspectTags[level] == tag) {
            state_.ChooseOrbLevel(level);
            Action("mnuUserOrb")->setChecked(false);
            AfterOrbChange();
            return;
        }
}

void TMainForm::AfterOrbChange() {
    // The aspect grid is built anew for the new orbs.
    if (QMdiSubWindow* grid = OpenedChild(QStringLiteral("WinAspects"))) {
        // The grid is closed and opened again so that it is built with the new orbs.
        grid->close();
        OpenChildWindow(QStringLiteral("WinAspects"));
    }
    // The interpretation window moves to the left edge, the wheel view is opened beside it when
    // missing, and the interpretation window is then asked by name to recompute.
    if (QMdiSubWindow* interp = OpenedChild(kInterpWin)) {
        if (!OpenedChild(kWheelView)) OpenWheelWindow(kWheelView);
        interp->move(0, interp->y());
        mdi_->setActiveSubWindow(interp);
        QMetaObject::invokeMethod(interp->widget(), "Recompute");
    }
}

void TMainForm::SetHouseSystemByTag(int tag) {
    // Tags 1..3 map to house systems 0..2; any other tag is ignored.
    if (tag < 1 || tag > 3) return;
    state_.SetHouseSystem(tag - 1);
}

void TMainForm::SettingsByTag(int tag) {
    switch (tag) {
    case 1:
        LoadYourStd();
        break;
    case 2:
        LoadFactoryStd();
        break;
    case 3:
        SaveYourStd();
        break;
    case 4:
        // The item has already toggled when triggered fires, so its check is the new choice.
        state_.Setup().saveOnExit = Action("mnuSaveOnExit")->isChecked();
        break;
    default:
        break;
    }
}

void TMainForm::TileVertically() {
    // When several frames are named InterpWin, the last one in the list ends up active.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->objectName() == kInterpWin) mdi_->setActiveSubWindow(sub);
    // Side by side, each child window the full height of the frame.
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) shown << sub;
    if (shown.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    // Each visible, non-minimized frame gets an equal full-height column; integer division leaves
    // the leftover pixels unused on the right. Example: a viewport 1000 wide with 3 frames gives
    // columns 333 wide at x 0, 333 and 666.
    const int w = area.width() / static_cast<int>(shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        shown[i]->showNormal();
        shown[i]->setGeometry(i * w, 0, w, area.height());
    }
}

void TMainForm::WindowByTag(int tag) {
    switch (tag) {
    case 1:
        // Every frame is restored first, so minimized ones join the tiling too.
        for (QMdiSubWindow* sub : mdi_->subWindowList()) sub->showNormal();
        TileVertically();
        break;
    case 2:
        mdi_->cascadeSubWindows();
        break;
    case 3:
        for (QMdiSubWindow* sub : mdi_->subWindowList()) sub->showMinimized();
        break;
    case 4:
        for (QMdiSubWindow* sub : mdi_->subWindowList()) sub->showNormal();
        break;
    default:
        break;
    }
}

void TMainForm::FillWindowMenu() {
    // After the four commands: one item per open child window.
    const QList<QAction*> items = windowMenu_->actions();
    // From index 4 on are the separator and window items from the last fill. They are removed, and
    // only those owned by the menu are deleted; the four commands belong to the main window and
    // stay.
    for (int i = 4; i < items.size(); ++i) {
        windowMenu_->removeAction(items[i]);
        if (items[i]->parent() == windowMenu_) items[i]->deleteLater();
    }
    const QList<QMdiSubWindow*> open = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (open.isEmpty()) return;
    windowMenu_->addSeparator()->setParent(windowMenu_);
    int n = 0;
    // Items are numbered in creation order, such as "&1 Wheel", which gives keyboard access to the
    // first nine; the item of the active frame is checked.
    for (QMdiSubWindow* sub : open) {
        ++n;
        const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        auto* item = new QAction(QStringLiteral("&%1 %2").arg(n).arg(title), windowMenu_);
        item->setCheckable(true);
        item->setChecked(sub == mdi_->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        });
        windowMenu_->addAction(item);
    }
}

void TMainForm::ShowHelpContext(int context) {
    // Over a modal dialog the help window belongs to the dialog, or the
    // dialog would keep the user from it.
    QWidget* modal = QApplication::activeModalWidget();
    ShowHelp(state_, context, modal && modal != this ? modal : this);
}

// The context is sought in order: the focused widget and the widgets above it, then the active
// modal dialog, then the active frame's widget, and finally the main window's page. Focus inside
// the help window keeps the page it already shows.
void TMainForm::ShowContextHelp() {
    QWidget* focus = QApplication::focusWidget();
    int context = HelpContextOf(focus);
    if (!context) {
        if (QWidget* modal = QApplication::activeModalWidget())
            context = HelpContextOf(modal);
        else if (QMdiSubWindow* sub = mdi_->activeSubWindow())
            context = HelpContextOf(sub->widget());
    }
    // The help window itself carries the contents page; F1 there keeps its page.
    if (auto* helpWin = qobject_cast<THelpWin*>(focus ? focus->window() : nullptr))
        context = helpWin->Context();
    ShowHelpContext(context ? context : help::kMainWindow);
}

// ---- Language ---------------------------------------------------------------------------

QString TMainForm::Named(const char* section, const char* key, const char* def) const {
    return Q(state_.Texts().NamedText(section, key, def));
}

void TMainForm::ApplyLanguage() {
    const std::string code = state_.Language().Country();
    // The character set follows the code: 161 for "GR", 1 for every other language.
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
    // The popup copies the menu items' captions after the reset but before the tokens, so a popup
    // item whose token is missing keeps the built-in caption.
    for (int i = 0; i < 3; ++i)
        houseSystemPopup_->actions()[i]->setText(
            Action(QString::fromLatin1(kHouseItems[i]))->text());
    if (state_.Language().Active()) {
        ApplyTokens(this, state_.Language());
        for (QAction* a : houseSystemPopup_->actions())
            if (const int t = a->property(kTokenProperty).toInt(); t > 0)
                a->setText(TokenOr(state_.Language(), t, a->text()));
    }
    for (const auto& c : kNamedCaptions)
        if (QAction* a = Action(QString::fromLatin1(c.name)))
            a->setText(Named(c.section, c.key, c.fallback));
    // The heart button's hint follows its action: the web site when the settings name one, the
    // user guide otherwise.
    const bool ownSite = !ProjectWebSite(state_.Setup().webSite).isEmpty();
    if (QAction* web = Action("mnuZyn"))
        web->setToolTip(ownSite ? TokenOr(state_.Language(), tok::kWebSiteHint,
                                          tr("Visit the Zyn Duvessa web site"))
                                : TokenOr(state_.Language(), tok::kGuideHint,
                                          tr("Open the Zyn Duvessa user guide")));
    if (QAction* open = Action("OpenBtn"))
        open->setToolTip(
            TokenOr(state_.Language(), tok::kOpenNamesHint, tr("Enter or recall birth data")));
    for (const auto& h : kToolbarHints)
        if (QAction* a = Action(QString::fromLatin1(h.name)))
            a->setToolTip(Named(h.section, h.key, h.fallback));

    FillLanguageItems();
    setWindowTitle(kMainCaption);
    if (dockBar_) dockBar_->ApplyLanguage();
    ApplyLanguageToWindows();
}

// Nothing is done while the language is inactive.
void TMainForm::ApplyLanguageToWindows() {
    if (!state_.Language().Active()) return;
    // The open child windows and dialogs follow (those with more than token
    // tags also listen to the language change themselves).
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->widget()) continue;
        ApplyTokens(sub->widget(), state_.Language());
        const QVariant angle = sub->widget()->property("angle");
        // A degree dial frame is retitled through DisplayDegreeDial, which also activates it, so
        // after a language change the last dial in the list is the active frame.
        if (sub->objectName().startsWith(kDegreeDial) && angle.isValid())
            DisplayDegreeDial(angle.toInt());
    }
    // Only visible dialogs that are direct children of the main window are updated.
    for (QDialog* dialog : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
        if (dialog->isVisible()) ApplyTokens(dialog, state_.Language());
}

// Slot i shows the i-th listed language. It is hidden when that language has no name, enabled only
// when the database has its code, and checked when it is the 1-based selection. The Language menu
// is hidden when fewer than two languages have names. Example: a list of three shows slots 1..3,
// hides 4..8 and shows the menu.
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
    // The checks are set from the setup, the reverse of what SaveYourStd reads; the popup's house
    // checks follow the same houseSystem value.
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

} // namespace zyn
