// Start-up, the main window's state after it, window positions and shutdown.
#include "data/database.h"
#include "settings/ini.h"
#include "settings/qt/settings_qt.h"
#include "shell/mainform.h"
#include "shell/messages.h"
#include "shell/startup.h"
#include "shell/tokens.h"
#include "tests/shell/qtapp.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

namespace zyn {
namespace {

namespace fs = std::filesystem;

// Persons as the table "NAME" would give them.
struct FakePerson {
    // Only the fields LoadPersonIntoChart copies into a chart; the packed date, time and
    // coordinates are handed to the chart's setters unchanged.
    std::string first, last;
    PackedDate birthDate;
    PackedHM birthTime;
    PackedDM latitude, longitude;
};

// An empty tip source: Count is zero, no key is ever found and every index gives an empty text, so
// a tip window built on it has nothing to show.
class FakeTipSource : public TipSource {
public:
    int Count() override { return 0; }
    std::optional<int> IndexOfKey(int) override { return std::nullopt; }
    QString TipAt(int) override { return {}; }
};

// Takes the place of the database behind StartProgram. Tests fill its public fields through the
// fill callback given to Options, and it records which orb sets were loaded so the menu tests can
// check each chart slot.
class FakeData : public ProgramData {
public:
    // Name pairs returned by CurrentNames; the partner tests expect the first pair in slot 1 and
    // the second in slot 2.
    std::vector<std::pair<std::string, std::string>> current;
    std::vector<FakePerson> people;
    // Every orb set name passed to LoadOrbSet, in call order, with repeats kept.
    std::vector<std::string> orbSetsLoaded;

    void SetTablesActive(bool) override {}
    void SetLanguage(std::string_view) override {}
    bool failLanguages = false; // the database fails when asked for languages
    // Accepts only three country codes; with failLanguages set it throws instead, which lets a
    // test make a menu command fail after start-up has already succeeded.
    bool HasLanguage(std::string_view code) override {
        if (failLanguages) throw std::runtime_error("\"ZYN32.db\": the database is locked");
        return code == "UK" || code == "DK" || code == "GR";
    }
    std::optional<std::string> TokenText(std::string_view) override { return std::nullopt; }
    std::vector<std::pair<std::string, std::string>> CurrentNames() override { return current; }
    // Copies the first person whose first and last names both match into the chart and returns
    // true; when no person matches it returns false and leaves the chart untouched.
    bool LoadPersonIntoChart(std::string_view first, std::string_view last,
                             THoroscope& chart) override {
        for (const FakePerson& p : people)
            if (p.first == first && p.last == last) {
                // The earlier active state is saved and put back after the setters, so loading a
                // person neither activates nor deactivates the chart.
                const bool was = chart.Active();
                chart.SetActive(false);
                chart.SetFirstName(p.first);
                chart.SetLastName(p.last);
                chart.SetBirthDate(p.birthDate);
                chart.SetBirthTime(p.birthTime);
                chart.SetLatitude(p.latitude);
                chart.SetLongitude(p.longitude);
                chart.SetActive(was);
                return true;
            }
        return false;
    }
    // Records the name both in call order and per chart; orbSetOf keeps only the latest set for
    // each chart address.
    void LoadOrbSet(std::string_view name, THoroscope& chart) override {
        orbSetsLoaded.emplace_back(name);
        orbSetOf[&chart] = name;
    }
    // Keyed by chart address, so entries only mean something while the charts of the program that
    // loaded them still exist.
    std::map<const THoroscope*, std::string> orbSetOf; // the last set each chart got
    TipSource& Tips() override { return tips_; }

private:
    FakeTipSource tips_;
};

// Each test gets its own empty temporary root, named after the process id and the test name, so
// reruns and other tests do not see each other's files. The user folder is root/user and is not
// created here, so start-up itself has to create it.
class StartUp : public ::testing::Test {
protected:
    // Runs once per suite, before any widget is built.
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("zyn-startup-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears anything an aborted earlier run with the same process id and test
        // name left behind.
        fs::remove_all(root_);
        fs::create_directories(root_);
        user_ = root_ / "user";
    }
    // Removes everything the test and the program wrote, including the links made by the
    // token-file tests.
    void TearDown() override { fs::remove_all(root_); }

