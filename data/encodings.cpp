#include "data/encodings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zyn {

std::int64_t LenientInt(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return 0;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

Extended FromHundredths(std::int64_t number) { return static_cast<Extended>(number) / 100.0L; }

Extended FromTenThousandths(std::int64_t number) {
    return static_cast<Extended>(number) / 10000.0L;
}

std::int64_t DateNumberOf(PackedDate date) { return std::llround(date * 10000.0L); }

PackedHM ZoneTextToHours(std::string_view zoneText) {
    const PackedHM hours = FromHundredths(LenientInt(zoneText.substr(0, 4)));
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
    std::snprintf(buf, sizeof buf, "%.4lld", static_cast<long long>(regionNumber));
    return buf;
}

std::string TruncateCharacters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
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
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

} // namespace zyn
