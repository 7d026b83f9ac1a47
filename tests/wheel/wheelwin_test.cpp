// The wheel window, the view window and the chart tables, inside the running
// program on a user folder with stored persons.
#include "calc/relationship.h"
#include "data/database.h"
#include "shell/mainform.h"
#include "shell/persondrag.h"
#include "shell/startup.h"
#include "tests/support/programtest.h"
#include "tests/wheel/support.h"
#include "wheel/ui/charttables.h"
#include "wheel/ui/relationwin.h"
#include "wheel/ui/wheelwin.h"

#include <QAction>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace zyn {
namespace {

namespace fs = std::filesystem;

// Each test starts the program on a fresh user folder holding the two partners of kAnnaAndBo plus
// one more stored person. The QApplication is created once for the whole suite, before any program
// starts.
class WheelWindows : public test::ProgramTest {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        StartWithPersons("zyn-wheelwin",
                         std::string(test::kAnnaAndBo) +
                             ", ('Cai', 'Eng', 'M', '', '', '19700101', '120000', 0, 5130, 10, "
                             "'0000E', '+0000')");
    }
    // A child window is opened by its section name, and the widget inside its MDI frame is cast to
    // the expected window class. A reference dynamic_cast throws std::bad_cast if the widget has a
    // different type.
    template <class W>
    W& Open(const char* section) {
        QMdiSubWindow* sub = program_->OpenChildWindow(QString::fromLatin1(section));
        EXPECT_NE(sub, nullptr) << section;
        return dynamic_cast<W&>(*sub->widget());
    }
    // The wheel window is not opened on its own; it is reached through the wheel view that hosts
    // it.
    TWheelWin& WheelWin() { return *Open<TWheelView>("WheelView").WheelWin(); }
    // The stored names are returned in partner-slot order, which is how the tests see whether the
    // database follows a swap or a drop.
    std::vector<std::pair<std::string, std::string>> StoredPartners() {
        return State().Data()->CurrentNames();
    }
};

// A width of at least 1.5 × the height puts the wheels side by side, and the reverse stacks them.
// The bound is inclusive: 600 × 400 is exactly 1.5 and still counts as wide. In the diagonal
// cases, wheel 2 overhangs the bottom-right corner by the same amount wheel 1 overhangs the
// top-left: 210 + 303 = 500 + 13. The 400 × 500 case is 500 × 400 with x and y swapped.
TEST(TwinArrangement, FollowsTheClientProportions) {
    using K = TTwinArrangement::Kind;
    struct Case {
        int w, h;
        K kind;
        QRect wheel1, wheel2;
    };
    const Case cases[] = {
        // Wide (w ≥ 1.5 h): side by side, half the width each.
        {600, 400, K::SideBySide, {0, 0, 300, 400}, {300, 0, 300, 400}},
        {1000, 300, K::SideBySide, {0, 0, 500, 300}, {500, 0, 500, 300}},
        // Tall (h ≥ 1.5 w): stacked, half the height each.
        {400, 600, K::Stacked, {0, 0, 400, 300}, {0, 300, 400, 300}},
        {400, 900, K::Stacked, {0, 0, 400, 450}, {0, 450, 400, 450}},
        // Near square: overlapping diagonal wheels. 500 × 400: g = 100/90,
        // q = 161, p = 129, side 290, 290 div 21 = 13.
        {500, 400, K::Diagonal, {-13, -13, 290, 290}, {210, 110, 303, 303}},
        // 400 × 400: g = 0, q = p = 124, side 248, 248 div 21 = 11.
        {400, 400, K::Diagonal, {-11, -11, 248, 248}, {152, 152, 259, 259}},
        {400, 500, K::Diagonal, {-13, -13, 290, 290}, {110, 210, 303, 303}},
    };
    for (const Case& c : cases) {
        const TTwinArrangement a = ArrangeTwin(c.w, c.h);
        EXPECT_EQ(a.kind, c.kind) << c.w << "x" << c.h;
        EXPECT_EQ(a.wheel1, c.wheel1) << c.w << "x" << c.h;
        EXPECT_EQ(a.wheel2, c.wheel2) << c.w << "x" << c.h;
    }
}

