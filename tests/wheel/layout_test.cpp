// The wheel's layout: geometry, orientation, glyph placement, line equations.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "support.h"
#include "wheel/wheellayout.h"

namespace zyn {
namespace {

// Every angle the layout takes or returns is in radians; kDeg turns the degree figures used by
// these tests into radians.
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

// std::fmod keeps the sign of its first argument, so a negative remainder is lifted by a full turn
// (−π/2 becomes 3π/2). This lets a test compare two angles that differ by whole turns.
double Wrap(double a) {
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// A chart of the given longitudes (degrees, ranked 1..12) with equal 30°
// houses from the Ascendant.
TChartView View(const std::array<double, 12>& degrees, double ascDeg, bool equal = false) {
    // The view is marked valid so the layout draws planets and cusps. Slot s holds degrees[s-1],
    // and order[s] is the slot with the s-th smallest longitude. The slot numbers 1..12 are sorted
    // by their longitudes, so for {10, 100, 14, 16, 19, ...} order[1] is 1 (10°), order[2] is 3
    // (14°) and order[5] is 2 (100°).
    TChartView v;
    v.valid = true;
    std::array<int, 12> ranked;
    std::iota(ranked.begin(), ranked.end(), 1);
    std::sort(ranked.begin(), ranked.end(),
              [&](int a, int b) { return degrees[a - 1] < degrees[b - 1]; });
    for (int s = 1; s <= 12; ++s) {
        v.positionRad[s] = degrees[s - 1] * kDeg;
        v.positionDeg[s] = degrees[s - 1];
        v.order[s] = ranked[s - 1];
    }
    // Cusp i lies at ascDeg + 30(i−1), wrapped into one turn, so an Ascendant of 100° puts cusp 4
    // at 190° and cusp 10 at 10°. Slots 0 and 13 repeat cusps 12 and 1, so the cusps either side
    // of any house can be read without wrapping the index.
    for (int i = 1; i <= 12; ++i) v.cuspRad[i] = Wrap((ascDeg + 30 * (i - 1)) * kDeg);
    v.cuspRad[0] = v.cuspRad[12];
    v.cuspRad[13] = v.cuspRad[1];
    v.equalHouses = equal;
    return v;
}

// The application and the wheel fonts are set up before ComputeLayout runs. The options are passed
// as {dual, ariesLeft, false}, and an empty inner view is given unless a double wheel is wanted.
TWheelLayout Lay(const TChartView& outer, QRectF rect = {0, 0, 600, 600}, bool ariesLeft = false,
                 const TChartView& inner = {}, bool dual = false) {
    test::EnsureApplication();
    TWheelLayout l;
    ComputeLayout(l, rect, outer, inner, {dual, ariesLeft, false});
    return l;
}

// The radius is half the shorter side and the centre is the middle of that square. An odd side is
// cut down by one first, so 301 × 200 gives radius 100 and centre (150, 100), not (150.5, 100). An
// offset rectangle keeps its origin: 400 × 300 at (10, 20) centres at (210, 170).
TEST(WheelLayout, LargestCentredSquareWithOddSidesReduced) {
    struct Case {
        QRectF rect;
        double radius;
        QPointF centre;
    } cases[] = {
        {{0, 0, 301, 200}, 100, {150, 100}},
        {{0, 0, 301, 301}, 150, {150, 150}},
        {{10, 20, 400, 300}, 150, {210, 170}},
    };
    for (const Case& c : cases) {
        // An empty chart view is enough here, because only the frame geometry is checked.
        const TWheelLayout l = Lay({}, c.rect);
        EXPECT_EQ(l.radius, c.radius) << c.rect.width() << "x" << c.rect.height();
        EXPECT_EQ(l.centre, c.centre) << c.rect.width() << "x" << c.rect.height();
    }
}

// With the default orientation, the Ascendant (axis 1 and cusp 1) points left, at π. Every sign
// boundary is placed relative to it.
TEST(WheelLayout, AscendantLeftOrZeroAriesLeft) {
    const TChartView v = View({10, 14, 16, 19, 100, 130, 160, 200, 230, 260, 290, 320}, 100);
    const TWheelLayout asc = Lay(v);
    EXPECT_NEAR(Wrap(asc.outer.axisAngle[1]), kPi, 1e-9);
    EXPECT_NEAR(Wrap(asc.outer.cuspAngle[1]), kPi, 1e-9);
    // 0° Aries lies 100° clockwise of the Ascendant.
    EXPECT_NEAR(Wrap(asc.signAngle[1]), Wrap(kPi - 100 * kDeg), 1e-9);
    // Counter-clockwise zodiac: Taurus starts 30° further on.
    EXPECT_NEAR(asc.signAngle[2] - asc.signAngle[1], 30 * kDeg, 1e-12);

    // With ariesLeft set, 0° Aries is pinned at π instead. The Ascendant then sits its own 100°
    // longitude counterclockwise of that point. The looser tolerance allows for the different path
    // the angle takes.
    const TWheelLayout aries = Lay(v, {0, 0, 600, 600}, true);
    EXPECT_NEAR(Wrap(aries.signAngle[1]), kPi, 1e-5);
    EXPECT_NEAR(Wrap(aries.outer.axisAngle[1] - aries.signAngle[1]), 100 * kDeg, 1e-5);
    // Counter-clockwise from the left is downwards.
    EXPECT_GT(aries.outer.axes[1].line.p2().y(), aries.centre.y());
}

TEST(WheelLayout, EqualHousesPutTheMidheavenStraightUp) {
    // With equal houses, the Midheaven axis (axis 4) is drawn straight up whatever the Ascendant
    // is, here 77°. Its two ends share an x, and p2 has the smaller screen y, so it lies above p1.
    const TChartView v = View({10, 14, 16, 19, 100, 130, 160, 200, 230, 260, 290, 320}, 77, true);
    const TWheelLayout l = Lay(v);
    const QLineF mc = l.outer.axes[4].line;
    EXPECT_NEAR(mc.p1().x(), mc.p2().x(), 1e-9);
    EXPECT_LT(mc.p2().y(), mc.p1().y());
}

TEST(WheelLayout, CloseNeighboursStepInwardThroughThreeLevels) {
    // Slots 1, 3, 4 and 5 sit at 10°, 14°, 16° and 19°, each within a few degrees of the one
    // before. Slot 2, at 100°, has no near neighbour.
    const TChartView v = View({10, 100, 14, 16, 19, 130, 160, 200, 230, 260, 290, 320}, 0);
    const TWheelLayout l = Lay(v);
    // Sun 10°, Mercury 14°, Venus 16°, Mars 19°.
    EXPECT_EQ(l.outer.glyphs[1].level, 1);
    EXPECT_EQ(l.outer.glyphs[3].level, 2);
    EXPECT_EQ(l.outer.glyphs[4].level, 3);
    EXPECT_EQ(l.outer.glyphs[5].level, 1);
    EXPECT_EQ(l.outer.glyphs[2].level, 1); // Moon, alone
    // Stepping inward changes only the level. Each glyph in the cluster keeps its exact longitude
    // angle and is not pushed sideways.
    for (int slot : {1, 3, 4, 5})
        EXPECT_NEAR(l.outer.glyphs[slot].angle, l.outer.glyphs[slot].trueAngle, 1e-12);
}

TEST(WheelLayout, EmptyWheelHasEqualHousesFromTheLeftAndNoPlanets) {
    // A default chart view lays out equal houses from the left: cusp i lies at π + (i−1)·π/6, so
    // cusp 4 lies at 3π/2. Axis 4 wraps to π/2, and the ring holds no planets and no aspect
    // chords.
    const TWheelLayout l = Lay({});
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(l.outer.cuspAngle[i], kPi + (i - 1) * kPi / 6, 1e-12);
    EXPECT_NEAR(Wrap(l.outer.axisAngle[4]), kPi / 2, 1e-12);
    EXPECT_FALSE(l.outer.planets);
    EXPECT_TRUE(l.aspects.empty());
}

// The segment measures the perpendicular pixel distance from a point to the infinite line through
// a and b. For the diagonal y = x, the point (0, 2) is |0 − 2|/√2 = √2 away.
TEST(WheelLayout, LineEquationGivesPixelDistance) {
    struct Case {
        QPointF a, b, p;
        double distance;
    } cases[] = {
        {{5, 0}, {5, 10}, {8, 3}, 3},               // vertical
        {{0, 4}, {10, 4}, {3, 1}, 3},               // horizontal
        {{0, 0}, {10, 10}, {0, 2}, std::sqrt(2.0)}, // diagonal
    };
    for (const Case& c : cases) EXPECT_NEAR(MakeSegment(c.a, c.b).Distance(c.p), c.distance, 1e-12);
}

// When the second argument of SignColour is true, every sign gets the same grey. For AspectColour,
// the second flag picks the other palette and the third makes every aspect kind black.
TEST(WheelLayout, Palettes) {
    EXPECT_EQ(SignColour(1, false), QColor(255, 0, 0));
    EXPECT_EQ(SignColour(5, false), QColor(0, 255, 0));
    EXPECT_EQ(SignColour(12, false), QColor(255, 0, 128));
    for (int sign = 1; sign <= 12; ++sign) EXPECT_EQ(SignColour(sign, true), QColor(128, 128, 128));
    const QColor darkRed(128, 0, 0), navy(0, 0, 128), red(255, 0, 0), olive(128, 128, 0);
    struct Case {
        int kind;
        QColor normal, alternative;
    } cases[] = {
        {0, darkRed, navy}, {2, navy, red},     {3, darkRed, navy},
        {4, navy, red},     {6, darkRed, navy}, {8, navy, red},
        {9, darkRed, navy}, {10, olive, olive}, {12, darkRed, navy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AspectColour(c.kind, false, false), c.normal) << c.kind;
        EXPECT_EQ(AspectColour(c.kind, true, false), c.alternative) << c.kind;
        EXPECT_EQ(AspectColour(c.kind, true, true), QColor(Qt::black)) << c.kind;
    }
}

// The rectangle is the tight ink box of the glyph, measured in the wheel font at the glyph's pixel
// size and moved to the glyph's placed centre. It measures drawn pixels rather than the advance
// cell, so glyphs only fail the test if their actual ink touches.
QRectF Ink(const TGlyphPlace& g) {
    QRectF ink = QFontMetricsF([&] {
                     QFont f(kWheelFontFamily);
                     f.setPixelSize(g.fontPx);
                     return f;
                 }())
                     .tightBoundingRect(QString(g.glyph));
    ink.moveCenter(g.centre);
    return ink;
}

// No two glyphs of one ring overlap, for a sky with six bodies within 7°,
// alone and in either ring of a double wheel, at several sizes.
TEST(WheelLayout, CrowdedGlyphsOfOneRingNeverOverlap) {
    // The crowded chart gives the clustered ring, and the kEinstein chart gives an ordinary
    // partner ring for the double-wheel cases.
    THoroscope crowded, other;
    test::CastInto(crowded, test::kCrowded);
    test::CastInto(other, test::kEinstein);
    const TChartView c = ReadChart(&crowded), e = ReadChart(&other);
    struct Case {
        const char* what;
        TWheelLayout layout;
    } cases[] = {
        {"single 600", Lay(c)},
        {"single 250", Lay(c, {0, 0, 250, 250})},
        {"single 1000", Lay(c, {0, 0, 1000, 1000})},
        {"crowded outside", Lay(c, {0, 0, 600, 600}, false, e, true)},
        {"crowded inside", Lay(e, {0, 0, 600, 600}, false, c, true)},
        {"both crowded", Lay(c, {0, 0, 800, 800}, false, c, true)},
    };
    // Both rings of each layout are checked, and a ring without planets is skipped, as the inner
    // ring of a single wheel is. Only glyphs on the same level are compared pairwise.
    for (const Case& k : cases) {
        for (const TChartRing* ring : {&k.layout.outer, &k.layout.inner}) {
            if (!ring->planets) continue;
            for (int a = 1; a <= 12; ++a)
                for (int b = a + 1; b <= 12; ++b) {
                    const TGlyphPlace &ga = ring->glyphs[a], &gb = ring->glyphs[b];
                    if (ga.level != gb.level) continue;
                    EXPECT_FALSE(Ink(ga).intersects(Ink(gb)))
                        << k.what << ": ranked " << a << " and " << b;
                }
        }
    }
}

// Each chord starts on a circle of radius 0.4 × the wheel radius, at the true longitude angle of
// its first point. The test only checks points whose slot is 12 or below, since those have glyphs
// to compare against.
TEST(WheelLayout, AspectChordsEndAtTheirPointsOnTheAspectDisc) {
    THoroscope chart;
    test::CastInto(chart, test::kEinstein);
    const TChartView v = ReadChart(&chart);
    const TWheelLayout l = Lay(v);
    ASSERT_EQ(static_cast<int>(l.aspects.size()), chart.AspectCount());
    ASSERT_GT(chart.AspectCount(), 0);
    for (const TAspectLine& a : l.aspects) {
        const QPointF end = a.segment.line.p1() - l.centre;
        EXPECT_NEAR(std::hypot(end.x(), end.y()), 0.4 * l.radius, 1e-6);
        if (a.first <= 12) {
            // Screen y grows downwards, so y is negated to get a counterclockwise angle.
            // std::remainder folds the difference into [−π, π], so a match across the 0/2π seam
            // still counts as zero.
            const double angle = std::atan2(-end.y(), end.x());
            EXPECT_NEAR(std::remainder(angle - l.outer.glyphs[a.first].trueAngle, 2 * kPi), 0,
                        1e-6);
        }
    }
}

} // namespace
} // namespace zyn
