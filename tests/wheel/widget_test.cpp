// The wheel control driven by real mouse presses on an offscreen widget.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

#include "calc/errors.h"
#include "support.h"
#include "wheel/wheel.h"

namespace zyn {
namespace {

constexpr double kPi = std::numbers::pi;
// Converts degrees to radians, so a longitude of 30 degrees becomes about 0.5236 for the layout's
// angle arguments.
constexpr double kDeg = kPi / 180;

// One OnMouseHit callback, kept as the hit type and its reference; the defaulted equality lets a
// whole vector of hits be compared in one EXPECT_EQ.
struct Hit {
    TWheelHitType type;
    int reference;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// gtest finds this overload by argument-dependent lookup and uses it in failure messages, printing
// the hit type as its integer value.
void PrintTo(const Hit& h, std::ostream* os) {
    *os << "{" << static_cast<int>(h.type) << ", " << h.reference << "}";
}

class WheelWidget : public ::testing::Test {
protected:
    // Both wheels get the same size and the same callback, but only `wheel` is shown and exposed,
    // because every press goes to it; `partner` carries the second chart for the dual-mode tests.
    void SetUp() override {
        test::CastInto(einstein, test::kEinstein);
        test::CastInto(landing, test::kMoonLanding);
        for (TWheel* w : {&wheel, &partner}) {
            w->resize(600, 600);
            // The callback ignores which wheel fired, so hits from `wheel` and `partner` land in
            // the same list.
            w->OnMouseHit = [this](TWheel&, TWheelHitType t, int r) { hits.push_back({t, r}); };
        }
        wheel.SetHoroscope(&einstein);
        partner.SetHoroscope(&landing);
        wheel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wheel));
    }

    // The wheels are linked both ways before dual mode is switched on, because SetDualMode throws
    // when no relation wheel is set.
    void MakeDouble() {
        wheel.SetRelationWheel(&partner);
        partner.SetRelationWheel(&wheel);
        wheel.SetDualMode(true);
    }

    // Clearing first means the result holds only what this press and release produced; the point
    // is rounded to whole pixels by toPoint.
    std::vector<Hit> Press(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        hits.clear();
        QTest::mousePress(&wheel, button, Qt::NoModifier, at.toPoint());
        QTest::mouseRelease(&wheel, button, Qt::NoModifier, at.toPoint());
        return hits;
    }
    // Maps a radius in the layout's units (the tests use 0.2 to 0.93) and an angle in radians to
    // widget coordinates through the wheel's current layout.
    QPointF At(double r, double angle) const { return wheel.Layout().At(r, angle); }
    // A point on an ecliptic longitude (degrees).
    QPointF AtLongitude(double r, double degrees) const {
        // The layout's offset turns an ecliptic angle into a screen angle: 2 degrees becomes
        // 0.0349 plus the offset.
        return At(r, degrees * kDeg + wheel.Layout().offset);
    }