// At 600 × 400 the twin layout splits the width in two. At 400 × 700 the ratio is 1.75, so the
// wheels stack in halves of 350. The double wheel hides wheel 2, draws both charts in wheel 1,
// relabels the panels as outer and inner, and links chart 1 to chart 2 as its partner. The menu
// text names the layout the item would switch to.
TEST_F(WheelWindows, TwinAndDoubleLayoutsPlaceWheelsAndNamePanels) {
    TWheelWin& win = WheelWin();
    win.resize(600, 400);
    EXPECT_EQ(win.CurrentLayout(), TWheelWin::kTwin);
    EXPECT_EQ(win.Wheel(1)->geometry(), QRect(0, 0, 300, 400));
    EXPECT_EQ(win.Wheel(2)->geometry(), QRect(300, 0, 300, 400));
    EXPECT_EQ(win.NamePanel(1)->text(), "Anna");
    EXPECT_EQ(win.NamePanel(2)->text(), "Bo");
    win.resize(400, 700);
    EXPECT_EQ(win.Wheel(2)->geometry(), QRect(0, 350, 400, 350));

    // The popup's first item switches to the double wheel and back.
    QAction* biWheel = win.MenuItem("miBiWheel");
    EXPECT_EQ(biWheel->text(), "Double Wheel");
    biWheel->trigger();
    EXPECT_EQ(win.CurrentLayout(), TWheelWin::kDouble);
    EXPECT_TRUE(win.Wheel(1)->DualMode());
    EXPECT_FALSE(win.Wheel(2)->isVisibleTo(&win));
    EXPECT_EQ(win.Wheel(1)->geometry(), QRect(0, 0, 400, 695));
    EXPECT_EQ(win.NamePanel(1)->text(), "Outer: Anna");
    EXPECT_EQ(win.NamePanel(2)->text(), "Inner: Bo");
    EXPECT_EQ(State().Chart(1).Partner(), &State().Chart(2));
    EXPECT_EQ(biWheel->text(), "Twin Wheel");
    biWheel->trigger();
    EXPECT_EQ(win.CurrentLayout(), TWheelWin::kTwin);
    EXPECT_FALSE(win.Wheel(1)->DualMode());
    EXPECT_TRUE(win.Wheel(2)->isVisibleTo(&win));
}

// Chart 2 is given a Gregorian start, a house system and an unknown time that chart 1 lacks, so a
// field that is lost or not swapped would show in the tuple comparison. Switching swaps every
// field, including the stored partner order, and a second switch restores both.
TEST_F(WheelWindows, SwitchingNamesTwiceRestoresBothCharts) {
    THoroscope& c1 = State().Chart(1);
    THoroscope& c2 = State().Chart(2);
    // Fields the two persons do not share, so a lost or crossed one shows.
    c2.SetGregorianStart(1752.0914L);
    c2.SetHouseSystem(HouseSystemCode{1}); // Koch
    c2.SetTimeUnknown(true);
    auto fields = [](const THoroscope& c) {
        return std::make_tuple(c.FirstName(), c.LastName(), c.Sex(), double(c.Longitude()),
                               double(c.Latitude()), double(c.BirthTime()), double(c.BirthDate()),
                               double(c.SummerTime()), double(c.ZoneTime()),
                               double(c.GregorianStart()), c.TimeUnknown(), int(c.HouseSystem()),
                               c.Active());
    };
    const auto first = fields(c1), second = fields(c2);
    TWheelWin& win = WheelWin();
    win.MenuItem("miSwitchNames")->trigger();
    EXPECT_EQ(fields(c1), second);
    EXPECT_EQ(fields(c2), first);
    EXPECT_EQ(win.NamePanel(1)->text(), "Bo");
    using Names = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(StoredPartners(), (Names{{"Bo", "Dahl"}, {"Anna", "Berg"}}));
    win.MenuItem("miSwitchNames")->trigger();
    EXPECT_EQ(fields(c1), first);
    EXPECT_EQ(fields(c2), second);
    EXPECT_EQ(StoredPartners(), (Names{{"Anna", "Berg"}, {"Bo", "Dahl"}}));
    // The swap must not break the link between the charts: the inter-chart aspects are still
    // computed afterwards.
    EXPECT_GT(c1.InterAspectCount(), 0) << "the partners are still linked and computed";
}

