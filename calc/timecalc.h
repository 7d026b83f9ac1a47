// Time and calendar: from a local birth date and clock time to universal time,
// Julian day, centuries since 1900, obliquity and the local sidereal angle.
// The angle and the obliquity are the apparent ones (nutation included), the
// frame of the ephemeris file's apparent longitudes, so that houses and
// planets agree.
#pragma once

#include "calc/reftypes.h"

namespace zyn {

inline constexpr PackedDate kDefaultBirthDate = 1900.0101L;
// Default first Gregorian date of a chart (not 1582.1015): the atlas sets the
// real one per place.
inline constexpr PackedDate kDefaultGregorianStart = 1522.0101L;
inline constexpr Extended kDaysPerCentury = 36525.0L;
// Julian day of 1900-01-01 0h UT, where T counts from, and of J2000.0
// (2000-01-01 12h), where the sidereal time and nutation series count from.
inline constexpr Extended kJulianDay1900 = 2415020.5L;
inline constexpr Extended kJulianDayJ2000 = 2451545.0L;

struct DateParts {
    int year = 1900;
    int month = 1;
    int day = 1;
    friend constexpr bool operator==(const DateParts&, const DateParts&) = default;
};

// YYYY.MMDD to year, month, day. Impossible months or days pass through.
DateParts UnpackDate(PackedDate date);
// Julian calendar when the date lies before the place's first Gregorian date.
bool IsJulianDate(PackedDate date, PackedDate gregorianStart);
// Julian day at 0h UT of the date plus `day`'s fraction (day is a real).
Extended JulianDay(int year, int month, bool gregorian, Extended day);
// Days from 1900-01-01 0h UT to 0h UT of the date; equals JulianDay − 2415020.5
// for every date from 1000 to 2199 in either calendar.
long DayNumber1900(int day, int month, int year, bool julian);
// The civil date of Julian day number z, the UT day from z − 0.5 to z + 0.5:
// Julian calendar before 1582-10-15 and Gregorian from then, as reports
// print dates, whatever calendar the place used.
DateParts DateOfJulianDayNumber(long z);

// The chart's birth data as its properties hold them.
struct TimeInputs {
    PackedDate birthDate = kDefaultBirthDate;
    PackedHM birthTime = 0;  // 0..24
    PackedHM zoneTime = 0;   // −12..12, positive west: hours added to standard time for UT
    PackedHM summerTime = 0; // −12..12, subtracted
    PackedDMS longitude = 0; // −180..180, positive west
    PackedDMS latitude = 0;  // −90..90, positive north
    PackedDate gregorianStart = kDefaultGregorianStart;
};

struct TimeResults {
    DateParts date;
    Extended universalTime = 0; // decimal hours, ≥ 0, may reach 24 or more
    int dayOffset = 0;          // whole days, 0 or negative
    Extended julianDay = 0;
    long dayNumber = 0;     // days since 1900-01-01 of the offset date
    Extended centuries = 0; // T: Julian centuries since 1900-01-01 0h UT
    Radians obliquity = 0;  // ε, true obliquity of date (mean plus nutation)
    Radians ramc = 0;       // local apparent sidereal angle, [0, 2π)
    // abs(latitude) + ε reaches 90°: the chart must switch to Equal houses.
    bool forcesEqualHouses = false;
};

TimeResults ComputeTimes(const TimeInputs& in);

// Universal time in decimal hours before the day carry.
Extended UniversalHours(PackedHM birthTime, PackedHM zoneTime, PackedHM summerTime);

// Nutation in longitude (Δψ) and in obliquity (Δε), radians: the terms of the
// IAU 1980 series down to 0.001" (35 of 106), within 0.01" of the full
// series. `centuries` is T since 1900 (UT; Delta T moves the result by far
// less than 0.01").
struct Nutation {
    Radians longitude = 0;
    Radians obliquity = 0;
};
Nutation NutationAt(Extended centuries);
// Mean obliquity of the ecliptic (IAU 2006), radians.
Radians MeanObliquityAt(Extended centuries);
// True obliquity: mean obliquity plus nutation in obliquity.
Radians ObliquityAt(Extended centuries);
// Greenwich mean sidereal angle (IAU 2006: Earth rotation angle plus
// precession), radians in [0, 2π).
Radians GreenwichMeanSiderealAngle(Extended centuries);
// Local apparent sidereal angle (RAMC): Greenwich mean sidereal angle plus
// the equation of the equinoxes (Δψ · cos ε), minus the longitude (positive
// west), in [0, 2π).
Radians SiderealAngle(Extended centuries, PackedDMS longitude);
bool IsPolar(PackedDMS latitude, Radians obliquity);

} // namespace zyn
