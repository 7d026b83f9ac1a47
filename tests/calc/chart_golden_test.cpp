// The chart golden master (charts.golden): every birth cast end to end from
// the delivered ephemeris file and compared with the positions, angles and
// cusps of Swiss Ephemeris and the aspects recorded from the program.
// Regenerate with zyn_chart_golden (see the file's header).
#include "calc/ephemeris.h"
#include "calc/horoscope.h"
#include "tools/ephemeris/golden_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zyn {
namespace {
namespace fs = std::filesystem;

// The file format's floor per body (arc-minute samples and the cubic, see the
// README accuracy table) plus what generator and reader may add, arc minutes.
constexpr std::array<double, 11> kBodyTolerance = {1.05, 1.85, 3.19, 2.24, 0.79, 0.85,
                                                   1.85, 1.12, 0.89, 0.84, 0.60};
// The angles and cusps are held to fractions of an arc minute, far tighter than the bodies'
// per-body floors.
constexpr double kAngleTolerance = 0.05;
constexpr double kCuspTolerance = 0.1;

// Throws with the path rather than returning an empty file, so a missing golden file fails loudly.
golden::File ReadGolden() {
    std::ifstream in(ZYN_CHART_GOLDEN);
    if (!in) throw std::runtime_error("cannot read " + std::string(ZYN_CHART_GOLDEN));
    return golden::Read(in);
}

// Every setter runs between SetActive(false) and SetActive(true), so the chart is switched back on
// only once the whole birth is set.
void Cast(THoroscope& chart, const golden::Birth& b) {
    chart.SetActive(false);
    chart.SetGregorianStart(b.gregorian);
    chart.SetBirthDate(b.date);
    chart.SetBirthTime(b.time);
    chart.SetZoneTime(b.zone);
    chart.SetSummerTime(b.summer);
    chart.SetLatitude(b.latitude);
    chart.SetLongitude(b.longitude);
    chart.SetHouseSystem(static_cast<HouseSystemCode>(b.houses));
    chart.SetTimeUnknown(b.unknown);
    chart.SetActive(true);
}

// The aspect list is indexed from 1 up to Count(). Orbs are truncated to int, and the list is
// sorted so that the comparison does not depend on the order in which the chart lists its aspects.
std::vector<golden::Aspect> Sorted(const TAspectList& list) {
    std::vector<golden::Aspect> out;
    for (int n = 1; n <= list.Count(); ++n) {
        const TAspectRecord r = *list.Get(n);
        out.push_back({r.first, r.second, r.kind, static_cast<int>(r.orb)});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Folds the difference into [-180, 180] before taking its size: ours 359.9° against 0.1° gives
// 359.8, then -0.2, which is 12 arc minutes.
double ArcMinutesApart(Radians ours, double degrees) {
    double d = std::fmod(static_cast<double>(ours * (180 / kPi)) - degrees, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d) * 60;
}

std::string Text(const std::vector<golden::Aspect>& list) {
    std::ostringstream out;
    for (const golden::Aspect& a : list)
        out << a.first << "-" << a.second << " kind " << a.kind << " orb " << a.orb << "\n";
    return out.str();
}

// Each test opens the delivered ephemeris and closes it afterwards, so the global ephemeris state
// never leaks between tests.
class ChartGolden : public ::testing::Test {
protected:
    void SetUp() override { OpenEphemerisFile(fs::path(ZYN_RESOURCES_DIR) / "ZYN.LNG"); }
    void TearDown() override { CloseEphemeris(); }
};

TEST_F(ChartGolden, ChartsMatchTheirExpectedValues) {
    const golden::File file = ReadGolden();
    // At least ten charts are required, so a truncated golden file cannot pass by comparing almost
    // nothing.
    ASSERT_GE(file.charts.size(), 10u);
    for (const golden::Chart& e : file.charts) {
        SCOPED_TRACE(e.name);
        THoroscope chart;
        Cast(chart, e.birth);
        EXPECT_EQ(chart.HouseSystem(), e.housesUsed);
        // Slots 1..11 map to index slot-1 of the tolerance, body and motion arrays; a motion of
        // '?' carries no expectation about retrograde.
        for (int slot = 1; slot <= 11; ++slot) {
            const auto b = static_cast<std::size_t>(slot - 1);
            EXPECT_LE(ArcMinutesApart(chart.PositionRad(PositionSlot{slot}), e.bodies[b]),
                      kBodyTolerance[b])
                << golden::kBodyCodes[b];
            if (e.motion[b] != '?') {
                EXPECT_EQ(chart.IsRetrograde(PositionSlot{slot}), e.motion[b] == 'R')
                    << golden::kBodyCodes[b];
            }
        }
        // The Ascendant is read from position slot 16 and the Midheaven from slot 13.
        EXPECT_LE(ArcMinutesApart(chart.PositionRad(PositionSlot{16}), e.asc), kAngleTolerance)
            << "Ascendant";
        EXPECT_LE(ArcMinutesApart(chart.PositionRad(PositionSlot{13}), e.mc), kAngleTolerance)
            << "slot 13";
        for (int k = 1; k <= 12; ++k)
            EXPECT_LE(ArcMinutesApart(chart.CuspRad(CuspIndex{k}),
                                      e.cusps[static_cast<std::size_t>(k - 1)]),
                      kCuspTolerance)
                << "cusp " << k;
        const auto aspects = Sorted(chart.Aspects());
        EXPECT_EQ(aspects, e.aspects) << "found:\n"
                                      << Text(aspects) << "expected:\n"
                                      << Text(e.aspects);
    }
}

TEST_F(ChartGolden, PairsMatchTheirInterChartAspects) {
    const golden::File file = ReadGolden();
    ASSERT_FALSE(file.pairs.empty());
    // An unknown name records a failure but returns a default Birth, so the remaining pairs are
    // still checked.
    auto birth = [&](const std::string& name) {
        for (const golden::Chart& c : file.charts)
            if (c.name == name) return c.birth;
        ADD_FAILURE() << "unknown chart " << name;
        return golden::Birth{};
    };
    for (const golden::Pair& pair : file.pairs) {
        SCOPED_TRACE(pair.first + " / " + pair.second);
        THoroscope first, second;
        Cast(first, birth(pair.first));
        Cast(second, birth(pair.second));
        // Each chart is made the other's partner before the inter-chart aspects are read.
        first.SetPartner(&second);
        second.SetPartner(&first);
        ASSERT_FALSE(pair.inter.empty());
        const auto inter = Sorted(first.InterAspects());
        EXPECT_EQ(inter, pair.inter) << "found:\n"
                                     << Text(inter) << "expected:\n"
                                     << Text(pair.inter);
    }
}

// The file survives a read and write unchanged, so regenerating it changes
// only the values.
TEST(ChartGoldenFormat, RoundTripsTheFileExactly) {
    // Writing what was read must reproduce the file byte for byte, layout included.
    std::ifstream in(ZYN_CHART_GOLDEN);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::istringstream source(text);
    std::ostringstream written;
    golden::Write(written, golden::Read(source));
    EXPECT_EQ(written.str(), text);

    // Each malformed text must throw: a body line before any chart, a malformed birth date, an
    // unknown body code, a cusps line with three values, and an unknown keyword.
    for (const char* bad :
         {"body SU 1.0 D\n", "chart X\nbirth date=1900.0101\n", "chart X\nbody XX 1.0 D\n",
          "chart X\ncusps 1 2 3\n", "chart X\nfoo 1\n"}) {
        std::istringstream s(bad);
        EXPECT_THROW(golden::Read(s), std::runtime_error) << bad;
    }
}

} // namespace
} // namespace zyn