    // Widgets need the application before they are made.
    struct App {
        // Members are built in declaration order, so `app`, declared above the charts and wheels,
        // is constructed before any of them.
        App() { test::EnsureApplication(); }
    } app;
    THoroscope einstein, landing;
    TWheel wheel, partner;
    std::vector<Hit> hits;
};

using H = TWheelHitType;

TEST_F(WheelWidget, SingleWheelPressesResolveToTheirElements) {
    wheel.SetShowAspects(true);
    const TWheelLayout& l = wheel.Layout();
    // Each of the twelve glyph centres must report a planet hit carrying its own slot number.
    for (int slot = 1; slot <= 12; ++slot)
        EXPECT_EQ(Press(l.outer.glyphs[slot].centre), (std::vector<Hit>{{H::htPlanet, slot}}))
            << "glyph of slot " << slot;
    // 30 * sign - 12 picks a point 12 degrees before the sign's end: 18 degrees for sign 1, 348
    // degrees for sign 12, at radius 0.865 in the zodiac band.
    for (int sign = 1; sign <= 12; ++sign)
        EXPECT_EQ(Press(AtLongitude(0.865, 30 * sign - 12)), (std::vector<Hit>{{H::htSign, sign}}))
            << "sign " << sign;
    // The point lies midway between the house's two cusp angles, turned by a further 0.02 radians,
    // at radius 0.425 in the house band.
    for (int house = 1; house <= 12; ++house)
        EXPECT_EQ(
            Press(At(0.425, (l.outer.cuspAngle[house] + l.outer.cuspAngle[house + 1]) / 2 + 0.02)),
            (std::vector<Hit>{{H::htHouse, house}}))
            << "house " << house;

    // The cases show that the 0° Aries marker takes a press 2 degrees past it but not 4. A cusp
    // angle plus π reports the cusp six numbers on, so 4 gives 10 and 5 gives 11.
    struct Case {
        const char* what;
        QPointF at;
        Hit hit;
    } cases[] = {
        {"2° after 0° Aries", AtLongitude(0.865, 2), {H::htZeroAries, 0}},
        {"4° after 0° Aries", AtLongitude(0.865, 4), {H::htSign, 1}},
        {"Midheaven beyond the zodiac", At(0.93, l.outer.axisAngle[4]), {H::htAxis, 4}},
        {"Descendant in the house band", At(0.43, l.outer.axisAngle[3]), {H::htAxis, 3}},
        // In the planet ring the cusp lines answer, also where an axis runs.
        {"Ascendant line in the planet ring", At(0.55, l.outer.axisAngle[1]), {H::htCusp, 1}},
        {"lower half of cusp 4", At(0.5, l.outer.cuspAngle[4]), {H::htCusp, 4}},
        {"cusp 4 through the centre", At(0.5, l.outer.cuspAngle[4] + kPi), {H::htCusp, 10}},
        {"cusp 5 in the planet ring", At(0.5, l.outer.cuspAngle[5]), {H::htCusp, 5}},
        {"cusp 5 through the centre", At(0.5, l.outer.cuspAngle[5] + kPi), {H::htCusp, 11}},
    };
    // Each case must yield exactly one hit.
    for (const Case& c : cases) EXPECT_EQ(Press(c.at), (std::vector<Hit>{c.hit})) << c.what;
}

// The loop keeps the last aspect longer than 100 pixels whose two ends are both among slots 1 to
// 12; the ASSERT stops the test if the chart has none.
TEST_F(WheelWidget, AspectLinesAnswerOnlyWhileShown) {
    const TAspectLine* chord = nullptr;
    wheel.SetShowAspects(true);
    for (const TAspectLine& a : wheel.Layout().aspects)
        if (a.segment.line.length() > 100 && a.first <= 12 && a.second <= 12) chord = &a;
    ASSERT_NE(chord, nullptr);
    // One pixel beside the chord's middle, across the line.
    const QLineF normal = chord->segment.line.normalVector().unitVector();
    // normal.p2() - normal.p1() is a vector of length 1, so the point lies one pixel from the
    // chord's middle.
    const QPointF at = chord->segment.line.center() + (normal.p2() - normal.p1()) * 1.0;
    EXPECT_EQ(Press(at), (std::vector<Hit>{{H::htAspect, chord->number}}));
    // An aspect hit also highlights it, and the selection records the aspect number and both of
    // its planets in order.
    EXPECT_TRUE(wheel.Highlighted());
    const TSelection& sel = wheel.Selection(false);
    EXPECT_EQ(sel.aspect, chord->number);
    EXPECT_EQ(sel.planets, (std::vector<int>{chord->first, chord->second}));

    wheel.SetShowAspects(false);
    // The same point answers nothing once aspects are hidden, and the press also clears the
    // earlier highlight.
    EXPECT_TRUE(Press(at).empty());
    EXPECT_FALSE(wheel.Highlighted());
}

TEST_F(WheelWidget, RightButtonReportsOnlyItself) {
    const QPointF glyph = wheel.Layout().outer.glyphs[1].centre;
    // The right button reports only htRMouse with reference 0, even on a planet glyph, and keeps
    // the press's x coordinate.
    EXPECT_EQ(Press(glyph, Qt::RightButton), (std::vector<Hit>{{H::htRMouse, 0}}));
    EXPECT_EQ(wheel.MouseX(), static_cast<int>(glyph.toPoint().x()));
}

TEST_F(WheelWidget, HighlightBlinksAndStopsOnTheNextPress) {
    const TGlyphPlace& sun = wheel.Layout().outer.glyphs[1];
    ASSERT_EQ(Press(sun.centre), (std::vector<Hit>{{H::htPlanet, 1}}));
    ASSERT_TRUE(wheel.Highlighted());
    ASSERT_NE(wheel.BlinkTimer(), nullptr);
    EXPECT_EQ(wheel.BlinkTimer()->interval(), 500);
    // The blink starts in the dark phase as soon as a glyph is hit.
    EXPECT_TRUE(wheel.BlinkDark());

    // The glyph's darkest pixel is black in the dark phase and white in the light one.
    const auto darkest = [&] {
        const QImage image = wheel.grab().toImage();
        // 765 (255 * 3) is the largest possible RGB sum, so any pixel in the box lowers it; the
        // box is 24 × 24 pixels around the glyph centre.
        int least = 255 * 3;
        const QRect box = QRectF(sun.centre - QPointF(12, 12), QSizeF(24, 24)).toRect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                least = std::min(least, c.red() + c.green() + c.blue());
            }
        return least;
    };
    // A black glyph sums to near 0; 60 leaves room for antialiased edges.
    EXPECT_LT(darkest(), 60);
    // Each wait of 2 seconds spans several 500 ms phases, so the blink must flip within it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wheel.BlinkDark(); }, 2000));
    const int light = darkest();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wheel.BlinkDark(); }, 2000));
    // The light phase's darkest pixel must be more than 200 above the dark phase's.
    EXPECT_GT(light, darkest() + 200);

    Press(At(0.2, 0.3)); // inside the aspect disc, aspects hidden: nothing
    EXPECT_FALSE(wheel.Highlighted());
    // A press that hits nothing ends the blink, deletes the timer and empties the selection.
    EXPECT_EQ(wheel.BlinkTimer(), nullptr);
    EXPECT_TRUE(wheel.Selection(false).Empty());
}

