// The name data dialog and the search dialog, driven by key and mouse events
// on an offscreen screen, over a copy of the delivered database.
#include "data/datacollection.h"
#include "data/ui/namedlg.h"
#include "data/ui/searchdlg.h"
#include "shell/appstate.h"
#include "shell/programdata.h"
#include "tests/data/ui/support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

namespace zyn {
namespace {
namespace fs = std::filesystem;

// A program state over the user folder, as start-up leaves it: database
// connected, tables open, the language's tokens active.
std::unique_ptr<TAppState> StartState(const fs::path& user, std::vector<QString>& messages,
                                      MsgResult& answer) {
    // messages and answer are captured by reference, so the callback reads answer_ as it is when
    // the question comes. Tests change answer_ between clicks to steer yes/no prompts.
    return test::StartDataState(user, [&messages, &answer](const MessageRequest& r) {
        messages.push_back(r.text);
        return std::optional<MsgResult>(answer);
    });
}

// Each test gets a fresh temporary user folder, a started program state with partner 1 current,
// and at most one name dialog. messages_ collects every text the program shows the user. answer_
// is what every question is answered with.
class NameDlgTest : public ::testing::Test {
protected:
    // The application object must exist before any widget is built, and it is made once for the
    // whole suite.
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        // user_ is declared before state_, so the folder already exists when the state starts over
        // it.
        state_ = StartState(user_.Path(), messages_, answer_);
        state_->SetCurrentPartner(1);
    }
    void TearDown() override {
        // The dialog was built over *state_, so it is released before the state.
        dialog_.reset();
        state_.reset();
    }
    // Open replaces any earlier dialog. Prepare runs before show. Waiting until the window is
    // active lets later key clicks reach the focused field.
    TNameDlg& Open() {
        dialog_ = std::make_unique<TNameDlg>(*state_);
        dialog_->Prepare();
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }
    QLineEdit* Field(const char* name) {
        // A missing child fails the test here by its object name, and the function returns null.
        auto* f = dialog_->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    QPushButton* Button(const char* name) {
        auto* b = dialog_->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Types into a field as the user does: focus, keys, then Tab to leave.
    void Type(const char* name, const QString& text, bool leave = true) {
        // Selecting all and pressing Delete empties the field first, so the typed text replaces
        // the old value instead of adding to it. With leave false, focus stays in the field, so a
        // completion and its selection can be inspected. Tab fires the field's leave handling
        // (clamping, completion, correction), and processEvents lets any queued work finish before
        // the test checks results.
        QLineEdit* f = Field(name);
        f->setFocus(Qt::TabFocusReason);
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        QTest::keyClicks(f, text);
        if (leave) QTest::keyClick(f, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    void EnterPerson(const QString& first, const QString& last, const QString& state,
                     const QString& town, const QString& date, const QString& time) {
        Type("FirstName", first);
        Type("LastName", last);
        Type("State", state);
        Type("Town", town);
        // Dates are "YYYY-MM-DD" and times "HH:MM". For "1945-05-12", d[0] is "1945", d[1] "05"
        // and d[2] "12". They are typed day, month, then year, each followed by Tab, so the
        // offsets are corrected again after every field.
        const QStringList d = date.split(QLatin1Char('-')), t = time.split(QLatin1Char(':'));
        Type("Day", d[2]);
        Type("Month", d[1]);
        Type("Year", d[0]);
        Type("Hour", t[0]);
        Type("Minute", t[1]);
        // Seconds are always entered as zero.
        Type("Second", QStringLiteral("00"));
    }
    // Expected texts come from the active language by number, so the assertions follow the
    // language rather than fixed strings.
    QString Token(int n) { return QString::fromStdString(state_->Language().Token(n)); }

    test::TempFolder user_{"zyn-namedlg"};
    std::vector<QString> messages_;
    MsgResult answer_ = MsgResult::Ok;
    std::unique_ptr<TAppState> state_;
    std::unique_ptr<TNameDlg> dialog_;
};

// A stored zone is five characters: two hour digits, two minute digits and a direction letter. For
// example, "0545E" must show "05", "45" and the text expected for E (171), while W gives 170.
// Greenwich checks that a zero zone stored as W shows the west text.
TEST_F(NameDlgTest, StoredZoneTextShowsHoursMinutesAndDirection) {
    TPersonStore& persons = TSearchDlg::Of(*state_).Persons();
    const struct {
        const char* first;
        const char* zone;
        const char* hours;
        const char* minutes;
        int direction;
    } cases[] = {
        {"India", "0530E", "05", "30", 171},
        {"Newfoundland", "0330W", "03", "30", 170},
        {"Greenwich", "0000W", "00", "00", 170},
        {"Nepal", "0545E", "05", "45", 171},
    };
    for (const auto& c : cases) {
        TPersonRecord p;
        p.firstName = c.first;
        p.lastName = "Zone";
        p.birthDate = "19800101";
        p.birthTime = "120000";
        p.timeZone = c.zone;
        p.summerTime = "+0000";
        // Every record shares the last name "Zone", so the first name alone tells them apart when
        // loading.
        persons.Save(p);
    }
    TNameDlg& dlg = Open();
    for (const auto& c : cases) {
        ASSERT_TRUE(dlg.LoadPersonByName(QString::fromLatin1(c.first), QStringLiteral("Zone")));
        EXPECT_EQ(Field("ZoneHours")->text(), QLatin1String(c.hours)) << c.first;
        EXPECT_EQ(Field("ZoneMinutes")->text(), QLatin1String(c.minutes)) << c.first;
        EXPECT_EQ(Field("ZoneDir")->text(), Token(c.direction)) << c.first;
        // Loading a stored person leaves the dialog in esNewName.
        EXPECT_EQ(dlg.EditState(), TNameDlg::esNewName);
    }
}

// Offsets come from the place and the moment together. The two Copenhagen dates differ only in
// summer time, 01:00 in May 1945 against 00:00 in December. Kolkata's 05:30 checks that minutes
// are filled, not just hours.
TEST_F(NameDlgTest, AutomaticCorrectionFillsTheOffsetsOfPlaceAndMoment) {
    const struct {
        const char* state;
        const char* town;
        const char* date;
        const char* time;
        const char* zone; // hours:minutes
        int direction;
        const char* summer;
    } cases[] = {
        {"Denmark", "Copenhagen", "1945-05-12", "10:00", "01:00", 171, "01:00"},
        {"Denmark", "Copenhagen", "1945-12-12", "10:00", "01:00", 171, "00:00"},
        {"United States", "New York City", "1969-07-20", "22:56", "05:00", 170, "01:00"},
        {"India", "Kolkata", "1990-01-01", "12:00", "05:30", 171, "00:00"},
        {"United Kingdom", "London", "1990-01-15", "12:00", "00:00", 170, "00:00"},
    };
    TNameDlg& dlg = Open();
    for (const auto& c : cases) {
        EnterPerson(QStringLiteral("A"), QStringLiteral("B"), QString::fromUtf8(c.state),
                    QString::fromUtf8(c.town), QString::fromLatin1(c.date),
                    QString::fromLatin1(c.time));
        // Hours and minutes are joined as they are shown, e.g. "05" and "30" give "05:30".
        const QString zone = Field("ZoneHours")->text() + ":" + Field("ZoneMinutes")->text();
        const QString summer = Field("SummerHours")->text() + ":" + Field("SummerMinutes")->text();
        EXPECT_EQ(zone, QLatin1String(c.zone)) << c.town << " " << c.date;
        EXPECT_EQ(Field("ZoneDir")->text(), Token(c.direction)) << c.town;
        EXPECT_EQ(summer, QLatin1String(c.summer)) << c.town << " " << c.date;
        // A successful correction leaves Dirty false. In the database-failure test, a failed one
        // leaves it true.
        EXPECT_FALSE(dlg.Dirty());
    }
    // None of the five corrections may show a message.
    EXPECT_TRUE(messages_.empty()) << messages_.front().toStdString();

    // A zone of exactly 0 shows the west text, in Japanese the east text.
    state_->Language().SetActive(false);
    state_->Language().SetCountry("JP");
    dlg.AutoCorrect();
    EXPECT_EQ(Field("ZoneDir")->text(), QStringLiteral("E"));
}

// Correction is first shown working ("05"). Then the ZONE table is dropped through the raw
// connection, so the next leave of Year runs a correction whose lookup fails.
TEST_F(NameDlgTest, ADatabaseFailureIsShownAndNoOffsetIsGuessed) {
    TNameDlg& dlg = Open();
    EnterPerson("A", "B", "United States", "New York City", "1969-07-20", "22:56");
    ASSERT_EQ(Field("ZoneHours")->text(), "05");
    state_->Data()->Collection()->Database().Connection().Exec("DROP TABLE \"ZONE\"");
    // Clearing here counts only messages from the failing correction, which must be exactly one
    // and name the table.
    messages_.clear();
    Type("Year", "1970");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_.front().contains("ZONE")) << messages_.front().toStdString();
    EXPECT_EQ(Field("ZoneHours")->text(), "05"); // not 00
    EXPECT_TRUE(dlg.Dirty());
}

TEST_F(NameDlgTest, ClockTimesThatNeverHappenedAreShown) {
    TNameDlg& dlg = Open();
    // On 1 April 1990, New York clocks jumped past the 02:00 hour, so 02:30 gets a warning.
    // Changing the hour to 12 clears it, which shows the warning is worked out again on each
    // leave.
    EnterPerson("A", "B", "United States", "New York City", "1990-04-01", "02:30");
    EXPECT_FALSE(dlg.Warning().isEmpty());
    EXPECT_TRUE(dlg.Warning().contains(QLatin1String("skipped")) ||
                dlg.Warning().contains(QLatin1String("forward")))
        << dlg.Warning().toStdString();
    Type("Hour", "12");
    EXPECT_TRUE(dlg.Warning().isEmpty());
}

TEST_F(NameDlgTest, TypingCompletesStateAndTownFromTheirLowerCaseBeginnings) {
    Open();
    // Lowercase "den" completes to "Denmark" with the untyped tail "mark" selected, so a further
    // keystroke replaces the suggestion rather than adding to it.
    Type("State", "den", false);
    EXPECT_EQ(Field("State")->text(), "Denmark");
    EXPECT_EQ(Field("State")->selectedText(), "mark");
    QTest::keyClick(Field("State"), Qt::Key_Tab);

    const struct {
        const char* typed;
        const char* completed;
        const char* selected;
        const char* afterLeaving;
    } towns[] = {
        {"cope", "Copenhagen", "nhagen", "Copenhagen"},
        {"kob", nullptr, nullptr, "Copenhagen"}, // one of its spellings, then its own name
        {"københ", "København", "avn", "Copenhagen"},
        {"aarh", "Aarhus", "us", "Århus"},
        {"århus", "Århus", "", "Århus"},
    };
    // Completion shows the spelling that matched, but leaving the field puts in the atlas' own
    // name. "københ" shows "København" and leaves "Copenhagen"; "aarh" shows "Aarhus" and leaves
    // "Århus". "århus" typed in full leaves nothing selected.
    for (const auto& t : towns) {
        Type("Town", QString::fromUtf8(t.typed), false);
        // A null completion means only the text after leaving is checked.
        if (t.completed) {
            EXPECT_EQ(Field("Town")->text(), QString::fromUtf8(t.completed)) << t.typed;
            EXPECT_EQ(Field("Town")->selectedText(), QString::fromUtf8(t.selected)) << t.typed;
        }
        QTest::keyClick(Field("Town"), Qt::Key_Tab);
        EXPECT_EQ(Field("Town")->text(), QString::fromUtf8(t.afterLeaving)) << t.typed;
    }
    // The latitude fields follow the last town left, Århus.
    EXPECT_EQ(Field("LatDeg")->text(), "56"); // Århus 56°09' N
    EXPECT_EQ(Field("LatDir")->text(), Token(169));
}

TEST_F(NameDlgTest, PlacesOfOneNameAreListedToChooseFrom) {
    Open();
    Type("State", "United States");
    // Typing "salem" without leaving shows the TownCandidates list of places with that name in the
    // chosen state.
    Type("Town", "salem", false);
    auto* list = dialog_->findChild<QListWidget*>("TownCandidates");
    ASSERT_TRUE(list->isVisible());
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) shown << list->item(row)->text();
    // At least three rows are needed so that shown[1] exists and the choice is among several.
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0], "Salem"); // the most populous keeps the plain name
    EXPECT_TRUE(shown[1].startsWith("Salem (")) << shown.join(", ").toStdString();
    // One Down moves from the first row to the second, and Return takes that row. The field gets
    // the row's full text, the list hides and the dialog stays open.
    QTest::keyClick(Field("Town"), Qt::Key_Down);
    QTest::keyClick(Field("Town"), Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Field("Town")->text(), shown[1]);
    EXPECT_NE(Field("LatDeg")->text(), "44"); // not Salem, Oregon
    EXPECT_TRUE(dialog_->isVisible());        // Return chose the place, not OK

