#include "cli/birthargs.h"

#include <array>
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
    return {std::nullopt, "cannot read \"" + Shown(text) + "\": expected " + std::string(expected)};
}

// Length of the UTF-8 sequence starting at s[i]; 0 when it is malformed.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80, cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800, cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, cp = c & 0x07u;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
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

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Shown(std::string_view text, std::size_t maxCharacters) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (characters == maxCharacters) return out + "\xE2\x80\xA6";
        const std::size_t n = SequenceLength(text, i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (n == 0) {
            // A byte that is no character, shown as the escape people type.
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (c < 0x20 || c == 0x7F)
            out += ' '; // keeps the message on one line
        else
            out.append(text.substr(i, n));
        i += n == 0 ? 1 : n;
        ++characters;
    }
    return out;
}

namespace {

// Splits "12:34:56"-like text at `separator` into 1..3 groups of digits whose
// lengths lie within [minDigits[i], maxDigits[i]]; nothing on any other text.
// (Read by hand: batches read millions of dates and times.)
std::optional<std::array<int, 3>> DigitGroups(std::string_view text, char separator,
                                              std::array<int, 3> minDigits,
                                              std::array<int, 3> maxDigits, int minGroups) {
    std::array<int, 3> values{};
    int group = 0, digits = 0;
    for (const char c : text) {
        if (c == separator) {
            if (group == 2 || digits < minDigits[static_cast<std::size_t>(group)])
                return std::nullopt;
            ++group;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > maxDigits[static_cast<std::size_t>(group)]) return std::nullopt;
            auto& v = values[static_cast<std::size_t>(group)];
            v = v * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (digits < minDigits[static_cast<std::size_t>(group)] || group + 1 < minGroups)
        return std::nullopt;
    return values;
}

// [+-] then 1..maxWholeDigits digits, then optionally "." and digits: the
// signed decimal numbers scripts write most (checked without a regex).
bool IsSignedDecimal(std::string_view s, std::size_t maxWholeDigits) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t k = from;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
        return k - from;
    };
    const std::size_t whole = digitsFrom(i);
    if (whole == 0 || whole > maxWholeDigits) return false;
    i += whole;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    const std::size_t fraction = digitsFrom(i + 1);
    return fraction > 0 && i + 1 + fraction == s.size();
}

} // namespace

Parsed<PackedDate> ParseDate(std::string_view text) {
    const auto g = DigitGroups(text, '-', {4, 1, 1}, {4, 2, 2}, 3);
    if (!g) return Fail<PackedDate>(text, "a date YYYY-MM-DD");
    const int y = (*g)[0], mo = (*g)[1], d = (*g)[2];
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] ||
        (mo == 2 && d == 29 && !IsLeapJulianStyle(y)))
        return Fail<PackedDate>(text, "a real calendar date YYYY-MM-DD");
    // One division of the whole date number gives the value nearest to
    // YYYY.MMDD, as the database's dates and written constants are; a sum of
    // parts may land below it, and 1582.1015 would then count as a Julian date.
    return Ok<PackedDate>(static_cast<Extended>(y * 10000 + mo * 100 + d) / 10000);
}

Parsed<PackedHM> ParseClockTime(std::string_view text) {
    const auto g = DigitGroups(text, ':', {1, 2, 2}, {2, 2, 2}, 2);
    if (!g) return Fail<PackedHM>(text, "a clock time HH:MM or HH:MM:SS");
    const int h = (*g)[0], mi = (*g)[1], se = (*g)[2];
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
    const auto candidate = Candidate(text);
    if (!candidate) return Fail<PackedDMS>(text, expected);
    const std::string& s = *candidate;
    std::smatch m;
    Extended degrees = 0;
    int minutes = 0, seconds = 0;
    char dir = 0;
    bool decimal = false;
    Extended decimalValue = 0;
    if (IsSignedDecimal(s, 3)) {
        decimal = true;
        decimalValue = std::stold(s);
    } else if (std::regex_match(s, m, dirInside)) {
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
    } else {
        return Fail<PackedDMS>(text, expected);
    }
    if (minutes > 59 || seconds > 59) return Fail<PackedDMS>(text, expected);
    dir = static_cast<char>(std::toupper(static_cast<unsigned char>(dir)));
    if (dir != 0 && dirs.find(dir) == std::string::npos) return Fail<PackedDMS>(text, expected);
    // Latitudes end at the poles, longitudes at the date line: said here, in
    // the option's terms, rather than by the chart's own check.
    const Extended magnitude = decimal ? std::fabs(decimalValue)
                                       : degrees + static_cast<Extended>(minutes) / 60 +
                                             static_cast<Extended>(seconds) / 3600;
    if (magnitude > (lat ? 90 : 180)) {
        Parsed<PackedDMS> beyond;
        beyond.error = '"';
        beyond.error += Shown(text);
        beyond.error += "\" lies beyond ";
        beyond.error += lat ? "the poles (latitudes reach 90 degrees north or south)"
                            : "the date line (longitudes reach 180 degrees east or west)";
        return beyond;
    }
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
    if (IsSignedDecimal(s, 2)) {
        const Extended hoursEast = std::stold(s);
        // Decimal hours to H.MM, rounded to the minute; positive west.
        const long totalMinutes = std::lround(static_cast<double>(std::fabs(hoursEast) * 60));
        const PackedHM packed = static_cast<Extended>(totalMinutes / 60) +
                                static_cast<Extended>(totalMinutes % 60) / 100;
        return Ok<PackedHM>(hoursEast > 0 ? -packed : packed);
    }
    return Fail<PackedHM>(text, expected);
}

} // namespace zyn::cli
