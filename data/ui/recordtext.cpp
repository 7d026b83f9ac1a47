/*
 * Thin forwarders to data/encodings.h. Each function passes its arguments through unchanged and
 * returns that header's result, so this file is the only one here that needs that header.
 */
#include "data/ui/recordtext.h"

#include "data/encodings.h"

namespace zyn::recordtext {

std::int64_t Lenient(std::string_view text) { return LenientInt(text); }
// Dates and times share one path: LenientInt turns the text into an integer, and
// FromTenThousandths packs it.
PackedDate DateOf(std::string_view t) { return FromTenThousandths(LenientInt(t)); }
PackedHM TimeOf(std::string_view t) { return FromTenThousandths(LenientInt(t)); }
PackedDM AngleOf(std::int64_t n) { return FromHundredths(n); }
PackedHM ZoneOf(std::string_view t) { return ZoneTextToHours(t); }
PackedHM SummerOf(std::string_view t) { return SummerTextToHours(t); }
std::string Date(int y, int m, int d) { return DateText(y, m, d); }
std::string Time(int h, int m, int s) { return TimeText(h, m, s); }
std::string Zone(int h, int m, bool east) { return ZoneText(h, m, east); }
std::string Summer(int h, int m) { return SummerText(h, m); }
std::string FirstLine(std::string_view text) {
    // Gives an empty string when SplitLines finds no line, so callers need no check of their own.
    const auto lines = SplitLines(text);
    return lines.empty() ? std::string() : std::string(lines.front());
}

} // namespace zyn::recordtext
