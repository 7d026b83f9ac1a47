/*
 * Tests the composite and Davison relationship charts and the two midpoint helpers they are built
 * on. The fixture opens an ephemeris file before each chart test and closes it afterwards, so
 * every THoroscope cast in between can compute positions. Cast fills a chart the same way each
 * time: it switches the chart off, sets the birth fields, then switches it back on. Apart folds
 * every angular difference into [0°, 180°], so no check has to handle the wrap at 0° Aries.
 */
#include "calc/relationship.h"

#include "calc/resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace zyn {
namespace {

// Each test that uses this fixture opens ZYN.LNG from the resources directory in SetUp and closes
// the ephemeris in TearDown. No ephemeris stays open from one test into the next.
class RelationshipChart : public ::testing::Test {
protected:
    void SetUp() override {
        OpenEphemerisFile(std::filesystem::path(ZYN_RESOURCES_DIR) / "ZYN.LNG");
    }
    void TearDown() override { CloseEphemeris(); }
};

// Birth data in the packed forms the chart setters take: the date as YYYY.MMDD, times as H.MM, and
// angles as D.MMSS. Zones count hours west, so -1.00 is one hour east of Greenwich.
struct Birth {
    PackedDate date;
    PackedHM time, zone;
    PackedDMS latitude, longitude; // longitude positive west
};

// Every birth field is set while the chart is inactive, and SetActive(true) comes last. Activation
// therefore sees the complete set of birth data, not a mixture of old and new fields.
void Cast(THoroscope& c, const Birth& b) {
    c.SetActive(false);
    c.SetBirthDate(b.date);
    c.SetBirthTime(b.time);
    c.SetZoneTime(b.zone);
    c.SetLatitude(b.latitude);
    c.SetLongitude(b.longitude);
    c.SetActive(true);
}

// Plain scaling by 180/π, for example Deg(kPi / 2) gives 90 and Rad(180) gives kPi.
Degrees Deg(Radians r) { return r * 180 / kPi; }
Radians Rad(Degrees d) { return d * kPi / 180; }

// The angle from a to b, folded into [0°, 180°].
Degrees Apart(Radians a, Radians b) {
    // Worked example: a = 350° and b = 10° give |340| mod 360 = 340, which is above 180, so the
    // result is 20. The fmod also folds differences of several turns.
    const Degrees d = std::fmod(std::fabs(Deg(a) - Deg(b)), 360.0L);
    return d > 180 ? 360 - d : d;
}

// Both places lie east of Greenwich, so their longitudes and zones are negative. The Sydney
// latitude is negative because it lies south.
constexpr Birth kCopenhagen{1962.0512L, 14.25L, -1.00L, 55.4032L, -12.3406L};
constexpr Birth kSydney{1971.1103L, 6.10L, -10.00L, -33.5200L, -151.1240L};

// Each row gives two longitudes and the expected midpoint on the shorter arc. For 300° and 100°
// the arc through 0° is 160° wide, so the midpoint is 20°, not 200°. The points 10° and 190° are
// exactly opposite, and the table fixes 100° for them.
TEST(ShorterArc, MidpointsTakeTheShorterWayAcrossZeroAries) {
    struct Row {
        Degrees a, b, mid;
    };
    for (const Row& r : {Row{350, 10, 0}, Row{10, 350, 0}, Row{0, 90, 45}, Row{300, 100, 20},
                         Row{100, 300, 20}, Row{359, 359, 359}, Row{10, 190, 100}}) {
        const Degrees got = Deg(ShorterArcMidpoint(Rad(r.a), Rad(r.b)));
        // The comparison goes through Apart, so 0 and 360 count as equal here. The next two checks
        // then require the range [0, 360).
        EXPECT_LT(Apart(Rad(got), Rad(r.mid)), 1e-9) << r.a << " " << r.b << " gave " << got;
        EXPECT_GE(got, 0);
        EXPECT_LT(got, 360);
    }
}

// Rows are latitude and east longitude in degrees. The 170° and -170° row crosses the date line
// and expects 180°. Two points at 60°N on opposite meridians meet over the pole.
TEST(GreatCircle, MidpointsOnTheGlobe) {
    struct Row {
        TGlobePlace a, b, mid;
    };
    for (const Row& r : {Row{{0, 0}, {0, 90}, {0, 45}}, Row{{0, 170}, {0, -170}, {0, 180}},
                         Row{{40, 10}, {40, 10}, {40, 10}}, Row{{0, 0}, {90, 0}, {45, 0}},
                         Row{{60, 0}, {60, 180}, {90, 0}}}) {
        const TGlobePlace m = GreatCircleMidpoint(r.a, r.b);
        EXPECT_NEAR(static_cast<double>(m.latitude), static_cast<double>(r.mid.latitude), 1e-9);
        // At a pole every longitude is the same point, so the longitude is checked only away from
        // the poles.
        if (std::fabs(r.mid.latitude) < 90) {
            EXPECT_LT(Apart(Rad(m.longitudeEast), Rad(r.mid.longitudeEast)), 1e-9);
        }
    }
}

TEST_F(RelationshipChart, CompositePointsAreMidpointsWithTheNodesOpposite) {
    THoroscope a, b, composite;
    Cast(a, kCopenhagen);
    Cast(b, kSydney);
    CastComposite(composite, a, b);
    ASSERT_TRUE(composite.Active());
    // The partners carry no names here, so only the " & " joining the two first names is left.
    EXPECT_EQ(composite.FirstName(), " & ");
    // Slots 1 to 11 must each be equally far from both partners' positions. Each must also lie at
    // most 90° from either partner, which puts it on the shorter arc.
    for (int slot = 1; slot <= 11; ++slot) {
        const PositionSlot s{slot};
        const Radians mid = composite.PositionRad(s);
        // Equally far from both, and on the shorter arc (at most 90° from each).
        EXPECT_NEAR(static_cast<double>(Apart(mid, a.PositionRad(s))),
                    static_cast<double>(Apart(mid, b.PositionRad(s))), 1e-9);
        EXPECT_LE(Apart(mid, a.PositionRad(s)), 90.0L);
    }
    // The nodes are checked only against each other: the south node must lie exactly opposite the
    // composite north node.
    const Radians north = composite.PositionRad(*SlotOf(TPlanet::plNorthNode));
    const Radians south = composite.PositionRad(*SlotOf(TPlanet::plSouthNode));
    EXPECT_NEAR(static_cast<double>(Apart(north, south)), 180.0, 1e-9);

    // Houses: the Midheaven at the midpoint of the partners' Midheavens, the
    // Ascendant where that culminating point rises at the mean latitude.
    const Radians mc = ShorterArcMidpoint(a.PositionRad(*SlotOf(TPlanet::plMc)),
                                          b.PositionRad(*SlotOf(TPlanet::plMc)));
    EXPECT_LT(Apart(composite.CuspRad(CuspIndex{10}), mc), 1e-9);
    // The obliquity is the plain mean of the partners' obliquities. The latitude is the
    // composite's own, which a later check ties to the partners' mean within one arc second.
    const Radians obliquity = (a.Times().obliquity + b.Times().obliquity) / 2;
    const HouseFrame frame{RightAscensionOfEcliptic(mc, obliquity), obliquity,
                           DegToRad(DmsToDec(composite.Latitude()))};
    EXPECT_LT(Apart(composite.CuspRad(CuspIndex{1}), AscendantFor(frame.ramc, frame)), 1e-9);
    EXPECT_NEAR(static_cast<double>(DmsToDec(composite.Latitude())),
                static_cast<double>((DmsToDec(a.Latitude()) + DmsToDec(b.Latitude())) / 2),
                1.0 / 3600);
    // Its own aspects under its orbs.
    TAspectList expected;
    // Aspect points are numbered from 1, so index 0 of the value-initialised array stays
    // untouched.
    AspectPoints points{};
    for (int n = 1; n <= kAspectPointCount; ++n)
        points[size_t(n)] = composite.AspectPointPosition(PointNumber{n});
    // The composite's stored aspects must equal a fresh search over its own points with its own
    // orbs, in count and in order.
    FindAspectsWithinChart(expected, composite.Orbs(), points, kAspectPointCount);
    ASSERT_EQ(composite.AspectCount(), expected.Count());
    for (int n = 1; n <= expected.Count(); ++n) EXPECT_EQ(composite.GetAspect(n), expected.Get(n));
}

// Packed dates and times are compared with EXPECT_EQ, so the midpoint must come out exactly as the
// packed literals.
TEST_F(RelationshipChart, DavisonIsTheChartOfTheMidpointMomentAndPlace) {
    // 2000-01-01 0h UT on the equator at 0° and 2000-01-03 0h UT at 90°E:
    // 2000-01-02 0h UT at 0°N 45°E.
    THoroscope a, b, davison, direct;
    // Zone -1.00 makes 01:00 local time equal to 0h UT. The second birth is at 0h UT at longitude
    // -90, which is 90° east in the west-positive convention.
    Cast(a, {2000.0101L, 1.00L, -1.00L, 0, 0});
    Cast(b, {2000.0103L, 0, 0, 0, -90});
    const TDavisonMidpoint m = DavisonMidpoint(a, b);
    EXPECT_EQ(m.date, 2000.0102L);
    EXPECT_EQ(m.time, 0);
    EXPECT_EQ(m.latitude, 0);
    // -45 is 45° east in the west-positive convention, halfway between 0° and 90°E.
    EXPECT_EQ(m.longitude, -45);
    CastDavison(davison, a, b);
    Cast(direct, {2000.0102L, 0, 0, 0, -45});
    // Every slot up to the last cusp slot must match exactly. The Davison chart is therefore the
    // same calculation as a chart cast directly at the midpoint moment and place.
    for (int slot = 1; slot <= kLastCuspSlot; ++slot)
        EXPECT_EQ(davison.PositionRad(PositionSlot{slot}), direct.PositionRad(PositionSlot{slot}))
            << slot;
    EXPECT_EQ(davison.AspectCount(), direct.AspectCount());
    // The Davison chart carries zone 0, with its time given in UT.
    EXPECT_EQ(davison.ZoneTime(), 0);

    // Across midnight UT into the next day.
    Cast(a, {2000.0101L, 23.58L, 0, 0, 0});
    // 23:58 and 00:04 UT straddle midnight. Three minutes after 23:58 is 00:01 on the second day,
    // packed as 0.01.
    Cast(b, {2000.0102L, 0.04L, 0, 0, 0});
    EXPECT_EQ(DavisonMidpoint(a, b).date, 2000.0102L);
    EXPECT_EQ(DavisonMidpoint(a, b).time, 0.01L);
}

// Two identical births must give back the natal chart, both as a composite and as a Davison chart.
TEST_F(RelationshipChart, PartnersBornTogetherGiveTheNatalChartTwice) {
    THoroscope a, b, composite, davison;
    Cast(a, kCopenhagen);
    Cast(b, kCopenhagen);
    CastComposite(composite, a, b);
    CastDavison(davison, a, b);
    for (const THoroscope* c : {&composite, &davison}) {
        for (int slot = 1; slot <= kLastCuspSlot; ++slot)
            EXPECT_LT(Apart(c->PositionRad(PositionSlot{slot}), a.PositionRad(PositionSlot{slot})),
                      2.0L / 3600)
                << slot;
        for (int slot = 1; slot <= kBodySlotCount; ++slot)
            EXPECT_EQ(c->IsRetrograde(PositionSlot{slot}), a.IsRetrograde(PositionSlot{slot}));
        EXPECT_EQ(c->AspectCount(), a.AspectCount());
    }
}

} // namespace
} // namespace zyn
