// The main window's commands against the real database and the program's own
// windows: the command table, tags, dialogs outside the frame, house system
// and orb level reaching every chart, the language switch of every open
// window, the docked button bar and the help.
#include "analysis/ui/degreedial.h"
#include "data/database.h"
#include "data/ui/namedlg.h"
#include "interp/ui/interpwin.h"
#include "settings/qt/settings_qt.h"
#include "shell/aboutbox.h"
#include "shell/dockbar.h"
#include "shell/helpcontexts.h"
#include "shell/helpwin.h"
#include "shell/mainform.h"
#include "shell/messages.h"
#include "shell/startup.h"
#include "shell/tokens.h"
#include "tests/shell/qtapp.h"
#include "tests/support/modal.h"
#include "wheel/ui/charttables.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace zyn {
namespace {

namespace fs = std::filesystem;

// The windows other parts of the program register, each a plain stand-in
// that counts its openings: dialogs are modal unless named below.
// The degree dials are the program's own, opened under their own sections.
const QStringList kStandIns = {"PWhlDlg",   "Printout", "AtlasDlg",      "OrbisDlg",
                               "SetNowDlg", "WinNames", "CompositeView", "DavisonView"};
// Drives the main form's menu items and toolbar buttons against a real start-up, checking that
// each command opens the right window or dialog. Most tests replace the sections other libraries
// fill with the test's own counting windows from kStandIns. Start() first runs a plain start to
// create the user's database, stores two partners, then starts again, and program_ keeps that
// program until TearDown releases it. The counting windows record each opening in opened_, their
// modal dialogs close themselves once shown, and answer_ answers every message. Other helpers read
// help page titles from the resource files and collect the token-tagged texts of open windows for
// the language checks. Of the counting dialogs, only SetNowDlg is modeless.
const QStringList kModelessDialogs = {"SetNowDlg"};
// The sections whose counting window is a QDialog. Every other section in kStandIns gets a plain
// QWidget titled with its section.
const QStringList kDialogs = {"PWhlDlg", "Printout", "AtlasDlg", "OrbisDlg", "SetNowDlg"};

// Fixture holding the per-test user folder, the running program, the messages with the answer they
// get, and how often each counting window was created.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        // Same scheme as the start-up tests: one folder per process and test, wiped before and
        // after.
        user_ = fs::temp_directory_path() /
                ("zyn-mainwin-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(user_);
    }
    void TearDown() override {
        // The program is released first, so it has ended before its files are removed.
        program_ = {};
        fs::remove_all(user_);
    }

    // standIns decides whether registerWindows adds the counting windows. Without it,
    // registerWindows is left as StartOptions sets it.
    StartOptions Options(bool standIns) {
        StartOptions options;
        options.userFolder = user_;
        options.programFolder = ZYN_BUILD_RESOURCES_DIR;
        options.showTipOfDay = false;
        // Messages are kept and answered with answer_, which a test may change before a command.
        options.messages = [this](const MessageRequest& r) {
            messages_.push_back(r.text.toStdString());
            return answer_;
        };
        if (standIns)
            options.registerWindows = [this](TWindowRegistry& windows) {
                // For each section in kStandIns, a factory is registered that counts the call in
                // opened_. opened_ therefore tells how often a command asked for that window.
                for (const QString& section : kStandIns)
                    windows.Register(section, [this, section](TAppState&) -> QWidget* {
                        ++opened_[section];
                        if (!kDialogs.contains(section)) {
                            auto* w = new QWidget;
                            w->setWindowTitle(section);
                            return w;
                        }
                        auto* d = new QDialog;
                        // Every counting dialog is modal except those in kModelessDialogs.
                        d->setModal(!kModelessDialogs.contains(section));
                        if (d->isModal())
                            // Closed as soon as it runs; the orb dialog by OK.
                            test::WhenShown(d, [d, section] {
                                // Before accepting, the orb dialog sets orbSetName to Mine, and
                                // the command test then expects Mine as the current orb set.
                                if (section == "OrbisDlg") d->setProperty("orbSetName", "Mine");
                                section == "OrbisDlg" ? d->accept() : d->reject();
                            });
                        return d;
                    });
            };
        return options;
    }

    // A first start, then the partners Anna and Bo stored and restored.
    TMainForm& Start(bool standIns = true) {
        // A plain first start, without the counting windows, creates the seeded database and is
        // closed at once so the rows below go into it.
        StartProgram(Options(false))->close();
        {
            auto db = TZynDatabase::Open(user_ / "Data" / "ZYN32.db");
            db->Connection().Exec(
                "INSERT INTO \"NAME\" (FirstName, LastName, Sex, BirthCountry, BirthTown, "
                "BirthDate, BirthTime, TimeUnknown, Latitude, Longitude, TimeZone, SummerTime) "
                "VALUES ('Anna', 'Berg', 'F', '', '', '19850612', '143000', 0, 5540, -1235, "
                "'0100E', '+0100'), ('Bo', 'Dahl', 'M', '', '', '19821103', '083000', 0, 5609, "
                "-1013, '0100E', '+0000')");
            // On the next start, these rows put Anna into chart slot 1 and Bo into slot 2.
            db->Connection().Exec("INSERT INTO \"CurrNAME\" (FirstName, LastName) VALUES "
                                  "('Anna', 'Berg'), ('Bo', 'Dahl')");
        }
        // The second start reads the partners, and it registers the counting windows when standIns
        // is true.
        program_ = StartProgram(Options(standIns));
        // The first message, if any, tells why a start failed.
        EXPECT_TRUE(program_) << (messages_.empty() ? "" : messages_.front());
        return *program_.main;
    }