    // Start-up into the user folder with the delivered data and a fake
    // database; every message is collected.
    StartOptions Options(std::function<void(FakeData&)> fill = {}) {
        // Points the program folder at the build's resources and turns the tip of the day off, so
        // no modal window blocks the test. Every progress value goes into progress_, and every
        // message is answered with Ok after its text is stored.
        StartOptions options;
        options.userFolder = user_;
        options.programFolder = ZYN_BUILD_RESOURCES_DIR;
        options.showTipOfDay = false;
        options.onProgress = [this](int v) { progress_.push_back(v); };
        // The fill function is copied into the lambda, so each connect builds a fresh FakeData and
        // fills it inside StartProgram, not at the time Options is called.
        options.connect = [fill](const fs::path&, const fs::path&) {
            auto data = std::make_unique<FakeData>();
            if (fill) fill(*data);
            return std::unique_ptr<ProgramData>(std::move(data));
        };
        options.messages = [this](const MessageRequest& r) {
            messages_.push_back(r.text.toStdString());
            return MsgResult::Ok;
        };
        return options;
    }
    // Tests treat a null result as a failed start-up.
    TProgram Start(std::function<void(FakeData&)> fill = {}) {
        return StartProgram(Options(std::move(fill)));
    }

    // Creates the parent folders and writes in binary mode, so line ends stay exactly as given; an
    // existing file is overwritten.
    void WriteFile(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path root_, user_;
    std::vector<std::string> messages_;
    std::vector<int> progress_;
};

// Fixed people for the partner tests; the AppState test also sets kAnna's birth data on a chart by
// hand.
const FakePerson kAnna{"Anna", "Berg", 1985.0612L, 14.30L, 55.40L, -12.35L};
const FakePerson kBo{"Bo", "Dahl", 1982.1103L, 6.05L, 56.09L, -10.13L};

// Start-up with nothing in the user folder: no message, the expected title and minimum size, the
// full progress sequence, the default house system, and every chart slot empty.
TEST_F(StartUp, EmptyUserFolderGivesTheMainWindowWithDefaults) {
    auto main = Start();
    ASSERT_NE(main, nullptr) << (messages_.empty() ? "" : messages_.front());
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Zyn Duvessa v.3.1");
    EXPECT_EQ(main->minimumSize(), QSize(500, 340));
    // The exact sequence of values StartProgram reports; 20 appears twice, so the repeat is part
    // of the expected order.
    EXPECT_EQ(progress_, (std::vector<int>{4, 10, 20, 20, 40, 50, 60, 70, 80, 90}));
    // English from the delivered token file; the Language menu lists both.
    EXPECT_EQ(main->Action("mnuFile")->text(), "&File");
    EXPECT_TRUE(main->Action("mnuPlacidus")->isChecked());
    EXPECT_FALSE(main->Action("mnuKoch")->isChecked());
    EXPECT_TRUE(main->Action("mnuLanguage")->isVisible());
    EXPECT_EQ(main->Action("mnuLanguage2")->text(), "Dansk");
    // Every slot from 1 to kChartSlots starts with no name and with both low bits of its aspect
    // options set.
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot) {
        EXPECT_TRUE(main->State().Chart(slot).FirstName().empty());
        EXPECT_EQ(main->State().Chart(slot).AspectOptions() & 3, 3);
    }
    // The name data dialog from the File menu and the toolbar; a command is
    // always shown and can be chosen exactly when its window is in the program.
    ASSERT_NE(main->Action("mnuNames"), nullptr);
    EXPECT_EQ(main->Action("mnuNames")->text(), "&Name Data...");
    ASSERT_NE(main->Action("OpenBtn"), nullptr);
    // Each command's enabled state must equal whether its window section is registered, whichever
    // way that turns out in this build.
    for (const auto& [item, section] :
         {std::pair{"mnuAtlas", "AtlasDlg"}, std::pair{"mnuDavisonChart", "DavisonView"}}) {
        ASSERT_NE(main->Action(item), nullptr) << item;
        EXPECT_EQ(main->Action(item)->isEnabled(), main->State().Windows().Has(section)) << item;
    }
    // Closing the main window runs the shutdown path that writes the settings checked below.
    main->close();
    // The exit form of the settings is written, the positions are not.
    EXPECT_TRUE(fs::exists(user_ / "ZYN.INI"));
    EXPECT_FALSE(fs::exists(user_ / "ZynPos.ini"));
}

// Three separate start-ups. One current name fills only slot 1. Two names fill slots 1 and 2 and
// link them as partners both ways. A name without a matching person leaves slot 2 empty and slot 1
// unlinked.
TEST_F(StartUp, CurrentNamesRestoreOneOrTwoPartners) {
    {
        auto main = Start([](FakeData& d) {
            d.people = {kAnna, kBo};
            d.current = {{"Anna", "Berg"}};
        });
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->State().Chart(1).FirstName(), "Anna");
        EXPECT_TRUE(main->State().Chart(1).Active());
        for (int slot = 2; slot <= 6; ++slot)
            EXPECT_TRUE(main->State().Chart(slot).FirstName().empty());
        EXPECT_EQ(main->State().Chart(1).Partner(), nullptr);
        EXPECT_EQ(main->State().Chart(2).Partner(), nullptr);
    }
    {
        auto main = Start([](FakeData& d) {
            d.people = {kAnna, kBo};
            d.current = {{"Anna", "Berg"}, {"Bo", "Dahl"}};
        });
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->State().Chart(1).FirstName(), "Anna");
        EXPECT_EQ(main->State().Chart(2).FirstName(), "Bo");
        EXPECT_EQ(main->State().Chart(1).Partner(), &main->State().Chart(2));
        EXPECT_EQ(main->State().Chart(2).Partner(), &main->State().Chart(1));
        EXPECT_TRUE(main->State().Chart(1).Active());
        EXPECT_TRUE(main->State().Chart(2).Active());
        // With both partners loaded, slot 1 must have computed at least one aspect between the two
        // charts.
        EXPECT_GT(main->State().Chart(1).InterAspectCount(), 0);
    }
    {
        // A name whose person is gone leaves the slot empty and unlinked.
        auto main = Start([](FakeData& d) {
            d.people = {kAnna};
            d.current = {{"Anna", "Berg"}, {"Gone", "Away"}};
        });
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->State().Chart(2).FirstName().empty());
        EXPECT_EQ(main->State().Chart(1).Partner(), nullptr);
    }
}

