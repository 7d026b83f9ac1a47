#include "calc/orbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

namespace zyn {

// Readable failures: first-second kind orb.
void PrintTo(const TAspectRecord& r, std::ostream* os) {
    *os << r.first << "-" << r.second << " kind " << r.kind << " orb "
        << static_cast<double>(r.orb);
}

namespace {

constexpr Extended kRadPerDeg = kPi / 180;
Radians Deg(Extended d) { return d * kRadPerDeg; }

// Every slot and point at the same orb, in degrees.
TOrbTable UniformOrbs(int degrees) {
    TOrbTable t;
    for (int slot = 1; slot <= 13; ++slot)
        for (int point = 1; point <= kAspectPointCount; ++point) t.Set(slot, point, degrees * 60);
    return t;
}

std::vector<TAspectRecord> Records(const TAspectList& list) {
    std::vector<TAspectRecord> v;
    for (int n = 1; n <= list.Count(); ++n) v.push_back(*list.Get(n));
    return v;
}

bool Holds(const TAspectList& list, const TAspectRecord& r) {
    return std::ranges::count(Records(list), r) > 0;
}

// The index of every point names exactly the records that involve it, in
// record order.
void ExpectIndexMatchesRecords(const TAspectList& list) {
    for (int point = 1; point <= kAspectPointCount; ++point) {
        std::vector<int> expected;
        for (int n = 1; n <= list.Count(); ++n)
            if (list.Get(n)->first == point || list.Get(n)->second == point) expected.push_back(n);
        const auto index = list.RecordsOf(point);
        EXPECT_EQ(std::vector<int>(index.begin(), index.end()), expected) << "point " << point;
    }
}

TEST(Separation, WholeArcMinutesTruncated) {
    EXPECT_EQ(SeparationMinutes(Deg(10), Deg(70)), 3600);
    EXPECT_EQ(SeparationMinutes(Deg(70), Deg(10)), 3600);
    EXPECT_EQ(SeparationMinutes(Deg(0), Deg(350)), 21000);
    EXPECT_EQ(SeparationMinutes(0, Deg(10 + 59.9 / 3600)), 600);
}

TEST(AspectTest, NeighbouringKindsFoldingAndOrbs) {
    struct Row {
        const char* what;
        Extended p, q; // degrees
        int orbDegrees;
        std::vector<TAspectRecord> expected;
    };
    const Row rows[] = {
        {"sextile exact, 75° never tested as aspect", 10, 70, 6, {{1, 2, 4, 0}}},
        {"conjunction across 0°", 0, 350, 10, {{1, 2, 0, 600}}},
        {"conjunction across 0° beyond the orb", 0, 350, 9, {}},
        {"semi-sextile and semi-square of one pair", 0, 37.5, 8, {{1, 2, 2, 450}, {1, 2, 3, 450}}},
        {"opposition just short of 180°", 3, 181, 2, {{1, 2, 12, 120}}},
        {"opposition just past 180°", 3, 185, 2, {{1, 2, 12, 120}}},
        {"quincunx beyond 180° folds to 150°", 0, 210.5, 1, {{1, 2, 10, 30}}},
        {"no aspect near 105°", 0, 105, 8, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TAspectList list;
        TestAspectPair(list, UniformOrbs(r.orbDegrees), 1, 2, Deg(r.p), Deg(r.q), true);
        EXPECT_EQ(Records(list), r.expected);
    }
}

TEST(AspectTest, TheSmallerOrbOfTheTwoPointsApplies) {
    TOrbTable orbs;
    orbs.Set(AspectSlot(6), 1, 7 * 60);  // Sun: 7° for the square
    orbs.Set(AspectSlot(6), 10, 2 * 60); // Pluto: 2°
    TAspectList list;
    TestAspectPair(list, orbs, 1, 10, Deg(0), Deg(95), true);
    EXPECT_EQ(list.Count(), 0);
    TestAspectPair(list, orbs, 1, 10, Deg(0), Deg(92), true);
    EXPECT_EQ(list.Count(), 1);
    // An orb of 0 still admits an exact aspect.
    TestAspectPair(list, TOrbTable{}, 1, 10, Deg(0), Deg(90), true);
    EXPECT_EQ(list.Count(), 2);
}

TEST(AspectSearch, WithinChartSkipsTheNodeAxisAndTheAngles) {
    // All fourteen points on one degree: every pair is a conjunction except
    // North Node–South Node, –Ascendant, –Midheaven and Ascendant–Midheaven.
    AspectPoints points;
    points.fill(Deg(100));
    TAspectList list;
    FindAspectsWithinChart(list, UniformOrbs(1), points, kAspectPointCount);
    EXPECT_EQ(list.Count(), 14 * 13 / 2 - 4);
    for (const TAspectRecord& r : Records(list)) {
        EXPECT_LT(r.first, r.second);
        EXPECT_NE(r.first, 11);
        EXPECT_NE(r.first, 13);
    }
    // South Node–Ascendant stays (the first point is 12).
    EXPECT_TRUE(Holds(list, {12, 13, 0, 0}));

    // Between two charts the nodes oppose each other as any points do.
    AspectPoints own{}, partner{};
    own[11] = Deg(40);
    partner[12] = Deg(220);
    TAspectList inter;
    FindAspectsBetweenCharts(inter, UniformOrbs(1), own, 12, partner, 12);
    EXPECT_TRUE(Holds(inter, {11, 12, 12, 0}));
}

TEST(AspectSearch, TwelvePointsLeaveTheAnglesOut) {
    AspectPoints points;
    points.fill(Deg(100));
    TAspectList list;
    FindAspectsWithinChart(list, UniformOrbs(1), points, 12);
    for (const TAspectRecord& r : Records(list)) EXPECT_LE(r.second, 12);
    EXPECT_EQ(list.Count(), 12 * 11 / 2 - 1);
}

TEST(AspectSearch, ListStopsAt150InSearchOrderAndIndexesEveryRecord) {
    // Own points on 0°, the partner's on 37°30': every pair is both a
    // semi-sextile and a semi-square, 392 in all, so the list fills up.
    AspectPoints own, partner;
    own.fill(0);
    partner.fill(Deg(37.5));
    TAspectList list;
    FindAspectsBetweenCharts(list, UniformOrbs(8), own, 14, partner, 14);
    ASSERT_EQ(list.Count(), TAspectList::kCapacity);
    // 28 records per own point: A = 1..5 fill 140, then A = 6 meets B = 1..5.
    EXPECT_EQ(*list.Get(149), (TAspectRecord{6, 5, 2, 450}));
    EXPECT_EQ(*list.Get(150), (TAspectRecord{6, 5, 3, 450}));
    EXPECT_FALSE(list.Get(151));
    EXPECT_FALSE(list.Get(0));

    // Point 1 is first in 28 records and second in 10 more (A = 2..6): more
    // than the 28 entries that suffice within one chart.
    const auto under1 = list.RecordsOf(1);
    EXPECT_EQ(under1.size(), 28u + 10u);
    for (int n : under1) {
        const TAspectRecord r = *list.Get(n);
        EXPECT_TRUE(r.first == 1 || r.second == 1) << n;
    }
    EXPECT_TRUE(std::ranges::is_sorted(under1));
    EXPECT_TRUE(list.RecordsOf(0).empty());
    EXPECT_TRUE(list.RecordsOf(15).empty());

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.RecordsOf(1).empty());
}

TEST(AspectList, IndexFollowsEveryChangeAndAppendRefusesWhatItCannotHold) {
    AspectPoints points{};
    points[1] = Deg(10);
    points[2] = Deg(70);
    TAspectList list;
    FindAspectsWithinChart(list, UniformOrbs(6), points, 3); // 1-2 sextile, 1-3 and 2-3 none
    ExpectIndexMatchesRecords(list);
    // Read, then refilled by another search and appended to: the index follows.
    points[3] = Deg(130);
    FindAspectsWithinChart(list, UniformOrbs(6), points, 3);
    ASSERT_EQ(list.Count(), 3);
    ExpectIndexMatchesRecords(list);
    ASSERT_TRUE(list.Append({3, 14, 6, 42}));
    ExpectIndexMatchesRecords(list);
    EXPECT_EQ(*list.Get(4), (TAspectRecord{3, 14, 6, 42}));

    // Orbs are whole minutes; points and kinds small numbers.
    for (const TAspectRecord& bad : {TAspectRecord{1, 2, 0, 1.5L}, TAspectRecord{1, 2, 0, 1e12L},
                                     TAspectRecord{1, 2, 0, std::nanl("")},
                                     TAspectRecord{-1, 2, 0, 0}, TAspectRecord{1, 256, 0, 0}}) {
        EXPECT_FALSE(list.Append(bad)) << bad.first << " " << bad.second;
    }
    EXPECT_EQ(list.Count(), 4);
}

// The searches skip the extended division per pair; they must find exactly
// what testing each pair on its own finds, also where separations land on or
// next to whole arc minutes (positions read as whole minutes, exact angles).
TEST(AspectSearch, WholeSearchesEqualThePairByPairTest) {
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> anywhere(0, 2 * 3.14159265358979);
    std::uniform_int_distribution<int> minute(0, kArcMinutesPerCircle - 1);
    std::uniform_int_distribution<int> eighth(0, 47);
    std::uniform_real_distribution<long double> hair(-1e-12L, 1e-12L);
    const auto fill = [&](AspectPoints& p, int flavour) {
        for (size_t i = 1; i <= kAspectPointCount; ++i) {
            switch (flavour) {
            case 0: // anywhere
                p[i] = anywhere(random);
                break;
            case 1: // whole arc minutes, as the ephemeris file holds them
                p[i] = minute(random) / 60.0L / 180 * kPi;
                break;
            case 2: // multiples of 7°30', on and between the aspect angles
                p[i] = Deg(7.5L * eighth(random));
                break;
            case 3: // whole degrees by the program's degree factor
                p[i] = DegToRad(minute(random) / 60);
                break;
            default: // every other point a hair below a whole minute, where
                     // the guard against rounding decides the truncation
                p[i] = (minute(random) - (i % 2) * (1e-9L + hair(random))) / 10800 * kPi;
                break;
            }
        }
    };
    const TOrbTable wide = UniformOrbs(8);
    const TOrbTable& narrow = TOrbTable::Synastry();
    for (int round = 0; round < 500; ++round) {
        AspectPoints own{}, partner{};
        fill(own, round % 5);
        fill(partner, (round / 5) % 5);
        const int ownCount = round % 3 == 0 ? 12 : 14;
        const int partnerCount = round % 5 == 0 ? 12 : 14;
        const TOrbTable& orbs = round % 2 == 0 ? wide : narrow;

        TAspectList expected, found;
        for (int a = 1; a <= ownCount; ++a)
            for (int b = a + 1; b <= ownCount; ++b)
                TestAspectPair(expected, orbs, a, b, own[size_t(a)], own[size_t(b)], true);
        FindAspectsWithinChart(found, orbs, own, ownCount);
        ASSERT_EQ(Records(found), Records(expected)) << "within, round " << round;
        if (round < 20) ExpectIndexMatchesRecords(found);
        // A chart without partner: within, and against itself.
        TAspectList lone, self;
        FindAspectsOfLoneChart(lone, self, orbs, own, ownCount);
        ASSERT_EQ(Records(lone), Records(expected)) << "lone, round " << round;
        expected.Clear();
        for (int a = 1; a <= ownCount; ++a)
            for (int b = 1; b <= ownCount; ++b)
                TestAspectPair(expected, orbs, a, b, own[size_t(a)], own[size_t(b)], false);
        ASSERT_EQ(Records(self), Records(expected)) << "self, round " << round;

        // Between partners, each side with its own orbs; wide orbs fill lists.
        TAspectList ownInter, partnerInter;
        FindAspectsBetweenPartners({own, ownCount, orbs, ownInter},
                                   {partner, partnerCount, wide, partnerInter});
        for (int side = 0; side < 2; ++side) {
            const AspectPoints& p = side == 0 ? own : partner;
            const AspectPoints& q = side == 0 ? partner : own;
            const int pc = side == 0 ? ownCount : partnerCount;
            const int qc = side == 0 ? partnerCount : ownCount;
            const TOrbTable& sideOrbs = side == 0 ? orbs : wide;
            expected.Clear();
            for (int a = 1; a <= pc; ++a)
                for (int b = 1; b <= qc; ++b)
                    TestAspectPair(expected, sideOrbs, a, b, p[size_t(a)], q[size_t(b)], false);
            FindAspectsBetweenCharts(found, sideOrbs, p, pc, q, qc);
            ASSERT_EQ(Records(found), Records(expected)) << "between, round " << round;
            ASSERT_EQ(Records(side == 0 ? ownInter : partnerInter), Records(expected))
                << "partners, side " << side << ", round " << round;
            if (round < 20) ExpectIndexMatchesRecords(side == 0 ? ownInter : partnerInter);
        }
    }

    // 392 aspects between two full charts: each side keeps its own first 150.
    AspectPoints own, partner;
    own.fill(0);
    partner.fill(Deg(37.5));
    partner[3] = Deg(200); // breaks the symmetry between the two orders
    for (const TOrbTable* partnerOrbs : {&wide, &narrow}) {
        TAspectList ownInter, partnerInter, expected;
        FindAspectsBetweenPartners({own, 14, wide, ownInter},
                                   {partner, 14, *partnerOrbs, partnerInter});
        FindAspectsBetweenCharts(expected, wide, own, 14, partner, 14);
        EXPECT_TRUE(ownInter.Full());
        EXPECT_EQ(Records(ownInter), Records(expected));
        FindAspectsBetweenCharts(expected, *partnerOrbs, partner, 14, own, 14);
        EXPECT_EQ(Records(partnerInter), Records(expected));
    }
}

TEST(Harmony, SignsWithinAndBetweenCharts) {
    struct Row {
        TAspectRecord r;
        Harmony within, between;
    };
    constexpr int kVenus = 4, kMars = 5, kSun = 1, kMoon = 2, kSaturn = 7;
    const Row rows[] = {
        {{kVenus, kMars, 10, 0}, Harmony::Plus, Harmony::Minus}, // quincunx
        {{kVenus, kMars, 0, 0}, Harmony::Plus, Harmony::Minus},  // conjunction, Venus first
        {{kMars, kVenus, 0, 0}, Harmony::Minus, Harmony::Minus},
        {{kSun, kMoon, 0, 0}, Harmony::Plus, Harmony::Plus},
        {{kSaturn, kSun, 0, 0}, Harmony::Minus, Harmony::Minus},
        {{kSun, kSaturn, 0, 0}, Harmony::Plus, Harmony::Minus},
        {{kSun, kMoon, 2, 0}, Harmony::Plus, Harmony::Plus},
        {{kSun, kMoon, 3, 0}, Harmony::Minus, Harmony::Minus},
        {{kSun, kMoon, 4, 0}, Harmony::Plus, Harmony::Plus},
        {{kSun, kMoon, 6, 0}, Harmony::Minus, Harmony::Minus},
        {{kSun, kMoon, 8, 0}, Harmony::Plus, Harmony::Plus},
        {{kSun, kMoon, 9, 0}, Harmony::Minus, Harmony::Minus},
        {{kSun, kMoon, 12, 0}, Harmony::Minus, Harmony::Minus},
        {{13, 14, 0, 0}, Harmony::Plus, Harmony::Plus}, // Ascendant and Midheaven are harmonious
        {{12, 11, 0, 0}, Harmony::Minus, Harmony::Minus},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.r.first << "-" << row.r.second << " kind " << row.r.kind);
        EXPECT_EQ(HarmonyOf(row.r, false), row.within);
        EXPECT_EQ(HarmonyOf(row.r, true), row.between);
    }
}

TEST(OrbTable, SynastryDefaultFillsTheNineAspectSlotsOnly) {
    const TOrbTable& t = TOrbTable::Synastry();
    for (int point = 1; point <= kAspectPointCount; ++point) {
        for (int kind = 0; kind <= 12; ++kind) {
            const ArcMinutes orb = t.At(AspectSlot(kind), point);
            if (IsAspect(kind))
                EXPECT_GT(orb, 0) << point << " " << kind;
            else
                EXPECT_EQ(orb, 0) << point << " " << kind;
            EXPECT_EQ(orb % 60, 0);
        }
        EXPECT_EQ(t.At(0, point), 0);
        EXPECT_EQ(t.At(14, point), 0);
    }
    EXPECT_EQ(t.At(AspectSlot(kConjunction), 1), 10 * 60);
    EXPECT_EQ(t.At(AspectSlot(kOpposition), 10), 5 * 60);
}

} // namespace
} // namespace zyn