    // Charts 3 to 6 hold births of their own, so all six recalculate.
    void FillAllSlots() {
        TAppState& state = program_->State();
        // Runs from slot 3 up to kChartSlots, leaving Anna and Bo in slots 1 and 2. The
        // house-system test counts six charts in all.
        for (int slot = 3; slot <= TAppState::kChartSlots; ++slot) {
            THoroscope& chart = state.Chart(slot);
            // The birth fields are set between SetActive(false) and SetActive(true), so the chart
            // is only active again once all of them are filled.
            chart.SetActive(false);
            chart.SetFirstName("P" + std::to_string(slot));
            chart.SetBirthDate(1950.0101L + slot);
            chart.SetBirthTime(9.15L);
            chart.SetLatitude(55.40L);
            chart.SetLongitude(-12.35L);
            chart.SetActive(true);
        }
    }

    fs::path user_;
    // The running program. TearDown resets it, and one test also resets it between starts.
    TProgram program_;
    std::vector<std::string> messages_;
    // What every message is answered with: Ok unless a test changes it.
    MsgResult answer_ = MsgResult::Ok;
    // How often each section's counting window was created.
    std::map<QString, int> opened_;
};

// The title a guide page gives itself, read from its file.
QString PageTitle(const char* language, int context) {
    // Pages are at help/<language>/<context>.html under the build's resource folder. A page that
    // cannot be opened gives an empty title.
    QFile file(QStringLiteral(ZYN_BUILD_RESOURCES_DIR "/help/%1/%2.html")
                   .arg(QLatin1String(language))
                   .arg(context));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The pattern is non-greedy and lets the dot match line breaks, so a title spread over several
    // lines still matches up to the first closing tag. It is built once and reused. simplified()
    // then folds the whitespace: "<TITLE>\n Aspect\n grid </TITLE>" gives "Aspect grid".
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::DotMatchesEverythingOption |
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = title.match(QString::fromUtf8(file.readAll()));
    return m.hasMatch() ? m.captured(1).simplified() : QString();
}

// The object names of the frame's child windows, in the MDI area's order. The tests compare them
// with section names.
QStringList OpenChildren(TMainForm& main) {
    QStringList names;
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) names << sub->objectName();
    return names;
}

TEST_F(MainWindow, EachCommandReachesItsWindow) {
    TMainForm& main = Start();
    // Menu item or toolbar button, the window section it opens.
    const std::pair<const char*, const char*> cases[] = {
        {"mnuWheelWindow", "WheelView"},
        {"mnuInterpWindow", "InterpWin"},
        {"mnuPlanetGrid", "PlanetsWin"},
        {"mnuHouseCusp", "WinCPos"},
        {"mnuAspectGrid", "WinAspects"},
        {"mnuSymbolGrid", "WinSymbols"},
        {"mnuNameList", "WinNames"},
        {"mnuCompositeChart", "CompositeView"},
        {"mnuDavisonChart", "DavisonView"},
        {"mnuElementGraph", "WheelView"},
        {"mnuCompatibilityGraph", "WheelView"},
        {"AspectBtn", "WinAspects"},
        {"SpeedButton8", "WheelView"},
        {"mnuBtn1", "WheelView"},
    };
    // Every child window is deleted before each command, so afterwards the list holds only what
    // that command opened, and it must be exactly the one section.
    for (const auto& [item, section] : cases) {
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) delete sub;
        ASSERT_NE(main.Action(item), nullptr) << item;
        EXPECT_TRUE(main.Action(item)->isEnabled()) << item;
        main.Action(item)->trigger();
        EXPECT_EQ(OpenChildren(main), QStringList{section}) << item;
    }
    // The wheel view's pages by command.
    main.Action("mnuElementGraph")->trigger();
    // The wheel view from the last case is still open. Triggering a graph item again switches its
    // tab: 2 for elements, 1 for compatibility.
    QWidget* view = main.OpenedChild("WheelView")->widget();
    EXPECT_EQ(view->findChild<QTabBar*>("TabSet1")->currentIndex(), 2);
    main.Action("mnuCompatibilityGraph")->trigger();
    EXPECT_EQ(view->findChild<QTabBar*>("TabSet1")->currentIndex(), 1);
    EXPECT_TRUE(main.DockBar()->isVisible()) << "the wheel view brings the docked bar";

    // Dialogs: each runs outside the frame.
    const std::pair<const char*, const char*> dialogs[] = {
        {"mnuPrint", "PWhlDlg"},
        {"SpeedButton19", "PWhlDlg"},
        {"mnuPrintInterpretation", "Printout"},
        {"mnuAtlas", "AtlasDlg"},
        {"mnuDefineNow", "SetNowDlg"},
        {"mnuUserOrb", "OrbisDlg"},
    };
    for (const auto& [item, section] : dialogs) {
        // opened_ must grow by one per command, while no child window with that section appears in
        // the frame.
        const int before = opened_[section];
        main.Action(item)->trigger();
        EXPECT_EQ(opened_[section], before + 1) << item;
        EXPECT_FALSE(OpenChildren(main).contains(section)) << item << ": not in the frame";
    }
    // The modeless dialog stays open, one at a time, outside the frame.
    auto* now = main.findChild<QDialog*>("SetNowDlg");
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->isVisible());
    EXPECT_FALSE(now->isModal());
    // The loop already counted it once. Triggering the item again while it is open leaves the
    // count at 1.
    main.Action("mnuDefineNow")->trigger();
    EXPECT_EQ(opened_["SetNowDlg"], 1) << "the open one comes forward";
    now->close();
    // The orb dialog's OK makes its set current and checks only its item.
    EXPECT_EQ(main.State().Setup().OrbisName(), "Mine");
    EXPECT_TRUE(main.Action("mnuUserOrb")->isChecked());
    for (const char* item : {"mnuStrong", "mnuMedium", "mnuWeak", "mnuSynastry"})
        EXPECT_FALSE(main.Action(item)->isChecked()) << item;

    // One dial window per span, each under its own section; the same span
    // twice gives the same window.
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) delete sub;
    main.Action("mnuTension")->trigger();
    main.Action("mnuTension")->trigger();
    main.Action("mnuContacts")->trigger();
    // The names are sorted so the check ignores the MDI area's order.
    QStringList dials = OpenChildren(main);
    dials.sort();
    EXPECT_EQ(dials, (QStringList{"DegreeDial30", "DegreeDial90"}));
    QMdiSubWindow* tension = main.OpenedChild("DegreeDial90");
    ASSERT_NE(tension, nullptr);
    // The span shows both as the widget's angle property and as TDegreeDial::Span().
    EXPECT_EQ(tension->widget()->property("angle").toInt(), 90);
    auto* tensionDial = qobject_cast<TDegreeDial*>(tension->widget());
    ASSERT_NE(tensionDial, nullptr) << "the registered dial window";
    EXPECT_EQ(tensionDial->Span(), 90);
    EXPECT_EQ(qobject_cast<TDegreeDial*>(main.OpenedChild("DegreeDial30")->widget())->Span(), 30);
    EXPECT_EQ(tension->widget()->windowTitle(), "Degree Dial: Tension");
    EXPECT_EQ(HelpContextOf(tension->widget()), help::kDegreeDial);

    // Exit closes the main window.
    main.Action("mnuExit")->trigger();
    // Exit hides the main form, while program_ keeps the program until TearDown.
    EXPECT_FALSE(main.isVisible());
}

