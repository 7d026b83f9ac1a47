// The analysis controls: offscreen renders against committed reference
// images, and mouse clicks raising the bar events.
//
// After a deliberate change of the drawing, regenerate the references and
// look at each image:
//   ZYN_REGENERATE_GOLDEN=1 build/bin/analysis_controls_tests
#include "analysis/ui/balancecontrol.h"
#include "analysis/ui/compatibilitycontrol.h"
#include "analysis/ui/dialcontrol.h"

#include "analysis/orblevels.h"
#include "calc/ephemeris.h"
#include "calc/horoscope.h"
#include "data/database.h"
#include "data/datacollection.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace zyn {
namespace {

// The reference images live in the source tree, so regenerating them rewrites committed files.
const std::filesystem::path kGoldenDir =
    std::filesystem::path(ZYN_SOURCE_DIR) / "tests" / "analysis" / "golden";

// QApplication needs argc and argv alive for its whole life, which is why they are static. The
// first call creates the application and loads the two symbol fonts; later calls return at once.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "analysis_controls_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    new QApplication(argc, argv); // lives for the run
    for (const char* file : {"ZYNS.TTF", "ZYNSS.TTF"})
        QFontDatabase::addApplicationFont(
            QString::fromStdString((std::filesystem::path(ZYN_RESOURCES_DIR) / file).string()));
}

// Pixels whose colour differs by more than this in a channel count as
// different; a rendering may differ in at most kMaxDifferent of them (text
// edges), which a shift by one pixel far exceeds.
constexpr int kChannelTolerance = 64;
// 0.0005 of the pixels: for 720 × 480 = 345600 pixels, up to 172 may differ.
constexpr double kMaxDifferentShare = 0.0005;

// Counts the pixels where red, green or blue differs by more than 64; alpha is not compared. It
// reads b at a's coordinates, so the two sizes must match.
int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kChannelTolerance ||
                std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
                std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance)
                ++n;
        }
    return n;
}

bool MatchesImage(const QImage& got, const QImage& want) {
    // The size check runs first and short-circuits, so DifferentPixels is reached only with images
    // of equal size.
    return got.size() == want.size() &&
           DifferentPixels(got, want) <= kMaxDifferentShare * got.width() * got.height();
}

