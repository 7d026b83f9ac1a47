// The interpretation window driven as a user drives it, in the running
// program with the delivered database: navigation by buttons and keys, the
// entry shown after the partners change, a language switch, the marks asked
// of the wheels, the menu item and the window's least size.
#include "calc/horoscope.h"
#include "interp/codes.h"
#include "interp/ui/interpwin.h"
#include "shell/mainform.h"
#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace zyn {
namespace {

namespace fs = std::filesystem;

// Widget tests need one QApplication per process. argc and argv are static because Qt keeps
// referring to them while the application lives.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "interp_window_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Fills a chart while it is inactive and leaves it inactive. Values are packed: the date as
// year.MMDD, the time and zone as hours.minutes, and the coordinates as degrees plus minutes/100.
void Cast(THoroscope& c, const char* first, const char* sex, PackedDate date, PackedHM time,
          PackedHM zone, PackedDMS lat, PackedDMS lon) {
    c.SetActive(false);
    c.SetFirstName(first);
    c.SetLastName("Test");
    c.SetSex(sex);
    c.SetBirthDate(date);
    c.SetBirthTime(time);
    c.SetZoneTime(zone);
    c.SetSummerTime(0);
    c.SetLatitude(lat);
    c.SetLongitude(lon);
}

class InterpWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override {
        // Each process and test gets its own user folder, emptied before start and removed after,
        // so no run or test sees another's settings.
        user_ = fs::temp_directory_path() /
                ("zyn-interpwin-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(user_);
        StartOptions options;
        options.userFolder = user_;
        options.programFolder = ZYN_BUILD_RESOURCES_DIR;
        options.showTipOfDay = false;
        // Messages are collected instead of shown and always answered Ok, so a test can require
        // that none appeared.
        options.messages = [this](const MessageRequest& r) {
            messages_.push_back(r.text.toStdString());
            return MsgResult::Ok;
        };
        program_ = StartProgram(options);
        ASSERT_TRUE(program_);
        // Each test starts with the same linked pair.
        SetPair("Charles", "Diana");
    }
    void TearDown() override {
        program_.main.reset();
        program_.state.reset();
        fs::remove_all(user_);
    }
    TAppState& State() { return *program_.state; }
    // Two linked partners in charts 1 and 2.
    void SetPair(const char* one, const char* two) {
        // Both charts are linked before being activated; NotifyPartnersChanged then tells
        // listeners, such as an open interpretation window, to rebuild.
        THoroscope& c1 = State().Chart(1);
        THoroscope& c2 = State().Chart(2);
        Cast(c1, one, "M", 1948.1114L, 21.14L, 0, 51.30L, 0.08L);
        Cast(c2, two, "F", 1961.0701L, 19.45L, -1.00L, 52.50L, -0.30L);
        c1.SetPartner(&c2);
        c2.SetPartner(&c1);
        c1.SetActive(true);
        c2.SetActive(true);
        State().NotifyPartnersChanged();
    }
    int LanguageItem(const std::string& code) {
        // Returns the 1-based item that SwitchLanguage takes, or 0 when the code is not set up.
        for (int i = 0; i < State().Setup().LanguageCount(); ++i)
            if (State().Setup().LanguageCode(i) == code) return i + 1;
        return 0;
    }
    fs::path user_;
    std::vector<std::string> messages_;
    TProgram program_;
};

TEST_F(InterpWindow, NavigatesAcrossSectionBordersAndStopsAtTheEnds) {
    TInterpWin win(State());
    win.show();
    const interp::TEntryList& list = win.Entries();
    ASSERT_GT(list.Count(1), 1u);
    ASSERT_GT(list.Count(2), 0u);
    const std::size_t start2 = list.SectionStart(2);
    // Button1 goes to the previous section, Button2 to the next, Button3 to the next entry and
    // Button4 to the previous one, as the steps below expect.
    auto click = [&](const char* button) {
        QTest::mouseClick(win.findChild<QToolButton*>(button), Qt::LeftButton);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::size_t index;
        int section;
    };
    const std::size_t last = list.Size() - 1;
    // The steps run in order on one window, so each expected index follows from the one before.
    // Entry moves cross section borders, and both kinds of move stop at the ends of the list.
    const std::vector<Step> steps = {
        {"opens on the first entry", [] {}, 0, 1},
        {"previous entry stops at the first", [&] { click("Button4"); }, 0, 1},
        {"previous section stops at section 1", [&] { click("Button1"); }, 0, 1},
        {"next section", [&] { click("Button2"); }, start2, 2},
        {"previous entry crosses back into section 1", [&] { click("Button4"); }, start2 - 1, 1},
        {"next entry crosses into section 2", [&] { click("Button3"); }, start2, 2},
        {"a chosen section starts at its first entry", [&] { win.SelectSection(4); },
         list.SectionStart(4), 4},
        {"last entry", [&] { win.LastEntry(); }, last, 4},
        {"next entry stops at the last", [&] { click("Button3"); }, last, 4},
        {"next section stops at section 4", [&] { click("Button2"); }, last, 4},
        {"first entry", [&] { win.FirstEntry(); }, 0, 1},
    };
    for (const Step& s : steps) {
        s.act();
        ASSERT_TRUE(win.CurrentIndex()) << s.what;
        EXPECT_EQ(*win.CurrentIndex(), s.index) << s.what;
        EXPECT_EQ(win.CurrentSection(), s.section) << s.what;
        // The title combo is 0-based, while sections are 1-based.
        EXPECT_EQ(win.findChild<QComboBox*>("MainTitle")->currentIndex() + 1, s.section) << s.what;
    }
}

TEST_F(InterpWindow, KeysMoveBetweenEntriesAndSections) {
    TInterpWin win(State());
    win.show();
    win.activateWindow();
    // The window must be active for key clicks to reach the focused list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    QListWidget* list = win.findChild<QListWidget*>("Subtitle");
    list->setFocus();
    // A plain arrow is handled by the list itself. With Control, PageDown and Up move by section,
    // and End and Home go to the ends.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(win.CurrentIndex(), 1u) << "the list's own keys";
    QTest::keyClick(list, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(win.CurrentIndex(), win.Entries().SectionStart(2));
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(win.CurrentSection(), 1);
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(win.CurrentIndex(), win.Entries().Size() - 1);
    QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(win.CurrentIndex(), 0u);
}

TEST_F(InterpWindow, ShowsTheFirstEntryOfTheNewPairAfterThePartnersChange) {
    TInterpWin win(State());
    // Section 3 is chosen first so that the reset to entry 0 after the change can be seen.
    win.SelectSection(3);
    const std::string before = win.OwnText(1).toStdString();
    ASSERT_FALSE(before.empty());
    ASSERT_NE(before.find("Charles"), std::string::npos);

    // SetPair notifies the open window, which rebuilds its list and shows the new pair's first
    // entry.
    SetPair("Edward", "Fiona");
    ASSERT_EQ(win.CurrentIndex(), 0u);
    EXPECT_EQ(win.CurrentSection(), 1);
    const interp::TEntry& first = win.Entries()[0];
    EXPECT_EQ(first.owner, 1);
    // The code is SU plus the sign code that chart 1 itself reports for SU.
    EXPECT_EQ(first.code, "SU" + std::string(State().Chart(1).SignCodeOf("SU")));
    const QString text = win.OwnText(1);
    EXPECT_TRUE(text.contains("Edward") || text.contains("Fiona")) << text.toStdString();
    EXPECT_FALSE(text.contains("Charles"));
    auto* subtitles = win.findChild<QListWidget*>("Subtitle");
    ASSERT_EQ(static_cast<std::size_t>(subtitles->count()), win.Entries().Size());
    // Each subtitle is prefixed with its owner's first name, and the list starts with chart 1,
    // then chart 2.
    EXPECT_TRUE(subtitles->item(0)->text().startsWith("Edward: "));
    EXPECT_TRUE(subtitles->item(1)->text().startsWith("Fiona: "));
}

TEST_F(InterpWindow, LanguageSwitchReadsTheTextsAgain) {
    TInterpWin win(State());
    const QString english = win.OwnText(1);
    ASSERT_FALSE(english.isEmpty());
    const int dk = LanguageItem("DK"), uk = LanguageItem("UK");
    ASSERT_GT(dk, 0);
    ASSERT_GT(uk, 0);

    // SwitchLanguage takes the item number; the open window reloads both its section titles and
    // its texts.
    State().SwitchLanguage(dk);
    EXPECT_EQ(win.findChild<QComboBox*>("MainTitle")->itemText(0), "Generel baggrund");
    ASSERT_FALSE(win.Entries().Empty());
    const QString danish = win.OwnText(1);
    EXPECT_NE(danish, english);
    // Charles's Sun in Scorpio, now from the Danish texts.
    EXPECT_TRUE(danish.contains("Med Solen i Skorpionen")) << danish.toStdString();

    State().SwitchLanguage(uk);
    EXPECT_EQ(win.findChild<QComboBox*>("MainTitle")->itemText(0), "General Background");
    // Switching back reproduces the English text exactly.
    EXPECT_EQ(win.OwnText(1), english);
    // As with any streamed message, front() runs only on failure, when the vector is not empty.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(InterpWindow, PanesTakeTheFontOfTheSettingsAndGiveTheFirstPanesFontBack) {
    FontSetting font;
    font.name = "DejaVu Serif";
    font.size = 13;
    font.set = true;
    State().Setup().interpretationFont = font;
    {
        TInterpWin win(State());
        for (const char* name : {"Memo1", "Memo2", "Memo3"}) {
            const QFont f = win.findChild<QTextBrowser*>(name)->font();
            EXPECT_EQ(f.family(), "DejaVu Serif") << name;
            EXPECT_EQ(f.pointSize(), 13) << name;
        }
        QFont larger = win.findChild<QTextBrowser*>("Memo1")->font();
        larger.setPointSize(17);
        win.findChild<QTextBrowser*>("Memo1")->setFont(larger);
    }
    EXPECT_EQ(State().Setup().interpretationFont.size, 17);
    EXPECT_EQ(State().Setup().interpretationFont.name, "DejaVu Serif");
}

TEST_F(InterpWindow, InactiveFirstChartGivesEmptyListsAndPanes) {
    TInterpWin win(State());
    ASSERT_FALSE(win.OwnText(1).isEmpty());
    // Deactivating chart 1 and notifying leaves the window with no entry, empty panes and no code
    // it can show.
    State().Chart(1).SetActive(false);
    State().NotifyPartnersChanged();
    EXPECT_TRUE(win.Entries().Empty());
    EXPECT_FALSE(win.CurrentIndex());
    EXPECT_EQ(win.findChild<QListWidget*>("Subtitle")->count(), 0);
    EXPECT_TRUE(win.OwnText(1).isEmpty());
    EXPECT_TRUE(win.OwnText(2).isEmpty());
    EXPECT_TRUE(win.Keywords().isEmpty());
    EXPECT_FALSE(win.ShowCode("SUAR"));
}

TEST_F(InterpWindow, MutualPanelOpensOnItsBarAndClosesOnAClickIntoAPaneOrAnotherEntry) {
    TInterpWin win(State());
    win.show();
    std::size_t mutual = 0;
    // SelectEntry fills MutualText, so the loop stops at the first entry that has a mutual text.
    while (mutual < win.Entries().Size()) {
        win.SelectEntry(mutual);
        if (!win.MutualText().isEmpty()) break;
        ++mutual;
    }
    // An entry must follow the mutual one so that NextEntry can move away from it.
    ASSERT_LT(mutual + 1, win.Entries().Size()) << "the pair has a mutual contact";
    QWidget* panel = win.findChild<QWidget*>("Mutual");
    auto* bar = win.findChild<QToolButton*>("MutualBar");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(bar->text(), "Mutual Contact");
    // The panel is visible but starts closed; each click on the bar toggles it.
    EXPECT_FALSE(win.MutualOpen());
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_TRUE(win.MutualOpen());
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_FALSE(win.MutualOpen()) << "the next click on the bar closes it";
    QTest::mouseClick(bar, Qt::LeftButton);
    // The panel is reopened first, so the click into the pane is what closes it.
    QTest::mouseClick(win.findChild<QTextBrowser*>("Memo2")->viewport(), Qt::LeftButton);
    EXPECT_FALSE(win.MutualOpen()) << "a click into a pane";
    QTest::mouseClick(bar, Qt::LeftButton);
    win.NextEntry();
    EXPECT_FALSE(win.MutualOpen()) << "another entry";
}

// The marks expected for an entry, read from its code independently of the window.
std::array<TWheelMarks, 2> Expected(const interp::TEntry& e, THoroscope& c1, THoroscope& c2) {
    // Slot 0 is chart 1's wheel and slot 1 is chart 2's; the owner's point always goes on its own
    // wheel.
    std::array<TWheelMarks, 2> m;
    const std::size_t o = e.owner == 1 ? 0 : 1;
    THoroscope& own = o == 0 ? c1 : c2;
    // DR is resolved through the chart's DescendantRuler before lookup. The optional is
    // dereferenced directly, so every code must name a known point.
    auto point = [](THoroscope& chart, std::string code) {
        if (code == "DR") code = std::string(chart.DescendantRuler());
        return *PointOfCode(code);
    };
    const std::string& c = e.code;
    m[o].points.insert(point(own, c.substr(0, 2)));
    // An X marks a partner code. A sign at index 3 means a contact, so SUX+MOZ marks MO on the
    // partner's wheel. Otherwise, as in SUX07Z, house 7 is marked there, and 99 marks nothing.
    const std::size_t x = c.find('X');
    if (x != std::string::npos) {
        if (c[3] == '+' || c[3] == '-')
            m[1 - o].points.insert(point(o == 0 ? c2 : c1, c.substr(4, 2)));
        else if (c.substr(3, 2) != "99")
            m[1 - o].house = std::stoi(c.substr(3, 2));
    } else if (c[2] == '+' || c[2] == '-') {
        m[o].points.insert(point(own, c.substr(3, 2)));
    } else if (const auto sign = SignOfCode(c.substr(2, 2))) {
        m[o].sign = sign;
    } else {
        m[o].house = std::stoi(c.substr(2, 2));
    }
    return m;
}

TEST_F(InterpWindow, AsksTheWheelsToMarkTheEntrysPoints) {
    TInterpWin win(State());
    std::vector<std::array<TWheelMarks, 2>> asked;
    QObject::connect(&State(), &TAppState::highlightRequested,
                     [&](const TWheelMarks& a, const TWheelMarks& b) {
                         asked.push_back({a, b});
                     });
    // One entry of each kind, of either owner.
    const auto kindOf = [](const interp::TEntry& e) {
        const interp::TParsedCode c = interp::ParseCode(e.code);
        return std::to_string(static_cast<int>(c.kind)) + (c.PartnerIsPoint() ? "P" : "") +
               (c.own == "DR" ? "R" : "") + std::to_string(e.owner);
    };
    std::set<std::string> seen;
    for (std::size_t i = 0; i < win.Entries().Size(); ++i) {
        const interp::TEntry& e = win.Entries()[i];
        if (!seen.insert(kindOf(e)).second) continue;
        asked.clear();
        win.SelectEntry(i);
        // Each selection must send exactly one highlight request.
        ASSERT_EQ(asked.size(), 1u) << e.code;
        const auto want = Expected(e, State().Chart(1), State().Chart(2));
        EXPECT_EQ(asked[0][0], want[0]) << e.owner << ":" << e.code;
        EXPECT_EQ(asked[0][1], want[1]) << e.owner << ":" << e.code;
        EXPECT_FALSE(asked[0][0].Empty() && asked[0][1].Empty()) << e.code;
    }
    // At least 8 groups must occur, including kind 0 with DR for chart 1.
    EXPECT_GE(seen.size(), 8u);
    EXPECT_TRUE(seen.count("0R1")) << "the Descendant's ruler";
}

TEST_F(InterpWindow, ContactShowsItsHarmonyIconsByStrength) {
    TInterpWin win(State());
    for (std::size_t i = 0; i < win.Entries().Size(); ++i) {
        const interp::TEntry& e = win.Entries()[i];
        const interp::TParsedCode c = interp::ParseCode(e.code);
        // Only contacts whose two points both carry markers are checked.
        if (!c.PartnerIsPoint() || !interp::HasMarkers(c.own) || !interp::HasMarkers(c.other))
            continue;
        win.SelectEntry(i);
        const THoroscope& own = State().Chart(e.owner);
        // The expected strength is computed from the owner's chart, using the contact's kind and
        // its orb divided by 60.
        const int strength =
            interp::ContactStrength(own.InterAspectKindOf(c.own, c.other),
                                    static_cast<double>(own.InterAspectOrb(c.own, c.other)) / 60.0);
        EXPECT_EQ(win.Markers().strength, strength) << e.code;
        EXPECT_EQ(win.Markers().positive, c.mark == "+") << e.code;
        const int icons = interp::IconCount(strength);
        const char* left[] = {"Image1", "Image1M", "Image1R"};
        const char* right[] = {"Image2", "Image2M", "Image2L"};
        // IconCount gives how many of the three icons on each side show; the rest stay hidden.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(!win.findChild<QWidget*>(left[k])->isHidden(), k < icons) << e.code;
            EXPECT_EQ(!win.findChild<QWidget*>(right[k])->isHidden(), k < icons) << e.code;
        }
    }
}

TEST_F(InterpWindow, MenuOpensItForTwoPersonsAndTheWindowKeepsItsLeastSize) {
    TMainForm& main = *program_.main;
    QAction* item = main.Action("mnuInterpWindow");
    ASSERT_NE(item, nullptr);
    // Cast leaves the third chart inactive, yet a name there is enough to keep the window from
    // opening.
    Cast(State().Chart(3), "Third", "M", 1970.0101L, 12.0L, 0, 51.30L, 0.08L);
    item->trigger();
    EXPECT_TRUE(main.MdiArea()->subWindowList().isEmpty()) << "three named persons";
    // A first name of spaces counts as no name, so the menu now opens the window.
    State().Chart(3).SetFirstName("  ");
    item->trigger();
    ASSERT_EQ(main.MdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = main.MdiArea()->subWindowList().front();
    EXPECT_EQ(sub->objectName(), "InterpWin");
    EXPECT_EQ(sub->widget()->windowTitle(), "Interpretation");
    // Resizing below the least size still leaves at least kMinWidth by kMinHeight.
    sub->widget()->resize(100, 100);
    EXPECT_GE(sub->widget()->width(), TInterpWin::kMinWidth);
    EXPECT_GE(sub->widget()->height(), TInterpWin::kMinHeight);
}

} // namespace
} // namespace zyn