// Menu items and toolbar buttons that open a window another library
// registers, with the section each opens.
const std::pair<const char*, const char*> kRegisteredWindowItems[] = {
    {"mnuPrint", "PWhlDlg"},
    {"SpeedButton19", "PWhlDlg"},
    {"mnuPrintInterpretation", "Printout"},
    {"mnuAtlas", "AtlasDlg"},
    {"mnuUserOrb", "OrbisDlg"},
    {"mnuDefineNow", "SetNowDlg"},
    {"mnuNameList", "WinNames"},
    {"mnuContacts", "DegreeDial30"},
    {"mnuHarmony", "DegreeDial60"},
    {"mnuTension", "DegreeDial90"},
    {"mnuCompositeChart", "CompositeView"},
    {"mnuDavisonChart", "DavisonView"},
    {"mnuImportPersons", "ImportPersonsDlg"},
    {"mnuExportPersons", "ExportPersonsDlg"},
    {"mnuBackUpData", "BackupDlg"},
};

TEST_F(MainWindow, AWindowCommandCanBeChosenExactlyWhenItsWindowIsRegistered) {
    // The program's own windows, then a program lacking the print dialogs,
    // the data windows and the dials.
    const std::function<void(TWindowRegistry&)> partOfTheProgram = [](TWindowRegistry& windows) {
        // Clears everything registered so far and registers only the name dialog, the wheel
        // windows and the interpretation window.
        windows = TWindowRegistry{};
        RegisterNameDialog(windows);
        RegisterWheelWindows(windows);
        RegisterInterpWin(windows);
    };
    // Each pass resets the main form and then the state, and removes the user folder. Both passes
    // therefore begin with a first start that copies the seed again.
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the whole program" : "a program lacking windows");
        StartOptions options = Options(false);
        if (!whole) options.registerWindows = partOfTheProgram;
        program_.main.reset();
        program_.state.reset();
        fs::remove_all(user_);
        program_ = StartProgram(options);
        ASSERT_TRUE(program_);
        TMainForm& main = *program_.main;
        const TWindowRegistry& windows = main.State().Windows();
        int missing = 0;
        for (const auto& [item, section] : kRegisteredWindowItems) {
            ASSERT_NE(main.Action(item), nullptr) << item;
            // Each item is enabled exactly when its section is registered. missing counts the
            // sections the registry lacks.
            EXPECT_EQ(main.Action(item)->isEnabled(), windows.Has(section)) << item;
            if (!windows.Has(section)) ++missing;
        }
        if (!whole) {
            // In the partial program at least ten of the fifteen sections are missing, and the
            // degree-dials menu is disabled with them.
            EXPECT_GE(missing, 10);
            EXPECT_FALSE(main.Action("mnuDegreeDials")->isEnabled());
        }
        // These commands stay enabled whatever is registered.
        for (const char* item : {"mnuNames", "mnuWheelWindow", "mnuInterpWindow", "mnuPlanetGrid",
                                 "mnuDefineHere", "mnuPrinterSetup", "mnuCopyToClipboard",
                                 "mnuHelpContents", "mnuTechnicalSupport", "mnuTile"})
            EXPECT_TRUE(main.Action(item)->isEnabled()) << item;
        // Context help is hidden as a menu item in both passes.
        EXPECT_FALSE(main.Action("mnuContextHelp")->isVisible());
        EXPECT_TRUE(messages_.empty()) << messages_.front();
    }
}