    // By an alternate name: the atlas' name with the spelling that matched
    // ("Münchberg" begins so too, and comes first by its own name).
    Type("State", "Germany");
    Type("Town", "munch", false);
    shown.clear();
    for (int r = 0; r < list->count(); ++r) shown << list->item(r)->text();
    const auto munich = shown.indexOf(QString::fromUtf8("Munich  (München)"));
    // Greater than 0, not just found: Munich must come after a place whose own name begins with
    // the typed text.
    ASSERT_GT(munich, 0) << shown.join(", ").toStdString();
    // As in the Salem case, where one Down reached row 1, each Down moves one row from the first,
    // so munich presses land on Munich's row.
    for (qsizetype i = 0; i < munich; ++i) QTest::keyClick(Field("Town"), Qt::Key_Down);
    QTest::keyClick(Field("Town"), Qt::Key_Return);
    // Choosing a row shown by its alternate spelling puts the atlas name alone in the field.
    EXPECT_EQ(Field("Town")->text(), "Munich");
    EXPECT_EQ(Field("LatDeg")->text(), "48");
}

// Each out-of-range value is replaced by the nearest bound, e.g. Day "32" becomes "31" and "00"
// becomes "01". LatDeg stops at 89 and ZoneHours at 23. Every case costs exactly one beep. Only
// the Year bounds, 1500 and 2099, also show message 443.
TEST_F(NameDlgTest, FieldsOutOfRangeAreClampedWithABeep) {
    TNameDlg& dlg = Open();
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
        bool message443;
    } cases[] = {
        {"Day", "32", "31", false},      {"Day", "00", "01", false},
        {"Month", "13", "12", false},    {"Year", "1499", "1500", true},
        {"Year", "2100", "2099", true},  {"Hour", "24", "23", false},
        {"Minute", "60", "59", false},   {"LatDeg", "95", "89", false},
        {"LonDeg", "181", "180", false}, {"ZoneHours", "30", "23", false},
    };
    for (const auto& c : cases) {
        // The beep count keeps growing over the dialog's life, so each case compares against the
        // count taken just before it.
        const int beeps = dlg.BeepCount();
        messages_.clear();
        Type(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(Field(c.field)->text(), QLatin1String(c.shown)) << c.field << " " << c.typed;
        EXPECT_EQ(dlg.BeepCount(), beeps + 1) << c.field << " " << c.typed;
        ASSERT_EQ(messages_.size(), c.message443 ? 1u : 0u) << c.field << " " << c.typed;
        if (c.message443) {
            EXPECT_EQ(messages_.front(), Token(443));
        }
    }
    // In range: no beep; letters are refused with a beep; an empty year is reported.
    const int beeps = dlg.BeepCount();
    // A value in range, such as 17, must not beep.
    Type("Day", "17");
    EXPECT_EQ(dlg.BeepCount(), beeps);
    // The letter is refused with one beep, and only the digit "1" stays.
    Type("Month", "x1");
    EXPECT_EQ(Field("Month")->text(), "1");
    EXPECT_EQ(dlg.BeepCount(), beeps + 1);
    messages_.clear();
    // An empty year shows message 443, as the out-of-range years do.
    Type("Year", "");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.front(), Token(443));
}