// Both relationship windows cast their chart from the partners in slots 1
// and 2, follow either partner's change and retitle on a language switch.
TEST_F(WheelWindows, RelationshipChartsFollowThePartnersAndTheLanguage) {
    // Both windows are compared with charts cast afresh from slots 1 and 2. Every slot up to
    // kLastCuspSlot must match exactly after each change. The change to chart 2 and then to chart
    // 1 shows that the windows follow both partners.
    auto& composite = Open<TRelationshipWin>(kCompositeViewSection);
    auto& davison = Open<TRelationshipWin>(kDavisonViewSection);
    const auto expectCast = [&] {
        THoroscope c, d;
        CastComposite(c, State().Chart(1), State().Chart(2));
        CastDavison(d, State().Chart(1), State().Chart(2));
        ASSERT_TRUE(composite.Chart().Active());
        ASSERT_TRUE(davison.Chart().Active());
        for (int slot = 1; slot <= kLastCuspSlot; ++slot) {
            EXPECT_EQ(composite.Chart().PositionRad(PositionSlot{slot}),
                      c.PositionRad(PositionSlot{slot}));
            EXPECT_EQ(davison.Chart().PositionRad(PositionSlot{slot}),
                      d.PositionRad(PositionSlot{slot}));
        }
    };
    expectCast();
    EXPECT_EQ(composite.windowTitle(), "Composite Chart: Anna & Bo");
    EXPECT_EQ(davison.windowTitle(), "Davison Chart: Anna & Bo");
    State().Chart(2).SetBirthDate(1990.0101L);
    expectCast();
    State().Chart(1).SetLatitude(-33.52L);
    expectCast();
    // Switching to language 2 retitles both windows. Once chart 2 is inactive and the change is
    // announced, the composite chart is no longer active and its title loses the partners' names.
    State().SwitchLanguage(2);
    EXPECT_EQ(composite.windowTitle(), "Komposithoroskop: Anna & Bo");
    EXPECT_EQ(davison.windowTitle(), "Davison-horoskop: Anna & Bo");
    // Without a second partner there is nothing to cast.
    State().Chart(2).SetActive(false);
    State().NotifyPartnersChanged();
    EXPECT_FALSE(composite.Chart().Active());
    EXPECT_EQ(composite.windowTitle(), "Komposithoroskop");
}

// Drops a person's MIME data on a wheel at a point, as a drag from the name
// list would.
bool DropOn(TWheel& wheel, QPoint at, const QString& first, const QString& last) {
    // Qt delivers a drop only to a widget that accepted the drag-enter, so the enter is sent first
    // and the drop is skipped if it was refused. The return value reports whether the wheel
    // accepted the drop itself.
    const auto data = PersonMimeData(first, last);
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&wheel, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&wheel, &drop);
    return drop.isAccepted();
}