TEST_F(WheelWidget, HighlightByOwners) {
    wheel.Highlight(true, 0, 3);
    // This call keeps the earlier planet 3 and adds axis 4, as the next three checks show.
    wheel.Highlight(false, 5, 4);
    EXPECT_TRUE(wheel.Highlighted());
    EXPECT_EQ(wheel.Selection(false).planets, (std::vector<int>{3}));
    EXPECT_EQ(wheel.Selection(false).axis, 4);
    // With aspects hidden, this call leaves nothing highlighted and also drops the earlier planet
    // and axis.
    wheel.Highlight(true, 4, 1); // aspects are not shown: nothing
    EXPECT_FALSE(wheel.Highlighted());
    for (int i = 0; i < 20; ++i) wheel.Highlight(false, 0, i % 12 + 1);
    EXPECT_EQ(wheel.Selection(false).planets.size(), 13u);
    wheel.Highlight(true, 9, 0);
    EXPECT_FALSE(wheel.Highlighted());
}

TEST_F(WheelWidget, DoubleWheelResolvesBothCharts) {
    MakeDouble();
    const TWheelLayout& l = wheel.Layout();
    ASSERT_TRUE(l.dual);
    // In dual mode each element hit is followed by an htLMouse hit with reference 0, and InnerHit
    // tells which of the two charts answered.
    for (int slot = 1; slot <= 12; ++slot) {
        EXPECT_EQ(Press(l.inner.glyphs[slot].centre),
                  (std::vector<Hit>{{H::htPlanet, slot}, {H::htLMouse, 0}}))
            << "inner slot " << slot;
        EXPECT_TRUE(wheel.InnerHit());
        EXPECT_EQ(wheel.Selection(true).planets, (std::vector<int>{slot}));
        EXPECT_EQ(Press(l.outer.glyphs[slot].centre),
                  (std::vector<Hit>{{H::htPlanet, slot}, {H::htLMouse, 0}}))
            << "outer slot " << slot;
        EXPECT_FALSE(wheel.InnerHit());
    }
    EXPECT_EQ(Press(At(0.93, l.outer.axisAngle[1])),
              (std::vector<Hit>{{H::htAxis, 1}, {H::htLMouse, 0}}));
    // In the planet ring of a double wheel the axes answer before the cusps.
    EXPECT_EQ(Press(At(0.75, l.outer.axisAngle[1])),
              (std::vector<Hit>{{H::htAxis, 1}, {H::htLMouse, 0}}));
    // Turning 0.004 radians off the inner chart's Descendant at radius 0.59 still reports axis 3,
    // now from the inner chart.
    EXPECT_EQ(Press(At(0.59, l.inner.axisAngle[3] + 0.004)),
              (std::vector<Hit>{{H::htAxis, 3}, {H::htLMouse, 0}}));
    EXPECT_TRUE(wheel.InnerHit());
    EXPECT_EQ(Press(AtLongitude(0.865, 1)),
              (std::vector<Hit>{{H::htZeroAries, 0}, {H::htLMouse, 0}}));
    // At radius 0.2 no element answers, yet the left press is still reported.
    EXPECT_EQ(Press(At(0.2, 1)), (std::vector<Hit>{{H::htLMouse, 0}}));
    EXPECT_EQ(Press(l.inner.glyphs[1].centre, Qt::RightButton),
              (std::vector<Hit>{{H::htRMouse, 0}}));

    const QPoint c = l.centre.toPoint();
    // On the horizontal through the centre, 100 pixels out gives ring 2 and 250 pixels gives ring
    // 1. The partner, not in dual mode, gives 1 at its own centre (300, 300 in a 600 × 600
    // widget).
    EXPECT_EQ(wheel.InnerRingAt(c.x() + 100, c.y()), 2);
    EXPECT_EQ(wheel.InnerRingAt(c.x() + 250, c.y()), 1);
    EXPECT_EQ(partner.InnerRingAt(300, 300), 1);

    // Owners' highlights go to the inner chart in dual mode.
    wheel.Highlight(true, 0, 2);
    EXPECT_EQ(wheel.Selection(true).planets, (std::vector<int>{2}));
    EXPECT_TRUE(wheel.Selection(false).Empty());
}