// Slots 1 to 3 are filled each round. After pressing partner button 1 or 2 and then Clear, every
// slot from that partner on is emptied: pressing 2 keeps slot 1, pressing 1 keeps none. Slots 4 to
// 6 are checked too, and they stay empty.
TEST_F(NameDlgTest, ClearEmptiesTheSlotsFromThePressedPartnerOn) {
    for (int pressed : {1, 2}) {
        for (int slot = 1; slot <= 3; ++slot) {
            THoroscope& chart = state_->Chart(slot);
            chart.SetFirstName("Person" + std::to_string(slot));
            state_->SetSlotInUse(slot, true);
        }
        // The earlier round's press changed the current partner, so it is reset before opening a
        // fresh dialog.
        state_->SetCurrentPartner(1);
        TNameDlg& dlg = Open();
        QTest::mouseClick(Button(pressed == 1 ? "Partner1" : "Partner2"), Qt::LeftButton);
        QTest::mouseClick(Button("Clear"), Qt::LeftButton);
        for (int slot = 1; slot <= 6; ++slot) {
            const bool kept = slot < pressed;
            EXPECT_EQ(state_->SlotInUse(slot), kept) << "pressed " << pressed << " slot " << slot;
            // Slot use is checked on the program state, while the names are checked on the
            // dialog's own work charts.
            EXPECT_EQ(dlg.WorkChart(slot).FirstName().empty(), !kept)
                << "pressed " << pressed << " slot " << slot;
        }
        // Clear returns the dialog to esInit.
        EXPECT_EQ(dlg.EditState(), TNameDlg::esInit);
        dialog_.reset();
    }
}

