// The arithmetic of the ephemeris reader, apart from the file so that it can
// be checked on hand-made samples.
#pragma once

#include "calc/ephemeris.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zyn::ephemeris_detail {

struct BodyLayout {
    int interval;  // days between samples; divides 32
    int offset;    // byte offset of the body's block in a record
    int retroStep; // probe step in units of 0.0005 days; 0: never retrograde
};

constexpr std::array<BodyLayout, kEphemerisBodyCount> MakeLayout() {
    constexpr std::array<int, kEphemerisBodyCount> intervals = {32, 2,  4,  8,  8, 16,
                                                                32, 32, 32, 32, 32};
    // Neptune looks half a day ahead (999, not 81): its daily motion is too
    // small for a shorter probe to see at the samples' resolution.
    constexpr std::array<int, kEphemerisBodyCount> steps = {0,  0,  40,  16,  25, 36,
                                                            49, 64, 999, 100, 0};
    std::array<BodyLayout, kEphemerisBodyCount> layout{};
    int offset = 0;
    for (std::size_t b = 0; b < layout.size(); ++b) {
        layout[b] = {intervals[b], offset, steps[b]};
        offset += 2 * kEphemerisRecordDays / intervals[b];
    }
    return layout;
}
// Index 0 is slot 1 (Sun) .. index 10 slot 11 (North Node).
inline constexpr std::array<BodyLayout, kEphemerisBodyCount> kLayout = MakeLayout();
static_assert(kLayout.back().offset + 2 == kEphemerisRecordBytes);

inline constexpr int kWindowRecords = 4; // records r-1 .. r+2
inline constexpr int kWindowBytes = kWindowRecords * kEphemerisRecordBytes;
inline constexpr Extended kRetroStepUnit = 0.0005L; // days
inline constexpr int kHalfCircle = kArcMinutesPerCircle / 2;

// Four samples at u = 0, 1, 2, 3 (days S-h, S, S+h, S+2h), arc minutes.
using Samples = std::array<int, 4>;

// Removes the jumps across 0°: pair by pair from the first, a later sample
// more than half a circle from its (already corrected) predecessor moves by
// a full circle towards it.
void Unwrap(Samples& p);
// The Lagrange cubic through the samples at u = 0..3, in arc minutes.
Extended Cubic(const Samples& p, Extended u);
// Arc minutes (any range) to radians, folded by whole circles towards zero;
// a slightly negative result stays negative.
Radians ArcMinutesToRadians(Extended v);
// The four samples of body `b` (0-based) for sample day S (days since the
// epoch), read from a window whose first record is `firstRecord`.
Samples WindowSamples(std::span<const std::uint8_t, kWindowBytes> window, long firstRecord, int b,
                      long sampleDay);
// Steps 4.1 to 4.7 for every body of the mask at x days since the epoch, from
// a window holding records Trunc(x / 32) - 1 .. + 2. Returns false, leaving
// `out` partly written, when a sample lies outside 0..21599.
bool InterpolateWindow(BodyPositions& out, std::string_view bodyMask, Extended x,
                       std::span<const std::uint8_t, kWindowBytes> window);
// South Node opposite the North Node, every longitude into [0, 2π), and the
// longitude order.
void Finish(BodyPositions& out);
// order[1..12] by ascending longitude: gapped exchange sort with gaps 6, 3, 1,
// never exchanging equal longitudes; order[13] := order[1].
void SortByLongitude(BodyPositions& out);

} // namespace zyn::ephemeris_detail
