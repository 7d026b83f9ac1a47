// The analyses read from real charts: each person's figures come from the
// person's own chart and the chart linked to it, so swapping the two people
// swaps every figure.
#include "analysis/balance.h"
#include "analysis/compatibility.h"
#include "analysis/dial.h"
#include "calc/ephemeris.h"
#include "calc/horoscope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <tuple>

namespace zyn {
namespace {

struct Birth {
    PackedDate date;
    PackedHM time;
    PackedDMS latitude, longitude;
};

// Leaves the chart inactive after setting its birth data; only Link switches charts on, once both
// partner pointers are in place.
void Cast(THoroscope& c, const Birth& b) {
    c.SetActive(false);
    c.SetBirthDate(b.date);
    c.SetBirthTime(b.time);
    c.SetLatitude(b.latitude);
    c.SetLongitude(b.longitude);
}

// Partners are set both ways before either chart is activated, so neither chart is active while
// its partner pointer is still unset.
void Link(THoroscope& a, THoroscope& b) {
    a.SetPartner(&b);
    b.SetPartner(&a);
    a.SetActive(true);
    b.SetActive(true);
}

// Packs the date as year plus month in hundredths plus day in ten-thousandths, and the time as
// hour plus minutes in hundredths, so 23:59 becomes 23.59. Days stop at 28 so every month is
// valid, and coordinates are whole degrees.
Birth RandomBirth(std::mt19937& rng) {
    std::uniform_int_distribution<int> year(1900, 2050), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59), lat(-60, 60), lon(-179, 179);
    return {year(rng) + month(rng) / 100.0L + day(rng) / 10000.0L, hour(rng) + minute(rng) / 100.0L,
            static_cast<PackedDMS>(lat(rng)), static_cast<PackedDMS>(lon(rng))};
}

// Gives every slot and point the same orb, so which pairs count as contacts depends on distance
// alone.
TOrbTable Flat(int degrees) {
    TOrbTable t;
    for (int s = 0; s < TOrbTable::kSlotCount; ++s)
        for (int p = 0; p < TOrbTable::kPointCount; ++p)
            t.Set(s, p, TOrbTable::FromDegrees(degrees));
    return t;
}

// Level 3 ⊂ 2 ⊂ 1 like the delivered sets: 2°, 5°, 8°.
TOrbLevels Levels() {
    TOrbLevels l;
    l.LoadLevel(1, Flat(8), "1");
    l.LoadLevel(2, Flat(5), "2");
    l.LoadLevel(3, Flat(2), "3");
    return l;
}

// Sums use EXPECT_DOUBLE_EQ, which allows a few units of rounding. The contact lists must match
// code by code in the same order. The size ASSERTs leave the function on a mismatch, before the
// loops could index past the shorter list.
void ExpectSameRows(const TRowScore& a, const TRowScore& b, const std::string& where) {
    EXPECT_DOUBLE_EQ(a.harmonySum, b.harmonySum) << where;
    EXPECT_DOUBLE_EQ(a.tensionSum, b.tensionSum) << where;
    ASSERT_EQ(a.harmony.size(), b.harmony.size()) << where;
    ASSERT_EQ(a.tension.size(), b.tension.size()) << where;
    for (size_t i = 0; i < a.harmony.size(); ++i) {
        EXPECT_EQ(a.harmony[i].code, b.harmony[i].code) << where;
        EXPECT_EQ(a.harmony[i].contribution, b.harmony[i].contribution) << where;
    }
    for (size_t i = 0; i < a.tension.size(); ++i) {
        EXPECT_EQ(a.tension[i].code, b.tension[i].code) << where;
        EXPECT_EQ(a.tension[i].contribution, b.tension[i].contribution) << where;
    }
}

// Each test opens the ephemeris from the resource folder and closes it afterwards, so every test
// begins from the same opened file.
class RealPairs : public ::testing::Test {
protected:
    void SetUp() override {
        OpenEphemerisFile(std::filesystem::path(ZYN_RESOURCES_DIR) / "ZYN.LNG");
    }
    void TearDown() override { CloseEphemeris(); }
};

TEST_F(RealPairs, SwappingThePeopleSwapsEveryFigure) {
    std::mt19937 rng(20261214);
    int contacts = 0;
    for (int n = 0; n < 40; ++n) {
        const Birth b1 = RandomBirth(rng), b2 = RandomBirth(rng);
        // The swapped pair has the same births in reverse order: s1 is born as a2 and s2 as a1.
        THoroscope a1, a2, s1, s2; // a: as given; s: swapped
        Cast(a1, b1);
        Cast(a2, b2);
        Cast(s1, b2);
        Cast(s2, b1);
        Link(a1, a2);
        Link(s1, s2);
        const TCompatibilityScores a = CalcScores(&a1, &a2, Levels());
        const TCompatibilityScores s = CalcScores(&s1, &s2, Levels());
        for (size_t p = 0; p < 2; ++p)
            for (size_t r = 0; r < kNeedRows.size(); ++r) {
                // Person p of the given pair must equal person 1 - p of the swapped pair, row by
                // row.
                ExpectSameRows(a.rows[p][r], s.rows[1 - p][r],
                               "pair " + std::to_string(n) + " person " + std::to_string(p + 1) +
                                   " row " + std::to_string(r + 1));
                contacts +=
                    static_cast<int>(a.rows[p][r].harmony.size() + a.rows[p][r].tension.size());
            }
        EXPECT_DOUBLE_EQ(a.overallHarmonyPercent, s.overallHarmonyPercent);
        EXPECT_DOUBLE_EQ(a.overallTensionPercent, s.overallTensionPercent);
        for (TBalanceKind kind : {TBalanceKind::Element, TBalanceKind::Modality}) {
            const TBalanceScores ba = CalcBalance(kind, &a1, &a2);
            const TBalanceScores bs = CalcBalance(kind, &s1, &s2);
            EXPECT_EQ(ba.raw[0], bs.raw[1]);
            EXPECT_EQ(ba.raw[1], bs.raw[0]);
            EXPECT_EQ(ba.percent[0], bs.percent[1]);
        }
        for (int span : {30, 60, 90}) {
            // CalcDial takes only the first chart and reaches the second person through the
            // partner link, so s1 puts the second birth first.
            const TDialPositions da = CalcDial(&a1, span), ds = CalcDial(&s1, span);
            ASSERT_TRUE(da.persons[1].shown);
            EXPECT_EQ(da.persons[0].position, ds.persons[1].position);
            EXPECT_EQ(da.persons[1].position, ds.persons[0].position);
            EXPECT_EQ(da.persons[0].order, ds.persons[1].order);
        }
    }
    // Over 40 pairs this needs an average of more than 20 contacts per pair, so the swap checks
    // were not run on empty rows.
    EXPECT_GT(contacts, 40 * 20); // the pairs did meet
}

// The contact of own point P with partner point Q as the chart's queries by
// code give it: the own chart first, then the linked chart the other way round.
TContactInput AskByCode(const THoroscope& own, TPlanet p, TPlanet q) {
    // The own chart is asked with (P, Q) and the partner chart with (Q, P). The first chart whose
    // harmony is not Unknown gives the answer, with its orb rounded to the nearest whole number.
    // If neither chart knows the contact, a default-constructed input is returned.
    const std::string_view a = PointCode(p), b = PointCode(q);
    for (const auto& [chart, x, y] :
         {std::tuple{&own, a, b},
          std::tuple{static_cast<const THoroscope*>(own.Partner()), b, a}}) {
        if (chart == nullptr) continue;
        const Harmony h = chart->InterAspectHarmony(x, y);
        if (h == Harmony::Unknown) continue;
        return {h, chart->InterAspectKindOf(x, y),
                static_cast<int>(std::lround(chart->InterAspectOrb(x, y)))};
    }
    return {};
}

TEST_F(RealPairs, ContactsAreThoseTheChartsAnswerByCode) {
    std::mt19937 rng(7);
    for (int n = 0; n < 30; ++n) {
        THoroscope c1, c2;
        Cast(c1, RandomBirth(rng));
        Cast(c2, RandomBirth(rng));
        // Chart 1 gets empty orbs on every third pair and chart 2 an unknown birth time on the
        // next; the remaining pairs use both charts as cast.
        if (n % 3 == 1) c1.SetOrbs(TOrbTable{}); // only chart 2 finds aspects
        if (n % 3 == 2) c2.SetTimeUnknown(true); // no angles for chart 2
        Link(c1, c2);
        for (const THoroscope* own : {&c1, &c2}) {
            const TContactGrid g = GatherContacts(own, NeedPoints());
            for (const TNeedRow& r : kNeedRows)
                for (int q = 1; q <= kAnalysisPointCount; ++q) {
                    // Partner points are numbered from 1, and the grid is indexed directly by
                    // these numbers and by the own point's number.
                    const TPlanet partner = *PlanetOf(PointNumber{q});
                    const TContactInput want = AskByCode(*own, r.point, partner);
                    const TContactInput got =
                        g[static_cast<size_t>(NumberOf(r.point).value)][static_cast<size_t>(q)];
                    const std::string where = std::string(PointCode(r.point)) + "-" +
                                              std::string(PointCode(partner)) + " pair " +
                                              std::to_string(n);
                    EXPECT_EQ(got.sign, want.sign) << where;
                    // Kind and orb are compared only when the charts report a contact.
                    if (want.sign == Harmony::Unknown) continue;
                    EXPECT_EQ(got.kind, want.kind) << where;
                    EXPECT_EQ(got.orbMinutes, want.orbMinutes) << where;
                }
        }
    }
}

TEST_F(RealPairs, AContactOnlyThePartnerChartKnowsStillScores) {
    // Chart 1 without orbs finds no aspect of its own; its person's contacts
    // come from the partner chart's list, read the other way round.
    const Birth b1{1948.1114L, 21.14L, 51.30L, 0.08L}, b2{1961.0701L, 18.45L, 52.50L, -0.30L};
    // The n pair is cast normally. The z pair has the same births, but chart 1 has no orbs.
    THoroscope n1, n2, z1, z2;
    Cast(n1, b1);
    Cast(n2, b2);
    Cast(z1, b1);
    Cast(z2, b2);
    z1.SetOrbs(TOrbTable{});
    Link(n1, n2);
    Link(z1, z2);
    // These preconditions make sure that every contact of person 1 in the z pair comes from chart
    // 2's list alone.
    ASSERT_EQ(z1.InterAspectCount(), 0);
    ASSERT_GT(z2.InterAspectCount(), 0);
    const TCompatibilityScores n = CalcScores(&n1, &n2, Levels());
    const TCompatibilityScores z = CalcScores(&z1, &z2, Levels());
    // Only person 1 is compared, because that is the person whose own chart found nothing.
    for (size_t r = 0; r < kNeedRows.size(); ++r)
        ExpectSameRows(n.rows[0][r], z.rows[0][r], "row " + std::to_string(r + 1));
    // A nonzero total shows that the matching rows held contacts and were not just equally empty.
    EXPECT_GT(z.harmonyTotal + z.tensionTotal, 0);
}

TEST_F(RealPairs, DialWithoutAComputedChartShowsNoPoints) {
    // The chart named inactive is never cast or activated, and lone is active but has no partner.
    THoroscope lone, inactive;
    Cast(lone, {1975.0602L, 20.30L, 51.30L, 0.08L});
    lone.SetActive(true);
    const TDialPositions d = CalcDial(&lone, 30);
    EXPECT_TRUE(d.persons[0].shown);
    EXPECT_FALSE(d.persons[1].shown); // no linked chart
    EXPECT_FALSE(CalcDial(&inactive, 30).persons[0].shown);
    // A null chart gives no shown points, just like an inactive one.
    EXPECT_FALSE(CalcDial(nullptr, 30).persons[0].shown);
    // The Sun's dial position is its longitude folded.
    EXPECT_NEAR(d.persons[0].position[0], DialPosition(lone.PositionDeg(PositionSlot{1}), 30),
                1e-12);
}

} // namespace
} // namespace zyn