TEST_F(StartUp, UserFolderThatCannotBeCreatedEndsWithAMessageAndWritesNothing) {
    // A plain file sits where the user folder's parent should be, so creating the folder fails
    // before any data is touched.
    WriteFile(root_ / "blocker", "a file where a folder should be");
    user_ = root_ / "blocker" / "Duvessa";
    bool connected = false;
    StartOptions options = Options();
    options.connect = [&](const fs::path&, const fs::path&) -> std::unique_ptr<ProgramData> {
        connected = true;
        return std::make_unique<FakeData>();
    };
    EXPECT_EQ(StartProgram(options), nullptr);
    // connect is never called, so this failure is found before the database is opened.
    EXPECT_FALSE(connected);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("blocker"), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find("cannot be created"), std::string::npos) << messages_[0];
    std::vector<fs::path> files;
    // Lists everything under the root: only the blocking file may exist, so start-up left no
    // partial folder or settings file behind.
    for (const auto& e : fs::recursive_directory_iterator(root_)) files.push_back(e.path());
    EXPECT_EQ(files, std::vector<fs::path>{root_ / "blocker"});
}

// connect throws; StartProgram must turn the exception into exactly one message carrying its text,
// and return null.
TEST_F(StartUp, DatabaseFailureEndsWithTheErrorAndWritesNothing) {
    StartOptions options = Options();
    options.connect = [](const fs::path&, const fs::path&) -> std::unique_ptr<ProgramData> {
        throw std::runtime_error("\"ZYN32.db\" is not a database");
    };
    EXPECT_EQ(StartProgram(options), nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("is not a database"), std::string::npos);
    // A failed start-up must not write the settings file on its way out.
    EXPECT_FALSE(fs::exists(user_ / "ZYN.INI"));
}

