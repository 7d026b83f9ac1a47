#include "cli/birthargs.h"

#include <charconv>
#include <cmath>
#include <regex>

namespace zyn::cli {
namespace {

int ToInt(const std::ssub_match& m) { return m.matched ? std::stoi(m.str()) : 0; }

// No value written by hand is longer. The cap also keeps std::regex, which
// recurses once per character, from overflowing the stack on a huge argument.
constexpr std::size_t kMaxTextLength = 40;

template <typename T>
Parsed<T> Fail(std::string_view text, std::string_view expected) {
    const std::string shown = text.size() > kMaxTextLength
                                  ? std::string(text.substr(0, kMaxTextLength)) + "..."
                                  : std::string(text);
    return {std::nullopt, "cannot read \"" + shown + "\": expected " + std::string(expected)};
}

template <typename T>
Parsed<T> Ok(T value) {
    return {value, {}};
}

// The text to match, or nothing when it is too long to be a value.
std::optional<std::string> Candidate(std::string_view text) {
    if (text.size() > kMaxTextLength) return std::nullopt;
    return std::string(text);
}

bool IsLeapJulianStyle(int year) { return year % 4 == 0; }

// D.MMSS from whole degrees, minutes and seconds.
PackedDMS Pack(Extended degrees, int minutes, int seconds) {
    return degrees + static_cast<Extended>(minutes) / 100 + static_cast<Extended>(seconds) / 10000;
}

// Decimal degrees to D.MMSS, rounded to the nearest second.
PackedDMS PackDecimal(Extended decimal) {
    const Extended a = std::fabs(decimal);
    long totalSeconds = std::lround(static_cast<double>(a * 3600));
    const long d = totalSeconds / 3600;
    totalSeconds %= 3600;
    const PackedDMS packed = Pack(static_cast<Extended>(d), static_cast<int>(totalSeconds / 60),
                                  static_cast<int>(totalSeconds % 60));
    return decimal < 0 ? -packed : packed;
}

} // namespace

Parsed<PackedDate> ParseDate(std::string_view text) {
    static const std::regex re(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)");
    std::smatch m;
    const auto s = Candidate(text);
    if (!s || !std::regex_match(*s, m, re)) return Fail<PackedDate>(text, "a date YYYY-MM-DD");
    const int y = ToInt(m[1]), mo = ToInt(m[2]), d = ToInt(m[3]);
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] ||
        (mo == 2 && d == 29 && !IsLeapJulianStyle(y)))
        return Fail<PackedDate>(text, "a real calendar date YYYY-MM-DD");
    return Ok<PackedDate>(static_cast<Extended>(y) + static_cast<Extended>(mo) / 100 +
                          static_cast<Extended>(d) / 10000);
}

Parsed<PackedHM> ParseClockTime(std::string_view text) {
    static const std::regex re(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$)");
    std::smatch m;
    const auto s = Candidate(text);
    if (!s || !std::regex_match(*s, m, re))
        return Fail<PackedHM>(text, "a clock time HH:MM or HH:MM:SS");
    const int h = ToInt(m[1]), mi = ToInt(m[2]), se = ToInt(m[3]);
    if (h > 24 || mi > 59 || se > 59 || (h == 24 && (mi > 0 || se > 0)))
        return Fail<PackedHM>(text, "a clock time from 00:00 to 24:00");
    return Ok<PackedHM>(Pack(static_cast<Extended>(h), mi, se));
}