// Escape and Cancel both reject the dialog. Only Cancel sets the current partner back to the one
// it was when the dialog opened.
TEST_F(NameDlgTest, EscapeKeepsTheSwitchedPartnerCancelRestoresIt) {
    for (const bool escape : {true, false}) {
        state_->SetCurrentPartner(1);
        Open();
        QTest::mouseClick(Button("Partner2"), Qt::LeftButton);
        EXPECT_EQ(state_->CurrentPartner(), 2);
        if (escape)
            QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(Button("Cancel"), Qt::LeftButton);
        EXPECT_EQ(dialog_->result(), QDialog::Rejected);
        EXPECT_EQ(state_->CurrentPartner(), escape ? 2 : 1) << (escape ? "Escape" : "Cancel");
        dialog_.reset();
    }
}

TEST_F(NameDlgTest, OkNeedsBothPartnersAndRefusesAnInvalidDate) {
    TNameDlg& dlg = Open();
    // 30 February is no date, so OK shows message 444 and the dialog stays open.
    EnterPerson("Solo", "One", "Denmark", "Copenhagen", "1970-02-30", "10:00");
    QTest::mouseClick(Button("OK"), Qt::LeftButton);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back(), Token(444));
    EXPECT_TRUE(dlg.isVisible());
    Type("Day", "28");
    // With a valid date but only partner 1 entered, OK is still refused, now with message 1201.
    QTest::mouseClick(Button("OK"), Qt::LeftButton);
    EXPECT_EQ(messages_.back(), Token(1201));
    EXPECT_TRUE(dlg.isVisible());
    // While OK is refused, nothing reaches the program's charts.
    EXPECT_FALSE(state_->Chart(1).Active()); // the program's charts are untouched
}

