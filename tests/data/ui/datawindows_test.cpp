// The name list, the atlas and save-place dialogs, the "now" dialog and the
// orb definition dialog, driven by key and mouse events on an offscreen
// screen, over a copy of the delivered database.
#include "data/atlasstore.h"
#include "data/backup.h"
#include "data/orbstore.h"
#include "data/personstore.h"
#include "data/ui/atlasdlg.h"
#include "data/ui/exchangedlg.h"
#include "data/ui/namedlg.h"
#include "data/ui/namelist.h"
#include "data/ui/nowdlg.h"
#include "data/ui/orbisdlg.h"
#include "data/ui/searchdlg.h"
#include "shell/appstate.h"
#include "shell/persondrag.h"
#include "shell/programdata.h"
#include "shell/startup.h"
#include "tests/data/ui/support.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

namespace zyn {
namespace {
namespace fs = std::filesystem;

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The dialog a field of the name dialog opens (the name dialog may itself run
// as a modal window).
bool NotTheNameDialog(QWidget& w) { return w.objectName() != QLatin1String("NameDlg"); }

// Each test gets a fresh application state over its own temporary user folder. Every message the
// program would show is recorded in messages_ and answered without opening a window.
class DataWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        // The callback's answer stands in for the user's choice. Confirmation and YesNo get Yes or
        // No, and OkCancel gets Ok or Cancel, both chosen by agree_. Any other kind gets Ok. Tests
        // set agree_ to false to take the refusing branch of a dialog.
        state_ = test::StartDataState(user_.Path(), [this](const MessageRequest& r) {
            messages_.push_back(r.text);
            using Kind = MessageRequest::Kind;
            const bool question = r.kind == Kind::Confirmation || r.kind == Kind::YesNo;
            if (question) return std::optional<MsgResult>(agree_ ? MsgResult::Yes : MsgResult::No);
            if (r.kind == Kind::OkCancel)
                return std::optional<MsgResult>(agree_ ? MsgResult::Ok : MsgResult::Cancel);
            return std::optional<MsgResult>(MsgResult::Ok);
        });
        // Orb set names come from the language, so the delivered sets go by tokens such as
        // Token(1015). Partner 1 is made current before any window opens.
        state_->Setup().SetOrbSetNames(state_->Language().OrbLevelNames());
        state_->SetCurrentPartner(1);
    }
    void TearDown() override { state_.reset(); }

    TDataCollection& Data() { return *state_->Data()->Collection(); }
    QString Token(int n) { return Q(state_->Language().Token(n)); }