void ExpectGolden(const QImage& rendered, const char* name) {
    // Both sides are converted to RGB32 before the comparison, so a PNG that loads in another
    // format still compares pixel for pixel.
    const QImage image = rendered.convertToFormat(QImage::Format_RGB32);
    const QString file = QString::fromStdString((kGoldenDir / name).string());
    // When ZYN_REGENERATE_GOLDEN is set to any value, even an empty one, the render is written as
    // the new reference and nothing is compared.
    if (std::getenv("ZYN_REGENERATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(kGoldenDir);
        ASSERT_TRUE(image.save(file)) << name;
        return;
    }
    const QImage want(file);
    // A missing reference is a fatal failure, not a pass: the test stops here.
    ASSERT_FALSE(want.isNull()) << "missing reference image " << file.toStdString();
    EXPECT_TRUE(MatchesImage(image, want.convertToFormat(QImage::Format_RGB32)))
        << name << ": " << DifferentPixels(image, want.convertToFormat(QImage::Format_RGB32))
        << " pixels differ";
}

// Leaves the chart inactive; callers link the partners and then activate both charts.
void Cast(THoroscope& c, const char* first, const char* last, PackedDate date, PackedHM time,
          PackedHM summer, PackedDMS lat, PackedDMS lon) {
    c.SetActive(false);
    c.SetFirstName(first);
    c.SetLastName(last);
    c.SetBirthDate(date);
    c.SetBirthTime(time);
    c.SetSummerTime(summer);
    c.SetLatitude(lat);
    c.SetLongitude(lon);
}

// Charles and Diana, linked, with the delivered orb levels.
class Controls : public ::testing::Test {
protected:
    // Each test gets Charles and Diana as linked, active charts, plus orb levels loaded from the
    // seed database in the build's resources.
    void SetUp() override {
        EnsureApplication();
        // The ephemeris is opened for each test and closed again in TearDown.
        OpenEphemerisFile(std::filesystem::path(ZYN_RESOURCES_DIR) / "ZYN.LNG");
        Cast(c1, "Charles", "Windsor", 1948.1114L, 21.14L, 0, 51.30L, 0.08L);
        Cast(c2, "Diana", "Spencer", 1961.0701L, 19.45L, 1.00L, 52.50L, -0.30L);
        c1.SetPartner(&c2);
        c2.SetPartner(&c1);
        c1.SetActive(true);
        c2.SetActive(true);
        const auto db =
            TZynDatabase::Open(std::filesystem::path(ZYN_BUILD_RESOURCES_DIR) / kSeedFileName);
        // db and data go out of scope at the end of SetUp; only the levels loaded through them
        // stay in the fixture.
        TDataCollection data(*db, "UK");
        data.SetTablesActive(true);
        levels = LoadOrbLevels(data, kDefaultOrbLevelSets);
    }
    void TearDown() override { CloseEphemeris(); }

    QImage Grab(QWidget& w) { return w.grab().toImage(); }

    THoroscope c1, c2;
    TOrbLevels levels;
};

std::unique_ptr<TCompatibility> MakeCompatibility(THoroscope& a, THoroscope& b,
                                                  const TOrbLevels& levels) {
    auto w = std::make_unique<TCompatibility>();
    // Every layout is derived from the widget's rect, so the references hold only for this 720 ×
    // 480 size.
    w->resize(720, 480);
    w->SetColor(Qt::white);
    w->SetOrbLevels(levels);
    w->SetHoroscope1(&a);
    w->SetHoroscope2(&b);
    return w;
}

TEST_F(Controls, RendersMatchTheReferenceImages) {
    auto compat = MakeCompatibility(c1, c2, levels);
    ExpectGolden(Grab(*compat), "compatibility.png");
    // Hovering opens a bar into its harmony and tension stripes and marks a
    // symbol button.
    // A grey panel shows the white "+" and "-" at the stripes' ends.
    compat->SetColor(QColor(128, 128, 128));
    // Shown only for the hover steps, and hidden again before the paper render.
    compat->show();
    const TCompatibilityLayout l = LayOutCompatibility(compat->rect());
    // harmonyStripe[1][1] is the second bar of the second panel; hovering it opens that bar, which
    // the next image records.
    QTest::mouseMove(compat.get(), l.harmonyStripe[1][1].center());
    ExpectGolden(Grab(*compat), "compatibility-open.png");
    QTest::mouseMove(compat.get(), l.symbolButton[0][2].center());
    ExpectGolden(Grab(*compat), "compatibility-marked.png");
    compat->hide();

    // On paper: no button frames, larger labels, drawn into any rectangle.
    compat->SetColor(Qt::white);
    compat->SetForPrinting(true);
    // The paper is 900 × 600, a size unrelated to the widget's 720 × 480, so this shows that
    // Picture draws into any rectangle.
    QImage paper(900, 600, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter p(&paper);
        compat->Picture().Draw(p, QRect(0, 0, 900, 600));
    }
    ExpectGolden(paper, "compatibility-print.png");

    TElement element;
    element.resize(640, 360);
    element.SetHoroscope1(&c1);
    element.SetHoroscope2(&c2);
    ExpectGolden(Grab(element), "element.png");

    TModality modality;
    modality.resize(640, 360);
    modality.SetColor(Qt::white);
    modality.SetReverseNames(true);
    modality.SetHoroscope1(&c1);
    modality.SetHoroscope2(&c2);
    ExpectGolden(Grab(modality), "modality.png");

    TDDial dial;
    dial.resize(800, 360);
    dial.SetAngle(30);
    dial.SetTitles({"Contacts dial", "Harmony dial", "Tension dial"}, "1: ", "2: ");
    dial.SetHoroscope(&c1);
    ExpectGolden(Grab(dial), "dial30.png");
    // An inactive chart shows the empty scale, its positions kept.
    c1.SetActive(false);
    // Deactivating is followed by an explicit Recompute before the grab.
    dial.Recompute();
    ExpectGolden(Grab(dial), "dial30-inactive.png");

    // Without charts every bar is empty and the overall bars read 0 %.
    TCompatibility empty;
    empty.resize(720, 480);
    empty.SetColor(Qt::white);
    ExpectGolden(Grab(empty), "compatibility-empty.png");
}

// Guards the thresholds: a copy moved one pixel to the right over a white fill must fail, so
// loosening the tolerances would show up here.
TEST_F(Controls, OnePixelShiftBreaksTheComparison) {
    auto compat = MakeCompatibility(c1, c2, levels);
    const QImage image = Grab(*compat).convertToFormat(QImage::Format_RGB32);
    QImage shifted(image.size(), QImage::Format_RGB32);
    shifted.fill(Qt::white);
    {
        QPainter p(&shifted);
        // Column 0 stays white, everything else moves right by one, and the last column falls off.
        p.drawImage(1, 0, image);
    }
    EXPECT_TRUE(MatchesImage(image, image));
    EXPECT_FALSE(MatchesImage(shifted, image));
}

struct BarEvent {
    // -1 marks a field that no event filled.
    int user = -1, bar = -1, sec = -1;
    QString portion;
};

TEST_F(Controls, CompatibilityClicksNameUserBarAndPortion) {
    auto compat = MakeCompatibility(c1, c2, levels);
    compat->show();
    std::vector<BarEvent> events;
    // Layout indices are 0-based and event numbers are 1-based: harmonyStripe[1][6] reports person
    // 2, bar 7. The section is 1 for harmony, 2 for tension and 0 for the overall bars and
    // buttons.
    compat->onBarClick = [&](TCompatibility&, int user, int bar, int sec, const QString& portion,
                             const QPoint&) {
        events.push_back({user, bar, sec, portion});
    };
    const TCompatibilityLayout l = LayOutCompatibility(compat->rect());
    struct Case {
        QPoint at;
        BarEvent want;
        // The bar left open after the click. Clicks on the overall bars and on buttons leave the
        // last opened bar, person 2 bar 5, as it was.
        int openedPerson, openedBar;
    } cases[] = {
        {l.harmonyStripe[0][0].center(), {1, 1, 1, "Graph"}, 1, 1},
        {l.tensionStripe[0][2].center(), {1, 3, 2, "Graph"}, 1, 3},
        {l.harmonyStripe[1][6].center(), {2, 7, 1, "Graph"}, 2, 7},
        // The far end of a stripe's full length, beyond its filled part.
        {QPoint(l.tensionStripe[1][4].right(), l.tensionStripe[1][4].center().y()),
         {2, 5, 2, "Graph"},
         2,
         5},
        {QPoint(l.overallHarmony.right(), l.overallHarmony.center().y()),
         {1, 0, 0, "Harmony"},
         2,
         5},
        {l.overallTension.center(), {1, 0, 0, "Tension"}, 2, 5},
        {l.labelButton[3].center(), {1, 4, 0, "Center Button"}, 2, 5},
        {l.symbolButton[0][5].center(), {1, 6, 0, "Planet Symbol"}, 2, 5},
        {l.symbolButton[1][1].center(), {2, 2, 0, "Planet Symbol"}, 2, 5},
    };
    for (const Case& c : cases) {
        // Cleared before each click, so exactly one event must arrive for each case.
        events.clear();
        QTest::mouseClick(compat.get(), Qt::LeftButton, {}, c.at);
        ASSERT_EQ(events.size(), 1u) << c.want.portion.toStdString();
        EXPECT_EQ(events[0].user, c.want.user) << c.want.portion.toStdString();
        EXPECT_EQ(events[0].bar, c.want.bar) << c.want.portion.toStdString();
        EXPECT_EQ(events[0].sec, c.want.sec) << c.want.portion.toStdString();
        EXPECT_EQ(events[0].portion, c.want.portion);
        EXPECT_EQ(compat->OpenedPerson(), c.openedPerson) << c.want.portion.toStdString();
        EXPECT_EQ(compat->OpenedBar(), c.openedBar) << c.want.portion.toStdString();
    }
    // Between the panels' bars and the buttons nothing is hit.
    events.clear();
    QTest::mouseClick(compat.get(), Qt::LeftButton, {}, QPoint(2, 2));
    // Only the left button reports bars: the right button on a stripe raises nothing.
    QTest::mouseClick(compat.get(), Qt::RightButton, {}, l.harmonyStripe[0][0].center());
    EXPECT_TRUE(events.empty());
}

TEST_F(Controls, WithoutAHandlerAPressOpensNothingButIsReported) {
    auto compat = MakeCompatibility(c1, c2, levels);
    compat->show();
    int hits = 0;
    // Only OnMouseHit is set, with no onBarClick, so a press is reported but opens no bar.
    compat->OnMouseHit = [&](TCompatibility&, Qt::MouseButton, const QPoint&) { ++hits; };
    const TCompatibilityLayout l = LayOutCompatibility(compat->rect());
    QTest::mousePress(compat.get(), Qt::LeftButton, {}, l.harmonyStripe[1][2].center());
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(compat->OpenedPerson(), 0);
    EXPECT_EQ(compat->OpenedBar(), 0);
    // Hovering opens the bar under the mouse and marks symbol buttons.
    QTest::mouseMove(compat.get(), l.tensionStripe[1][2].center());
    EXPECT_EQ(compat->OpenedPerson(), 2);
    EXPECT_EQ(compat->OpenedBar(), 3);
    QTest::mouseMove(compat.get(), l.symbolButton[0][4].center());
    // Moving onto a symbol closes the open bar. symbolButton[0][4] reports person 1 and symbol 5,
    // again 1-based.
    EXPECT_EQ(compat->OpenedBar(), 0);
    EXPECT_EQ(compat->MarkedPerson(), 1);
    EXPECT_EQ(compat->MarkedSymbol(), 5);
    QTest::mouseMove(compat.get(), QPoint(1, 1));
    // Leaving the buttons clears the mark.
    EXPECT_EQ(compat->MarkedSymbol(), 0);
}

TEST_F(Controls, BalanceClicksNamePersonGroupAndRawScore) {
    for (TBalanceKind kind : {TBalanceKind::Element, TBalanceKind::Modality}) {
        std::unique_ptr<TBalanceGraph> graph;
        // One loop covers both kinds through the TBalanceGraph base; GroupCount(kind) gives the
        // number of bars per person.
        if (kind == TBalanceKind::Element)
            graph = std::make_unique<TElement>();
        else
            graph = std::make_unique<TModality>();
        graph->resize(640, 360);
        graph->SetHoroscope1(&c1);
        graph->SetHoroscope2(&c2);
        graph->show();
        const TBalanceLayout l = LayOutBalance(kind, graph->rect());
        int hits = 0;
        graph->OnMouseHit = [&](TBalanceGraph&, Qt::MouseButton, const QPoint&) { ++hits; };
        QTest::mouseClick(graph.get(), Qt::LeftButton, {}, l.bar[0][0].center());
        EXPECT_EQ(hits, 1); // no bar handler: only the hit

        std::vector<std::array<int, 3>> events;
        graph->onBarClick = [&](TBalanceGraph&, int user, int type, int score) {
            events.push_back({user, type, score});
        };
        for (size_t person = 0; person < 2; ++person)
            for (int g = 1; g <= GroupCount(kind); ++g) {
                events.clear();
                const QRect& bar = l.bar[person][static_cast<size_t>(g - 1)];
                // Clicks at the bar rectangle's right edge, which hits even where a short bar is
                // not filled. The score reported is the raw score cast to int.
                QTest::mouseClick(graph.get(), Qt::LeftButton, {},
                                  QPoint(bar.right(), bar.center().y()));
                ASSERT_EQ(events.size(), 1u);
                EXPECT_EQ(events[0][0], static_cast<int>(person) + 1);
                EXPECT_EQ(events[0][1], g);
                const double raw =
                    CalcBalance(kind, &c1, &c2).raw[person][static_cast<size_t>(g - 1)];
                EXPECT_EQ(events[0][2], static_cast<int>(raw));
            }
        events.clear();
        // The title is not a bar, so clicking it raises no event.
        QTest::mouseClick(graph.get(), Qt::LeftButton, {}, l.title.center());
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(Controls, ControlsFollowTheirChartsAndLetDestroyedOnesGo) {
    // The charts live on the heap so they can be destroyed while the controls still point at them.
    auto a = std::make_unique<THoroscope>(), b = std::make_unique<THoroscope>();
    Cast(*a, "Ann", "A", 1950.0101L, 12.00L, 0, 50.00L, 0.00L);
    Cast(*b, "Bo", "B", 1960.0601L, 6.00L, 0, 40.00L, 70.00L);
    a->SetPartner(b.get());
    b->SetPartner(a.get());
    a->SetActive(true);
    b->SetActive(true);
    TCompatibility compat;
    compat.SetOrbLevels(levels);
    compat.SetHoroscope1(a.get());
    compat.SetHoroscope2(b.get());
    TElement element;
    element.SetHoroscope1(a.get());
    element.SetHoroscope2(b.get());
    TDDial dial;
    dial.SetAngle(30);
    dial.SetHoroscope(a.get());
    int dialChanges = 0;
    dial.OnChange = [&](TDDial&) { ++dialChanges; };

    // A recalculation (here of the partner) is heard by every control.
    b->SetBirthDate(1962.0601L);
    EXPECT_EQ(compat.Scores().harmonyTotal, CalcScores(a.get(), b.get(), levels).harmonyTotal);
    EXPECT_EQ(element.Scores().raw, CalcBalance(TBalanceKind::Element, a.get(), b.get()).raw);
    // The dial's second person is the partner of its one chart.
    EXPECT_EQ(dial.Positions().persons[1].position, CalcDial(a.get(), 30).persons[1].position);
    EXPECT_GE(dialChanges, 1);

    // The partner chart goes first, then person 1's chart.
    b.reset();
    // Destroying the partner clears Horoscope2, brings the compatibility totals to zero and hides
    // the dial's second person.
    EXPECT_EQ(compat.Horoscope2(), nullptr);
    EXPECT_EQ(compat.Scores().harmonyTotal + compat.Scores().tensionTotal, 0);
    EXPECT_EQ(element.Horoscope2(), nullptr);
    EXPECT_FALSE(dial.Positions().persons[1].shown);
    a.reset();
    EXPECT_EQ(compat.Horoscope1(), nullptr);
    EXPECT_EQ(dial.Horoscope(), nullptr);
    // Drawing after both are gone reads nothing of them.
    EXPECT_FALSE(compat.grab().isNull());
    EXPECT_FALSE(dial.grab().isNull());
    EXPECT_FALSE(element.grab().isNull());
}

TEST_F(Controls, TextsComeFromTheLanguageTokens) {
    // Token n reads as "T" followed by n, so each label names the token it came from.
    const auto token = [](int n) { return std::string(1, 'T').append(std::to_string(n)); };
    TCompatibility compat;
    EXPECT_EQ(compat.Look().labels[0][0], "Romance"); // Venus row until texts are assigned
    compat.ApplyTokens(token);
    const TCompatibilityLook look = compat.Look();
    // Display position 1 shows the Venus row (4th): tokens 1377, 1378.
    EXPECT_EQ(look.labels[0][0], "T1377");
    EXPECT_EQ(look.labels[0][1], "T1378");
    EXPECT_EQ(look.labels[2][0], "T1371"); // Sun
    EXPECT_EQ(look.labels[6][1], "T1384"); // Midheaven
    EXPECT_EQ(look.harmonyCaption, "T1278");
    EXPECT_EQ(look.tensionCaption, "T1279");

    TModality modality;
    modality.ApplyTokens(token);
    EXPECT_EQ(modality.Look().title, "T1256");
    EXPECT_EQ(modality.Look().labels[2], "T1259");
    TElement element;
    element.ApplyTokens(token);
    EXPECT_EQ(element.Look().labels[0], "T1252"); // Air

    TDDial dial;
    dial.ApplyTokens(token);
    // The tokens are applied before the span changes; at 90 the title shows token 1003, which the
    // shell's list names as the 90 degree dial.
    dial.SetAngle(90);
    EXPECT_EQ(dial.Look().title, "T1003");
    EXPECT_EQ(dial.Look().caption[1], "T1005");
}

TEST_F(Controls, DialFollowsItsChartAndSpan) {
    TDDial dial;
    int changes = 0;
    dial.OnChange = [&](TDDial&) { ++changes; };
    // A new dial starts at 60°.
    EXPECT_EQ(dial.Angle(), 60);
    dial.SetHoroscope(&c1);
    // Setting the chart raises OnChange once.
    EXPECT_EQ(changes, 1);
    dial.SetAngle(90);
    dial.SetAngle(45); // not a span: ignored
    EXPECT_EQ(dial.Angle(), 90);
    // Only the accepted 90 counts; 45 raises no change.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dial.Positions().persons[1].position, CalcDial(&c1, 90).persons[1].position);
    // A chart made inactive keeps what the dial showed.
    const auto before = dial.Positions().persons[0].position;
    c1.SetActive(false);
    dial.Recompute();
    // Recompute on an inactive chart keeps the positions, whereas a destroyed partner hides its
    // person.
    EXPECT_EQ(dial.Positions().persons[0].position, before);
}

} // namespace
} // namespace zyn
