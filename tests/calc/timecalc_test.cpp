#include "calc/timecalc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zyn {
namespace {

TEST(UnpackDate, GuardsAgainstPackedValuesBelowTheirText) {
    struct Row {
        PackedDate packed;
        DateParts parts;
    };
    const Row rows[] = {
        {1900.0101L, {1900, 1, 1}},  {1999.1231L, {1999, 12, 31}}, {2000.0229L, {2000, 2, 29}},
        {1582.1004L, {1582, 10, 4}}, {1582.1015L, {1582, 10, 15}}, {2100.0707L, {2100, 7, 7}},
        {1500.0309L, {1500, 3, 9}},  {1970.1301L, {1970, 13, 1}}, // impossible months pass
    };
    for (const Row& r : rows)
        EXPECT_EQ(UnpackDate(r.packed), r.parts) << static_cast<double>(r.packed);
    // Every month and day of a year survives packing as a double literal would.
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) {
            const double packed = 1987.0 + m / 100.0 + d / 10000.0;
            EXPECT_EQ(UnpackDate(packed), (DateParts{1987, m, d}));
        }
}

TEST(CalendarChoice, GregorianStartDecides) {
    EXPECT_TRUE(IsJulianDate(1582.1004L, 1582.1015L));
    EXPECT_FALSE(IsJulianDate(1582.1015L, 1582.1015L));
    EXPECT_FALSE(IsJulianDate(1550.0601L, kDefaultGregorianStart));
    EXPECT_TRUE(IsJulianDate(1700.0101L, 1752.0914L));
}

TEST(JulianDay, KnownDates) {
    struct Row {
        int y, m;
        bool gregorian;
        Extended day, jd;
    };
    const Row rows[] = {
        {1900, 1, true, 1.5L, 2415021.0L},    {2000, 1, true, 1.5L, 2451545.0L},
        {1582, 10, true, 15.0L, 2299160.5L},  {1582, 10, false, 4.0L, 2299159.5L},
        {1499, 12, false, 11.0L, 2268911.5L}, {1957, 10, true, 4.81L, 2436116.31L},
    };
    for (const Row& r : rows) EXPECT_NEAR(JulianDay(r.y, r.m, r.gregorian, r.day), r.jd, 1e-9L);
}

int DaysInMonth(int year, int month, bool julian) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month != 2) return kDays[month - 1];
    const bool leap =
        julian ? year % 4 == 0 : (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
    return leap ? 29 : 28;
}

TEST(DayNumber1900, EqualsJulianDayMinusEpochFrom1000To2199InBothCalendars) {
    EXPECT_EQ(DayNumber1900(1, 1, 1900, false), 0);
    EXPECT_EQ(DayNumber1900(1, 1, 2000, false), 36524);
    int mismatches = 0;
    for (bool julian : {false, true})
        for (int y = 1000; y <= 2199; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= DaysInMonth(y, m, julian); ++d) {
                    const long n = DayNumber1900(d, m, y, julian);
                    const Extended jd = JulianDay(y, m, !julian, d);
                    if (static_cast<Extended>(n) != jd - 2415020.5L && ++mismatches <= 5)
                        ADD_FAILURE() << y << "-" << m << "-" << d << (julian ? " J" : " G") << ": "
                                      << n << " vs " << static_cast<double>(jd - 2415020.5L);
                }
    EXPECT_EQ(mismatches, 0);
}

TEST(DateOfJulianDayNumber, InvertsJulianDayAcrossTheCalendarSwitch) {
    EXPECT_EQ(DateOfJulianDayNumber(2299160), (DateParts{1582, 10, 4}));
    EXPECT_EQ(DateOfJulianDayNumber(2299161), (DateParts{1582, 10, 15}));
    EXPECT_EQ(DateOfJulianDayNumber(2268912), (DateParts{1499, 12, 11}));
    for (int y : {1500, 1582, 1600, 1700, 1900, 2000, 2100})
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysInMonth(y, m, y < 1582); ++d) {
                const bool gregorian = y > 1582 || (y == 1582 && (m > 10 || (m == 10 && d >= 15)));
                if (y == 1582 && m == 10 && d > 4 && d < 15) continue; // never existed
                const auto z = static_cast<long>(JulianDay(y, m, gregorian, d) + 0.5L);
                EXPECT_EQ(DateOfJulianDayNumber(z), (DateParts{y, m, d}))
                    << y << "-" << m << "-" << d;
            }
}

TimeInputs Inputs(PackedDate date, PackedHM time, PackedHM zone = 0, PackedHM summer = 0) {
    TimeInputs in;
    in.birthDate = date;
    in.birthTime = time;
    in.zoneTime = zone;
    in.summerTime = summer;
    return in;
}