TEST_F(WheelWindows, DroppedPersonReplacesTheChartUnderThePointer) {
    // The counter checks that one drop sends exactly one partnersChanged signal.
    TWheelWin& win = WheelWin();
    win.resize(600, 400);
    int partnersChanged = 0;
    QObject::connect(&State(), &TAppState::partnersChanged, [&] { ++partnersChanged; });

    // Twin: the second wheel holds chart 2.
    ASSERT_TRUE(DropOn(*win.Wheel(2), {150, 200}, "Cai", "Eng"));
    EXPECT_EQ(State().Chart(2).FirstName(), "Cai");
    EXPECT_TRUE(State().Chart(2).Active());
    EXPECT_EQ(win.NamePanel(2)->text(), "Cai");
    EXPECT_EQ(StoredPartners()[1].first, "Cai");
    EXPECT_EQ(partnersChanged, 1);

    // Double: inside the inner circle chart 2, outside it chart 1.
    win.SetLayout(TWheelWin::kDouble);
    // In the double wheel, the point under the pointer picks the chart. The wheel's centre lies
    // inside the inner circle, so it replaces chart 2. A point 15 pixels from the top lies in the
    // outer ring, so it replaces chart 1. The partner link survives the drop.
    TWheel& wheel = *win.Wheel(1);
    const QPoint centre = wheel.rect().center();
    ASSERT_TRUE(DropOn(wheel, centre, "Bo", "Dahl"));
    EXPECT_EQ(State().Chart(2).FirstName(), "Bo");
    EXPECT_EQ(State().Chart(1).FirstName(), "Anna");
    EXPECT_EQ(win.NamePanel(2)->text(), "Inner: Bo");
    ASSERT_TRUE(DropOn(wheel, {centre.x(), 15}, "Cai", "Eng"));
    EXPECT_EQ(State().Chart(1).FirstName(), "Cai");
    EXPECT_EQ(State().Chart(2).FirstName(), "Bo");
    EXPECT_EQ(win.NamePanel(1)->text(), "Outer: Cai");
    EXPECT_EQ(State().Chart(1).Partner(), &State().Chart(2));

    // A name that is not stored changes nothing; other data is refused.
    DropOn(wheel, {centre.x(), 15}, "Nobody", "Here");
    EXPECT_EQ(State().Chart(1).FirstName(), "Cai");
    QMimeData text;
    text.setText("Anna Berg");
    QDragEnterEvent enter({10, 10}, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&wheel, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(WheelWindows, PlanetClickMakesItsPersonCurrentAndMarksItsContacts) {
    TWheelWin& win = WheelWin();
    win.resize(600, 400);
    TWheel& second = *win.Wheel(2);
    // The layout is empty until the wheel has been painted, and grab() paints it. The glyph
    // centres read next depend on this.
    second.grab(); // lays the wheel out as a paint does
    // Glyph slot 1 of the outer ring is the Sun, and its centre is where the click lands.
    const QPointF sun = second.Layout().outer.glyphs[1].centre;
    QMouseEvent press(QEvent::MouseButtonPress, sun, second.mapToGlobal(sun), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&second, &press);
    EXPECT_EQ(win.LastHitType(), int(TWheelHitType::htPlanet));
    EXPECT_EQ(win.LastHitReference(), 1);
    EXPECT_EQ(State().CurrentPartner(), 2);
    EXPECT_EQ(State().Planet(), TPlanet::plSun);
    // The partner's wheel marks the points Bo's Sun meets in Anna's chart.
    const TSelection& marked = win.Wheel(1)->Selection(false);
    // Each point marked on the partner's wheel must match an inter-aspect of chart 2 whose first
    // point is slot 1 (the Sun) and whose second point is that slot.
    ASSERT_FALSE(marked.planets.empty());
    const TAspectList& contacts = State().Chart(2).InterAspects();
    for (const int slot : marked.planets) {
        bool found = false;
        for (int n = 1; n <= contacts.Count(); ++n)
            if (const auto a = contacts.Get(n); a && a->first == 1 && a->second == slot)
                found = true;
        EXPECT_TRUE(found) << "slot " << slot;
    }
    // A click on the first wheel makes person 1 current again.
    win.Wheel(1)->grab();
    const QPointF moon = win.Wheel(1)->Layout().outer.glyphs[2].centre;
    QMouseEvent press1(QEvent::MouseButtonPress, moon, win.Wheel(1)->mapToGlobal(moon),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win.Wheel(1), &press1);
    EXPECT_EQ(State().CurrentPartner(), 1);
    EXPECT_EQ(State().Planet(), TPlanet::plMoon);
}

// The marks are mapped to wheel slots: Venus to planet slot 4, Mars to 5, and the Ascendant to
// axis 1. House 7 is passed through unchanged.
TEST_F(WheelWindows, HighlightRequestsMarkEachPersonsWheel) {
    TWheelWin& win = WheelWin();
    win.resize(600, 400);
    TWheelMarks anna, bo;
    anna.points = {TPlanet::plVenus, TPlanet::plAsc};
    bo.points = {TPlanet::plMars};
    bo.house = 7;
    State().RequestHighlight(anna, bo);
    const TSelection& one = win.Wheel(1)->Selection(false);
    const TSelection& two = win.Wheel(2)->Selection(false);
    EXPECT_EQ(one.planets, std::vector<int>{4});
    EXPECT_EQ(one.axis, 1);
    EXPECT_EQ(two.planets, std::vector<int>{5});
    EXPECT_EQ(two.house, 7);

    // A new request replaces the old marks; in the double wheel person 2's
    // marks go to the inner ring.
    win.MenuItem("miBiWheel")->trigger();
    // In the double wheel, Selection(true) is the inner ring, so person 2's Moon is marked there.
    // The new request clears the earlier axis mark, which reads −1.
    State().RequestHighlight(TWheelMarks{{TPlanet::plSun}, std::nullopt, 0},
                             TWheelMarks{{TPlanet::plMoon}, std::nullopt, 0});
    EXPECT_EQ(win.Wheel(1)->Selection(false).planets, std::vector<int>{1});
    EXPECT_EQ(win.Wheel(1)->Selection(true).planets, std::vector<int>{2});
    EXPECT_EQ(win.Wheel(1)->Selection(false).axis, -1);
}

TEST_F(WheelWindows, BackgroundPictureAndColourAreShownAndKept) {
    TWheelWin& win = WheelWin();
    // A 40 × 30 picture filled with one colour lets a single sampled pixel show whether the
    // picture is on screen. The remove item is hidden until a picture is set.
    const fs::path picture = user_ / "sky.png";
    QImage sky(40, 30, QImage::Format_RGB32);
    sky.fill(QColor(10, 20, 200));
    ASSERT_TRUE(sky.save(QString::fromStdString(picture.string())));
    EXPECT_FALSE(win.MenuItem("miRemovePicture")->isVisible());

    win.SetBackgroundPicture(QString::fromStdString(picture.string()));
    EXPECT_EQ(State().Setup().PictureFile(), picture.string());
    EXPECT_TRUE(win.MenuItem("miRemovePicture")->isVisible());
    // A double click shows the picture in place of the wheels; a click brings
    // them back.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win.Wheel(1), &twice);
    EXPECT_TRUE(win.PictureShown());
    EXPECT_FALSE(win.Wheel(1)->isVisibleTo(&win));
    // The picture replaces the wheels, so the middle pixel of the grabbed window has the picture's
    // fill colour.
    EXPECT_EQ(win.grab().toImage().pixelColor(win.width() / 2, win.height() / 2),
              QColor(10, 20, 200));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&win, &click);
    EXPECT_FALSE(win.PictureShown());
    EXPECT_TRUE(win.Wheel(1)->isVisibleTo(&win));

    // A file that is no picture is reported and changes nothing.
    const fs::path text = user_ / "notes.png";
    std::ofstream(text) << "not a picture";
    win.SetBackgroundPicture(QString::fromStdString(text.string()));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("notes.png"), std::string::npos) << messages_[0];
    messages_.clear();
    EXPECT_EQ(State().Setup().PictureFile(), picture.string());

    win.MenuItem("miRemovePicture")->trigger();
    EXPECT_EQ(State().Setup().PictureFile(), "");
    EXPECT_FALSE(win.MenuItem("miRemovePicture")->isVisible());

    win.SetBackgroundColour(QColor(200, 230, 200));
    EXPECT_EQ(State().Setup().wheelBackgroundColor, RgbColor(200, 230, 200));
}