TEST_F(StartUp, WindowPositionsAndHouseSystemComeFromTheUserFiles) {
    // Besides MainForm, the file holds a WinCPos section, whose window is not registered in this
    // test, and an Unknown section; neither comes back when the positions are saved on close.
    WriteFile(user_ / "ZynPos.ini", "[MainForm]\nTop=30\nLeft=40\nHeight=400\nWidth=600\n"
                                    "WindowState=0\n[WinCPos]\nTop=1\n[Unknown]\nTop=5\n");
    WriteFile(user_ / "ZYN.INI", "[System]\nHouseSystem=1\nSaveOnExit=1\n");
    auto main = Start();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // Left gives x and Top gives y, so Top=30 and Left=40 give QPoint(40, 30).
    EXPECT_EQ(main->pos(), QPoint(40, 30));
    EXPECT_EQ(main->size(), QSize(600, 400));
    // HouseSystem=1 checks the second item, mnuKoch, and unchecks the other two.
    EXPECT_FALSE(main->Action("mnuPlacidus")->isChecked());
    EXPECT_TRUE(main->Action("mnuKoch")->isChecked());
    EXPECT_FALSE(main->Action("mnuEqual")->isChecked());
    EXPECT_TRUE(main->Action("mnuSaveOnExit")->isChecked());

    // A missing key keeps the window's current value.
    WriteFile(user_ / "ZynPos.ini", "[MainForm]\nLeft=10\n");
    // LoadYourStd reads the positions file again; only Left is given, so x becomes 10 while y
    // stays 30 and the size stays 600x400.
    main->LoadYourStd();
    EXPECT_EQ(main->pos(), QPoint(10, 30));
    EXPECT_EQ(main->size(), QSize(600, 400));

    // Save on exit writes both files.
    main->Action("mnuEqual")->trigger();
    main->move(55, 66);
    main->close();
    const IniDocument pos = IniDocument::Load(user_ / "ZynPos.ini");
    // After the save only MainForm remains; the WinCPos and Unknown sections read at start-up are
    // not written back.
    EXPECT_EQ(pos.Sections(), std::vector<std::string>{"MainForm"});
    EXPECT_EQ(pos.ReadInteger("MainForm", "Left", -1), 55);
    EXPECT_EQ(pos.ReadInteger("MainForm", "Top", -1), 66);
    EXPECT_EQ(pos.ReadInteger("MainForm", "Width", -1), 600);
    EXPECT_EQ(pos.ReadInteger("MainForm", "WindowState", -1), 0);
    const IniDocument ini = IniDocument::Load(user_ / "ZYN.INI");
    // The house system chosen in the menu just before closing reached ZYN.INI.
    EXPECT_EQ(ini.ReadInteger("System", "HouseSystem", -1), 2);
}

// mnuLoadZynStd replaces the user's HouseSystem=1 with the factory house system and applies the
// factory window placement.
TEST_F(StartUp, FactoryStandardsReplaceTheUserChoices) {
    WriteFile(user_ / "ZYN.INI", "[System]\nHouseSystem=1\n");
    auto main = Start();
    ASSERT_NE(main, nullptr);
    main->Action("mnuLoadZynStd")->trigger();
    // Placidus, index 0, is checked again.
    EXPECT_TRUE(main->Action("mnuPlacidus")->isChecked());
    EXPECT_TRUE(main->isMaximized()) << "ZynPos.std maximizes the main window";
}

TEST_F(StartUp, AnUnreadableTokenFileIsNamedAndStartUpGoesOn) {
    // The delivered data, but "menu-UK.TXT" cannot be read.
    const fs::path program = root_ / "program";
    fs::create_directories(program);
    for (const auto& e : fs::directory_iterator(ZYN_BUILD_RESOURCES_DIR))
        if (e.path().filename() != "menu-UK.TXT")
            fs::create_directory_symlink(fs::canonical(e.path()), program / e.path().filename());
    fs::create_directories(program / "menu-UK.TXT");
    StartOptions options = Options();
    options.programFolder = program;
    auto main = StartProgram(options);
    ASSERT_NE(main, nullptr);
    // The failure gives a message naming the file, yet StartProgram still returns a window, which
    // keeps its built-in captions.
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_[0].find("menu-UK.TXT"), std::string::npos) << messages_[0];
    EXPECT_EQ(main->Action("mnuFile")->text(), "&File") << "the built-in caption stays";
}

// A menu command whose data call throws after start-up must end in one message, not in an
// exception escaping trigger().
TEST_F(StartUp, AFailingMenuCommandIsReportedNotThrownIntoTheEventLoop) {
    FakeData* data = nullptr;
    // The pointer is captured at connect time, so the fake can be switched to failing after
    // start-up has succeeded.
    auto main = Start([&data](FakeData& d) { data = &d; });
    ASSERT_NE(main, nullptr);
    ASSERT_NE(data, nullptr);
    data->failLanguages = true;
    // mnuLoadYourStd reaches HasLanguage, which now throws the locked-database error; only that
    // path gives this text.
    EXPECT_NO_THROW(main->Action("mnuLoadYourStd")->trigger());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("database is locked"), std::string::npos) << messages_[0];
}