TEST_F(WheelWidget, DualModeNeedsARelationWheel) {
    try {
        wheel.SetDualMode(true);
        // Reached only if SetDualMode returns without throwing.
        FAIL() << "no error";
    } catch (const EZynError& e) {
        EXPECT_STREQ(e.what(), "Cannot set Dual Mode active when RelationWheel property is nil!");
    }
    // The refused call leaves dual mode off.
    EXPECT_FALSE(wheel.DualMode());
}

TEST_F(WheelWidget, MutuallyRelatedWheelsRebuildEachOtherOnce) {
    MakeDouble();
    partner.SetDualMode(true);
    int outerChanges = 0, partnerChanges = 0;
    wheel.OnChange = [&](TWheel&) { ++outerChanges; };
    partner.OnChange = [&](TWheel&) { ++partnerChanges; };
    // Rebuilding one of two wheels that point at each other must fire each OnChange exactly once,
    // so the mutual link does not loop.
    partner.Rebuild();
    EXPECT_EQ(partnerChanges, 1);
    EXPECT_EQ(outerChanges, 1);

    // A recalculation of the inner chart reaches the wheel that shows it inside.
    const QPointF before = wheel.Layout().inner.glyphs[2].centre;
    // As when casting, the chart is deactivated while its birth time changes, and reactivating it
    // recalculates it; the wheel showing it inside must then move its slot-2 glyph.
    landing.SetActive(false);
    landing.SetBirthTime(10.00L); // the Moon moves by some 6°
    landing.SetActive(true);
    EXPECT_NE(wheel.Layout().inner.glyphs[2].centre, before);
}

TEST_F(WheelWidget, ADestroyedChartLeavesAnEmptyWheel) {
    auto chart = std::make_unique<THoroscope>();
    test::CastInto(*chart, test::kCrowded);
    wheel.SetHoroscope(chart.get());
    EXPECT_TRUE(wheel.Layout().outer.planets);
    // Destroying the chart must clear the wheel's pointer and planets, and the grab must paint
    // with no chart.
    chart.reset();
    EXPECT_EQ(wheel.Horoscope(), nullptr);
    EXPECT_FALSE(wheel.Layout().outer.planets);
    wheel.grab(); // paints without the chart
}

