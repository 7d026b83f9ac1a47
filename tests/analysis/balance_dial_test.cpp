// Element and modality balance and degree dials on hand-made positions.
#include "analysis/balance.h"
#include "analysis/dial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zyn {
namespace {

// Every body and cusp parked at 15° Cancer (water, cardinal) unless set.
TChartPoints Parked() {
    TChartPoints c;
    c.present = c.computed = true;
    // Longitudes are packed as degrees.minutes: 105.00 is 105°, which is 15° Cancer.
    c.bodies.fill(105.00L);
    c.cusps.fill(105.00L);
    return c;
}

// ---- Balance ------------------------------------------------------------------------

TEST(Balance, RawScoresCountBodiesAndAxisBonuses) {
    struct Case {
        const char* what;
        TChartPoints chart;
        TBalanceKind kind;
        int group;
        double raw;
    };
    TChartPoints fire = Parked();
    // Bodies 0..6 go in turn to 10°, 130° and 250°, that is Aries, Leo and Sagittarius, all of
    // them fire.
    for (int b = 0; b < 7; ++b) fire.bodies[static_cast<size_t>(b)] = 10.00L + 120 * (b % 3);
    fire.cusps[0] = 245.00L; // Sagittarius
    // A cusp exactly on a sign boundary scores in both signs it touches: 10 in earth and in air,
    // and 10 in fixed and in mutable. A body at 30.00 counts only in Taurus, the sign it begins.
    TChartPoints boundary = Parked();
    boundary.cusps[0] = 60.00L; // Ascendant exactly on the Taurus/Gemini boundary
    TChartPoints bodyEdge = Parked();
    bodyEdge.bodies[0] = 30.00L; // the Sun at 0° Taurus only
    // The Midheaven weighs 5 in elements but 4 in modalities. On the Aquarius boundary it also
    // keeps Capricorn's cardinal 4, which gives 53 + 10 + 4.
    TChartPoints mc = Parked();
    mc.cusps[9] = 300.00L; // Midheaven 0° Aquarius: also the Capricorn boundary
    // Each node weighs 2; these are the last two weights in the water sum below.
    TChartPoints nodes = Parked();
    nodes.bodies[10] = 200.00L; // North Node Libra
    nodes.bodies[11] = 20.00L;  // South Node Aries
    // Groups are 1-based: for elements 1 is air, 2 fire, 3 water and 4 earth; for modalities 1 is
    // cardinal, 2 fixed and 3 mutable. The fire row adds the first seven body weights,
    // 10+10+6+6+6+4+4 = 46, plus the Ascendant's 10, giving 56. The Midheaven stays in Cancer, so
    // it adds nothing to fire.
    const Case cases[] = {
        {"seven bodies and the Ascendant in fire", fire, TBalanceKind::Element, 2, 56},
        {"cusp on a boundary, earth", boundary, TBalanceKind::Element, 4, 10},
        {"cusp on a boundary, air", boundary, TBalanceKind::Element, 1, 10},
        {"cusp on a boundary, fixed", boundary, TBalanceKind::Modality, 2, 10},
        {"cusp on a boundary, mutable", boundary, TBalanceKind::Modality, 3, 10},
        {"body on a boundary, earth", bodyEdge, TBalanceKind::Element, 4, 10},
        {"body on a boundary, fire", bodyEdge, TBalanceKind::Element, 2, 0},
        {"Midheaven bonus in air", mc, TBalanceKind::Element, 1, 5},
        {"Midheaven bonus in earth", mc, TBalanceKind::Element, 4, 5},
        {"Midheaven bonus, fixed", mc, TBalanceKind::Modality, 2, 4},
        {"Midheaven on the boundary, cardinal too", mc, TBalanceKind::Modality, 1, 53 + 10 + 4},
        {"North Node weight", nodes, TBalanceKind::Element, 1, 2},
        {"South Node weight", nodes, TBalanceKind::Element, 2, 2},
        // Bodies 10+10+6+6+6+4+4+1+1+1+2+2 = 53, Ascendant 10, Midheaven 5 / 4.
        {"everything in water", Parked(), TBalanceKind::Element, 3, 68},
        {"everything cardinal", Parked(), TBalanceKind::Modality, 1, 67},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BalanceRaw(c.kind, c.chart, c.group), c.raw) << c.what;
    }
}

