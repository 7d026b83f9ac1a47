#include "data/timecheck.h"

#include "calc/timecalc.h"
#include "data/encodings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace zyn {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::int64_t kSecondsPerDay = 86400;
// Changes further from the birth time than this are not searched for.
constexpr std::int64_t kWindowSeconds = 3 * 3600;

// H.MM (positive either way) to whole minutes.
int MinutesOf(PackedHM hm) {
    const long double a = std::fabs(static_cast<long double>(hm));
    const long total = std::lround(std::floor(a) * 60 + (a - std::floor(a)) * 100);
    return static_cast<int>(hm < 0 ? -total : total);
}

// Local clock readings as seconds on one running count, so that stepping over
// midnight needs no care. Day 0 is 1970-01-01 of the proleptic Gregorian
// calendar, in which the history tables count their dates.
std::int64_t ReadingOf(std::int64_t dateNumber, std::int64_t clockTime) {
    const year_month_day ymd{std::chrono::year{static_cast<int>(dateNumber / 10000)},
                             std::chrono::month{static_cast<unsigned>(dateNumber / 100 % 100)},
                             std::chrono::day{static_cast<unsigned>(dateNumber % 100)}};
    const std::int64_t day = sys_days{ymd}.time_since_epoch().count();
    const std::int64_t seconds =
        clockTime / 10000 * 3600 + clockTime / 100 % 100 * 60 + clockTime % 100;
    return day * kSecondsPerDay + seconds;
}

struct DateClock {
    std::int64_t dateNumber;
    std::int64_t clockTime; // HHMMSS
};

DateClock DateClockOf(std::int64_t reading) {
    const std::int64_t day = reading >= 0 ? reading / kSecondsPerDay
                                          : -((-reading + kSecondsPerDay - 1) / kSecondsPerDay);
    const std::int64_t seconds = reading - day * kSecondsPerDay;
    const year_month_day ymd{sys_days{days{day}}};
    const std::int64_t dateNumber = static_cast<int>(ymd.year()) * 10000LL +
                                    static_cast<unsigned>(ymd.month()) * 100LL +
                                    static_cast<unsigned>(ymd.day());
    return {dateNumber, seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60};
}

// The offset east of Greenwich in minutes in force at a clock reading, as the
// chart takes it: summer time minus the zone offset (which counts west).
class OffsetHistory {
public:
    OffsetHistory(TDataCollection& data, std::string_view zone, std::string_view summer)
        : data_(data)
        , zone_(zone)
        , summer_(summer) {}
    int EastMinutesAt(std::int64_t reading) {
        const DateClock dc = DateClockOf(reading);
        return MinutesOf(data_.SummerOffsetAt(summer_, dc.dateNumber, dc.clockTime)) -
               MinutesOf(data_.ZoneOffsetAt(zone_, dc.dateNumber));
    }

private:
    TDataCollection& data_;
    std::string_view zone_, summer_;
};

// The first whole minute in (lo, hi] (minute numbers) whose offset is not the
// one at lo; the offset is taken to change once in between.
std::int64_t FirstMinuteOfChange(OffsetHistory& h, std::int64_t lo, std::int64_t hi) {
    const int at = h.EastMinutesAt(lo * 60);
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (h.EastMinutesAt(mid * 60) == at)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

std::int64_t ClockHHMM(std::int64_t reading) { return DateClockOf(reading).clockTime / 100; }

} // namespace

TClockCheck CheckClockTime(TDataCollection& data, std::string_view zoneName,
                           std::string_view summerName, std::int64_t dateNumber,
                           std::int64_t clockTime) {
    if (zoneName.empty() && summerName.empty()) return {};
    OffsetHistory h(data, zoneName, summerName);
    const std::int64_t reading = ReadingOf(dateNumber, clockTime);
    const std::int64_t minute = reading >= 0 ? reading / 60 : -((-reading + 59) / 60);
    const int now = h.EastMinutesAt(reading);
    // Put forward at a clock time t by d minutes: t .. t + d never showed.
    const std::int64_t earlier = minute - kWindowSeconds / 60;
    const int before = h.EastMinutesAt(earlier * 60);
    if (before < now) {
        const std::int64_t change = FirstMinuteOfChange(h, earlier, minute) * 60;
        const int jump = now - h.EastMinutesAt(change - 60);
        if (jump > 0 && reading < change + jump * 60LL)
            return {TClockIssue::Skipped, jump, ClockHHMM(change)};
    }
    // Put back at a clock time t by d minutes: t - d .. t showed twice.
    const std::int64_t later = minute + kWindowSeconds / 60;
    const int after = h.EastMinutesAt(later * 60);
    if (after < now) {
        const std::int64_t change = FirstMinuteOfChange(h, minute, later) * 60;
        const int jump = now - h.EastMinutesAt(change);
        if (jump > 0 && reading >= change - jump * 60LL)
            return {TClockIssue::Repeated, jump, ClockHHMM(change)};
    }
    return {};
}

