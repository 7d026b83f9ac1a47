// Reading birth data as people write it on a command line, converted to the
// chart's packed forms and conventions (longitudes and offsets positive west).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/reftypes.h"

namespace zyn::cli {

// A value echoed in a message: one line of valid UTF-8 (control characters
// become spaces, bytes that are no UTF-8 are written as \xFF), cut to
// maxCharacters with "…".
std::string Shown(std::string_view text, std::size_t maxCharacters = 40);
// True when the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

// Each parser gives the packed value or a message saying what is wrong.
template <typename T>
struct Parsed {
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

// "1987-06-21" to YYYY.MMDD.
Parsed<PackedDate> ParseDate(std::string_view text);
// "14:45" or "14:45:30" to H.MMSS.
Parsed<PackedHM> ParseClockTime(std::string_view text);

enum class Axis { Latitude, Longitude };
// "52N31", "52N31:20", "52:31N", "52:31:20N", "52.5N", or signed decimal degrees
// (north and east positive, as maps write them) to D.MMSS in the chart's
// convention: latitude north positive, longitude west positive.
Parsed<PackedDMS> ParseAngle(std::string_view text, Axis axis);

// "1E", "5W30", "5W", or signed hours east of Greenwich ("+1", "-5", "+5:30",
// "5.5") to H.MM, positive west.
Parsed<PackedHM> ParseOffset(std::string_view text);

} // namespace zyn::cli
