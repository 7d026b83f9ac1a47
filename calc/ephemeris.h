// Reader of the ephemeris file "ZYN.LNG": 80-byte records of arc-minute
// longitudes every 32 days from Julian day 2268911.5, interpolated with a
// four-point cubic. One process-wide file handle and window buffer shared by
// every chart: not reentrant, used from the user-interface thread only.
#pragma once

#include "calc/reftypes.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace zyn {

inline constexpr Extended kEphemerisEpoch = 2268911.5L; // 1499-12-11 (Julian) 0h UT
inline constexpr int kEphemerisRecordBytes = 80;
inline constexpr int kEphemerisRecordDays = 32;
inline constexpr int kEphemerisBodyCount = 11; // slots 1..11, Sun to North Node
inline constexpr int kBodySlotCount = 12;      // with the South Node, slot 12
inline constexpr std::string_view kAllBodies = "11111111111";
inline constexpr std::string_view kEphemerisFileName = "ZYN.LNG";

// Positions of slots 1..12 (index 0 unused).
struct BodyPositions {
    std::array<Radians, kBodySlotCount + 1> longitude{}; // [0, 2π)
    std::array<bool, kBodySlotCount + 1> retrograde{};   // only Mercury..Pluto can be set
    // order[1..12]: slots sorted by ascending longitude; order[13] repeats order[1].
    std::array<int, kBodySlotCount + 2> order{};
};

// The latest UT moment a chart of the accepted years can ask for: 2100-12-31
// at 24:00 with a zone offset of 12 h and a summer-time offset of −12 h.
inline constexpr Extended kLastChartMoment = 2488435.5L; // 2101-01-02 0h UT

// How much of a file is checked when it is opened.
enum class EphemerisCheck {
    // A whole number of records, at least four: hand-made files of tests.
    kLayout,
    // Also covers the accepted years (through kLastChartMoment) and holds
    // plausible content: every sample within 0..21599, each body's motion
    // between consecutive samples within its physical bounds (the node
    // retrograde), and the Sun of every record near the mean Sun of the
    // record's date, which ties each record to its place in the file. One
    // sequential pass over the file.
    kFull,
};

// Opens "ZYN.LNG" in the resources folder once with the full check; later
// calls do nothing. Throws EZynError("File " + path + " not found!") when the
// file is missing, and an EZynError naming the file when it cannot be opened
// or read or fails the check ("… is damaged: record N (date): why").
void OpenEphemeris();
// Opens a specific file instead (tests and tools); closes any open one first.
void OpenEphemerisFile(const std::filesystem::path& file,
                       EphemerisCheck check = EphemerisCheck::kLayout);
void CloseEphemeris();
bool EphemerisIsOpen();

// The Julian days (UT) that ReadPositions accepts with the open file:
// first <= julianDay <= last, where last is the largest value below end.
// first is 32 days after the epoch (the window needs the record before the
// moment's); end is the start of the second-to-last record (it needs two after).
// All zero while no file is open.
struct JulianSpan {
    Extended first = 0;
    Extended last = 0;
    Extended end = 0; // exclusive
};
JulianSpan EphemerisSpan();

// Interpolates the bodies whose mask character is '1' (slot 1..11 from the
// left; missing characters count as '0') at the moment, then the South Node,
// normalisation and longitude order. Slots not computed keep their values.
// Throws EHoroscopeException when the file is not open or the moment lies
// outside EphemerisSpan(), EZynError when the file cannot be read or holds
// a longitude outside 0..21599. One 320-byte read, never allocates.
void ReadPositions(BodyPositions& out, std::string_view bodyMask, Extended julianDay);

} // namespace zyn
