#include "calc/houses.h"

#include "calc/errors.h"
#include "calc/timecalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#if ZYN_HAVE_SWE
#include <swephexp.h>
#endif

namespace zyn {
namespace {

constexpr Extended kRadPerDeg = kPi / 180;

HouseFrame Frame(Degrees ramc, Degrees latitude, Degrees obliquity = 23.4392911L) {
    return {ramc * kRadPerDeg, obliquity * kRadPerDeg, latitude * kRadPerDeg};
}

// Signed difference a − b folded into (−180°, 180°], in degrees.
Extended AngleDiffDeg(Radians a, Radians b) {
    Extended d = std::fmod((a - b) / kRadPerDeg, 360.0L);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

Radians Cusp(int slot, HouseSystemCode system, const HouseFrame& f) {
    CuspFailure failure;
    const Radians c = CuspOf(slot, system, f, failure);
    EXPECT_FALSE(failure.failed) << "slot " << slot;
    return c;
}

TEST(Houses, AtTheEquatorWithRamcZeroPlacidusAndKochAgree) {
    const HouseFrame f = Frame(0, 0);
    EXPECT_NEAR(AngleDiffDeg(AscendantFor(f.ramc, f), 90 * kRadPerDeg), 0, 1e-12);
    EXPECT_NEAR(AngleDiffDeg(MidheavenOf(f), 0), 0, 1e-12);
    for (HouseSystemCode system : {kPlacidus, kKoch}) {
        SCOPED_TRACE(static_cast<int>(system));
        EXPECT_NEAR(AngleDiffDeg(Cusp(16, system, f), 90 * kRadPerDeg), 0, 1e-12);
        EXPECT_NEAR(AngleDiffDeg(Cusp(13, system, f), 0), 0, 1e-12);
        EXPECT_NEAR(AngleDiffDeg(Cusp(14, system, f), EclipticFromRA(30 * kRadPerDeg, f.obliquity)),
                    0, 1e-9);
        EXPECT_NEAR(AngleDiffDeg(Cusp(15, system, f), EclipticFromRA(60 * kRadPerDeg, f.obliquity)),
                    0, 1e-9);
    }
}

// Swiss Ephemeris 2.10 (swe_houses_armc) as the independent reference, with
// the same RAMC, latitude and obliquity. Placidus stops its iteration at a
// residual of 0.0002 rad but applies the last step, so both systems agree to
// far better than the stated 0.05 arc minute.
TEST(Houses, PlacidusAndKochMatchSwissEphemerisAtManyLatitudes) {
#if ZYN_HAVE_SWE
    constexpr double kToleranceArcMin = 0.05;
    const double obliquity = 23.4392911;
    const double latitudes[] = {-66, -55, -40, -23.5, -10, 0, 5, 23.5, 35, 48.4, 51.5, 60, 66};
    for (const char system : {'P', 'K'}) {
        double worst = 0;
        for (double lat : latitudes)
            for (double ramc = 0; ramc < 360; ramc += 7.5) {
                double cusps[13];
                double ascmc[10];
                swe_houses_armc(ramc, lat, obliquity, system, cusps, ascmc);
                const HouseFrame f = Frame(ramc, lat, obliquity);
                for (int slot = kFirstCuspSlot; slot <= kLastCuspSlot; ++slot) {
                    const Radians ours = Cusp(slot, system == 'P' ? kPlacidus : kKoch, f);
                    const int k = CuspNumberOfSlot(slot);
                    const double diff =
                        std::fabs(static_cast<double>(AngleDiffDeg(ours, cusps[k] * kRadPerDeg))) *
                        60;
                    worst = std::max(worst, diff);
                    EXPECT_LT(diff, kToleranceArcMin)
                        << system << " lat " << lat << " ramc " << ramc << " cusp " << k;
                }
                EXPECT_LT(std::fabs(static_cast<double>(
                              AngleDiffDeg(AscendantFor(f.ramc, f), ascmc[0] * kRadPerDeg))),
                          kToleranceArcMin / 60);
            }
        RecordProperty(std::string("worst_arcmin_") + system, std::to_string(worst));
    }
#else
    GTEST_SKIP() << "Swiss Ephemeris (libswe-dev) not installed: reference comparison skipped";
#endif
}

// From birth data to angles and cusps: ComputeTimes' sidereal angle and
// obliquity feed the cusps, compared with swe_houses at the same UT moment.
// Swiss Ephemeris takes its sidereal time from the IERS 2010 conventions
// between 1850 and 2050 and from a long-term model of its own outside (which
// jumps by 2" at 2050); the comparison asks for the IERS formula throughout.
// The first case is a Koch chart at 56° south in 1604 that was 1.9' off
// with a mean sidereal time and no nutation.
TEST(Houses, ChartAnglesAndCuspsMatchSwissEphemerisFrom1600To2100) {
#if ZYN_HAVE_SWE
    char models[] = "0,0,0,0,0,0,0,3"; // sidereal time: IERS 2010 for every date
    swe_set_astro_models(models, SEFLG_SWIEPH);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> year(1600, 2100), month(1, 12), day(1, 28), minute(0, 1439);
    std::uniform_int_distribution<int> latitude(-60, 60), longitude(-180, 180);
    double worstAngle = 0, worstCusp = 0;
    for (int i = 0; i < 300; ++i) {
        TimeInputs in;
        const int y = i == 0 ? 1604 : year(random), m = i == 0 ? 7 : month(random),
                  d = i == 0 ? 14 : day(random), t = minute(random);
        const int lat = i == 0 ? -56 : latitude(random), lon = longitude(random);
        in.birthDate = y + m / 100.0L + d / 10000.0L;
        in.birthTime = t / 60 + (t % 60) / 100.0L;
        in.latitude = lat + 0.1733L; // whole degrees and 17'33"
        in.longitude = lon;
        const TimeResults r = ComputeTimes(in);
        const double jd = swe_julday(y, m, d, t / 60.0, SE_GREG_CAL);
        ASSERT_NEAR(static_cast<double>(r.julianDay), jd, 1e-6);
        const HouseFrame f{r.ramc, r.obliquity, DegToRad(DmsToDec(in.latitude))};
        for (const char system : {'P', 'K'}) {
            double cusps[13];
            double ascmc[10];
            swe_houses(jd, static_cast<double>(DmsToDec(in.latitude)), -lon, system, cusps, ascmc);
            auto apart = [](Radians ours, double theirs) {
                return std::fabs(static_cast<double>(AngleDiffDeg(ours, theirs * kRadPerDeg))) * 60;
            };
            const double asc = apart(AscendantFor(f.ramc, f), ascmc[0]);
            const double mc = apart(MidheavenOf(f), ascmc[1]);
            EXPECT_LT(asc, 0.05) << y << "-" << m << "-" << d << " lat " << lat;
            EXPECT_LT(mc, 0.05) << y << "-" << m << "-" << d << " lat " << lat;
            worstAngle = std::max({worstAngle, asc, mc});
            for (int slot = kFirstCuspSlot; slot <= kLastCuspSlot; ++slot) {
                const int k = CuspNumberOfSlot(slot);
                const double cusp =
                    apart(Cusp(slot, system == 'P' ? kPlacidus : kKoch, f), cusps[k]);
                EXPECT_LT(cusp, 0.1) << system << " " << y << "-" << m << "-" << d << " lat " << lat
                                     << " cusp " << k;
                worstCusp = std::max(worstCusp, cusp);
            }
        }
    }
    char defaults[] = "0,0,0,0,0,0,0,0";
    swe_set_astro_models(defaults, SEFLG_SWIEPH);
    RecordProperty("worst_angle_arcmin", std::to_string(worstAngle));
    RecordProperty("worst_cusp_arcmin", std::to_string(worstCusp));
#else
    GTEST_SKIP() << "Swiss Ephemeris (libswe-dev) not installed: reference comparison skipped";
#endif
}

TEST(Houses, EqualCuspsFollowTheAscendant) {
    // A RAMC that puts 10° on the Ascendant at the equator: the rising point's
    // right ascension is RAMC + 90° there.
    const Radians obliquity = 23.4392911L * kRadPerDeg;
    const Radians asc = 10 * kRadPerDeg;
    const Radians raOfAsc = AngleOf(std::cos(asc), std::sin(asc) * std::cos(obliquity));
    HouseFrame f{Wrap2Pi(raOfAsc - kPi / 2), obliquity, 0};
    ASSERT_NEAR(AngleDiffDeg(AscendantFor(f.ramc, f), asc), 0, 1e-9);

    PositionArray slots{};
    CuspFailure failure;
    ComputeCuspSlots(slots, kEqualHouses, f, failure);
    EXPECT_FALSE(failure.failed);
    const CuspArray cusps = BuildCuspArray(slots);
    EXPECT_NEAR(AngleDiffDeg(slots[13], 280 * kRadPerDeg), 0, 1e-9);
    EXPECT_NEAR(AngleDiffDeg(cusps[10], 280 * kRadPerDeg), 0, 1e-9);
    EXPECT_NEAR(AngleDiffDeg(cusps[4], 100 * kRadPerDeg), 0, 1e-9);
    for (int h = 1; h <= 12; ++h)
        EXPECT_NEAR(AngleDiffDeg(cusps[h], (10 + 30 * (h - 1)) * kRadPerDeg), 0, 1e-9) << h;
}

TEST(Houses, CuspArrayMirrorsAndWrapsEveryEntry) {
    const HouseFrame f = Frame(200, 52.5);
    PositionArray slots{};
    CuspFailure failure;
    ComputeCuspSlots(slots, kPlacidus, f, failure);
    const CuspArray c = BuildCuspArray(slots);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c[1 + i], slots[16 + i]);
        EXPECT_EQ(c[10 + i], slots[13 + i]);
        EXPECT_NEAR(AngleDiffDeg(c[7 + i], c[1 + i] + kPi), 0, 1e-12);
        EXPECT_NEAR(AngleDiffDeg(c[4 + i], c[10 + i] + kPi), 0, 1e-12);
    }
    EXPECT_EQ(c[0], c[12]);
    EXPECT_EQ(c[13], c[1]);
    for (Radians x : c) {
        EXPECT_GE(x, 0);
        EXPECT_LT(x, kTwoPi);
    }
}

TEST(Houses, UnknownBirthTimePutsCuspOneOnTheSunsSign) {
    const Radians sunLeo15 = 135 * kRadPerDeg;
    for (Degrees ramc = 0; ramc < 360; ramc += 45) {
        const HouseFrame f = Frame(ramc, 48);
        PositionArray slots{};
        CuspFailure failure;
        ComputeCuspSlots(slots, kEqualHouses, f, failure);
        CuspArray c = BuildCuspArray(slots);
        RotateToSunSign(c, sunLeo15);
        EXPECT_NEAR(AngleDiffDeg(c[1], 120 * kRadPerDeg), 0, 1e-12) << ramc;
        EXPECT_NEAR(AngleDiffDeg(c[2], 150 * kRadPerDeg), 0, 1e-12) << ramc;
        EXPECT_EQ(c[0], c[12]);
        EXPECT_EQ(c[13], c[1]);
        for (Radians x : c) {
            EXPECT_GE(x, 0);
            EXPECT_LT(x, kTwoPi);
        }
    }
    // Sun in Aries: cusp 1 lands on 0 itself, not on 2π.
    const HouseFrame f = Frame(123, 10);
    PositionArray slots{};
    CuspFailure failure;
    ComputeCuspSlots(slots, kEqualHouses, f, failure);
    CuspArray c = BuildCuspArray(slots);
    RotateToSunSign(c, 5 * kRadPerDeg);
    EXPECT_EQ(c[1], 0);
}

TEST(Houses, PolarFramesFailForPlacidusAndKochButNotForEqual) {
    const HouseFrame f = Frame(80, 70);
    ASSERT_TRUE(IsPolarFrame(f));
    for (HouseSystemCode system : {kPlacidus, kKoch}) {
        CuspFailure failure;
        EXPECT_EQ(CuspOf(14, system, f, failure), 0);
        EXPECT_TRUE(failure.failed) << static_cast<int>(system);
    }
    CuspFailure failure;
    PositionArray slots{};
    ComputeCuspSlots(slots, kEqualHouses, f, failure);
    EXPECT_FALSE(failure.failed);
    EXPECT_FALSE(IsPolarFrame(Frame(80, 66)));
}

TEST(Houses, PlacidusIterationGivesUpInsteadOfLoopingForever) {
    // With tan φ · tan ε above 1 this start cycles without settling (it would
    // run forever without the round cap); the other start meets a domain error.
    EXPECT_FALSE(SolvePlacidusRightAscension(2.0L / 3, 0.03L, 1.05L));
    EXPECT_FALSE(SolvePlacidusRightAscension(1.0L / 3, 1.2L, 3.0L));
    // A normal case converges to the semi-arc equation's root.
    const Extended k = 0.4L;
    const auto d = SolvePlacidusRightAscension(1.0L / 3, 1.0L, k);
    ASSERT_TRUE(d);
    EXPECT_NEAR(*d - ArcCos(-k * std::sin(*d)) / 3 - 1.0L, 0, 1e-6);
}

TEST(Houses, UnknownSystemIsRejected) {
    CuspFailure failure;
    for (HouseSystemCode system : {3, 255})
        EXPECT_THROW(
            {
                try {
                    CuspOf(13, system, Frame(0, 45), failure);
                } catch (const EHoroscopeException& e) {
                    EXPECT_STREQ(e.what(), "Invalid House System!");
                    throw;
                }
            },
            EHoroscopeException);
}

} // namespace
} // namespace zyn