// Two persons entered with historical birth places reach the program's charts
// with the atlas' offsets, and come back from the database after a restart.
TEST_F(NameDlgTest, TwoPartnersEnteredReachTheChartsAndSurviveARestart) {
    // Copenhagen's 1945 summer time and New York's 1969 summer time come from the atlas, not from
    // typed offsets.
    Open();
    EnterPerson("Karen", "Holm", "Denmark", "Copenhagen", "1945-05-12", "10:00");
    QTest::mouseClick(Button("Partner2"), Qt::LeftButton);
    EnterPerson("Neil", "Moon", "United States", "New York City", "1969-07-20", "22:56");
    QTest::mouseClick(Button("OK"), Qt::LeftButton);
    // If the dialog was not accepted, the failure shows the last message.
    ASSERT_EQ(dialog_->result(), QDialog::Accepted)
        << (messages_.empty() ? "" : messages_.back().toStdString());

    const struct {
        int slot;
        const char* first;
        double zone; // positive west
        double summer;
        double longitude;
    } expected[] = {{1, "Karen", -1.0, 1.0, -12.34}, {2, "Neil", 5.0, 1.0, 74.0}};
    for (const auto& e : expected) {
        const THoroscope& chart = state_->Chart(e.slot);
        EXPECT_TRUE(chart.Active());
        EXPECT_EQ(chart.FirstName(), e.first);
        EXPECT_NEAR(static_cast<double>(chart.ZoneTime()), e.zone, 1e-9) << e.first;
        EXPECT_NEAR(static_cast<double>(chart.SummerTime()), e.summer, 1e-9) << e.first;
        EXPECT_NEAR(static_cast<double>(chart.Longitude()), e.longitude, 1e-9) << e.first;
    }
    // OK links the two charts as partners of each other.
    EXPECT_EQ(state_->Chart(1).Partner(), &state_->Chart(2));
    EXPECT_EQ(state_->Chart(2).Partner(), &state_->Chart(1));
    // Releasing both and starting over the same folder acts as a restart, so only what was written
    // to the database is left.
    dialog_.reset();
    state_.reset();

    // A new run over the same folder.
    state_ = StartState(user_.Path(), messages_, answer_);
    TPersonStore& persons = TSearchDlg::Of(*state_).Persons();
    EXPECT_EQ(persons.CurrentNames(),
              (std::vector<TPersonName>{{"Karen", "Holm"}, {"Neil", "Moon"}}));
    for (const auto& e : expected) {
        THoroscope chart;
        // CurrentNames holds Karen then Neil, so slot minus one indexes the matching name.
        const auto [first, last] = persons.CurrentNames()[static_cast<std::size_t>(e.slot - 1)];
        ASSERT_TRUE(state_->Data()->LoadPersonIntoChart(first, last, chart));
        EXPECT_NEAR(static_cast<double>(chart.ZoneTime()), e.zone, 1e-9) << e.first;
        EXPECT_NEAR(static_cast<double>(chart.SummerTime()), e.summer, 1e-9) << e.first;
    }
    const auto karen = persons.Load("Karen", "Holm");
    ASSERT_TRUE(karen.has_value());
    EXPECT_EQ(karen->birthTown, "Copenhagen");
    // The stored text form for zone -1.0 is "0100E", and summer 1.0 is stored as "+0100", the same
    // five-character zone format read in the first test.
    EXPECT_EQ(karen->timeZone, "0100E");
    EXPECT_EQ(karen->summerTime, "+0100");
}

