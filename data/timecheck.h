// Birth times that the clock or the calendar of a place never showed, or
// showed twice. The chart resolves them all the same (a skipped clock time
// takes the offset that follows the change, a repeated one the offset before
// it, a skipped calendar day reads as a Julian date); these checks let the
// user see that it happened.
#pragma once

#include "calc/reftypes.h"
#include "data/datacollection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

enum class TClockIssue {
    None,
    Skipped,  // in the hour(s) the clocks jumped over when they were put forward
    Repeated, // in the hour(s) the clocks showed twice when they were put back
};

struct TClockCheck {
    TClockIssue issue = TClockIssue::None;
    int changeMinutes = 0;        // size of the jump, > 0 when there is an issue
    std::int64_t changeClock = 0; // HHMM clock time at which the clocks changed
};

// The local clock time (HHMMSS) on the date number (YYYYMMDD) at a place whose
// zone and summer-time regions are named, judged by the offsets that
// TDataCollection looks up. A change of the zone takes effect at 00:00 of its
// start date, a summer-time change at its "FromTime" (the clock time shown
// before the change). Changes are found within three hours of the time.
TClockCheck CheckClockTime(TDataCollection& data, std::string_view zoneName,
                           std::string_view summerName, std::int64_t dateNumber,
                           std::int64_t clockTime);

// True when the date (YYYY.MMDD) lies among the days that the change to the
// Gregorian calendar skipped: after the last Julian date and before the first
// Gregorian date. Starts before 1582-10-15 mark no real change and skip none.
bool IsSkippedByCalendarReform(PackedDate date, PackedDate gregorianStart);

// One-line English warnings, worded for people; nothing when there is no issue.
std::optional<std::string> ClockWarning(const TClockCheck& check, PackedDate date,
                                        PackedHM clockTime);
std::optional<std::string> CalendarWarning(PackedDate date, PackedDate gregorianStart);

// The zone and summer-time offsets in force at an atlas place at a local date
// and clock time, and the date its Gregorian calendar began: what the name
// dialog's automatic correction fills in when a place is chosen, and what
// zyn-cli's --place and the import of persons take from the atlas.
struct TPlaceMoment {
    PackedHM zoneTime = 0; // positive west
    PackedHM summerTime = 0;
    PackedDate gregorianStart = kDefaultGregorianStart;
};
TPlaceMoment PlaceMomentAt(TDataCollection& data, const TPlace& place, PackedDate birthDate,
                           PackedHM birthTime);

// The warnings the name dialog shows under its fields for a birth: a day the
// place's calendar reform skipped, and, when the offsets are the atlas' own
// (`atlas` and `place` given, the time known), a clock time skipped or
// repeated.
std::vector<std::string> BirthWarnings(PackedDate birthDate, PackedHM birthTime,
                                       PackedDate gregorianStart, TDataCollection* atlas = nullptr,
                                       const TPlace* place = nullptr);

} // namespace zyn