TEST_F(WheelWindows, MenuAndToolbarOpenEachWindowOnce) {
    // There are six actions but only five sections, because the aspect button reaches the aspect
    // grid again. The count of 5 therefore shows that an open window is brought forward, not
    // duplicated.
    const std::pair<const char*, const char*> items[] = {
        {"mnuWheelWindow", "WheelView"}, {"mnuPlanetGrid", "PlanetsWin"},
        {"mnuHouseCusp", "WinCPos"},     {"mnuAspectGrid", "WinAspects"},
        {"mnuSymbolGrid", "WinSymbols"}, {"AspectBtn", "WinAspects"}};
    QMdiArea* mdi = program_->MdiArea();
    for (const auto& [action, section] : items) {
        ASSERT_NE(program_->Action(action), nullptr) << action;
        program_->Action(action)->trigger();
        ASSERT_NE(mdi->activeSubWindow(), nullptr) << action;
        EXPECT_EQ(mdi->activeSubWindow()->objectName(), section) << action;
    }
    EXPECT_EQ(mdi->subWindowList().size(), 5);
    // The graph entries open the wheel view on their page.
    for (const auto& [action, page] : {std::pair{"mnuCompatibilityGraph", 1},
                                       {"mnuElementGraph", 2},
                                       {"SpeedButton8", 1},
                                       {"mnuBtn1", 2}}) {
        program_->Action(action)->trigger();
        auto& view = dynamic_cast<TWheelView&>(*mdi->activeSubWindow()->widget());
        EXPECT_EQ(view.Tabs()->currentIndex(), page) << action;
    }
    EXPECT_EQ(mdi->subWindowList().size(), 5);
}