TEST(Balance, PercentOfFiftyStopsAtOneHundredPerPerson) {
    TChartPoints fire = Parked();
    for (int b = 0; b < 7; ++b) fire.bodies[static_cast<size_t>(b)] = 10.00L;
    TChartPoints one = Parked();
    one.bodies.fill(200.00L); // Libra: air, cardinal
    one.bodies[4] = 15.00L;   // Mars in Aries
    const TBalanceScores s = CalcBalance(TBalanceKind::Element, fire, one);
    EXPECT_EQ(s.raw[0][1], 46);
    // The percent is the raw score out of 50: 46 gives 92, and Mars's 6 gives 12.
    EXPECT_EQ(s.percent[0][1], 92);
    EXPECT_EQ(s.raw[1][1], 6);
    EXPECT_EQ(s.percent[1][1], 12);
    // Air gets the eleven other body weights, 53 − 6 = 47. The cusps stay in Cancer and add
    // nothing to air.
    EXPECT_EQ(s.raw[1][0], 47);
    const TBalanceScores m = CalcBalance(TBalanceKind::Modality, fire, one);
    // Libra and Aries are both cardinal, and so are both Cancer cusps. That is the water total 68
    // with the Midheaven's element 5 swapped for its modality 4, giving 67. As a percent that
    // would be 134, and it stops at 100.
    EXPECT_EQ(m.raw[1][0], 68 - 5 + 4);
    EXPECT_EQ(m.percent[1][0], 100);
}

// A default TChartPoints counts as missing, and one missing chart leaves the scores of both
// persons at zero.
TEST(Balance, AMissingChartLeavesBothEmpty) {
    TChartPoints none;
    const TBalanceScores s = CalcBalance(TBalanceKind::Element, Parked(), none);
    for (const auto& person : s.raw)
        for (double r : person) EXPECT_EQ(r, 0);
}

// ---- Dials ------------------------------------------------------------------------------

TEST(Dial, PositionsFoldOntoTheSpan) {
    struct Case {
        PackedDM longitude;
        int span;
        double position;
    } cases[] = {
        {95.00L, 30, 5},        {95.00L, 60, 35},        {95.00L, 90, 5},   {275.00L, 30, 5},
        {275.00L, 60, 35},      {275.00L, 90, 5},        {0.00L, 30, 0},    {90.00L, 30, 0},
        {180.00L, 60, 0},       {270.00L, 90, 0},        {35.30L, 30, 5.5}, {359.59L, 30, 29.98333},
        {89.59L, 90, 89.98333}, {120.01L, 60, 1.0 / 60},
    };
    // Each longitude is read as degrees and minutes, then reduced modulo the span. So 35.30 is
    // 35.5°, which is 5.5 on 30; 95 on 60 leaves 35; 120.01 on 60 leaves one minute, 1/60.
    for (const Case& c : cases)
        EXPECT_NEAR(DialPosition(c.longitude, c.span), c.position, 1e-4)
            << static_cast<double>(c.longitude) << " on " << c.span;
}

TEST(Dial, OrderIsAscendingAndKeepsIndexOrderOnTies) {
    TChartPoints c = Parked();
    c.bodies[0] = 95.00L;  // Sun 5
    c.bodies[1] = 275.00L; // Moon 5
    c.bodies[2] = 3.00L;   // Mercury 3
    c.cusps[9] = 29.00L;   // Midheaven 29
    c.cusps[0] = 0.00L;    // Ascendant 0
    // The rest at 15°.
    const TDialPerson p = FoldPerson(c, 30);
    ASSERT_TRUE(p.shown);
    // Dial point 11 is the Ascendant (0) and point 12 the Midheaven (29), after the bodies. The
    // Sun and Moon tie at 5 and keep their index order.
    EXPECT_EQ(p.order[0], 11);
    EXPECT_EQ(p.order[1], 2);
    EXPECT_EQ(p.order[2], 0);
    EXPECT_EQ(p.order[3], 1);
    EXPECT_EQ(p.order[4], 3); // Venus first of the 15° crowd
    EXPECT_EQ(p.order[12], 12);
    // Clearing computed hides the person even though the points have not changed.
    c.computed = false;
    EXPECT_FALSE(FoldPerson(c, 30).shown);
}

// A person whose points sit at the positions given (others spread evenly far away).
TDialPerson PersonAt(std::initializer_list<double> positions, int span) {
    TDialPerson p;
    p.shown = true;
    size_t i = 0;
    for (double x : positions) p.position[i++] = x;
    // Points not given sit at 20 + 4·i, so point 3 is at 32 and point 5 at 40. This keeps them
    // away from the crowded first points.
    for (; i < kDialPointCount; ++i) p.position[i] = 20 + 4.0 * static_cast<double>(i);
    for (size_t k = 0; k < kDialPointCount; ++k) p.order[k] = static_cast<int>(k);
    // Ordered the same way FoldPerson orders its points: ascending, with ties in index order.
    std::stable_sort(p.order.begin(), p.order.end(), [&](int a, int b) {
        return p.position[static_cast<size_t>(a)] < p.position[static_cast<size_t>(b)];
    });
    (void)span;
    return p;
}