TEST_F(MainWindow, TheTagDecidesWhatASharedHandlerDoes) {
    TMainForm& main = Start();
    TAppState& state = main.State();
    // The Strong item carrying the Weak tag chooses the weak level.
    main.Action("mnuStrong")->setData(3);
    main.Action("mnuStrong")->trigger();
    EXPECT_TRUE(state.Setup().chkWeak);
    EXPECT_FALSE(state.Setup().chkStrong);
    // The Placidus item carrying Equal's tag.
    main.Action("mnuPlacidus")->setData(3);
    main.Action("mnuPlacidus")->trigger();
    // The Placidus item, carrying tag 3, stores house system 2.
    EXPECT_EQ(state.Setup().houseSystem, 2);
    // The Contacts dial item carrying the tension tag opens the 90 degree dial.
    main.Action("mnuContacts")->setData(90);
    main.Action("mnuContacts")->trigger();
    EXPECT_NE(main.OpenedChild("DegreeDial90"), nullptr);
    EXPECT_EQ(main.OpenedChild("DegreeDial30"), nullptr);
    // Window commands: minimize all, then restore all by the tile item's tag.
    main.Action("mnuPlanetGrid")->trigger();
    main.Action("mnuMinimizeAll")->trigger();
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) EXPECT_TRUE(sub->isMinimized());
    main.Action("mnuTile")->setData(4);
    main.Action("mnuTile")->trigger();
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) EXPECT_FALSE(sub->isMinimized());
    // Settings: the save item's tag saves the user's standards.
    main.Action("mnuSaveYourStd")->trigger();
    EXPECT_TRUE(fs::exists(user_ / "ZynPos.ini"));
}

TEST_F(MainWindow, HouseSystemAndOrbLevelRecomputeAllSixCharts) {
    TMainForm& main = Start();
    // All six slots hold a birth, so a change has six charts to recalculate.
    FillAllSlots();
    TAppState& state = main.State();
    std::set<int> recomputed;
    // Every chartChanged is recorded by slot, so recomputed ends up as the set of slots that
    // recalculated.
    QObject::connect(&state, &TAppState::chartChanged, [&](int slot) { recomputed.insert(slot); });
    // The third cusp of each chart (index 2) is kept, to show that the Koch system moved it.
    std::array<PackedDM, 6> cusp2{};
    for (int slot = 1; slot <= 6; ++slot) cusp2[slot - 1] = state.Chart(slot).CuspsDeg()[2];

    main.Action("mnuKoch")->trigger();
    EXPECT_EQ(recomputed, (std::set<int>{1, 2, 3, 4, 5, 6}));
    for (int slot = 1; slot <= 6; ++slot) {
        // After Koch every chart reports house system 1.
        EXPECT_EQ(static_cast<int>(state.Chart(slot).HouseSystem()), 1) << slot;
        EXPECT_NE(state.Chart(slot).CuspsDeg()[2], cusp2[slot - 1]) << slot;
    }
    // In the house-system popup the second action is checked and the first is not.
    EXPECT_TRUE(main.HouseSystemPopup()->actions()[1]->isChecked());
    EXPECT_FALSE(main.HouseSystemPopup()->actions()[0]->isChecked());

    // Narrower orbs than the synastry set of the start: every chart
    // recalculates with at most as many aspects.
    std::array<int, 6> aspects{};
    // Aspect counts before the switch. The strong orbs must add no aspect to any chart and remove
    // at least one somewhere.
    for (int slot = 1; slot <= 6; ++slot) aspects[slot - 1] = state.Chart(slot).AspectCount();
    recomputed.clear();
    main.Action("mnuStrong")->trigger();
    EXPECT_EQ(recomputed, (std::set<int>{1, 2, 3, 4, 5, 6}));
    bool fewer = false;
    for (int slot = 1; slot <= 6; ++slot) {
        EXPECT_LE(state.Chart(slot).AspectCount(), aspects[slot - 1]) << slot;
        fewer = fewer || state.Chart(slot).AspectCount() < aspects[slot - 1];
    }
    EXPECT_TRUE(fewer) << "the strong orbs find fewer aspects";
    // With more than two named charts there is no interpretation window.
    main.Action("mnuInterpWindow")->trigger();
    // No interpretation window opens, and no message is shown either.
    EXPECT_EQ(main.OpenedChild("InterpWin"), nullptr);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// Every widget and menu item tagged with a token whose English and Danish texts
// differ, with the text it shows.
struct Tagged {
    // The class and object name, or "tool tip of" and the name, used in failure messages.
    QString where;
    // The tag found. For a tool button with a negative tag, this is the negated value, naming its
    // tool tip's token.
    int token;
    // The text the object displays at the time of the walk.
    QString shown;
};
// Walks each window and all of its child widgets, the window first, plus the actions of every
// widget and the QAction children of the window. Objects tagged with kTokenProperty are collected
// with their displayed text.
std::vector<Tagged> TaggedTexts(const QList<QWidget*>& windows) {
    std::vector<Tagged> found;
    std::set<const QObject*> seen;
    auto visit = [&](const QObject* o, const QString& shown) {
        // An object already visited is skipped, so an action attached to several widgets, or found
        // again as a child, is listed only once. Tag 0 means untagged.
        if (!seen.insert(o).second) return;
        const int tag = o->property(kTokenProperty).toInt();
        if (tag == 0) return;
        found.push_back(
            {o->metaObject()->className() + QStringLiteral(" ") + o->objectName(), tag, shown});
    };
    for (QWidget* window : windows) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            const int tag = w->property(kTokenProperty).toInt();
            // A tool button with a negative tag reports its tool tip under the negated token.
            // Otherwise the first matching kind decides the text: label text, button text, line
            // edit text, or the title of a top-level window.
            if (auto* tb = qobject_cast<QToolButton*>(w); tb && tag < 0)
                found.push_back({"tool tip of " + w->objectName(), -tag, tb->toolTip()});
            else if (auto* l = qobject_cast<QLabel*>(w))
                visit(w, l->text());
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                visit(w, b->text());
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                visit(w, e->text());
            else if (w->isWindow())
                visit(w, w->windowTitle());
            // The actions attached to the widget, including the items of each menu.
            for (QAction* a : w->actions()) visit(a, a->text());
        }
        // QAction children of the window that no visited widget carries are caught here. Those
        // already listed are skipped.
        for (QAction* a : window->findChildren<QAction*>()) visit(a, a->text());
    }
    return found;
}