bool IsSkippedByCalendarReform(PackedDate date, PackedDate gregorianStart) {
    constexpr PackedDate kFirstReform = 1582.1015L;
    if (gregorianStart < kFirstReform - 0.00005L || !IsJulianDate(date, gregorianStart))
        return false;
    // Read as a Julian date (as the chart does), the day falls on or after the
    // first Gregorian day: the place never had it.
    const DateParts d = UnpackDate(date), g = UnpackDate(gregorianStart);
    return JulianDay(d.year, d.month, false, d.day) >= JulianDay(g.year, g.month, true, g.day);
}

std::optional<std::string> ClockWarning(const TClockCheck& check, PackedDate date,
                                        PackedHM clockTime) {
    if (check.issue == TClockIssue::None) return std::nullopt;
    const DateParts d = UnpackDate(date);
    const std::int64_t hhmmss = DateNumberOf(clockTime);
    char text[256];
    const bool skipped = check.issue == TClockIssue::Skipped;
    std::snprintf(text, sizeof text,
                  "%02d:%02d on %04d-%02d-%02d %s at this place: the clocks were put %s %d "
                  "minutes at %02d:%02d; %s",
                  static_cast<int>(hhmmss / 10000), static_cast<int>(hhmmss / 100 % 100), d.year,
                  d.month, d.day, skipped ? "never showed" : "showed twice",
                  skipped ? "forward" : "back", check.changeMinutes,
                  static_cast<int>(check.changeClock / 100),
                  static_cast<int>(check.changeClock % 100),
                  skipped ? "the time is read with the offset after the change"
                          : "the time is read as the first of the two, before the change");
    return std::string(text);
}

std::optional<std::string> CalendarWarning(PackedDate date, PackedDate gregorianStart) {
    if (!IsSkippedByCalendarReform(date, gregorianStart)) return std::nullopt;
    const DateParts d = UnpackDate(date), g = UnpackDate(gregorianStart);
    char text[256];
    std::snprintf(text, sizeof text,
                  "%04d-%02d-%02d was skipped at this place when the Gregorian calendar began on "
                  "%04d-%02d-%02d; the date is read in the Julian calendar",
                  d.year, d.month, d.day, g.year, g.month, g.day);
    return std::string(text);
}

TPlaceMoment PlaceMomentAt(TDataCollection& data, const TPlace& place, PackedDate birthDate,
                           PackedHM birthTime) {
    TPlaceMoment m;
    const std::int64_t dateNumber = DateNumberOf(birthDate);
    const std::int64_t clock = DateNumberOf(birthTime);
    if (!place.zoneName.empty()) m.zoneTime = data.ZoneOffsetAt(place.zoneName, dateNumber);
    if (!place.summerName.empty())
        m.summerTime = data.SummerOffsetAt(place.summerName, dateNumber, clock);
    // Every place kept the Gregorian calendar by 1930, and the atlas is asked
    // only for earlier dates; its answer for 1930 is the date of the change.
    constexpr PackedDate kAllGregorianBy = 1930.0101L;
    m.gregorianStart = data.GregorianStartAt(place.stateName, place.placeName,
                                             std::min(birthDate, kAllGregorianBy));
    return m;
}

std::vector<std::string> BirthWarnings(PackedDate birthDate, PackedHM birthTime,
                                       PackedDate gregorianStart, TDataCollection* atlas,
                                       const TPlace* place) {
    std::vector<std::string> warnings;
    if (auto w = CalendarWarning(birthDate, gregorianStart)) warnings.push_back(*w);
    if (atlas && place) {
        const TClockCheck check = CheckClockTime(*atlas, place->zoneName, place->summerName,
                                                 DateNumberOf(birthDate), DateNumberOf(birthTime));
        if (auto w = ClockWarning(check, birthDate, birthTime)) warnings.push_back(*w);
    }
    return warnings;
}

} // namespace zyn