    // Waits until the window is exposed on the offscreen screen, so that later clicks and keys
    // reach it. An ASSERT inside this void helper ends only the helper, not the test.
    template <class W>
    static void Show(W& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Looks a child up by object name. A missing child fails the test with the name given, but
    // nullptr is still returned to the caller.
    template <class T>
    static T* Child(QWidget& w, const char* name) {
        auto* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Types into a field as the user does and leaves it with Tab.
    static void Type(QWidget& w, const char* name, const QString& text, bool leave = true) {
        // Select-all followed by Delete empties the field first, so the typed text replaces the
        // old value instead of joining it. The Tab is what fires the dialog's leave-the-field
        // checks, such as the month limit. leave=false keeps the focus in the field, for cases
        // where only the typed text matters.
        auto* f = Child<QLineEdit>(w, name);
        f->setFocus(Qt::TabFocusReason);
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        QTest::keyClicks(f, text);
        if (leave) QTest::keyClick(f, Qt::Key_Tab);
        // Lets slots queued by the key events run before the caller checks results.
        QCoreApplication::processEvents();
    }
    // A click on a disabled button would be ignored without a sign, so the button must be enabled
    // first.
    static void Click(QWidget& w, const char* name) {
        auto* b = Child<QPushButton>(w, name);
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Clicks the centre of the tab as a user would, so the page change goes through the tab bar's
    // own handling.
    static void ClickTab(QTabBar* tabs, int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        QCoreApplication::processEvents();
    }

    // Declared before state_, so the folder is destroyed after the state that keeps its files in
    // it.
    test::TempFolder user_{"zyn-datawin"};
    std::unique_ptr<TAppState> state_;
    // Text of every message shown, in order; tests read back() for the latest one.
    std::vector<QString> messages_;
    // Answer given to Confirmation, YesNo and OkCancel messages: true agrees, false refuses.
    bool agree_ = true;
};

// ---- Registration ---------------------------------------------------------------

TEST_F(DataWindows, RegisteredUnderTheirSectionNames) {
    TWindowRegistry registry;
    RegisterProgramWindows(registry);
    // Each section name must be registered, and Create must give a widget whose object name is
    // that same section.
    for (const char* section : {"WinNames", "AtlasDlg", "SetNowDlg", "OrbisDlg"}) {
        ASSERT_TRUE(registry.Has(QString::fromLatin1(section))) << section;
        std::unique_ptr<QWidget> w(registry.Create(QString::fromLatin1(section), *state_));
        ASSERT_NE(w, nullptr) << section;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(section));
        // Dialogs run modally; the name list is a child window.
        EXPECT_EQ(qobject_cast<QDialog*>(w.get()) != nullptr, std::string(section) != "WinNames");
    }
}

// ---- Name list --------------------------------------------------------------------

TEST_F(DataWindows, NameListShowsPersonsByGroupAndDragsThemAsWheelData) {
    // Two persons are saved, and only Bo Dahl joins Friends. So the first root lists both persons,
    // and the second root holds one group with one person.
    TPersonStore persons(Data());
    for (const auto& [first, last] : {std::pair{"Anna", "Berg"}, {"Bo", "Dahl"}}) {
        TPersonRecord p;
        p.firstName = first;
        p.lastName = last;
        persons.Save(p);
    }
    persons.FindOrAddGroup("Friends");
    persons.AddToGroup("Bo", "Dahl", "Friends");
    TWinNames names(*state_);
    Show(names);
    QTreeWidget* tree = names.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* all = tree->topLevelItem(0);
    EXPECT_EQ(all->text(0), Token(23));
    ASSERT_EQ(all->childCount(), 2);
    EXPECT_EQ(all->child(0)->text(0), QStringLiteral("Anna Berg"));
    QTreeWidgetItem* groups = tree->topLevelItem(1);
    EXPECT_EQ(groups->text(0), Token(374));
    ASSERT_EQ(groups->childCount(), 1);
    EXPECT_EQ(groups->child(0)->text(0), QStringLiteral("Friends"));
    ASSERT_EQ(groups->child(0)->childCount(), 1);
    EXPECT_EQ(groups->child(0)->child(0)->text(0), QStringLiteral("Bo Dahl"));
    EXPECT_EQ(names.windowTitle(), Token(1021));

    // A click selects a person; what a drag carries is what the wheel takes.
    const QRect row = tree->visualItemRect(all->child(1));
    // Clicks the first root's row 1, the second person in name order, Bo Dahl.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(names.SelectedPerson());
    EXPECT_EQ(names.SelectedPerson()->first, QStringLiteral("Bo"));
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    // Asks the model for the selection's mime data, as a drag would. This checks the drag payload
    // without a real drag; PersonFromMimeData gives back the first and last name.
    std::unique_ptr<QMimeData> data(tree->model()->mimeData(selected));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(kPersonMimeType));
    const auto carried = PersonFromMimeData(data.get());
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->first, QStringLiteral("Bo"));
    EXPECT_EQ(carried->second, QStringLiteral("Dahl"));
    // Root and group nodes carry nothing and cannot be dragged.
    EXPECT_FALSE(all->flags() & Qt::ItemIsDragEnabled);
    // Group nodes are not draggable either, and the tree takes no drops.
    EXPECT_FALSE(groups->child(0)->flags() & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(tree->acceptDrops());

    // A person stored later appears when the partners change.
    TPersonRecord c;
    // Cai Eng is stored while the list is open. After NotifyPartnersChanged the first root must
    // count three persons.
    c.firstName = "Cai";
    c.lastName = "Eng";
    persons.Save(c);
    state_->NotifyPartnersChanged();
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);
    // SetBackgroundColor must reach the Base role of the tree's palette, the colour behind its
    // items.
    names.SetBackgroundColor(Qt::yellow);
    EXPECT_EQ(tree->palette().color(QPalette::Base), QColor(Qt::yellow));
}

// ---- Now dialog -------------------------------------------------------------------

TEST_F(DataWindows, NowDialogFollowsTheClockUntilAFieldIsChanged) {
    // SetClock injects a fixed clock, so the fields start from 2026-03-14 10:20:30.
    QDateTime clock(QDate(2026, 3, 14), QTime(10, 20, 30));
    TSetNowDlg now(*state_);
    now.SetClock([&clock] { return clock; });
    Show(now);
    EXPECT_TRUE(now.Running());
    EXPECT_EQ(now.Field(TSetNowDlg::fYear)->text(), QStringLiteral("2026"));
    EXPECT_EQ(now.Field(TSetNowDlg::fMonth)->text(), QStringLiteral("03"));
    EXPECT_EQ(now.Field(TSetNowDlg::fMinute)->text(), QStringLiteral("20"));

    // The user changes the minute: only the minute stops following.
    Type(now, "Minute", QStringLiteral("45"));
    // Changed is tracked per field, so Tick later rewrites every field except the minute.
    EXPECT_TRUE(now.Changed(TSetNowDlg::fMinute));
    EXPECT_FALSE(now.Changed(TSetNowDlg::fHour));
    // The clock moves forward by 1 h 1 min 5 s to 11:21:35, followed by one Tick. The hour becomes
    // 11 and the second 35, while the changed minute keeps 45.
    clock = clock.addSecs(3600 + 60 + 5);
    now.Tick();
    EXPECT_EQ(now.Field(TSetNowDlg::fHour)->text(), QStringLiteral("11"));
    EXPECT_EQ(now.Field(TSetNowDlg::fMinute)->text(), QStringLiteral("45"));
    EXPECT_EQ(now.Field(TSetNowDlg::fSecond)->text(), QStringLiteral("35"));

    // Out of range: limited on leaving the field (with a beep).
    Type(now, "Month", QStringLiteral("13"));
    // Month 13 is cut down to 12, and year 1970 is raised to 1980, once each field is left.
    EXPECT_EQ(now.Field(TSetNowDlg::fMonth)->text(), QStringLiteral("12"));
    Type(now, "Year", QStringLiteral("1970"));
    EXPECT_EQ(now.Field(TSetNowDlg::fYear)->text(), QStringLiteral("1980"));
    // Letters are not taken.
    Type(now, "Day", QStringLiteral("x9"));
    // From x9 only the digit is kept, shown with two digits, in place of day 14.
    EXPECT_EQ(now.Field(TSetNowDlg::fDay)->text(), QStringLiteral("09"));

    Click(now, "OK");
    EXPECT_EQ(now.result(), QDialog::Accepted);
    // OK stores the fields as they stand: 1980-12-09 from typed values, with the clock-driven hour
    // and second 11:35 around the typed minute 45.
    const QDateTime fixed(QDate(1980, 12, 9), QTime(11, 45, 35));
    EXPECT_EQ(HereAndNowMoment(*state_), fixed);

    // The name dialog's "Here And Now" casts that moment.
    TNameDlg names(*state_);
    // Prepare runs before Show, as it does for the atlas dialog.
    names.Prepare();
    Show(names);
    Click(names, "HereAndNow");
    EXPECT_EQ(Child<QLineEdit>(names, "Year")->text(), QStringLiteral("1980"));
    EXPECT_EQ(Child<QLineEdit>(names, "Month")->text(), QStringLiteral("12"));
    EXPECT_EQ(Child<QLineEdit>(names, "Minute")->text(), QStringLiteral("45"));
}

TEST_F(DataWindows, NowDialogCancelKeepsNoMoment) {
    TSetNowDlg now(*state_);
    Show(now);
    Type(now, "Year", QStringLiteral("1999"));
    // Escape rejects the dialog and stops its ticking. The typed year 1999 must not reach the
    // here-and-now moment.
    QTest::keyClick(&now, Qt::Key_Escape);
    EXPECT_EQ(now.result(), QDialog::Rejected);
    EXPECT_FALSE(now.Running());
    EXPECT_NE(HereAndNowMoment(*state_).date().year(), 1999);
}

// ---- Atlas dialog -----------------------------------------------------------------

class AtlasDialog : public DataWindows {
protected:
    // Builds a fresh atlas dialog on the shared state; Prepare runs before Show.
    void Open() {
        atlas_ = std::make_unique<TAtlasDlg>(*state_);
        atlas_->Prepare();
        Show(*atlas_);
    }
    // Page switches go through this tab bar with ClickTab.
    QTabBar* Tabs() { return Child<QTabBar>(*atlas_, "Tabs"); }
    std::unique_ptr<TAtlasDlg> atlas_;
};

// The dialog opens on the countries page, filled with the store's first state. A Save after Clear
// is refused with Token(232), and exactly one message is shown.
TEST_F(AtlasDialog, OpensOnTheFirstStateAndRefusesSavesWithoutNames) {
    Open();
    EXPECT_EQ(atlas_->Page(), TAtlasDlg::pgCountries);
    const auto first = TAtlasStore(Data()).FirstState();
    ASSERT_TRUE(first);
    EXPECT_EQ(Child<QLineEdit>(*atlas_, "StateName")->text(), Q(first->name));
    EXPECT_EQ(atlas_->windowTitle(), Token(218));

    Click(*atlas_, "Clear");
    EXPECT_TRUE(Child<QLineEdit>(*atlas_, "StateName")->text().isEmpty());
    Click(*atlas_, "Save");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back(), Token(232));