TEST(ComputeTimes, NoonOfTheEpochDay) {
    const TimeResults r = ComputeTimes(Inputs(1900.0101L, 12.00L));
    EXPECT_NEAR(r.julianDay, 2415021.0L, 1e-9L);
    EXPECT_EQ(r.dayNumber, 0);
    EXPECT_NEAR(r.centuries, 0.5L / 36525.0L, 1e-18L);
    EXPECT_EQ(r.obliquity, ObliquityAt(r.centuries));
    EXPECT_EQ(r.ramc, SiderealAngle(r.centuries, 0));
}

constexpr Extended kArcSecond = kPi / (180 * 3600);

// Meeus, Astronomical Algorithms (2nd ed.), examples 12.a, 12.b and 22.a:
// 1987-04-10 0h UT. His values follow IAU 1980/1982; the IAU 2006 mean
// obliquity lies 0.042" lower, the 2006 sidereal time 3.3 ms later.
TEST(SiderealTimeAndNutation, MatchPublishedExample) {
    const Extended t = static_cast<Extended>(DayNumber1900(10, 4, 1987, false)) / kDaysPerCentury;
    const Nutation n = NutationAt(t);
    EXPECT_NEAR(n.longitude / kArcSecond, -3.788L, 0.01L);
    EXPECT_NEAR(n.obliquity / kArcSecond, 9.443L, 0.01L);
    const Extended meanEps = (23 * 3600 + 26 * 60 + 27.407L - 0.042L) * kArcSecond;
    EXPECT_NEAR(MeanObliquityAt(t) / kArcSecond, meanEps / kArcSecond, 0.01L);
    EXPECT_NEAR(ObliquityAt(t) / kArcSecond, meanEps / kArcSecond + 9.443L, 0.02L);
    // 13h10m46.3668s mean, 13h10m46.1351s apparent: one second of time is 15".
    const Extended meanSeconds = 13 * 3600 + 10 * 60 + 46.3668L;
    EXPECT_NEAR(GreenwichMeanSiderealAngle(t) / (15 * kArcSecond), meanSeconds + 0.0033L, 0.0005L);
    EXPECT_NEAR(SiderealAngle(t, 0) / (15 * kArcSecond), 13 * 3600 + 10 * 60 + 46.1351L + 0.0033L,
                0.0005L);
    // 90° west turns the local angle back by six hours (with the program's
    // degree factor, 2e-9 rad short of π/2).
    EXPECT_NEAR(Wrap2Pi(SiderealAngle(t, 0) - SiderealAngle(t, 90.00L)), kPi / 2, 1e-8L);
}

// The angle grows by one turn plus 3m56.555s of sidereal time per mean solar day.
TEST(SiderealTimeAndNutation, SiderealDayAndRangeAcrossCenturies) {
    for (int year : {1500, 1604, 1900, 2000, 2100}) {
        const Extended t0 =
            static_cast<Extended>(DayNumber1900(1, 1, year, year < 1582)) / kDaysPerCentury;
        const Extended t1 = t0 + 1 / kDaysPerCentury;
        const Extended gain =
            Wrap2Pi(GreenwichMeanSiderealAngle(t1) - GreenwichMeanSiderealAngle(t0));
        EXPECT_NEAR(gain / (15 * kArcSecond), 236.5554L, 0.001L) << year;
        for (Extended hours = 0; hours < 24; hours += 1.7L) {
            const Radians a = SiderealAngle(t0 + hours / 24 / kDaysPerCentury, -179.5959L);
            EXPECT_GE(a, 0);
            EXPECT_LT(a, kTwoPi);
        }
        // Nutation stays within its known bounds: 17.2" plus the smaller terms.
        const Nutation n = NutationAt(t0);
        EXPECT_LT(std::fabs(n.longitude / kArcSecond), 19.5L) << year;
        EXPECT_LT(std::fabs(n.obliquity / kArcSecond), 10.3L) << year;
    }
}

// The chart computes its times at once, for the polar check, only at
// latitudes from 66.4° on while the date lies between 1000 and 3000: there the
// true obliquity must stay below 23.6°.
TEST(SiderealTimeAndNutation, ObliquityFrom1000To3000LeavesLatitudesBelow66Point4NonPolar) {
    const Extended first = static_cast<Extended>(DayNumber1900(1, 1, 1000, true));
    const Extended last = static_cast<Extended>(DayNumber1900(31, 12, 2999, false));
    for (Extended day = first; day <= last; day += 3.7L) {
        const Radians e = ObliquityAt(day / kDaysPerCentury);
        ASSERT_LT(e / kArcSecond, (90 - 66.4L) * 3600) << static_cast<double>(day);
    }
    // Packed latitudes below 65 skip the conversion: even with minutes and
    // seconds beyond 59 they stay below 66.4°.
    EXPECT_LT(DmsToDec(64.9999L), 66.4L);
}