TEST(Dial, CrowdedSymbolsSpreadApart) {
    // 60° dial, gap 4: three points within 2·gap/3 of each other.
    const TDialPerson three = PersonAt({2.0, 2.5, 3.5}, 60);
    auto placed = SpreadSymbols(three, 60);
    // Three close points are laid out 3 apart, starting 4/3 to the left of the first: 2 − 4/3,
    // then +3, then +3 again.
    EXPECT_NEAR(placed[0], 2.0 - 4.0 / 3, 1e-12);
    EXPECT_NEAR(placed[1], placed[0] + 3.0, 1e-12);
    EXPECT_NEAR(placed[2], placed[1] + 3.0, 1e-12);
    // Next neighbour close, previous far: gap/3 to the left of its place.
    const TDialPerson pair = PersonAt({1.0, 10.0, 10.5}, 60);
    placed = SpreadSymbols(pair, 60);
    EXPECT_NEAR(placed[0], 1.0, 1e-12);
    // The pair at 10 and 10.5 starts 4/3 to the left of 10. Point 0 at 1 is far from both, so it
    // stays where it is.
    EXPECT_NEAR(placed[1], 10.0 - 4.0 / 3, 1e-12);
    // Lonely points stay where they are.
    EXPECT_NEAR(placed[5], 40.0, 1e-12);
}

TEST(Dial, LayoutPutsLeadersOnTheExactPositions) {
    TDialPositions d;
    d.spanDeg = 30;
    d.persons[0] = PersonAt({2.0, 2.5, 3.5}, 30);
    d.persons[1] = PersonAt({15.0}, 30);
    const TDialLayout l = LayOutDial(d, {0, 10, 700, 310});
    // The scale spans 30° over 600 px, 20 px per degree, starting 50 px in.
    EXPECT_EQ(l.x0, 50);
    EXPECT_EQ(l.length, 600);
    EXPECT_EQ(l.scaleTop, 110);
    EXPECT_EQ(l.scaleBottom, 10 + 2 * 103 + 7);
    EXPECT_EQ(l.symbolUnit, 50);
    // Ticks fall every 5° between the ends, at 5, 10, 15, 20 and 25. They sit at 50 + 20·degree,
    // from 150 to 550, and each label stands 4 px left of its tick.
    ASSERT_EQ(l.tickCount, 5);
    EXPECT_EQ(l.ticks[0].x, 150);
    EXPECT_EQ(l.ticks[0].labelX, 146);
    EXPECT_EQ(l.ticks[4].x, 550);
    EXPECT_EQ(l.ticks[4].label, 25);
    EXPECT_EQ(l.labelFontHeight, (l.scaleBottom - l.scaleTop) / 4);
    const TDialSymbol& sun = l.symbols[0][0];
    EXPECT_EQ(sun.lineX2, 50 + 40); // 2° of 30 over 600 pixels
    EXPECT_EQ(sun.lineY2, l.scaleTop);
    EXPECT_EQ(sun.y, 10 + 2 * 100 / 3);
    EXPECT_EQ(sun.lineY1, sun.y + 50 / 4 + 2);
    // The Sun leads a crowd that is spread leftwards, so its symbol stands left of its exact
    // place. Its line slants from the symbol down to the scale.
    EXPECT_LT(sun.x, sun.lineX2); // placed left of its exact position
    EXPECT_LT(sun.lineX1, sun.lineX2);
    EXPECT_GT(sun.lineX1, sun.x);
    // Person 2's symbols hang below the scale, with lines that start at scaleBottom − 1. Its 15°
    // point lies at 50 + 15·20 = 350.
    const TDialSymbol& sun2 = l.symbols[1][0];
    EXPECT_EQ(sun2.lineX2, 50 + 300);
    EXPECT_EQ(sun2.lineY2, l.scaleBottom - 1);
    EXPECT_EQ(sun2.y, 310 - 2 * (310 - l.scaleBottom) / 3);
    EXPECT_EQ(sun2.lineY1, sun2.y - (50 / 4 + 2));
}

} // namespace
} // namespace zyn