TEST_F(WheelWidget, PictureDrawsWithPrintLinesAndTheScreenLayoutReturns) {
    wheel.SetShowPosition(true);
    TWheelPicture picture(wheel);
    EXPECT_EQ(picture.Size(), QSize(100, 100));
    QImage page(1000, 1000, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // Drawing the picture on a 1000 × 1000 page lays the wheel out for that rectangle, which the
    // next check confirms.
    picture.Draw(p, QRectF(0, 0, 1000, 1000));
    p.end();
    EXPECT_EQ(wheel.Layout().rect, QRectF(0, 0, 1000, 1000));
    // The Ascendant axis is 3 pixels wide on the page.
    const QPointF mid = wheel.Layout().At(0.87, wheel.Layout().outer.axisAngle[1]);
    int dark = 0;
    for (int dy = -4; dy <= 4; ++dy)
        if (qGray(page.pixel(mid.toPoint() + QPoint(0, dy))) < 100) ++dark;
    // Nine rows across the axis are sampled; a 3-pixel line darkens 3, or 4 where antialiasing
    // spreads it.
    EXPECT_GE(dark, 3); // 3 pixels, one more where antialiasing spreads it
    EXPECT_LE(dark, 4);
    wheel.grab();
    // A screen paint lays the wheel out again for its own rectangle.
    EXPECT_EQ(wheel.Layout().rect, QRectF(wheel.rect()));

    // The degree texts sit below the glyphs, on pictures only.
    const auto below = [&](bool showPosition) {
        wheel.SetShowPosition(showPosition);
        QImage img(1000, 1000, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        picture.Draw(painter, QRectF(0, 0, 1000, 1000));
        const TGlyphPlace& g = wheel.Layout().outer.glyphs[2];
        // The crop is 40 × 14 pixels, starting half a font size below glyph 2's centre.
        return img.copy(QRectF(g.centre + QPointF(0, g.fontPx / 2.0), QSizeF(40, 14)).toRect());
    };
    EXPECT_NE(below(true), below(false));
    wheel.SetShowPosition(true);
    const QImage screen = wheel.grab().toImage();
    wheel.SetShowPosition(false);
    // On screen, showing positions must not change a single pixel.
    EXPECT_EQ(wheel.grab().toImage(), screen);
}

TEST_F(WheelWidget, OffScreenAndDirectPaintingAgree) {
    // Both grabs are taken opaque; the second draws through the off-screen buffer.
    wheel.SetOpaque(true);
    const QImage direct = wheel.grab().toImage();
    wheel.SetOffScreen(true);
    const QImage buffered = wheel.grab().toImage();
    ASSERT_EQ(direct.size(), buffered.size());
    int differing = 0;
    for (int y = 0; y < direct.height(); y += 3)
        for (int x = 0; x < direct.width(); x += 3)
            if (std::abs(qGray(direct.pixel(x, y)) - qGray(buffered.pixel(x, y))) > 64) ++differing;
    EXPECT_LT(differing, 60); // pie slices and polygons differ only along edges
}

} // namespace
} // namespace zyn

namespace zyn {
namespace {

// Run by ctest a second time with QT_SCALE_FACTOR=2
// (wheel_widget_at_scale_factor_2); skipped at
// a ratio of 1. The widget draws through the ratio, directly or through its
// off-screen buffer, so lines stay one logical pixel thin.
TEST(WheelHiDpi, SharpAtDoubleRatio) {
    test::EnsureApplication();
    THoroscope chart;
    test::CastInto(chart, test::kEinstein);
    TWheel wheel;
    wheel.resize(300, 300);
    wheel.SetHoroscope(&chart);
    wheel.SetBW(true); // a grey band, so that only lines are dark
    wheel.SetOpaque(true);
    wheel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wheel));
    // A ratio other than 2 skips the test, since the pixel counts below assume device pixels twice
    // the logical size.
    if (wheel.devicePixelRatioF() != 2) GTEST_SKIP() << "device pixel ratio 1";
    for (bool offScreen : {false, true}) {
        wheel.SetOffScreen(offScreen);
        const QImage image = wheel.grab().toImage();
        // 300 logical pixels at ratio 2 give a 600 × 600 device image.
        ASSERT_EQ(image.size(), QSize(600, 600)) << offScreen;
        // The outer circle crosses the column through the centre at about
        // device row 25: one logical pixel is two or three device pixels.
        int dark = 0;
        for (int y = 16; y < 36; ++y)
            if (qGray(image.pixel(300, y)) < 110) ++dark;
        EXPECT_GE(dark, 1) << offScreen;
        // One logical line must cover one to three device rows, not the wider band an upscaled
        // bitmap would give.
        EXPECT_LE(dark, 3) << offScreen;
        // An enlarged bitmap would repeat each pixel in 2 × 2 blocks.
        int mixedBlocks = 0;
        for (int y = 0; y < 600; y += 2)
            for (int x = 0; x < 600; x += 2) {
                const QRgb c = image.pixel(x, y);
                if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                    image.pixel(x + 1, y + 1) != c)
                    ++mixedBlocks;
            }
        // Of the 90000 2 × 2 blocks, more than 2000 must hold differing pixels, which a doubled
        // bitmap would never produce.
        EXPECT_GT(mixedBlocks, 2000) << offScreen;
    }
}

} // namespace
} // namespace zyn