TEST_F(MainWindow, LanguageSwitchLeavesNoEnglishWhereADanishTokenExists) {
    TMainForm& main = Start();
    TAppState& state = main.State();
    // Every window of the program open: the child windows, the docked bar, help.
    for (const char* item :
         {"mnuWheelWindow", "mnuInterpWindow", "mnuPlanetGrid", "mnuHouseCusp", "mnuAspectGrid",
          "mnuSymbolGrid", "mnuNameList", "mnuTension", "mnuCompositeChart"})
        main.Action(item)->trigger();
    main.Action("mnuHelpContents")->trigger();
    // Copies of both token tables are kept: English before the switch, Danish after it.
    TokenTable uk = state.Language().Tokens();
    main.Action("mnuLanguage2")->trigger();
    ASSERT_EQ(state.Language().Country(), "DK");
    TokenTable dk = state.Language().Tokens();

    // Collects the main form and every other visible top-level window at the moment of each check.
    auto windows = [&] {
        QList<QWidget*> all{&main};
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible()) all << w;
        return all;
    };
    // Looks only at tokens whose wanted text is non-empty and differs from the other language's
    // text, since equal texts cannot tell the languages apart. None of those tokens may still show
    // the other language. The number of texts compared is returned.
    auto check = [&](const TokenTable& wanted, const TokenTable& other, const char* language) {
        int checked = 0;
        for (const Tagged& t : TaggedTexts(windows())) {
            const QString want = QString::fromStdString(wanted.Get(t.token));
            const QString not_ = QString::fromStdString(other.Get(t.token));
            if (want.isEmpty() || want == not_) continue;
            ++checked;
            EXPECT_NE(t.shown, not_) << language << ": " << t.where.toStdString() << " token "
                                     << t.token << " shows " << t.shown.toStdString();
        }
        return checked;
    };
    // More than 25 texts must be compared, so the check cannot pass by finding nothing.
    EXPECT_GT(check(dk, uk, "Danish"), 25);
    // The named texts follow as well.
    EXPECT_EQ(main.Action("mnuView")->text(), "&Vis");
    EXPECT_EQ(main.Action("mnuWindow")->text(), "Vin&due");
    EXPECT_EQ(main.Action("mnuCompositeChart")->text(), "&Sammensat horoskop");
    EXPECT_EQ(main.Action("mnuDavisonChart")->text(), "&Davison-horoskop");
    EXPECT_EQ(main.OpenedChild("DegreeDial90")->widget()->windowTitle(), "Gradskive: Spænding");
    auto* help = main.findChild<THelpWin*>();
    ASSERT_NE(help, nullptr);
    // The Danish contents page must have its own title, different from the English one, and the
    // open help window must show that title after the switch.
    ASSERT_FALSE(PageTitle("DK", help::kContents).isEmpty());
    EXPECT_NE(PageTitle("DK", help::kContents), PageTitle("UK", help::kContents));
    EXPECT_EQ(help->Pages().front().title, PageTitle("DK", help::kContents));

    main.Action("mnuLanguage1")->trigger();
    ASSERT_EQ(state.Language().Country(), "UK");
    EXPECT_GT(check(uk, dk, "English"), 25);
    EXPECT_EQ(main.Action("mnuView")->text(), "&View");
    EXPECT_EQ(help->Pages().front().title, PageTitle("UK", help::kContents));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(MainWindow, DefineHereStoresStateAndPlaceUnlessCancelled) {
    TMainForm& main = Start();
    TAppState& state = main.State();
    std::vector<std::string> asked;
    std::optional<QString> stateAnswer = "Denmark", placeAnswer = "Odense";
    // Two callbacks: first the state search, then the place search within the chosen state. Each
    // records its call in asked and returns its optional answer, and an empty answer ends the
    // command.
    state.SetPlaceSearch({[&]() {
                              asked.push_back("state");
                              return stateAnswer;
                          },
                          [&](const QString& s) {
                              asked.push_back("place in " + s.toStdString());
                              return placeAnswer;
                          }});
    const std::string before = state.Setup().Place();
    // Cancelled at each of the four steps: nothing changes.
    answer_ = MsgResult::Cancel;
    // Answering the first message with Cancel makes DefineHere return false.
    EXPECT_FALSE(main.DefineHere());
    answer_ = MsgResult::Ok;
    // The state search returns nothing.
    stateAnswer.reset();
    EXPECT_FALSE(main.DefineHere());
    stateAnswer = "Denmark";
    // The place search returns nothing, and Place is still what it was.
    placeAnswer.reset();
    EXPECT_FALSE(main.DefineHere());
    EXPECT_EQ(state.Setup().Place(), before);
    placeAnswer = "Odense";
    // With both answers, Place is stored as the state and the place joined by '|'.
    main.Action("mnuDefineHere")->trigger();
    EXPECT_EQ(state.Setup().Place(), "Denmark|Odense");
    EXPECT_EQ(asked.back(), "place in Denmark");
    ASSERT_GE(messages_.size(), 2u);
    // The last two messages are the two step prompts, in order.
    EXPECT_NE(messages_[messages_.size() - 2].find("Step 1 of 2"), std::string::npos);
    EXPECT_NE(messages_.back().find("Step 2 of 2"), std::string::npos);
}