// ---- Search dialog --------------------------------------------------------------------

class SearchDlgTest : public NameDlgTest {
protected:
    // The search dialog is one instance tied to the state, reached through Of and reopened for
    // each kind. processEvents lets the idle fill finish, and Loading must then be false.
    TSearchDlg& OpenSearch(TSearchDlg::TKind kind, const QString& stateName = {}) {
        TSearchDlg& s = TSearchDlg::Of(*state_);
        s.Open(kind, stateName);
        s.show();
        QCoreApplication::processEvents(); // the list fills when idle
        EXPECT_FALSE(s.Loading());
        return s;
    }
    QListWidget* List(TSearchDlg& s) { return s.findChild<QListWidget*>("List"); }
};

// A person and a group are saved first, so the Person and Group lists have at least one row. Each
// kind must show its own caption, a count label ending in its own word and a minimum number of
// rows. The View box is shown only for persons.
TEST_F(SearchDlgTest, EveryKindListsItsRecordsUnderItsCaption) {
    TPersonStore& persons = TSearchDlg::Of(*state_).Persons();
    TPersonRecord p;
    p.firstName = "Ada";
    p.lastName = "Lovelace";
    persons.Save(p);
    persons.FindOrAddGroup("Friends");
    const struct {
        TSearchDlg::TKind kind;
        const char* stateName;
        int caption;
        int countWord;
        int atLeast;
    } cases[] = {
        {TSearchDlg::TKind::State, "", 237, 520, 240},
        {TSearchDlg::TKind::Place, "Denmark", 470, 523, 400},
        {TSearchDlg::TKind::Zone, "", 518, 522, 300},
        {TSearchDlg::TKind::Summer, "", 519, 521, 300},
        {TSearchDlg::TKind::Group, "", 466, 374, 1},
        {TSearchDlg::TKind::Person, "", 463, 511, 1},
    };
    for (const auto& c : cases) {
        TSearchDlg& s = OpenSearch(c.kind, QString::fromLatin1(c.stateName));
        EXPECT_EQ(s.windowTitle(), Token(c.caption));
        EXPECT_GE(List(s)->count(), c.atLeast) << c.caption;
        EXPECT_TRUE(s.findChild<QLabel*>("Count")->text().endsWith(Token(c.countWord)));
        EXPECT_EQ(s.findChild<QComboBox*>("View")->isVisible(),
                  c.kind == TSearchDlg::TKind::Person);
        // Escape rejects before the same instance is reopened for the next kind.
        QTest::keyClick(&s, Qt::Key_Escape);
        EXPECT_EQ(s.result(), QDialog::Rejected);
    }
}