    // A place needs a name, then a known state.
    ClickTab(Tabs(), TAtlasDlg::pgPlace);
    // The place page refuses an empty place name with Token(608). It then refuses a name without a
    // state with Token(232).
    Click(*atlas_, "Save");
    EXPECT_EQ(messages_.back(), Token(608));
    Type(*atlas_, "PlaceName", QStringLiteral("Nowhere"));
    Click(*atlas_, "Save");
    EXPECT_EQ(messages_.back(), Token(232));
    ClickTab(Tabs(), TAtlasDlg::pgCountries);
    Type(*atlas_, "StateName", QStringLiteral("Atlantis"));
    ClickTab(Tabs(), TAtlasDlg::pgPlace);
    Type(*atlas_, "PlaceName", QStringLiteral("Nowhere"));
    Click(*atlas_, "Save");
    // With a place name and an unknown state, the message joins Token(610), the state name and
    // Token(611), and the place page creates no state.
    EXPECT_EQ(messages_.back(), Token(610) + QStringLiteral(" Atlantis ") + Token(611));
    EXPECT_FALSE(TAtlasStore(Data()).State("Atlantis"));
    QTest::keyClick(atlas_.get(), Qt::Key_Escape);
    EXPECT_FALSE(atlas_->isVisible());
}

TEST_F(AtlasDialog, NewStateGetsItsBoundsAndANewNumber) {
    Open();
    ClickTab(Tabs(), TAtlasDlg::pgCountries);
    Click(*atlas_, "Clear");
    Type(*atlas_, "StateName", QStringLiteral("Atlantis"));
    // Bounds are typed as degrees, minutes and a direction letter, and stored as
    // degrees*100+minutes, with south and east negative. So 40°30' N gives 4030, 10°05' S gives
    // -1005, 20°00' E gives -2000, and 30°15' W gives 3015.
    for (const auto& [field, text] : {std::pair{"NorthDeg", "40"},
                                      {"NorthMin", "30"},
                                      {"NorthDir", "N"},
                                      {"SouthDeg", "10"},
                                      {"SouthMin", "05"},
                                      {"SouthDir", "S"},
                                      {"EastDeg", "20"},
                                      {"EastMin", "00"},
                                      {"EastDir", "E"},
                                      {"WestDeg", "30"},
                                      {"WestMin", "15"},
                                      {"WestDir", "W"}})
        Type(*atlas_, field, QString::fromLatin1(text));
    agree_ = false; // "No" stores nothing
    Click(*atlas_, "Save");
    // The question names the new state after Token(234). With agree_ false the answer is No, and
    // the store stays without it.
    EXPECT_EQ(messages_.back(), Token(234) + QStringLiteral(" Atlantis?"));
    EXPECT_FALSE(TAtlasStore(Data()).State("Atlantis"));
    agree_ = true;
    Click(*atlas_, "Save");
    // Looked up in lower case, so the store finds state names without regard to case.
    const auto stored = TAtlasStore(Data()).State("atlantis");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->maxLatitude, 4030);
    EXPECT_EQ(stored->minLatitude, -1005);
    EXPECT_EQ(stored->maxLongitude, -2000);
    EXPECT_EQ(stored->minLongitude, 3015);
    // A new state gets a number at or above kFirstAllocatedRegion, kept as a decimal string. After
    // the save, the search dialog's atlas list resolves the name to a number other than "0000".
    EXPECT_GE(std::stoll(stored->id), kFirstAllocatedRegion);
    // The search dialog's list knows it now.
    EXPECT_NE(TSearchDlg::Of(*state_).Atlas().StateIdOf("Atlantis"), "0000");
    // Saving again asks to change it and keeps the number.
    Type(*atlas_, "NorthDeg", QStringLiteral("41"));
    // Changing the north bound to 41 and saving again asks Token(236). The update gives 4130 and
    // keeps the number already given.
    Click(*atlas_, "Save");
    EXPECT_EQ(messages_.back(), Token(236) + QStringLiteral("Atlantis?"));
    EXPECT_EQ(TAtlasStore(Data()).State("Atlantis")->maxLatitude, 4130);
    EXPECT_EQ(TAtlasStore(Data()).State("Atlantis")->id, stored->id);
}

