#include "calc/timecalc.h"

#include <cmath>

namespace zyn {

DateParts UnpackDate(PackedDate date) {
    // The 0.001 guards against the packed decimal lying a little below its
    // printed value (1900.0101 held as 1900.01009999…).
    DateParts d;
    d.year = static_cast<int>(Int(date));
    d.month = static_cast<int>(static_cast<long>(Int(date * 100.0L + 0.001L)) % 100);
    d.day = static_cast<int>(static_cast<long>(Int(date * 10000.0L + 0.001L)) % 100);
    return d;
}

bool IsJulianDate(PackedDate date, PackedDate gregorianStart) { return date < gregorianStart; }

Extended JulianDay(int year, int month, bool gregorian, Extended day) {
    if (month < 3) {
        year -= 1;
        month += 12;
    }
    Extended b = 0;
    if (gregorian) {
        const Extended a = Int(static_cast<Extended>(year) / 100.0L);
        b = 2.0L - a + Int(a / 4.0L);
    }
    return Int(365.25L * static_cast<Extended>(year + 4716)) +
           Int(30.6001L * static_cast<Extended>(month + 1)) + day + b - 1524.5L;
}

long DayNumber1900(int day, int month, int year, bool julian) {
    // Integer arithmetic; C++ division truncates toward zero as intended.
    const long e = 12L * year + month - 3;
    long n = day + 30L * (month - 3) + 360L * (year - 1900) + (5 * e + 2L * month + 1) / 12 +
             e / 48 + (month < 3 ? 2 : 0) - 9904;
    if (!julian) n += e / 4800 - e / 1200 + 2;
    return n;
}

DateParts DateOfJulianDayNumber(long z) {
    long a = z;
    if (z >= 2299161) {
        const auto alpha =
            static_cast<long>(std::floor((static_cast<double>(z) - 1867216.25) / 36524.25));
        a = z + 1 + alpha - alpha / 4;
    }
    const long b = a + 1524;
    const auto c = static_cast<long>(std::floor((static_cast<double>(b) - 122.1) / 365.25));
    const auto d = static_cast<long>(std::floor(365.25 * static_cast<double>(c)));
    const auto e = static_cast<long>(std::floor(static_cast<double>(b - d) / 30.6001));
    DateParts date;
    date.day =
        static_cast<int>(b - d - static_cast<long>(std::floor(30.6001 * static_cast<double>(e))));
    date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    date.year = static_cast<int>(date.month > 2 ? c - 4716 : c - 4715);
    return date;
}

Extended UniversalHours(PackedHM birthTime, PackedHM zoneTime, PackedHM summerTime) {
    return SexaToDec(zoneTime) - SexaToDec(summerTime) + SexaToDec(birthTime);
}

Radians ObliquityAt(Extended centuries) {
    return kObliquityAt1900 - kObliquityPerCentury * centuries;
}

Radians SiderealAngle(Extended centuries, PackedDMS longitude) {
    return Wrap2Pi(centuries * kDaysPerCentury * kTwoPi * kSiderealRate + kSiderealAngleAt1900 -
                   DegToRad(DmsToDec(longitude)));
}

bool IsPolar(PackedDMS latitude, Radians obliquity) {
    return std::fabs(DegToRad(DmsToDec(latitude))) + obliquity >= kPi / 2;
}

TimeResults ComputeTimes(const TimeInputs& in) {
    TimeResults r;
    r.date = UnpackDate(in.birthDate);
    const bool julian = IsJulianDate(in.birthDate, in.gregorianStart);

    r.dayOffset = 0;
    r.universalTime = UniversalHours(in.birthTime, in.zoneTime, in.summerTime);
    // A time before midnight UT moves to the previous day; 24 h or more is not
    // reduced, the formulas below carry it into the next day.
    while (r.universalTime < 0) {
        r.universalTime += 24;
        r.dayOffset -= 1;
    }
    r.julianDay = JulianDay(r.date.year, r.date.month, !julian, r.date.day) + r.dayOffset +
                  r.universalTime / 24;
    r.dayNumber = DayNumber1900(r.date.day, r.date.month, r.date.year, julian) + r.dayOffset;
    const Extended h = DmsToDec(DecToSexa(r.universalTime));
    r.centuries = (static_cast<Extended>(r.dayNumber) + h / 24) / kDaysPerCentury;
    r.obliquity = ObliquityAt(r.centuries);
    r.ramc = SiderealAngle(r.centuries, in.longitude);
    r.forcesEqualHouses = IsPolar(in.latitude, r.obliquity);
    return r;
}

} // namespace zyn