TEST_F(WheelWindows, WindowPlacesAreSavedAndRestored) {
    QMdiSubWindow* sub = program_->OpenChildWindow("PlanetsWin");
    sub->setGeometry(30, 40, 310, 390);
    program_->OpenChildWindow("WinSymbols");
    // The layout is saved while two windows are open, and then every window is closed.
    // processEvents lets the closes finish before loading, so the restored list holds only what
    // was reopened, with the moved window back at its saved geometry.
    program_->SaveYourStd();
    for (QMdiSubWindow* s : program_->MdiArea()->subWindowList()) s->close();
    QApplication::processEvents();
    program_->LoadYourStd();
    std::map<QString, QRect> open;
    for (QMdiSubWindow* s : program_->MdiArea()->subWindowList())
        open[s->objectName()] = s->geometry();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open["PlanetsWin"], QRect(30, 40, 310, 390));
    EXPECT_TRUE(open.count("WinSymbols"));
}

// The planet table has one tab per active person. The aspect grid puts a synastry tab first, and
// while it shows, the title names the row and column persons. Selecting tab 2, the second person's
// own grid, shows slot 2 under the plain title.
TEST_F(WheelWindows, TablesHaveOneTabPerPersonAndTheAspectGridASynastryTab) {
    auto tabTexts = [](const TChartTableWin& w) {
        QStringList texts;
        for (int i = 0; i < w.Tabs()->count(); ++i) texts << w.Tabs()->tabText(i);
        return texts;
    };
    auto& planets = Open<TPlanetsWin>("PlanetsWin");
    auto& aspects = Open<TWinAspects>("WinAspects");
    EXPECT_EQ(tabTexts(planets), QStringList({"Anna", "Bo"}));
    EXPECT_EQ(tabTexts(aspects), QStringList({"Synastry", "Anna", "Bo"}));
    EXPECT_EQ(aspects.windowTitle(), "Rows: Anna  Columns: Bo");
    aspects.Tabs()->setCurrentIndex(2);
    EXPECT_EQ(aspects.ShownSlot(), 2);
    EXPECT_EQ(aspects.windowTitle(), "Aspect Grid");

    // A person more in slot 3 gets a tab; with one person left the grid still
    // starts with the synastry tab.
    ASSERT_TRUE(State().Data()->LoadPersonIntoChart("Cai", "Eng", State().Chart(3)));
    State().Chart(3).SetActive(true);
    EXPECT_EQ(tabTexts(planets), QStringList({"Anna", "Bo", "Cai"}));
    for (int slot : {2, 3}) {
        State().Chart(slot).SetFirstName("");
        State().Chart(slot).SetActive(false);
    }
    State().NotifyPartnersChanged();
    EXPECT_EQ(tabTexts(aspects), QStringList({"Synastry", "Anna"}));
    EXPECT_TRUE(aspects.InterChartShown() || aspects.ShownSlot() == 1);
}