// Zone page: entries are added with ZoneAdd, listed as history lines, refused with a beep when
// invalid, and deleted back into the entry fields.
TEST_F(AtlasDialog, ZoneHistoryAddsListsRefusesAndDeletes) {
    Open();
    ClickTab(Tabs(), TAtlasDlg::pgZone);
    EXPECT_EQ(atlas_->windowTitle(), Token(561));
    Type(*atlas_, "ZoneName", QStringLiteral("Test/Zone"));
    EXPECT_TRUE(atlas_->HistoryLines().isEmpty());
    auto entry = [&](const char* y, const char* m, const char* d, const char* h, const char* min,
                     const char* dir) {
        Type(*atlas_, "ZoneYear", QString::fromLatin1(y));
        Type(*atlas_, "ZoneMonth", QString::fromLatin1(m));
        Type(*atlas_, "ZoneDay", QString::fromLatin1(d));
        Type(*atlas_, "ZoneHours", QString::fromLatin1(h));
        Type(*atlas_, "ZoneMinutes", QString::fromLatin1(min));
        Type(*atlas_, "ZoneDir", QString::fromLatin1(dir));
        Click(*atlas_, "ZoneAdd");
    };
    // 1940-04-01 at one hour east is stored as {19400401, -100}: east offsets are negative
    // hours*100+minutes. The history line shows 1:00 after the arrow.
    entry("1940", "04", "01", "1", "00", "E");
    // The first region a user makes gets number 1001.
    const auto region = TAtlasStore(Data()).ZoneRegion("Test/Zone");
    ASSERT_TRUE(region);
    EXPECT_EQ(region->id, 1001);
    ASSERT_EQ(atlas_->HistoryLines().size(), 1);
    const QString line = atlas_->HistoryLines()[0];
    EXPECT_TRUE(line.contains(QStringLiteral(" --> "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QLatin1Char(' ') + Token(171))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" --> 1:00 "))) << line.toStdString();
    EXPECT_EQ(TAtlasStore(Data()).ZoneHistory(1001), (std::vector<TZoneEntry>{{19400401, -100}}));

    // Refused with a beep: the same start date, a year out of range.
    const int beeps = atlas_->BeepCount();
    entry("1940", "04", "01", "2", "00", "W");
    entry("1400", "01", "01", "2", "00", "W");
    EXPECT_EQ(atlas_->BeepCount(), beeps + 2);
    EXPECT_EQ(TAtlasStore(Data()).ZoneHistory(1001).size(), 1u);
    // A valid entry from 1950 at 2:30 west adds a second line.
    entry("1950", "01", "01", "2", "30", "W");
    EXPECT_EQ(atlas_->HistoryLines().size(), 2);

    // Deleting a line fills the entry fields from it.
    auto* list = Child<QListWidget>(*atlas_, "ZoneHistory");
    // Selects the second history line, the 1950 entry, before Delete.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    Click(*atlas_, "ZoneDelete");
    // Delete moves the selected entry back into the fields for editing and leaves only the 1940
    // entry in the store.
    EXPECT_EQ(Child<QLineEdit>(*atlas_, "ZoneYear")->text(), QStringLiteral("1950"));
    EXPECT_EQ(Child<QLineEdit>(*atlas_, "ZoneMinutes")->text(), QStringLiteral("30"));
    EXPECT_EQ(TAtlasStore(Data()).ZoneHistory(1001), (std::vector<TZoneEntry>{{19400401, -100}}));

    // The Gregorian start of an existing region is saved as typed.
    Type(*atlas_, "GregYear", QStringLiteral("1700"));
    Type(*atlas_, "GregMonth", QStringLiteral("03"));
    Type(*atlas_, "GregDay", QStringLiteral("01"));
    // The Gregorian start, typed as year, month and day, is stored as the packed number 17000301
    // on the region that ZoneAdd already created.
    Click(*atlas_, "Save");
    EXPECT_EQ(TAtlasStore(Data()).ZoneRegion("Test/Zone")->gregorianStart, 17000301);
}

// A summer start of 24:00 is refused with one beep, and no region is created. A start of 02:00
// with 0:45 is stored as {19800406, 200, 45}, time and offset both as hours*100+minutes.
TEST_F(AtlasDialog, SummerHistoryRefusesMidnightAndKeepsExistingRegions) {
    Open();
    ClickTab(Tabs(), TAtlasDlg::pgSummer);
    Type(*atlas_, "SummerName", QStringLiteral("Test/Summer"));
    // Splits the YYYYMMDD date and the HHMM time and offset strings into the separate fields, so
    // 0045 gives hours 00 and minutes 45.
    auto entry = [&](const char* date, const char* start, const char* offset) {
        const QString d = QString::fromLatin1(date), s = QString::fromLatin1(start),
                      o = QString::fromLatin1(offset);
        Type(*atlas_, "SummerYear", d.mid(0, 4));
        Type(*atlas_, "SummerMonth", d.mid(4, 2));
        Type(*atlas_, "SummerDay", d.mid(6, 2));
        Type(*atlas_, "SummerHour", s.left(2));
        Type(*atlas_, "SummerMinute", s.mid(2));
        Type(*atlas_, "SummerHours", o.left(2));
        Type(*atlas_, "SummerMinutes", o.mid(2));
        Click(*atlas_, "SummerAdd");
    };
    const int beeps = atlas_->BeepCount();
    entry("19800406", "2400", "0100");
    EXPECT_EQ(atlas_->BeepCount(), beeps + 1);
    EXPECT_FALSE(TAtlasStore(Data()).SummerRegion("Test/Summer"));
    entry("19800406", "0200", "0045");
    const auto region = TAtlasStore(Data()).SummerRegion("Test/Summer");
    ASSERT_TRUE(region);
    EXPECT_EQ(TAtlasStore(Data()).SummerHistory(region->id),
              (std::vector<TSummerEntry>{{19800406, 200, 45}}));
    ASSERT_EQ(atlas_->HistoryLines().size(), 1);
    // The history line separates the date from the time with three spaces.
    EXPECT_TRUE(atlas_->HistoryLines()[0].contains(QStringLiteral("   "))) << "date, time";
    // Saving the page of an existing region asks nothing and changes nothing.
    const std::size_t asked = messages_.size();
    // Save on the page of an existing region shows no message and leaves its history as it was.
    Click(*atlas_, "Save");
    EXPECT_EQ(messages_.size(), asked);
    EXPECT_EQ(TAtlasStore(Data()).SummerHistory(region->id).size(), 1u);
}

