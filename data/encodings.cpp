/*
 * Converts between the stored forms of dates, times, offsets and region numbers and their chart or
 * text forms. It offers a strict and a lenient integer reading, a calendar check that picks Julian
 * or Gregorian leap rules per date, and scaling of stored integers to packed decimals. It also
 * builds zero-padded texts for records and handles UTF-8-aware truncation and line splitting. The
 * zone and summer readers use the lenient reading, so a damaged offset text becomes 0 instead of
 * an error.
 */
#include "data/encodings.h"

#include "calc/timecalc.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zyn {

std::optional<std::int64_t> StrictInt(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus, so a plus is removed here; "+-5" is
    // then refused while "-5" passes through unchanged.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value out of range sets an error code and yields nothing; requiring the parse to reach the
    // end refuses trailing characters such as "12a" or "12 ".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::int64_t LenientInt(std::string_view text) { return StrictInt(text).value_or(0); }

bool IsCalendarDate(std::int64_t dateNumber, PackedDate gregorianStart) {
    const std::int64_t year = dateNumber / 10000;
    const std::int64_t month = dateNumber / 100 % 100;
    const std::int64_t day = dateNumber % 100;
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    // The Julian test takes the date as YYYY.MMDD, hence the division by 10000. Under Julian rules
    // every fourth year leaps, so 1700 has a 29 February there but not under Gregorian rules,
    // where it is divisible by 100 and not by 400.
    const bool julian = IsJulianDate(FromTenThousandths(dateNumber), gregorianStart);
    const bool leap =
        julian ? year % 4 == 0 : year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::int64_t days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= days;
}

Extended FromHundredths(std::int64_t number) { return static_cast<Extended>(number) / 100.0L; }

Extended FromTenThousandths(std::int64_t number) {
    return static_cast<Extended>(number) / 10000.0L;
}

// Rounding absorbs the binary error of a packed date: 1990.0325 × 10000 can come out a hair below
// 19900325 and would truncate to 19900324.
std::int64_t DateNumberOf(PackedDate date) { return std::llround(date * 10000.0L); }

PackedHM ZoneTextToHours(std::string_view zoneText) {
    const PackedHM hours = FromHundredths(LenientInt(zoneText.substr(0, 4)));
    // Example: "0530E" reads as 530, scales to 5.30 and is negated to -5.30; "0500W" or a
    // four-character text stays positive.
    return (zoneText.size() >= 5 && zoneText[4] == 'E') ? -hours : hours;
}

PackedHM SummerTextToHours(std::string_view summerText) {
    return FromHundredths(LenientInt(summerText));
}

std::string DateText(int year, int month, int day) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return buf;
}

std::string TimeText(int hour, int minute, int second) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", hour, minute, second);
    return buf;
}

std::string ZoneText(int hours, int minutes, bool east) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d%02d%c", hours, minutes, east ? 'E' : 'W');
    return buf;
}

std::string SummerText(int hours, int minutes) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "+%02d%02d", hours, minutes);
    return buf;
}

std::string ReferenceText(std::int64_t regionNumber) {
    char buf[32];
    // A precision of 4 pads with zeros to at least four digits: 12 gives "0012", while 12345 stays
    // "12345".
    std::snprintf(buf, sizeof buf, "%.4lld", static_cast<long long>(regionNumber));
    return buf;
}

std::string TruncateCharacters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    // Each pass takes one lead byte plus its continuation bytes, so count limits characters, not
    // bytes.
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
        ++pos;
        // Continuation bytes belong to the character just started.
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    }
    return std::string(text.substr(0, pos));
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one break; skipping the LF keeps it from ending an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // After a final break start already equals the size, so no empty last line is added; empty
    // lines between breaks are kept.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

} // namespace zyn