TEST_F(StartUp, GreekSetsTheCharacterSetAndOtherLanguagesReset) {
    // Selected=1 picks the first listed country, GR, for which the test expects charSet 161;
    // switching to the second language item, UK, must reset it to 1.
    WriteFile(user_ / "ZYN.INI", "[Languages]\nCountry1=GR=Ellinika\nCountry2=UK=English\n"
                                 "Selected=1\n");
    auto main = Start();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->State().Language().Country(), "GR");
    EXPECT_EQ(main->State().Setup().charSet, 161);
    main->Action("mnuLanguage2")->trigger();
    EXPECT_EQ(main->State().Language().Country(), "UK");
    EXPECT_EQ(main->State().Setup().charSet, 1);
}

// Each house system item, in the main menu and in HouseSystemPopup, must set the house system of
// every chart slot and of Setup, and keep exactly one item checked in both menus.
TEST_F(StartUp, HouseSystemAndOrbLevelChosenInTheMenuReachEveryChart) {
    FakeData* data = nullptr;
    auto main = Start([&data](FakeData& d) { data = &d; });
    ASSERT_NE(main, nullptr);
    TAppState& state = main->State();
    auto* popup = main->findChild<QMenu*>("HouseSystemPopup");
    ASSERT_NE(popup, nullptr);
    const QStringList houseItems = {"mnuPlacidus", "mnuKoch", "mnuEqual"};
    // Menu item, the item it acts through, the house system it chooses.
    const std::tuple<const char*, QAction*, int> houseCases[] = {
        {"Koch", main->Action("mnuKoch"), 1},         {"Equal", main->Action("mnuEqual"), 2},
        {"Placidus", main->Action("mnuPlacidus"), 0}, {"popup Equal", popup->actions()[2], 2},
        {"popup Koch", popup->actions()[1], 1},
    };
    for (const auto& [what, item, system] : houseCases) {
        item->trigger();
        for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
            EXPECT_EQ(static_cast<int>(state.Chart(slot).HouseSystem()), system)
                << what << ", slot " << slot;
        // Check marks stay in step across both menus: only the item whose index equals the chosen
        // system is checked.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(main->Action(houseItems[i])->isChecked(), i == system) << what;
            EXPECT_EQ(popup->actions()[i]->isChecked(), i == system) << what;
        }
        EXPECT_EQ(state.Setup().houseSystem, system);
    }

    const QStringList levelItems = {"mnuStrong", "mnuMedium", "mnuWeak", "mnuSynastry"};
    // The level index picks both the menu item and the name in OrbLevelNames; the order 0, 2, 1,
    // 3, 0 makes every step a real change and ends back at the first level.
    for (const int level : {0, 2, 1, 3, 0}) {
        main->Action(levelItems[level])->trigger();
        const std::string name = state.Setup().OrbLevelNames()[static_cast<std::size_t>(level)];
        ASSERT_FALSE(name.empty());
        for (int slot = 1; slot <= TAppState::kChartSlots; ++slot)
            EXPECT_EQ(data->orbSetOf[&state.Chart(slot)], name)
                << "level " << level << ", slot " << slot;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(main->Action(levelItems[i])->isChecked(), i == level) << "level " << level;
    }
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// Saved settings must reach every slot, the empty ones included: house system 2 and analysis years
// 2030 to 2032 from ZYN.INI.
TEST_F(StartUp, SavedHouseSystemAndAnalysisYearsReachEveryChart) {
    WriteFile(user_ / "ZYN.INI",
              "[System]\nHouseSystem=2\n[Analyse]\nFromYear=2030\nToYear=2032\n");
    auto main = Start([](FakeData& d) {
        d.people = {kAnna, kBo};
        d.current = {{"Anna", "Berg"}};
    });
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot) {
        const THoroscope& chart = main->State().Chart(slot);
        EXPECT_EQ(chart.FromYear(), 2030) << slot;
        EXPECT_EQ(chart.ToYear(), 2032) << slot;
        EXPECT_EQ(static_cast<int>(chart.HouseSystem()), 2) << slot;
    }
    EXPECT_TRUE(main->Action("mnuEqual")->isChecked());
}