// A place added in the atlas with regions of its own gives their offsets
// when it is chosen in the name data dialog.
TEST_F(AtlasDialog, PlaceAddedInTheAtlasGivesItsOffsetsInTheNameDialog) {
    // A fresh zone of 3:30 east from 1900 and a summer region of 0:45 from 1980 are made first, so
    // the name dialog's offsets can only come from these two.
    Open();
    ClickTab(Tabs(), TAtlasDlg::pgZone);
    Type(*atlas_, "ZoneName", QStringLiteral("Test/Zone"));
    for (const auto& [f, t] : {std::pair{"ZoneYear", "1900"},
                               {"ZoneMonth", "01"},
                               {"ZoneDay", "01"},
                               {"ZoneHours", "3"},
                               {"ZoneMinutes", "30"},
                               {"ZoneDir", "E"}})
        Type(*atlas_, f, QString::fromLatin1(t));
    Click(*atlas_, "ZoneAdd");
    ClickTab(Tabs(), TAtlasDlg::pgSummer);
    Type(*atlas_, "SummerName", QStringLiteral("Test/Summer"));
    for (const auto& [f, t] : {std::pair{"SummerYear", "1980"},
                               {"SummerMonth", "01"},
                               {"SummerDay", "01"},
                               {"SummerHour", "00"},
                               {"SummerMinute", "00"},
                               {"SummerHours", "0"},
                               {"SummerMinutes", "45"}})
        Type(*atlas_, f, QString::fromLatin1(t));
    Click(*atlas_, "SummerAdd");

    ClickTab(Tabs(), TAtlasDlg::pgCountries);
    Type(*atlas_, "StateName", QStringLiteral("Denmark"));
    ClickTab(Tabs(), TAtlasDlg::pgPlace);
    // The title of the place page is Token(523), trimmed, followed by the chosen state in
    // brackets.
    EXPECT_EQ(atlas_->windowTitle(), Token(523).trimmed() + QStringLiteral(" [Denmark]"));
    Type(*atlas_, "PlaceName", QStringLiteral("Testby"));
    // Latitude 55°12' N is stored as 55.12, and longitude 11°05' E as -11.05: degrees.minutes in
    // decimal form, with east negative.
    for (const auto& [f, t] : {std::pair{"PlaceLatDeg", "55"},
                               {"PlaceLatMin", "12"},
                               {"PlaceLatDir", "N"},
                               {"PlaceLonDeg", "11"},
                               {"PlaceLonMin", "05"},
                               {"PlaceLonDir", "E"},
                               {"PlaceZone", "Test/Zone"},
                               {"PlaceSummer", "Test/Summer"}})
        Type(*atlas_, f, QString::fromLatin1(t));
    Click(*atlas_, "Save");
    // Token(609) is the message for a place that was stored.
    EXPECT_EQ(messages_.back(), Token(609));
    const auto place = Data().FindPlace("Denmark", "Testby");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->zoneName, "Test/Zone");
    EXPECT_EQ(place->summerName, "Test/Summer");
    EXPECT_NEAR(static_cast<double>(place->latitude), 55.12, 1e-9);
    EXPECT_NEAR(static_cast<double>(place->longitude), -11.05, 1e-9);
    atlas_->close();

    // In the name dialog, state and town bring back the coordinates. For 1990-07-01 12:00 they
    // also bring back the fresh regions' zone of 3 h 30 min and summer time of 0 h 45 min.
    TNameDlg names(*state_);
    names.Prepare();
    Show(names);
    Type(names, "State", QStringLiteral("Denmark"));
    Type(names, "Town", QStringLiteral("Testby"));
    Type(names, "Day", QStringLiteral("01"));
    Type(names, "Month", QStringLiteral("07"));
    Type(names, "Year", QStringLiteral("1990"));
    Type(names, "Hour", QStringLiteral("12"));
    EXPECT_EQ(Child<QLineEdit>(names, "Town")->text(), QStringLiteral("Testby"));
    EXPECT_EQ(Child<QLineEdit>(names, "ZoneHours")->text().toInt(), 3);
    EXPECT_EQ(Child<QLineEdit>(names, "ZoneMinutes")->text(), QStringLiteral("30"));
    EXPECT_EQ(Child<QLineEdit>(names, "ZoneDir")->text(), Token(171));
    EXPECT_EQ(Child<QLineEdit>(names, "SummerHours")->text().toInt(), 0);
    EXPECT_EQ(Child<QLineEdit>(names, "SummerMinutes")->text(), QStringLiteral("45"));
    EXPECT_EQ(Child<QLineEdit>(names, "LatDeg")->text(), QStringLiteral("55"));
    EXPECT_EQ(Child<QLineEdit>(names, "LonMin")->text(), QStringLiteral("05"));
}

