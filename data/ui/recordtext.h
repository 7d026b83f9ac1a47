// The stored forms of a person's values as the name dialog needs them (see
// data/encodings.h), in a header of their own: encodings.h and the settings'
// INI header both declare a SplitLines and cannot meet in one file.
#pragma once

#include "calc/reftypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zyn::recordtext {

std::int64_t Lenient(std::string_view text);
PackedDate DateOf(std::string_view dateText); // "19900325" -> 1990.0325
PackedHM TimeOf(std::string_view timeText);   // "143000" -> 14.3
PackedDM AngleOf(std::int64_t angleNumber);   // 5130 -> 51.30
PackedHM ZoneOf(std::string_view zoneText);   // "0530E" -> -5.30
PackedHM SummerOf(std::string_view summerText);
std::string Date(int year, int month, int day);
std::string Time(int hour, int minute, int second);
std::string Zone(int hours, int minutes, bool east);
std::string Summer(int hours, int minutes);
std::string FirstLine(std::string_view text);

} // namespace zyn::recordtext