TEST_F(MainWindow, CopyToClipboardOnlyFromTheWheelView) {
    TMainForm& main = Start();
    QApplication::clipboard()->clear();
    // With no child window open there is nothing to copy.
    EXPECT_FALSE(main.CopyToClipboard());
    main.Action("mnuPlanetGrid")->trigger();
    main.Action("mnuCopyToClipboard")->trigger();
    // From the planet grid the command puts no image on the clipboard.
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
    main.Action("mnuWheelWindow")->trigger();
    main.Action("mnuCopyToClipboard")->trigger();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(MainWindow, DockedBarFollowsWheelClicksAndOffersTheInterpretations) {
    TMainForm& main = Start();
    TAppState& state = main.State();
    TDockBar* bar = main.DockBar();
    EXPECT_FALSE(bar->isVisible()) << "hidden until a wheel window is opened";
    // Opening the interpretation window shows the bar too, with its general label.
    main.Action("mnuInterpWindow")->trigger();
    EXPECT_TRUE(bar->isVisible());
    auto shown = [bar](const char* name) { return bar->Shown(name); };
    EXPECT_TRUE(shown("GeneralLabel"));

    // Venus of person 1, as the wheel window reports it.
    state.SetPlanet(TPlanet::plVenus);
    // Sign and house are set before ReportWheelClick. After the click the planet's buttons and
    // label show, and the general label and bbSign are hidden.
    state.SetSign(state.Chart(1).SignOfPoint(TPlanet::plVenus));
    state.SetHouse(state.Chart(1).HouseOfPlanet(TPlanet::plVenus));
    state.ReportWheelClick(TWheelClick::Planet, 1);
    for (const char* name :
         {"PointLabel", "PartnerHouseBtn", "SpeedButton13", "SpeedButton15", "bbInterAspects"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("GeneralLabel"));
    EXPECT_FALSE(shown("bbSign"));
    // The point label begins with the first name of the clicked chart.
    EXPECT_TRUE(bar->Label("PointLabel")->text().startsWith("Anna: "));

    // The sign button selects VE + sign in the interpretation window.
    bar->Button("SpeedButton13")->click();
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    auto* interp = qobject_cast<TInterpWin*>(main.OpenedChild("InterpWin")->widget());
    ASSERT_NE(interp, nullptr);
    // The code of the entry the interpretation window shows, or an empty string when none is
    // current.
    auto shownCode = [interp] {
        const auto index = interp->CurrentIndex();
        return index ? interp->Entries()[*index].code : std::string();
    };
    EXPECT_EQ(shownCode(),
              "VE" + std::string(SignCode(state.Chart(1).SignOfPoint(TPlanet::plVenus))));
    // Every contact offered has a text; choosing one shows no "no text".
    const auto contacts = bar->Choices("bbInterAspects");
    ASSERT_FALSE(contacts.empty());
    for (const auto& c : contacts) {
        // Every contact choice carries two codes, and the first one begins with VEX.
        ASSERT_EQ(c.codes.size(), 2u);
        EXPECT_EQ(c.codes[0].substr(0, 3), "VEX") << c.codes[0];
    }
    bar->Choose(contacts.front());
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // Choosing a contact shows the entry for one of its two codes.
    EXPECT_TRUE(shownCode() == contacts.front().codes[0] ||
                shownCode() == contacts.front().codes[1])
        << shownCode();
    // A choice without a text says so.
    bar->Choose({QStringLiteral("none"), {"QQ+QQ"}, {}});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "There is no interpretation text for this.");

    // A house: its button and the planets in it.
    state.SetHouse(7);
    // A house click on chart 2, after house 7 was set.
    state.ReportWheelClick(TWheelClick::House, 2);
    EXPECT_TRUE(shown("SpeedButton4"));
    EXPECT_TRUE(shown("HouseLabel1"));
    EXPECT_FALSE(shown("PointLabel"));
    // Every choice under the house's planets button ends in the two-digit house number 07.
    for (const auto& c : bar->Choices("SpeedButton5"))
        EXPECT_EQ(c.codes[0].substr(2), "07") << c.codes[0];
    // The bar follows the language, the key texts included.
    const QString house = bar->Button("SpeedButton4")->text();
    // The house button's text changes with the language and comes back when English is chosen
    // again.
    main.Action("mnuLanguage2")->trigger();
    EXPECT_NE(bar->Button("SpeedButton4")->text(), house);
    EXPECT_EQ(bar->Button("SpeedButton5")->text(), "Kontakter");
    main.Action("mnuLanguage1")->trigger();
    EXPECT_EQ(bar->Button("SpeedButton4")->text(), house);
    // The name dialog's OK and a new pair reset the bar.
    state.NotifyPartnersChanged();
    EXPECT_TRUE(shown("GeneralLabel"));
    EXPECT_FALSE(shown("SpeedButton4"));
}

TEST_F(MainWindow, EveryHelpContextHasAPageInEachLanguage) {
    // Every listed context has a page in both UK and DK. The page found lies in that language's
    // own folder, so none is taken from the other language.
    for (const int context : help::kAllContexts)
        for (const char* code : {"UK", "DK"}) {
            const auto page = HelpPage(ZYN_BUILD_RESOURCES_DIR, code, context);
            ASSERT_TRUE(page) << code << " " << context;
            EXPECT_EQ(page->parent_path().filename(), code) << context;
        }
    // The windows the main window opens ask for numbers of that list.
    TMainForm& main = Start();
    // asked starts with the main form's own context and then gathers every non-zero context of the
    // opened child windows and their widgets.
    std::set<int> asked{HelpContextOf(&main)};
    for (const char* item :
         {"mnuWheelWindow", "mnuInterpWindow", "mnuPlanetGrid", "mnuHouseCusp", "mnuAspectGrid",
          "mnuSymbolGrid", "mnuNameList", "mnuContacts", "mnuCompositeChart", "mnuDavisonChart"})
        main.Action(item)->trigger();
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
        QList<QWidget*> widgets = sub->widget()->findChildren<QWidget*>();
        widgets << sub->widget();
        for (QWidget* w : widgets)
            if (const int c = HelpContextOf(w)) asked.insert(c);
    }
    const std::set<int> all(help::kAllContexts.begin(), help::kAllContexts.end());
    for (const int c : asked) EXPECT_TRUE(all.count(c)) << c;
    // At least nine distinct contexts are asked for, and all of them are in kAllContexts.
    EXPECT_GE(asked.size(), 9u);
}