// Saving on exit rewrites the positions file but keeps the leading comment, the SavePlaceDlg
// section, the WinSymbols section of the window still open and the user's MyLayout section; only
// WinCPos, whose window the user closed, is dropped.
TEST_F(StartUp, SaveOnExitKeepsTheUsersLinesInThePositionsFile) {
    // Registers both window kinds named in the file, so start-up can re-open each.
    auto registerSymbols = [](TWindowRegistry& windows) {
        windows.Register("WinSymbols", [](TAppState&) { return new QWidget; });
        windows.Register("WinCPos", [](TAppState&) { return new QWidget; });
    };
    // A comment, the place of the save-place dialog (the program writes it), a
    // window that comes back open, one the user closes, a section of the
    // user's own.
    WriteFile(user_ / "ZynPos.ini", "; my screens: laptop left, monitor right\n"
                                    "[MainForm]\nTop=30\nLeft=40\nHeight=400\nWidth=600\n"
                                    "WindowState=0\n"
                                    "[SavePlaceDlg]\nTop=70\nLeft=80\nHeight=200\nWidth=300\n"
                                    "WindowState=0\n"
                                    "[WinSymbols]\nTop=1\nLeft=2\nHeight=150\nWidth=160\n"
                                    "WindowState=0\n"
                                    "[WinCPos]\nTop=3\nLeft=4\nHeight=150\nWidth=160\n"
                                    "WindowState=0\n"
                                    "[MyLayout]\nNote=keep the tables small\n");
    WriteFile(user_ / "ZYN.INI", "[System]\nSaveOnExit=1\n");
    StartOptions options = Options();
    options.registerWindows = registerSymbols;
    auto main = StartProgram(options);
    ASSERT_NE(main, nullptr);
    // A re-opened child window is found by its object name, which is its section name.
    QMdiSubWindow* cusps = main->findChild<QMdiSubWindow*>("WinCPos");
    ASSERT_NE(cusps, nullptr) << "re-opened from the positions file";
    cusps->close();
    main->move(55, 66);
    main->close();
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    const std::string text = [&] {
        std::ifstream in(user_ / "ZynPos.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // rfind at position 0 checks that the text starts with the comment line.
    EXPECT_EQ(text.rfind("; my screens: laptop left, monitor right\n", 0), 0u) << text;
    const IniDocument pos = IniDocument::Parse(text);
    // Sections keep the order of the original file, with WinCPos left out.
    EXPECT_EQ(pos.Sections(),
              (std::vector<std::string>{"MainForm", "SavePlaceDlg", "WinSymbols", "MyLayout"}))
        << text;
    EXPECT_EQ(pos.ReadInteger("MainForm", "Left", -1), 55);
    // SavePlaceDlg keeps Left=80 from the file, since nothing in the run changed it.
    EXPECT_EQ(pos.ReadInteger("SavePlaceDlg", "Left", -1), 80);
    EXPECT_EQ(pos.ReadInteger("WinSymbols", "Width", -1), 160);
    EXPECT_EQ(pos.ReadString("MyLayout", "Note", ""), "keep the tables small");
}

// Four placements, far off screen or far too large, applied to both the main window and a child;
// after start-up each must fit the primary screen's available area.
TEST_F(StartUp, RestoredWindowsStayOnTheScreenAtASizeThatFitsIt) {
    auto registerSymbols = [](TWindowRegistry& windows) {
        windows.Register("WinSymbols", [](TAppState&) { return new QWidget; });
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        std::string place; // Top, Left, Height, Width
    } cases[] = {
        {"far up and left", "Top=-100000\nLeft=-100000\nHeight=300\nWidth=400\n"},
        {"far down and right", "Top=100000\nLeft=100000\nHeight=300\nWidth=400\n"},
        {"huge", "Top=0\nLeft=0\nHeight=1000000000\nWidth=1000000000\n"},
        {"huge and far", "Top=-1000000000\nLeft=1000000000\nHeight=1000000000\nWidth=5\n"},
    };
    for (const auto& c : cases) {
        WriteFile(user_ / "ZynPos.ini",
                  "[MainForm]\n" + c.place + "WindowState=0\n[WinSymbols]\n" + c.place);
        StartOptions options = Options();
        options.registerWindows = registerSymbols;
        auto main = StartProgram(options);
        ASSERT_NE(main, nullptr) << c.name;
        // On the screen but for the few pixels of a frame the platform adds
        // once the window is shown.
        const QRect onScreen = screen.intersected(main->geometry());
        // In the huge case the 1000000000 width and height must shrink to at most the screen size,
        // and the far cases must be moved back until almost the whole window overlaps the screen.
        EXPECT_TRUE(main->width() <= screen.width() && main->height() <= screen.height() &&
                    onScreen.width() >= main->width() - 8 &&
                    onScreen.height() >= main->height() - 8)
            << c.name << ": " << main->geometry().x() << "," << main->geometry().y() << " "
            << main->width() << "x" << main->height();
        QMdiSubWindow* sub = main->findChild<QMdiSubWindow*>("WinSymbols");
        ASSERT_NE(sub, nullptr) << c.name;
        // A child's geometry is relative to its parent area, so it is checked against a rectangle
        // of the screen's size placed at the origin.
        EXPECT_TRUE(QRect(QPoint(0, 0), screen.size()).contains(sub->geometry()))
            << c.name << ": " << sub->x() << "," << sub->y() << " " << sub->width() << "x"
            << sub->height();
        // Save on exit is turned off, so the next case starts from the file written by WriteFile,
        // not from one saved on close.
        main->State().Setup().saveOnExit = false;
        main->close();
    }
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// Opens a child window, moves it, switches language, saves positions from the menu, then starts
// again and checks that the window is created once more at the saved place.
TEST_F(StartUp, ChildWindowPositionsAreSavedAndRestored) {
    int created = 0;
    // created counts factory calls across both start-ups, which tells re-opening apart from a
    // duplicate window.
    auto registerSymbols = [&created](TWindowRegistry& windows) {
        windows.Register("WinSymbols", [&created](TAppState&) {
            ++created;
            auto* w = new QWidget;
            auto* button = new QPushButton(QStringLiteral("built-in"), w);
            button->setObjectName("tagged");
            // The button carries a token through kTokenProperty, so the language replaces its
            // text, which starts as "built-in".
            button->setProperty(kTokenProperty, tok::kFileMenu);
            return w;
        });
    };
    const QRect placed(12, 34, 230, 170);
    {
        StartOptions options = Options();
        options.registerWindows = registerSymbols;
        auto main = StartProgram(options);
        ASSERT_NE(main, nullptr);
        // Positions are written only by the mnuSaveYourStd command below, so the file reflects
        // that save alone.
        main->State().Setup().saveOnExit = false;
        QMdiSubWindow* sub = main->OpenChildWindow("WinSymbols");
        ASSERT_NE(sub, nullptr);
        // A lookup in other letter case returns the existing sub-window instead of building a
        // second one.
        EXPECT_EQ(main->OpenChildWindow("winsymbols"), sub) << "one window of a kind";
        EXPECT_EQ(main->OpenChildWindow("NoSuchWindow"), nullptr) << "nothing registered";
        sub->setGeometry(placed);
        // The open window follows the language.
        auto* button = sub->findChild<QPushButton*>("tagged");
        ASSERT_NE(button, nullptr);
        // Opening the window already replaced the built-in text with the token's caption.
        EXPECT_EQ(button->text(), "&File");
        main->Action("mnuLanguage2")->trigger();
        // mnuLanguage2 switches to the second language, and the open window's button follows it.
        EXPECT_EQ(button->text(), "&Filer");
        main->Action("mnuSaveYourStd")->trigger();
        main->close();
    }
    const IniDocument pos = IniDocument::Load(user_ / "ZynPos.ini");
    EXPECT_EQ(pos.Sections(), (std::vector<std::string>{"MainForm", "WinSymbols"}));
    EXPECT_EQ(pos.ReadInteger("WinSymbols", "Left", -1), placed.x());
    EXPECT_EQ(pos.ReadInteger("WinSymbols", "Top", -1), placed.y());
    // Only one factory call in the first run, despite two OpenChildWindow calls for that kind.
    EXPECT_EQ(created, 1);

    StartOptions options = Options();
    options.registerWindows = registerSymbols;
    auto main = StartProgram(options);
    ASSERT_NE(main, nullptr);
    // The second start-up re-creates the window from its WinSymbols section, the factory's second
    // call.
    EXPECT_EQ(created, 2) << "re-opened from the positions file";
    QMdiSubWindow* sub = main->findChild<QMdiSubWindow*>("WinSymbols");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry(), placed);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// A TAppState built directly, with a user folder that is not created: slots 1 to 6 exist at once,
// slot numbers outside them throw out_of_range, and both signals fire only on real changes.
TEST(AppState, ChartsExistFromConstructionAndAnnounceTheirChanges) {
    test::EnsureApplication();
    TAppState state(
        ProgramFolders{fs::temp_directory_path() / "zyn-no-user", ZYN_BUILD_RESOURCES_DIR});
    EXPECT_TRUE(state.Chart(1).FirstName().empty());
    EXPECT_TRUE(state.Chart(6).FirstName().empty());
    // 0, 7 and -1 cover both ends of the valid range and a negative number.
    for (const int bad : {0, 7, -1}) EXPECT_THROW(state.Chart(bad), std::out_of_range) << bad;
    EXPECT_THROW(state.SetCurrentPartner(7), std::out_of_range);

    std::vector<int> changed;
    int partners = 0;
    QObject::connect(&state, &TAppState::chartChanged, [&](int slot) { changed.push_back(slot); });
    QObject::connect(&state, &TAppState::partnersChanged, [&] { ++partners; });
    THoroscope& chart = state.Chart(4);
    chart.SetBirthDate(kAnna.birthDate);
    chart.SetBirthTime(kAnna.birthTime);
    chart.SetLatitude(kAnna.latitude);
    chart.SetLongitude(kAnna.longitude);
    // The four setters on the inactive chart give no signal; only SetActive(true) does, so exactly
    // one entry, slot 4, is expected.
    chart.SetActive(true);
    EXPECT_EQ(changed, std::vector<int>{4});
    state.SetCurrentPartner(2);
    // Setting the same partner again gives no second signal.
    state.SetCurrentPartner(2);
    EXPECT_EQ(partners, 1);
    EXPECT_EQ(state.CurrentPartner(), 2);
}

// Four broken inputs, each in a fresh root: each must give exactly one message that names the
// broken file or table and does not mention a help record.
TEST_F(StartUp, EachBrokenFileGivesOneMessageNamingIt) {
    // A copy of the delivered data whose token file has a line that is not a
    // token; a database without the token record falls back to that file.
    auto badTokenFile = [this](StartOptions& options) {
        const fs::path program = root_ / "program";
        fs::create_directories(program);
        for (const auto& e : fs::directory_iterator(ZYN_BUILD_RESOURCES_DIR))
            if (e.path().filename() != "menu-UK.TXT")
                fs::create_directory_symlink(fs::canonical(e.path()),
                                             program / e.path().filename());
        WriteFile(program / "menu-UK.TXT", "239=&File\nabc=broken\n");
        options.programFolder = program;
    };
    // Starts once with the real connector so the user folder gets its own database, then drops the
    // TipsUK table from it so the next start-up finds the table missing.
    auto missingTable = [this](StartOptions& options) {
        options.connect = ConnectProgramData;
        StartProgram(options)->close(); // the user's copy of the seed
        auto db = TZynDatabase::Open(user_ / "Data" / "ZYN32.db");
        db->Connection().Exec("DROP TABLE \"TipsUK\"");
    };
    const struct {
        const char* what;
        std::function<void(StartOptions&)> prepare;
        std::string named;
    } cases[] = {
        {"ZYN.INI is a folder",
         [this](StartOptions&) { fs::create_directories(user_ / "ZYN.INI"); }, "ZYN.INI"},
        {"ZYN.INI cannot be read",
         [this](StartOptions&) {
             WriteFile(user_ / "ZYN.INI", "[System]\nHouseSystem=1\n");
             // With no permissions the file exists but cannot be opened, unless the process runs
             // as superuser.
             fs::permissions(user_ / "ZYN.INI", fs::perms::none);
         },
         "ZYN.INI"},
        {"menu-UK.TXT is broken", badTokenFile, "menu-UK.TXT"},
        {"a table is missing", missingTable, "TipsUK"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty root, so the user folder and program copy of the previous
        // case do not carry over.
        fs::remove_all(root_);
        fs::create_directories(root_);
        StartOptions options = Options();
        c.prepare(options);
        if (c.what == std::string("ZYN.INI cannot be read") && ::geteuid() == 0)
            continue; // permissions do not stop the superuser
        // Clears messages from the preparing start-up of the missing-table case, so only the
        // start-up under test is counted.
        messages_.clear();
        auto main = StartProgram(options);
        ASSERT_EQ(messages_.size(), 1u) << c.what << ": " << ::testing::PrintToString(messages_);
        EXPECT_NE(messages_[0].find(c.named), std::string::npos) << c.what << ": " << messages_[0];
        EXPECT_EQ(messages_[0].find("help record"), std::string::npos) << c.what;
    }
}

} // namespace
} // namespace zyn