TEST_F(SearchDlgTest, TypingSelectsAndOkReturnsTheChoice) {
    TSearchDlg& s = OpenSearch(TSearchDlg::TKind::State);
    QLineEdit* search = s.findChild<QLineEdit*>("SearchFor");
    // Typing "d" moves the current row to Denmark, and Return in the search field presses the
    // default button.
    QTest::keyClicks(search, "d");
    EXPECT_EQ(List(s)->currentItem()->text(), "Denmark");
    QTest::keyClick(search, Qt::Key_Return); // the default button
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(s.Result(), "Denmark");
    EXPECT_EQ(s.CurrentStateId(), "0208");

    TSearchDlg& places = OpenSearch(TSearchDlg::TKind::Place, "Italy");
    // "roma" finds the place, and Result gives the atlas name "Rome". The chosen place also
    // carries a zone name.
    QTest::keyClicks(places.findChild<QLineEdit*>("SearchFor"), "roma");
    QTest::mouseClick(places.findChild<QPushButton*>("OK"), Qt::LeftButton);
    EXPECT_EQ(places.Result(), "Rome");
    ASSERT_TRUE(places.ChosenPlace().has_value());
    EXPECT_FALSE(places.ChosenPlace()->zoneName.empty());
}

TEST_F(SearchDlgTest, GroupSearchFindsOrAddsOneGroup) {
    TPersonStore& persons = TSearchDlg::Of(*state_).Persons();
    persons.FindOrAddGroup("Family");
    // "FAMILY" matches the existing group regardless of case, so no group is added. "Work" is new
    // and is added, which leaves exactly two groups and "Work" as the last result.
    for (const char* typed : {"FAMILY", "Work"}) {
        TSearchDlg& s = OpenSearch(TSearchDlg::TKind::Group);
        QTest::keyClicks(s.findChild<QLineEdit*>("SearchFor"), typed);
        QTest::mouseClick(s.findChild<QPushButton*>("OK"), Qt::LeftButton);
        EXPECT_EQ(s.result(), QDialog::Accepted);
    }
    EXPECT_EQ(persons.Groups(), (std::vector<std::string>{"Family", "Work"}));
    EXPECT_EQ(TSearchDlg::Of(*state_).Result(), "Work");
}

TEST_F(SearchDlgTest, DeletingAPersonAsksAndRemovesItsMemberships) {
    TPersonStore& persons = TSearchDlg::Of(*state_).Persons();
    TPersonRecord p;
    p.firstName = "Ada";
    p.lastName = "Lovelace";
    persons.Save(p);
    persons.AddToGroup("Ada", "Lovelace", persons.FindOrAddGroup("Friends"));
    state_->Chart(1).SetFirstName("Ada");
    state_->Chart(1).SetLastName("Lovelace");
    state_->SetSlotInUse(1, true);

    // Answering No leaves the record in place. The question names the person, and because slot 1
    // shows her, it also mentions a chart.
    answer_ = MsgResult::No;
    TSearchDlg& s = OpenSearch(TSearchDlg::TKind::Person);
    QTest::mouseClick(s.findChild<QPushButton*>("Delete"), Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_.back().contains("Ada Lovelace"));
    EXPECT_TRUE(messages_.back().contains("chart")); // still in a chart slot: said so
    EXPECT_TRUE(persons.Load("Ada", "Lovelace").has_value());

    answer_ = MsgResult::Yes;
    // Answering Yes removes the record and its group memberships and empties the list.
    QTest::mouseClick(s.findChild<QPushButton*>("Delete"), Qt::LeftButton);
    EXPECT_FALSE(persons.Load("Ada", "Lovelace").has_value());
    EXPECT_TRUE(persons.GroupsOf("Ada", "Lovelace").empty());
    EXPECT_EQ(List(s)->count(), 0);

    // Swap switches the name order so the first name no longer comes first.
    QTest::mouseClick(s.findChild<QPushButton*>("Swap"), Qt::LeftButton);
    EXPECT_FALSE(s.FirstNameFirst());
    QTest::keyClick(&s, Qt::Key_Escape);
}

} // namespace
} // namespace zyn