TEST_F(MainWindow, HelpWindowIndexSearchAndContextHelp) {
    TMainForm& main = Start();
    main.Action("mnuHelpContents")->trigger();
    auto* help = main.findChild<THelpWin*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Context(), help::kContents);
    // The help window holds one page per context, and its index starts with the title of the
    // contents page.
    EXPECT_EQ(help->Pages().size(), help::kAllContexts.size());
    ASSERT_FALSE(PageTitle("UK", help::kContents).isEmpty());
    EXPECT_EQ(help->Index()->item(0)->text(), PageTitle("UK", help::kContents));
    // The search narrows the index to the pages holding every word.
    help->SearchField()->setText("atlas zone");
    ASSERT_GT(help->Index()->count(), 0);
    for (int i = 0; i < help->Index()->count(); ++i) {
        // Index items carry their context under Qt::UserRole, and the page is looked up by that
        // context.
        const int c = help->Index()->item(i)->data(Qt::UserRole).toInt();
        const auto page = std::find_if(help->Pages().begin(), help->Pages().end(),
                                       [c](const auto& p) { return p.context == c; });
        EXPECT_TRUE(page->text.contains("zone", Qt::CaseInsensitive)) << c;
    }
    help->SearchField()->clear();
    // A click in the index and a link in a page.
    help->Index()->setCurrentRow(3);
    EXPECT_EQ(help->Context(), help->Index()->item(3)->data(Qt::UserRole).toInt());
    // The link's file name picks the page: 1505.html leads to help::kAspectGrid.
    emit help->Browser()->anchorClicked(QUrl("1505.html"));
    EXPECT_EQ(help->Context(), help::kAspectGrid);
    ASSERT_FALSE(PageTitle("UK", help::kAspectGrid).isEmpty());
    // The window title ends with ": " followed by the page's own title.
    EXPECT_TRUE(help->windowTitle().endsWith(": " + PageTitle("UK", help::kAspectGrid)))
        << help->windowTitle().toStdString();
    // Support from the Help menu.
    main.Action("mnuTechnicalSupport")->trigger();
    EXPECT_EQ(help->Context(), help::kTechnicalSupport);

    // F1 in the active child window opens its page.
    main.activateWindow();
    main.Action("mnuPlanetGrid")->trigger();
    QMdiSubWindow* planets = main.OpenedChild("PlanetsWin");
    // The test waits until the main form is active before focusing the planet grid and pressing F1
    // there.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    planets->widget()->setFocus();
    QTest::keyClick(planets->widget(), Qt::Key_F1);
    EXPECT_EQ(help->Context(), help::kPlanetTable);
    // In the main window itself: the main window's page.
    main.MdiArea()->setFocus();
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) sub->close();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.setFocus();
    QTest::keyClick(&main, Qt::Key_F1);
    EXPECT_EQ(help->Context(), help::kMainWindow);
    // A widget naming its own page wins over its window.
    QWidget* tabs = planets->widget()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // A widget given kContextProperty reports that context, while its window keeps its own.
    tabs->setProperty(help::kContextProperty, help::kWheel);
    EXPECT_EQ(HelpContextOf(tabs), help::kWheel);
    EXPECT_EQ(HelpContextOf(planets->widget()), help::kPlanetTable);
    // Every help request above reused the same help window.
    EXPECT_EQ(main.findChildren<THelpWin*>().size(), 1) << "one help window";
}

TEST_F(MainWindow, F1InAModalDialogOpensTheDialogsPageOverTheDialog) {
    // Start(false) keeps the program's own registrations, and this test then registers PageDlg
    // itself.
    TMainForm& main = Start(false);
    int shown = 0;
    bool usable = false;
    main.State().Windows().Register("PageDlg", [&](TAppState&) -> QWidget* {
        auto* d = new QDialog;
        d->setModal(true);
        // Once the dialog is shown, it is activated and F1 is pressed in it while it runs modally.
        // The help window it opens is inspected, and the dialog is then rejected so
        // OpenChildWindow returns.
        test::WhenShown(d, [&, d] {
            d->activateWindow();
            if (QTest::qWaitForWindowActive(d)) QTest::keyClick(d, Qt::Key_F1);
            if (auto* help = d->findChild<THelpWin*>()) {
                shown = help->Context();
                // Not blocked by the modal dialog: a window of its own above it.
                usable = help->isVisible() && help->isWindow();
            }
            d->reject();
        });
        return d;
    });
    main.OpenChildWindow("PageDlg");
    // The help window, found as a child of the dialog, showed the page-layout page.
    EXPECT_EQ(shown, help::kPageLayout);
    EXPECT_TRUE(usable);
}