TEST_F(WheelWindows, RetrogradeColumnIsEmptyForDirectPlanets) {
    auto& planets = Open<TPlanetsWin>("PlanetsWin");
    planets.resize(370, 420);
    const THoroscope& chart = State().Chart(1);
    const QImage image = planets.grab().toImage();
    const QRect area = planets.PaintArea();
    // Ink in the text colour (navy) inside the fourth column of a row.
    auto inked = [&](int row) {
        // The fourth column spans 23/37 to 30/37 of the paint width, and each of the 12 rows is
        // 1/12 of the height. The cell is inset by 4 pixels so grid lines are not taken for ink:
        // for an area 370 wide, x runs from 234 to 296. A pixel whose blue exceeds its red by more
        // than 40 counts as text ink.
        const int x0 = area.width() * 23 / 37 + 4, x1 = area.width() * 30 / 37 - 4;
        const int y0 = area.height() * row / 12 + 4, y1 = area.height() * (row + 1) / 12 - 4;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > c.red() + 40) return true;
            }
        return false;
    };
    int retrograde = 0;
    for (int slot = 1; slot <= 12; ++slot) {
        const bool r = chart.IsRetrograde(PositionSlot{slot});
        retrograde += r;
        EXPECT_EQ(inked(slot - 1), r) << "row " << slot;
    }
    // The fixture chart must have at least one retrograde and at least one direct planet, or one
    // side of the check would go untested.
    EXPECT_GT(retrograde, 0) << "the fixture needs a retrograde planet";
    EXPECT_LT(retrograde, 12);
}

TEST_F(WheelWindows, LanguageChangeRetitlesEveryOpenWindow) {
    TWheelWin& win = WheelWin();
    win.SetLayout(TWheelWin::kDouble);
    auto& planets = Open<TPlanetsWin>("PlanetsWin");
    auto& cusps = Open<TWinCPos>("WinCPos");
    auto& aspects = Open<TWinAspects>("WinAspects");
    auto& symbols = Open<TWinSymbols>("WinSymbols");
    auto& view = Open<TWheelView>("WheelView");
    EXPECT_EQ(planets.windowTitle(), "Planet Positions");

    // The second language entry selects the country code DK. Every open window, tab, name panel,
    // popup item and main menu action takes its new text at once, including the menu accelerator
    // mark.
    program_->Action("mnuLanguage2")->trigger();
    ASSERT_EQ(State().Language().Country(), "DK");
    EXPECT_EQ(planets.windowTitle(), "Planetpositioner");
    EXPECT_EQ(cusps.windowTitle(), "Husspidser");
    EXPECT_EQ(symbols.windowTitle(), "Symbolforklaring");
    EXPECT_EQ(aspects.windowTitle(), "R\u00e6kker: Anna  Kolonner: Bo");
    EXPECT_EQ(aspects.Tabs()->tabText(0), "Synastri");
    EXPECT_EQ(view.windowTitle(), "Horoskop");
    EXPECT_EQ(view.Tabs()->tabText(1), "Kompatibilitet");
    EXPECT_EQ(win.NamePanel(1)->text(), "Ydre: Anna");
    EXPECT_EQ(win.MenuItem("miSwitchNames")->text(), "Byt personer");
    EXPECT_EQ(win.MenuItem("miBiWheel")->text(), "To hjul");
    EXPECT_EQ(program_->Action("mnuPlanetGrid")->text(), "&Planetpositioner");
}

} // namespace
} // namespace zyn
