// The stored forms of dates, times, angles and offsets and their chart forms.
// Stored: date number 19900325, date text "19900325", time text "143000",
// angle number 5130 (51°30'; latitude north and longitude west positive),
// offset number -530 (5 h 30 min east), zone text "0530E", summer text "+0100",
// reference text "0012" ("0000": none). Chart: YYYY.MMDD, HH.MMSS, D.MM, H.MM.
#pragma once

#include "calc/reftypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// The whole text as a decimal integer with an optional sign; 0 for anything
// else (empty, blanks, letters, a fraction, a number too large).
std::int64_t LenientInt(std::string_view text);
// The same texts as LenientInt, and nothing for the others.
std::optional<std::int64_t> StrictInt(std::string_view text);

// Whether the date number YYYYMMDD names a day of the calendar in force on
// it: the Julian calendar before the first Gregorian date (YYYY.MMDD), the
// Gregorian calendar from then on. 1700-02-29 exists only in the Julian one.
bool IsCalendarDate(std::int64_t dateNumber, PackedDate gregorianStart);

// Stored number / 10000 (dates, times) or / 100 (angles, offsets).
Extended FromHundredths(std::int64_t number);
Extended FromTenThousandths(std::int64_t number);
// YYYY.MMDD to the date number, rounded to the nearest whole day number.
std::int64_t DateNumberOf(PackedDate date);

// "0530E" → −5.30, "0500W" → 5.00: the first four characters read leniently
// as hours*100 + minutes, negated when the fifth character is "E".
PackedHM ZoneTextToHours(std::string_view zoneText);
// "+0100" → 1.00: the whole text read leniently.
PackedHM SummerTextToHours(std::string_view summerText);

// Zero-padded texts for writing records.
std::string DateText(int year, int month, int day);      // "19900325"
std::string TimeText(int hour, int minute, int second);  // "143000"
std::string ZoneText(int hours, int minutes, bool east); // "0530E"
std::string SummerText(int hours, int minutes);          // "+0100"
std::string ReferenceText(std::int64_t regionNumber);    // "0012"

// At most `count` characters of UTF-8 text, never splitting a character.
std::string TruncateCharacters(std::string_view text, std::size_t count);
inline constexpr std::size_t kString48 = 48;

// The lines of a memo: separated by CR LF, LF or CR; a final line break does
// not start another line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace zyn