Parsed<PackedDMS> ParseAngle(std::string_view text, Axis axis) {
    const bool lat = axis == Axis::Latitude;
    const char* expected = lat ? "a latitude such as 52N31, 52:31N, 33S52 or -33.87"
                               : "a longitude such as 13E24, 13:24E, 74W00 or -74.0";
    const std::string pos = lat ? "N" : "E"; // the positive direction of decimal input
    const std::string dirs = lat ? "NS" : "EW";
    static const std::regex dirInside(R"(^(\d{1,3})([NSEWnsew])(\d{1,2})(?:[:'](\d{1,2}))?$)");
    static const std::regex dirAfter(R"(^(\d{1,3}):(\d{1,2})(?::(\d{1,2}))?([NSEWnsew])$)");
    static const std::regex decimalDir(R"(^(\d{1,3}(?:\.\d+)?)([NSEWnsew])$)");
    static const std::regex signedDecimal(R"(^([+-]?\d{1,3}(?:\.\d+)?)$)");
    const auto candidate = Candidate(text);
    if (!candidate) return Fail<PackedDMS>(text, expected);
    const std::string& s = *candidate;
    std::smatch m;
    Extended degrees = 0;
    int minutes = 0, seconds = 0;
    char dir = 0;
    bool decimal = false;
    Extended decimalValue = 0;
    if (std::regex_match(s, m, dirInside)) {
        degrees = ToInt(m[1]);
        dir = m[2].str()[0];
        minutes = ToInt(m[3]);
        seconds = ToInt(m[4]);
    } else if (std::regex_match(s, m, dirAfter)) {
        degrees = ToInt(m[1]);
        minutes = ToInt(m[2]);
        seconds = ToInt(m[3]);
        dir = m[4].str()[0];
    } else if (std::regex_match(s, m, decimalDir)) {
        decimal = true;
        decimalValue = std::stold(m[1].str());
        dir = m[2].str()[0];
    } else if (std::regex_match(s, m, signedDecimal)) {
        decimal = true;
        decimalValue = std::stold(m[1].str());
    } else {
        return Fail<PackedDMS>(text, expected);
    }
    if (minutes > 59 || seconds > 59) return Fail<PackedDMS>(text, expected);
    dir = static_cast<char>(std::toupper(static_cast<unsigned char>(dir)));
    if (dir != 0 && dirs.find(dir) == std::string::npos) return Fail<PackedDMS>(text, expected);
    // Sign in map convention (north and east positive) first.
    Extended mapSign = 1;
    if (dir != 0 && std::string(1, dir) != pos) mapSign = -1;
    const PackedDMS mapValue =
        decimal ? PackDecimal(mapSign * decimalValue) : mapSign * Pack(degrees, minutes, seconds);
    // The chart counts longitudes positive west.
    return Ok<PackedDMS>(lat ? mapValue : -mapValue);
}

Parsed<PackedHM> ParseOffset(std::string_view text) {
    static const std::regex dirForm(R"(^(\d{1,2})([EWew])(\d{2})?$)");
    static const std::regex clockForm(R"(^([+-])?(\d{1,2}):(\d{2})$)");
    static const std::regex hoursForm(R"(^([+-]?\d{1,2}(?:\.\d+)?)$)");
    const char* expected = "an offset such as 1E, 5W30, +1, -5 or +5:30 (hours east of Greenwich)";
    const auto candidate = Candidate(text);
    if (!candidate) return Fail<PackedHM>(text, expected);
    const std::string& s = *candidate;
    std::smatch m;
    if (std::regex_match(s, m, dirForm)) {
        const int minutes = ToInt(m[3]);
        if (minutes > 59) return Fail<PackedHM>(text, expected);
        const PackedHM packed =
            static_cast<Extended>(ToInt(m[1])) + static_cast<Extended>(minutes) / 100;
        const bool east = std::toupper(static_cast<unsigned char>(m[2].str()[0])) == 'E';
        return Ok<PackedHM>(east ? -packed : packed);
    }
    if (std::regex_match(s, m, clockForm)) {
        const int minutes = ToInt(m[3]);
        if (minutes > 59) return Fail<PackedHM>(text, expected);
        const PackedHM packed =
            static_cast<Extended>(ToInt(m[2])) + static_cast<Extended>(minutes) / 100;
        const bool west = m[1].matched && m[1].str() == "-";
        return Ok<PackedHM>(west ? packed : -packed);
    }
    if (std::regex_match(s, m, hoursForm)) {
        const Extended hoursEast = std::stold(m[1].str());
        // Decimal hours to H.MM, rounded to the minute; positive west.
        const long totalMinutes = std::lround(static_cast<double>(std::fabs(hoursEast) * 60));
        const PackedHM packed = static_cast<Extended>(totalMinutes / 60) +
                                static_cast<Extended>(totalMinutes % 60) / 100;
        return Ok<PackedHM>(hoursEast > 0 ? -packed : packed);
    }
    return Fail<PackedHM>(text, expected);
}

} // namespace zyn::cli