// An unknown town in the name dialog: the save-place dialog stores it with
// the coordinates shown, and the name dialog then fills in its offsets.
TEST_F(DataWindows, UnknownTownIsSavedThroughTheSavePlaceDialog) {
    TNameDlg names(*state_);
    names.Prepare();
    Show(names);
    Type(names, "Day", QStringLiteral("01"));
    Type(names, "Month", QStringLiteral("07"));
    Type(names, "Year", QStringLiteral("1990"));
    Type(names, "Hour", QStringLiteral("12"));
    Type(names, "State", QStringLiteral("Denmark"));
    bool sawDialog = false, okAtFirst = true;
    // ModalWatch runs the lambda on the next modal window that is not the name dialog. Leaving
    // Town with an unknown name opens the save-place dialog, preset with that name.
    test::ModalWatch watch(
        [&](QWidget& save) {
            sawDialog = save.objectName() == QLatin1String("SavePlaceDlg");
            okAtFirst = Child<QPushButton>(save, "OK")->isEnabled();
            EXPECT_EQ(Child<QLineEdit>(save, "PlaceName")->text(), QStringLiteral("Nyby"));
            // 56°40' with 9°50' and the LonDir token are stored as 56.40 and -9.50.
            Type(save, "LatDeg", QStringLiteral("56"));
            Type(save, "LatMin", QStringLiteral("40"));
            Type(save, "LonDeg", QStringLiteral("9"));
            Type(save, "LonMin", QStringLiteral("50"));
            Type(save, "LonDir", Q(state_->Language().Token(171)));
            Type(save, "Zone", QStringLiteral("Europe/Copenhagen"));
            Type(save, "Summer", QStringLiteral("Europe/Copenhagen"));
            Click(save, "OK");
        },
        NotTheNameDialog);
    Type(names, "Town", QStringLiteral("Nyby"));
    EXPECT_TRUE(sawDialog);
    // OK starts disabled and becomes usable only after the coordinates and regions are filled in.
    EXPECT_FALSE(okAtFirst);
    const auto place = Data().FindPlace("Denmark", "Nyby");
    ASSERT_TRUE(place);
    EXPECT_NEAR(static_cast<double>(place->latitude), 56.40, 1e-9);
    EXPECT_NEAR(static_cast<double>(place->longitude), -9.50, 1e-9);
    // Once the place is stored, the name dialog takes its regions: for 1990-07-01 both zone and
    // summer give 1 hour.
    EXPECT_EQ(Child<QLineEdit>(names, "ZoneHours")->text().toInt(), 1);
    EXPECT_EQ(Child<QLineEdit>(names, "SummerHours")->text().toInt(), 1);
    EXPECT_EQ(Child<QLineEdit>(names, "LatMin")->text(), QStringLiteral("40"));
}

// An unknown country in the name dialog opens the atlas on that name; a state
// saved there is taken by the name dialog.
TEST_F(DataWindows, UnknownStateIsAddedThroughTheAtlasDialog) {
    TNameDlg names(*state_);
    names.Prepare();
    Show(names);
    QString preset;
    // Leaving State with an unknown name opens the atlas preset with that name. Save followed by
    // Close stores the state with a north bound of 40°00' N, stored as 4000.
    test::ModalWatch watch(
        [&](QWidget& atlas) {
            preset = Child<QLineEdit>(atlas, "StateName")->text();
            Type(atlas, "NorthDeg", QStringLiteral("40"));
            Type(atlas, "NorthDir", QStringLiteral("N"));
            Click(atlas, "Save");
            Click(atlas, "Close");
        },
        NotTheNameDialog);
    // The ModalWatch lambda runs during this Type, so every check below sees its effects.
    Type(names, "State", QStringLiteral("Atlantis"));
    EXPECT_EQ(preset, QStringLiteral("Atlantis"));
    ASSERT_TRUE(TAtlasStore(Data()).State("Atlantis"));
    EXPECT_EQ(TAtlasStore(Data()).State("Atlantis")->maxLatitude, 4000);
    EXPECT_EQ(Child<QLineEdit>(names, "State")->text(), QStringLiteral("Atlantis"));
}

// The store keeps a region whole: a new region whose entries cannot all be
// stored is not stored at all.
TEST_F(DataWindows, AtlasChangesAreWholeOrNothing) {
    TAtlasStore store(Data());
    // Two zone entries with the same start date make the whole creation throw, so no region is
    // left half made.
    EXPECT_THROW(
        store.CreateZoneRegion("Broken/Zone", 15821015, {{19000101, 100}, {19000101, 200}}),
        EZynError);
    EXPECT_FALSE(store.ZoneRegion("Broken/Zone"));
    // SavePlace reports UnknownState when the state is missing and stores nothing.
    EXPECT_EQ(store.SavePlace("No Such State", {"", "X", 0, 0, "", ""}, "", "", false),
              TAtlasStore::TPlaceSave::UnknownState);
    // Unknown region names give no references.
    ASSERT_EQ(store.SavePlace("Denmark", {"", "Refby", 5500, -1200, "", ""}, "No/Zone",
                              "Europe/Copenhagen", false),
              TAtlasStore::TPlaceSave::Stored);
    // An unknown zone name leaves the reference "0000", while the known summer region gives a real
    // reference.
    const auto state = store.State("Denmark");
    const auto refby = store.Place(state->id, "Refby");
    ASSERT_TRUE(refby);
    EXPECT_EQ(refby->zoneRef, "0000");
    EXPECT_NE(refby->summerRef, "0000");
    // "refby" differs from Refby only in case, so the result is Exists, and the first latitude of
    // 5500 stays.
    EXPECT_EQ(store.SavePlace("Denmark", {"", "refby", 1, 1, "", ""}, "", "", false),
              TAtlasStore::TPlaceSave::Exists);
    EXPECT_EQ(store.Place(state->id, "Refby")->latitude, 5500);
}

// ---- Orb definition dialog -------------------------------------------------------

