// Compatibility scores on hand-made contacts, and on real charts read
// through the chart component.
#include "analysis/compatibility.h"

#include "analysis/orblevels.h"
#include "calc/ephemeris.h"
#include "calc/horoscope.h"
#include "data/database.h"
#include "data/datacollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zyn {
namespace {

using enum TPlanet;

// An orb table of the same limit for every slot and point, or `special`
// degrees at one slot and point.
TOrbTable FlatOrbs(int degrees, int slot = -1, int point = -1, int special = 0) {
    TOrbTable t;
    for (int s = 0; s < TOrbTable::kSlotCount; ++s)
        for (int p = 0; p < TOrbTable::kPointCount; ++p)
            t.Set(s, p, TOrbTable::FromDegrees(s == slot && p == point ? special : degrees));
    return t;
}

// Levels 3, 2, 1: 2°, 5° and 8° for every aspect.
TOrbLevels FlatLevels() {
    TOrbLevels l;
    l.LoadLevel(1, FlatOrbs(8), "wide");
    l.LoadLevel(2, FlatOrbs(5), "middle");
    l.LoadLevel(3, FlatOrbs(2), "tight");
    return l;
}

TContactInput& At(TContactGrid& g, TPlanet own, TPlanet partner) {
    return g[static_cast<size_t>(NumberOf(own).value)]
            [static_cast<size_t>(NumberOf(partner).value)];
}

size_t RowOf(TPlanet own) {
    for (size_t j = 0; j < kNeedRows.size(); ++j)
        if (kNeedRows[j].point == own) return j;
    return 99;
}

std::vector<std::string> Codes(const std::vector<TScoreContact>& list) {
    std::vector<std::string> codes;
    for (const auto& c : list) codes.push_back(c.code + "=" + std::to_string(c.contribution));
    return codes;
}

TEST(Scores, FactorFollowsTheTightestLevelThatHoldsTheOrb) {
    // Venus (own) to Mars (partner, weight 6), trine.
    struct Case {
        int orbMinutes;
        int contribution;
    } cases[] = {
        {0, 60},   {120, 60}, // within level 3 up to its edge
        {121, 48}, {300, 48}, // level 2, edge included
        {301, 36}, {480, 36}, // level 1
        {481, 0},             // beyond every level: listed, adds nothing
    };
    const TOrbLevels levels = FlatLevels();
    for (const Case& c : cases) {
        TContactGrid g1{}, g2{};
        At(g1, plVenus, plMars) = {Harmony::Plus, 8, c.orbMinutes};
        const TCompatibilityScores s = CalcScores(&g1, &g2, levels);
        const TRowScore& row = s.rows[0][RowOf(plVenus)];
        EXPECT_EQ(Codes(row.harmony),
                  std::vector<std::string>{"VEX+MAZ=" + std::to_string(c.contribution)})
            << c.orbMinutes;
        EXPECT_DOUBLE_EQ(row.harmonySum, c.contribution / 10.0) << c.orbMinutes;
        EXPECT_DOUBLE_EQ(row.harmonyPercent, c.contribution / 10.0 * 100 / 30) << c.orbMinutes;
        EXPECT_TRUE(row.tension.empty());
    }
}

TEST(Scores, LimitsComeFromTheOwnPointAndTheAspectSlot) {
    TOrbLevels levels;
    levels.LoadLevel(3, FlatOrbs(1, 9, 2, 4), "s");
    EXPECT_EQ(levels.OrbLimit(3, 9, 2), 4);  // trine of the Moon
    EXPECT_EQ(levels.OrbLimit(3, 8, 2), 0);  // slot of kind 7: no aspect
    EXPECT_EQ(levels.OrbLimit(4, 9, 2), 0);  // no level 4
    EXPECT_EQ(levels.OrbLimit(3, 14, 2), 0); // outside the table
    // Moon row: the Moon's trine limit counts, not the partner point's.
    TContactGrid g1{}, g2{};
    At(g1, plMoon, plSun) = {Harmony::Plus, 8, 240};
    At(g1, plSun, plMoon) = {Harmony::Plus, 8, 240};
    const TCompatibilityScores s = CalcScores(&g1, &g2, levels);
    EXPECT_EQ(Codes(s.rows[0][RowOf(plMoon)].harmony), std::vector<std::string>{"MOX+SUZ=100"});
    EXPECT_EQ(Codes(s.rows[0][RowOf(plSun)].harmony), std::vector<std::string>{"SUX+MOZ=0"});
}

TEST(Scores, SouthNodeAndSamePointNeverScoreNorAppear) {
    TContactGrid g1{}, g2{};
    for (const TNeedRow& r : kNeedRows) {
        At(g1, r.point, plSouthNode) = {Harmony::Minus, 12, 0};
        At(g1, r.point, r.point) = {Harmony::Plus, 0, 0};
        At(g2, r.point, plSouthNode) = {Harmony::Plus, 8, 0};
        At(g2, r.point, r.point) = {Harmony::Minus, 12, 0};
    }
    const TCompatibilityScores s = CalcScores(&g1, &g2, FlatLevels());
    for (const auto& person : s.rows)
        for (const TRowScore& row : person) {
            EXPECT_TRUE(row.harmony.empty());
            EXPECT_TRUE(row.tension.empty());
            EXPECT_EQ(row.harmonySum + row.tensionSum, 0);
        }
}

TEST(Scores, ListsFollowPartnerOrderAndSign) {
    TContactGrid g1{}, g2{};
    At(g1, plMc, plAsc) = {Harmony::Minus, 6, 0};      // weight 10
    At(g1, plMc, plNorthNode) = {Harmony::Plus, 4, 0}; // weight 2
    At(g1, plMc, plSun) = {Harmony::Minus, 12, 200};   // weight 10 × 0.8
    At(g1, plMc, plJupiter) = {Harmony::Plus, 0, 400}; // weight 4 × 0.6
    const TRowScore row = CalcScores(&g1, &g2, FlatLevels()).rows[0][RowOf(plMc)];
    EXPECT_EQ(Codes(row.harmony), (std::vector<std::string>{"MCX+JUZ=24", "MCX+NNZ=20"}));
    EXPECT_EQ(Codes(row.tension), (std::vector<std::string>{"MCX-SUZ=80", "MCX-ASZ=100"}));
    EXPECT_NEAR(row.harmonySum, 4.4, 1e-12);
    EXPECT_NEAR(row.tensionSum, 18.0, 1e-12);
}

TEST(Scores, PercentagesStopAtOneHundred) {
    // Every partner point in exact harmony with every need point: each row
    // sums to 55 minus its own point's weight, far over 30; the pair's
    // harmony total over 270.
    TContactGrid all{};
    for (auto& own : all)
        for (auto& c : own) c = {Harmony::Plus, 8, 0};
    const TCompatibilityScores s = CalcScores(&all, &all, FlatLevels());
    for (const auto& person : s.rows)
        for (const TRowScore& row : person) {
            EXPECT_GT(row.harmonySum, 30);
            EXPECT_EQ(row.harmonyPercent, 100);
            EXPECT_EQ(row.tensionPercent, 0);
        }
    EXPECT_GT(s.harmonyTotal, 270);
    EXPECT_EQ(s.overallHarmonyPercent, 100);
    // Just under: one row at 15 of person 1 gives 50 % and 15/270 overall.
    TContactGrid half{}, none{};
    At(half, plSun, plMoon) = {Harmony::Minus, 6, 0};
    At(half, plSun, plAsc) = {Harmony::Minus, 6, 400};
    At(half, plSun, plVenus) = {Harmony::Minus, 6, 60};
    const TCompatibilityScores h = CalcScores(&half, &none, FlatLevels());
    // Moon 10 × 1.0, Ascendant 10 × 0.6, Venus 6 × 1.0.
    EXPECT_NEAR(h.rows[0][RowOf(plSun)].tensionPercent, 22.0 * 100 / 30, 1e-12);
    EXPECT_NEAR(h.overallTensionPercent, 22.0 * 100 / 270, 1e-12);
}

TEST(Scores, AMissingPersonLeavesEverythingZero) {
    TContactGrid g{};
    At(g, plSun, plMoon) = {Harmony::Plus, 8, 0};
    for (const TCompatibilityScores& s :
         {CalcScores(&g, nullptr, FlatLevels()), CalcScores(nullptr, &g, FlatLevels()),
          CalcScores(static_cast<const THoroscope*>(nullptr), nullptr, FlatLevels())}) {
        EXPECT_EQ(s.harmonyTotal + s.tensionTotal, 0);
        EXPECT_TRUE(s.rows[0][RowOf(plSun)].harmony.empty());
    }
}

TEST(Scores, DisplayPositionsMapToRows) {
    const int expected[] = {4, 5, 1, 3, 2, 6, 7};
    for (int p = 1; p <= 7; ++p) EXPECT_EQ(RowAtDisplayPosition(p), expected[p - 1]);
    EXPECT_EQ(RowAtDisplayPosition(8), 0);
}

// ---- Orb levels from the delivered sets --------------------------------------------

TEST(OrbLevels, DeliveredSetsFillTheThreeLevels) {
    const auto seed = std::filesystem::path(ZYN_BUILD_RESOURCES_DIR) / kSeedFileName;
    ASSERT_TRUE(std::filesystem::exists(seed)) << seed;
    const auto db = TZynDatabase::Open(seed);
    TDataCollection data(*db, "UK");
    data.SetTablesActive(true);
    const TOrbLevels l = LoadOrbLevels(data, kDefaultOrbLevelSets);
    EXPECT_EQ(l.setNames[2], "Strong");
    // Sun: conjunction 10 / 6 / 3, square 8 / 5 / 2, slot of 15° none.
    EXPECT_EQ(l.OrbLimit(1, 1, 1), 10);
    EXPECT_EQ(l.OrbLimit(2, 1, 1), 6);
    EXPECT_EQ(l.OrbLimit(3, 1, 1), 3);
    EXPECT_EQ(l.OrbLimit(1, 7, 1), 8);
    EXPECT_EQ(l.OrbLimit(3, 7, 1), 2);
    EXPECT_EQ(l.OrbLimit(1, 2, 1), 0);
    // Midheaven opposition, the last row of a set.
    EXPECT_EQ(l.OrbLimit(1, 13, 14), 8);
    EXPECT_EQ(l.OrbLimit(3, 13, 14), 2);

    TOrbLevels missing = l;
    LoadOrbLevel(missing, data, 2, "No such set");
    for (int slot = 1; slot <= 13; ++slot)
        for (int point = 1; point <= 14; ++point) EXPECT_EQ(missing.OrbLimit(2, slot, point), 0);
    EXPECT_EQ(missing.OrbLimit(1, 1, 1), 10);
}

} // namespace
} // namespace zyn