// The Help button of every dialog the program registers opens that dialog's
// page of the language shown, in a help window of the dialog's own.
TEST_F(MainWindow, EveryDialogsHelpButtonOpensItsPage) {
    TMainForm& main = Start(false);
    TAppState& state = main.State();
    // Danish is chosen first, so each page title is checked in the language shown.
    main.Action("mnuLanguage2")->trigger();
    ASSERT_EQ(state.Language().Country(), "DK");
    const std::pair<const char*, int> dialogs[] = {
        {kNameDialog, help::kNameDialog}, {"SetNowDlg", help::kNowDialog},
        {"OrbisDlg", help::kOrbDialog},   {"PWhlDlg", help::kChartPrint},
        {"Printout", help::kPrinting},    {"PageDlg", help::kPageLayout},
    };
    for (const auto& [section, context] : dialogs) {
        // Each dialog is created straight from the registry and shown, not opened through a
        // command. unique_ptr deletes it after its pass.
        std::unique_ptr<QWidget> dialog(state.Windows().Create(section, state));
        ASSERT_NE(dialog, nullptr) << section;
        dialog->show();
        QAbstractButton* button = nullptr;
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            if (b->objectName() == "Help" || b->property(kTokenProperty).toInt() == 472) button = b;
        ASSERT_NE(button, nullptr) << section;
        EXPECT_TRUE(button->isEnabled()) << section;
        QTest::mouseClick(button, Qt::LeftButton);
        auto* help = dialog->findChild<THelpWin*>();
        ASSERT_NE(help, nullptr) << section;
        EXPECT_TRUE(help->isVisible() && help->isWindow()) << section;
        EXPECT_EQ(help->Context(), context) << section;
        EXPECT_TRUE(help->windowTitle().endsWith(": " + PageTitle("DK", context)))
            << section << ": " << help->windowTitle().toStdString();
    }
}

// User Define Orbs runs the orb dialog; the set chosen there becomes the
// current set of the program.
TEST_F(MainWindow, TheSetChosenInTheOrbDialogBecomesCurrent) {
    TMainForm& main = Start(false);
    TAppState& state = main.State();
    const QString before = QString::fromStdString(state.Setup().OrbisName());
    QString chosen;
    // The watch answers the modal orb dialog. Afterwards chosen must hold a set name, and that set
    // must be the program's current one.
    test::ModalWatch watch(test::ChooseAnotherOrbSet(before, chosen));
    main.Action("mnuUserOrb")->trigger();
    ASSERT_FALSE(chosen.isEmpty()) << "the orb dialog offers a second set";
    EXPECT_EQ(QString::fromStdString(state.Setup().OrbisName()), chosen);
    EXPECT_TRUE(main.Action("mnuUserOrb")->isChecked());
}

// The fixed orb levels' sets are named in each language: the checked level
// keeps its set across a language switch, under the new language's name.
TEST_F(MainWindow, TheCheckedOrbLevelKeepsItsSetAcrossALanguageSwitch) {
    TMainForm& main = Start(false);
    TAppState& state = main.State();
    // Medium is checked first, so the current set is a fixed level's and not one of the user's
    // own.
    main.Action("mnuMedium")->trigger();
    const std::string english = state.Setup().OrbisName();
    ASSERT_FALSE(english.empty());
    main.Action("mnuLanguage2")->trigger();
    ASSERT_EQ(state.Language().Country(), "DK");
    EXPECT_NE(state.Setup().OrbisName(), english);
    // OrbLevelNames()[1] is the medium level's set name in the language now shown.
    EXPECT_EQ(state.Setup().OrbisName(), state.Setup().OrbLevelNames()[1]);
    EXPECT_TRUE(main.Action("mnuMedium")->isChecked());
    main.Action("mnuLanguage1")->trigger();
    EXPECT_EQ(state.Setup().OrbisName(), english);
    // A set of the user's own keeps its name.
    state.Setup().chkMedium = false;
    state.Setup().SetOrbisName("Mine");
    main.Action("mnuLanguage2")->trigger();
    EXPECT_EQ(state.Setup().OrbisName(), "Mine");
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(MainWindow, WithoutAWebSiteTheHeartAndTheAboutBoxLeadToTheGuide) {
    // Only the http and https addresses count as a web site. An empty setting, other schemes and
    // plain text give none.
    const std::pair<const char*, bool> sites[] = {
        {"", false},
        {"https://example.org/zyn", true},
        {"http://example.org", true},
        {"ftp://example.org", false},
        {"javascript:alert(1)", false},
        {"not a url", false},
    };
    for (const auto& [setting, used] : sites)
        EXPECT_EQ(!ProjectWebSite(setting).isEmpty(), used) << setting;

    TAboutForm withSite({"UK"}, ProjectWebSite("https://example.org/zyn"));
    EXPECT_TRUE(withSite.WebLink()->text().contains("https://example.org/zyn"));
    // Without a site the link leads to the guide: it contains no http, and activating it with
    // "guide" emits guideRequested once.
    TAboutForm guide({"UK"}, QUrl());
    EXPECT_FALSE(guide.WebLink()->text().contains("http"));
    int requested = 0;
    QObject::connect(&guide, &TAboutForm::guideRequested, [&] { ++requested; });
    emit guide.WebLink()->linkActivated("guide");
    EXPECT_EQ(requested, 1);

    TMainForm& main = Start();
    EXPECT_TRUE(main.State().Setup().webSite.empty()) << "empty by default";
    EXPECT_EQ(main.Action("mnuZyn")->toolTip(), "Open the Zyn Duvessa user guide");
    // With the default empty site, the heart item opens the help window on its contents page.
    main.Action("mnuZyn")->trigger();
    auto* help = main.findChild<THelpWin*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Context(), help::kContents);
}

} // namespace
} // namespace zyn