class OrbDialog : public DataWindows {
protected:
    // A person with full birth data is loaded into chart 1, which is made active after orb level 1
    // is chosen. The chart's aspect count then shows which orb set is in use.
    void SetUp() override {
        DataWindows::SetUp();
        TPersonStore persons(Data());
        TPersonRecord p;
        p.firstName = "Anna";
        p.lastName = "Berg";
        p.birthCountry = "Denmark";
        p.birthTown = "Copenhagen";
        p.birthDate = "19850612";
        p.birthTime = "143000";
        p.latitude = 5540;
        p.longitude = -1235;
        p.timeZone = "0100E";
        p.summerTime = "+0100";
        persons.Save(p);
        state_->ChooseOrbLevel(1);
        ASSERT_TRUE(state_->Data()->LoadPersonIntoChart("Anna", "Berg", state_->Chart(1)));
        state_->Chart(1).SetActive(true);
    }
    // Each call replaces any dialog open before, preselecting the given set.
    TOrbisDlg& Open(const QString& set) {
        dialog_ = std::make_unique<TOrbisDlg>(*state_, set);
        Show(*dialog_);
        return *dialog_;
    }
    QListWidget* List() { return Child<QListWidget>(*dialog_, "Sets"); }
    // Selects a set by clicking its list row; exactly one row must match the name.
    void Select(const QString& name) {
        const auto found = List()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                          List()->visualItemRect(found.front()).center());
    }
    // Types a value into a grid cell as the user does: a double click opens
    // the cell's editor (when the set may be edited), then the keys and Enter.
    void TypeCell(int row, int column, const QString& text) {
        // The single click makes the cell current before the double click opens the editor. When
        // no visible editor appears, as for a set that may not be edited, nothing is typed.
        auto* grid = Child<QTableWidget>(*dialog_, "Grid");
        const QRect cell = grid->visualItemRect(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        if (!editor || !editor->isVisible()) return;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TOrbisDlg> dialog_;
};

TEST_F(OrbDialog, DeliveredSetsCannotBeChangedOrDeleted) {
    // Token(1015), a delivered set, starts as the selection; a delivered set is not editable, and
    // Save and Delete are disabled.
    TOrbisDlg& d = Open(Token(1015));
    EXPECT_EQ(d.SelectedSet(), Token(1015));
    EXPECT_FALSE(d.Editable());
    EXPECT_FALSE(Child<QPushButton>(d, "Save")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(d, "Delete")->isEnabled());
    // The grid shows the set: the Sun's conjunction orb of the Medium set.
    const TOrbRows medium = TOrbStore(Data()).Rows(Token(1015).toStdString());
    auto* grid = Child<QTableWidget>(d, "Grid");
    // The cell at row 0, column 0 shows the store's first value. The header of column 8 has the
    // tooltip 180°, and row 0 has the name of reference 1.
    EXPECT_EQ(grid->item(0, 0)->text(), QString::number(medium[0][0]));
    EXPECT_EQ(grid->horizontalHeaderItem(8)->toolTip(), QStringLiteral("180°"));
    EXPECT_EQ(grid->verticalHeaderItem(0)->toolTip(), Q(state_->Language().NameByReference(1)));
    // Typing into a cell changes nothing.
    TypeCell(0, 0, QStringLiteral("44"));
    // TypeCell finds no editor for this set, so the cell keeps the stored value.
    EXPECT_EQ(grid->item(0, 0)->text(), QString::number(medium[0][0]));
    // The store refuses as well.
    EXPECT_EQ(TOrbStore(Data()).Delete(Token(1015).toStdString(), false),
              TOrbStore::TChange::Refused);
    // The store refuses both Delete and Save of a delivered set by itself, not only through the
    // dialog, and its rows stay as read before.
    EXPECT_EQ(TOrbStore(Data()).Save(Token(1015).toStdString(), TOrbRows{}, false),
              TOrbStore::TChange::Refused);
    EXPECT_EQ(TOrbStore(Data()).Rows(Token(1015).toStdString()), medium);
    // With the database debug switch on, a delivered set is editable.
    state_->Setup().debugDatabase = true;
    // With debugDatabase set, selecting another delivered set, Token(1014), makes it editable and
    // deletable.
    Select(Token(1014));
    EXPECT_TRUE(d.Editable());
    EXPECT_TRUE(Child<QPushButton>(d, "Delete")->isEnabled());
}

TEST_F(OrbDialog, ANewSetIsCreatedUsedByTheChartsAndDeleted) {
    // The aspect count under the Medium set, kept for comparison after the switch.
    const int mediumAspects = state_->Chart(1).AspectCount();
    TOrbisDlg& d = Open(Token(1015));
    // Typing a name without leaving the field starts a new set. The list is disabled and Save
    // enabled while the name is pending.
    Type(d, "Name", QStringLiteral("Wide"), false);
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(d, "Save")->isEnabled());
    // Wide orbs for every conjunction, opposition and trine.
    for (int row = 0; row < kOrbSetPoints; ++row)
        for (int column : {0, 5, 8}) TypeCell(row, column, QStringLiteral("25"));
    // Save stores the grid with 25 in the typed columns, so Rows("Wide")[13][8] is 25. The set is
    // marked as not delivered and then selected, and the name field is emptied.
    Click(d, "Save");
    const auto sets = TOrbStore(Data()).Sets();
    const auto wide = std::find_if(sets.begin(), sets.end(),
                                   [](const TOrbSetInfo& s) { return s.name == "Wide"; });
    ASSERT_NE(wide, sets.end());
    EXPECT_FALSE(wide->system);
    EXPECT_EQ(TOrbStore(Data()).Rows("Wide")[13][8], 25);
    EXPECT_EQ(d.SelectedSet(), QStringLiteral("Wide"));
    EXPECT_TRUE(d.Editable());
    EXPECT_TRUE(Child<QLineEdit>(d, "Name")->text().isEmpty());

    // OK makes it the charts' orb set: more aspects fall within the orbs.
    Click(d, "OK");
    EXPECT_EQ(state_->Setup().OrbisName(), "Wide");
    // chkMedium goes off once a set other than Medium is in use, and chart 1 counts more aspects.
    EXPECT_FALSE(state_->Setup().chkMedium);
    const int wideAspects = state_->Chart(1).AspectCount();
    EXPECT_GT(wideAspects, mediumAspects);

    // Deleting the set in use: the charts fall back to Medium, with a message.
    TOrbisDlg& again = Open(QString::fromStdString(state_->Setup().OrbisName()));
    EXPECT_EQ(again.SelectedSet(), QStringLiteral("Wide"));
    // The row of the set about to be deleted, used to check which row is current afterwards.
    const int row = List()->currentRow();
    Click(again, "Delete");
    // A deleted set reads back as empty rows. The setup falls back to Token(1015) with chkMedium
    // on, a message names Wide, and chart 1 again has the Medium count.
    EXPECT_EQ(TOrbStore(Data()).Rows("Wide"), TOrbRows{});
    EXPECT_EQ(state_->Setup().OrbisName(), Token(1015).toStdString());
    EXPECT_TRUE(state_->Setup().chkMedium);
    ASSERT_FALSE(messages_.empty());
    EXPECT_TRUE(messages_.back().contains(QStringLiteral("Wide")))
        << messages_.back().toStdString();
    EXPECT_EQ(state_->Chart(1).AspectCount(), mediumAspects);
    // The next set takes the deleted one's place in the list.
    EXPECT_EQ(List()->currentRow(), std::min(row, List()->count() - 1));
    // Cancel after a delete still rejects the dialog.
    Click(again, "Cancel");
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

// zzLast is stored first and must sort last in the list. Deleting the last row selects the row
// before it.
TEST_F(OrbDialog, DeletingTheLastSetSelectsTheOneBeforeIt) {
    TOrbStore store(Data());
    ASSERT_EQ(store.Save("zzLast", TOrbRows{}, false), TOrbStore::TChange::Done);
    TOrbisDlg& d = Open(QStringLiteral("zzLast"));
    const int count = List()->count();
    ASSERT_EQ(List()->currentRow(), count - 1);
    const QString before = List()->item(count - 2)->text();
    Click(d, "Delete");
    EXPECT_EQ(List()->count(), count - 1);
    EXPECT_EQ(d.SelectedSet(), before);
    // A name longer than ten characters is cut by the field, refused by the store.
    EXPECT_EQ(store.Save("Elevenchars", TOrbRows{}, false), TOrbStore::TChange::Refused);
    // The name field keeps ten characters, so Elevenchars becomes Elevenchar; the store refuses
    // the full eleven-character name.
    Type(d, "Name", QStringLiteral("Elevenchars"), false);
    EXPECT_EQ(Child<QLineEdit>(d, "Name")->text(), QStringLiteral("Elevenchar"));
}

// ---- Import and export of persons -----------------------------------------------

std::string Collection(int count) {
    // Builds count lines in the #A93 format. Each is a different person, Person i, with the same
    // last name, birth data and place.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "#A93:Person " + std::to_string(i) + ",Test,f,12.5.1945,6:30,Copenhagen,Denmark\n";
    return text;
}

TEST_F(DataWindows, ImportPersonsStoresTheFileAndShowsTheReport) {
    // The file stem clients becomes the group that the imported persons join, as the checks below
    // expect.
    const fs::path file = user_.Path() / "clients.aaf";
    std::ofstream(file, std::ios::binary) << Collection(300);
    // A name list is opened before the import, so that its refresh can be checked.
    TWinNames names(*state_);
    TExchangeDlg d(*state_, TExchangeDlg::Mode::Import);
    Show(d);
    Type(d, "fileEdit", Q(file.string()));
    Click(d, "startButton");
    auto* report = Child<QPlainTextEdit>(d, "report");
    // The import reports into the report box. QTRY polls with events running, for up to 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(report->toPlainText().contains(QStringLiteral("Imported 300 of 300")),
                             20000);
    const std::string group = "clients";
    EXPECT_EQ(TPersonStore(Data()).Persons(&group).size(), 300u);
    // The open name list shows them under their group.
    EXPECT_FALSE(names.Tree()->findItems(QStringLiteral("clients"), Qt::MatchRecursive).isEmpty());
    // A copy of the database was taken first.
    EXPECT_EQ(AutomaticBackups(Data().Database()).size(), 1u);
}