// Nutation is kept for the last moment: other moments in between never
// return a stale value.
TEST(SiderealTimeAndNutation, NutationOfAMomentDoesNotDependOnTheMomentsBefore) {
    const Extended a = 0.75L, b = 0.7500001L;
    const Nutation first = NutationAt(a);
    const Nutation other = NutationAt(b);
    const Nutation again = NutationAt(a);
    EXPECT_NE(first.longitude, other.longitude);
    EXPECT_EQ(first.longitude, again.longitude);
    EXPECT_EQ(first.obliquity, again.obliquity);
}

TEST(ComputeTimes, DayCarry) {
    // 00:30 local, two hours east, one hour summer time: 21:30 UT the day before.
    TimeResults r = ComputeTimes(Inputs(1985.0310L, 0.30L, -2.00L, 1.00L));
    EXPECT_NEAR(r.universalTime, 21.5L, 1e-12L);
    EXPECT_EQ(r.dayOffset, -1);
    EXPECT_NEAR(r.julianDay, JulianDay(1985, 3, true, 9) + 21.5L / 24, 1e-9L);
    EXPECT_EQ(r.dayNumber, DayNumber1900(9, 3, 1985, false));

    // 23:30 local, five hours west: 28.5 h, not reduced; lands on the next day at 04:30.
    r = ComputeTimes(Inputs(1985.0310L, 23.30L, 5.00L));
    EXPECT_NEAR(r.universalTime, 28.5L, 1e-12L);
    EXPECT_EQ(r.dayOffset, 0);
    EXPECT_NEAR(r.julianDay, JulianDay(1985, 3, true, 11) + 4.5L / 24, 1e-9L);
    EXPECT_NEAR(r.centuries * 36525.0L,
                static_cast<Extended>(DayNumber1900(10, 3, 1985, false)) + 28.5L / 24, 1e-9L);

    // Far east: more than one day back is a single carry per 24 h.
    r = ComputeTimes(Inputs(2000.0101L, 0.00L, -12.00L, 12.00L));
    EXPECT_EQ(r.dayOffset, -1);
    EXPECT_NEAR(r.universalTime, 0.0L, 1e-12L);
}

TEST(ComputeTimes, CalendarFollowsGregorianStart) {
    TimeInputs in = Inputs(1582.1004L, 12.00L);
    in.gregorianStart = 1582.1015L;
    const TimeResults julian = ComputeTimes(in);
    in.birthDate = 1582.1015L;
    const TimeResults gregorian = ComputeTimes(in);
    // 4 October (Julian) was followed by 15 October (Gregorian).
    EXPECT_NEAR(gregorian.julianDay - julian.julianDay, 1.0L, 1e-9L);
    EXPECT_EQ(gregorian.dayNumber - julian.dayNumber, 1);

    // With the default start, 1550 is already Gregorian.
    const TimeResults early = ComputeTimes(Inputs(1550.0601L, 0.00L));
    EXPECT_NEAR(early.julianDay, JulianDay(1550, 6, true, 1), 1e-9L);
}

TEST(ComputeTimes, LongitudeTurnsTheSiderealAngleWest) {
    TimeInputs in = Inputs(1990.0615L, 10.00L);
    const TimeResults greenwich = ComputeTimes(in);
    in.longitude = 90.00L; // 90° west
    const TimeResults west = ComputeTimes(in);
    EXPECT_NEAR(Wrap2Pi(greenwich.ramc - west.ramc), DegToRad(90.0L), 1e-12L);
    EXPECT_GE(west.ramc, 0);
    EXPECT_LT(west.ramc, kTwoPi);
}

TEST(ComputeTimes, UniversalTimeInWholeMinutesIsUsedAsIs) {
    const TimeResults r = ComputeTimes(Inputs(2001.0911L, 8.46L, 4.00L));
    EXPECT_NEAR(r.universalTime, 12.0L + 46.0L / 60, 1e-12L);
    EXPECT_NEAR(r.centuries * 36525.0L,
                static_cast<Extended>(r.dayNumber) + (12.0L + 46.0L / 60) / 24, 1e-9L);
}

TEST(ComputeTimes, PolarLatitudesForceEqualHouses) {
    struct Row {
        PackedDMS latitude;
        bool polar;
    };
    const Row rows[] = {{70.00L, true}, {-70.00L, true}, {66.00L, false},   {-66.00L, false},
                        {0.00L, false}, {90.00L, true},  {66.3300L, false}, {66.3400L, true}};
    for (const Row& r : rows) {
        TimeInputs in = Inputs(2000.0101L, 12.00L);
        in.latitude = r.latitude;
        EXPECT_EQ(ComputeTimes(in).forcesEqualHouses, r.polar) << static_cast<double>(r.latitude);
    }
}

} // namespace
} // namespace zyn