TEST_F(DataWindows, CancellingAnImportKeepsNothing) {
    const fs::path file = user_.Path() / "many.aaf";
    // 2000 records, so the import is still running when the queued click gets in.
    std::ofstream(file, std::ios::binary) << Collection(2000);
    TExchangeDlg d(*state_, TExchangeDlg::Mode::Import);
    Show(d);
    Type(d, "fileEdit", Q(file.string()));
    // The click on Cancel waits in the event queue; the import lets it in
    // after its first records, as it does a click made while it runs.
    auto* cancel = Child<QPushButton>(d, "cancelButton");
    const QPointF at = QRectF(cancel->rect()).center();
    const QPointF global = cancel->mapToGlobal(at);
    // Press and release are posted, not sent, so they wait in the queue until the running import
    // processes events.
    QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                        Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                        Qt::LeftButton, Qt::NoButton, {}));
    Click(d, "startButton");
    auto* report = Child<QPlainTextEdit>(d, "report");
    QTRY_VERIFY_WITH_TIMEOUT(report->toPlainText().contains(QStringLiteral("cancelled")), 20000);
    // After the cancel, neither persons nor a group made from the file remain, and Start is
    // enabled again.
    EXPECT_TRUE(TPersonStore(Data()).Persons().empty());
    EXPECT_TRUE(TPersonStore(Data()).Groups().empty());
    EXPECT_TRUE(Child<QPushButton>(d, "startButton")->isEnabled());
}

TEST_F(DataWindows, ExportPersonsWritesTheChosenGroup) {
    // Two persons with the same data are stored, and only Ib joins Family.
    TPersonStore store(Data());
    TPersonRecord p;
    p.lastName = "Bæk";
    p.birthDate = "19450512";
    p.birthTime = "063000";
    p.timeZone = "0100E";
    p.summerTime = "+0000";
    for (const char* first : {"Anna", "Ib"}) {
        p.firstName = first;
        store.Save(p);
    }
    store.AddToGroup("Ib", "Bæk", store.FindOrAddGroup("Family"));
    TExchangeDlg d(*state_, TExchangeDlg::Mode::Export);
    Show(d);
    const fs::path file = user_.Path() / "family.csv";
    Type(d, "fileEdit", Q(file.string()));
    auto* groups = Child<QComboBox>(d, "groupBox");
    groups->setFocus(Qt::TabFocusReason);
    // One Down from the first entry selects Family, as the ASSERT checks.
    QTest::keyClick(groups, Qt::Key_Down);
    ASSERT_EQ(groups->currentText(), QStringLiteral("Family"));
    Click(d, "startButton");
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(file), 20000);
    std::ifstream in(file, std::ios::binary);
    std::string header, line, rest;
    // The file must hold a header and exactly one record, Ib's, with 19450512 and 063000 written
    // as 1945-05-12 and 06:30:00. A third getline reads nothing.
    std::getline(in, header);
    std::getline(in, line);
    std::getline(in, rest);
    EXPECT_EQ(header.rfind("First name,Last name,Sex,Date", 0), 0u) << header;
    EXPECT_EQ(line.rfind("Ib,Bæk,M,1945-05-12,06:30:00", 0), 0u) << line;
    EXPECT_TRUE(rest.empty());
}

} // namespace
} // namespace zyn
