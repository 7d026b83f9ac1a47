// The arithmetic of the ephemeris reader, apart from the file so that it can
// be checked on hand-made samples.
#pragma once

#include "calc/ephemeris.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zyn::ephemeris_detail {

struct BodyLayout {
    int interval;  // days between samples: a power of two dividing 32
    int offset;    // byte offset of the body's block in a record
    int retroStep; // probe step in units of 0.0005 days; 0: never retrograde
    int shift;     // log2(interval)
    // 1 / interval, exact: multiplying by it equals dividing by the interval.
    double inverse;
};

constexpr std::array<BodyLayout, kEphemerisBodyCount> MakeLayout() {
    constexpr std::array<int, kEphemerisBodyCount> intervals = {32, 2,  4,  8,  8, 16,
                                                                32, 32, 32, 32, 32};
    // The steps grow as squares from Venus on, except Neptune's: 999 (half a
    // day), not 81.
    constexpr std::array<int, kEphemerisBodyCount> steps = {0,  0,  40,  16,  25, 36,
                                                            49, 64, 999, 100, 0};
    std::array<BodyLayout, kEphemerisBodyCount> layout{};
    int offset = 0;
    for (std::size_t b = 0; b < layout.size(); ++b) {
        int shift = 0;
        while ((1 << shift) < intervals[b]) ++shift;
        layout[b] = {intervals[b], offset, steps[b], shift, 1.0 / intervals[b]};
        offset += 2 * kEphemerisRecordDays / intervals[b];
    }
    return layout;
}
// Index 0 is slot 1 (Sun) .. index 10 slot 11 (North Node).
inline constexpr std::array<BodyLayout, kEphemerisBodyCount> kLayout = MakeLayout();
static_assert(kLayout.back().offset + 2 == kEphemerisRecordBytes);
static_assert([] {
    for (const BodyLayout& body : kLayout)
        if ((1 << body.shift) != body.interval || body.inverse * body.interval != 1) return false;
    return true;
}());

inline constexpr int kWindowRecords = 4; // records r-1 .. r+2
inline constexpr int kWindowBytes = kWindowRecords * kEphemerisRecordBytes;
inline constexpr double kRetroStepUnit = 0.0005; // days
inline constexpr int kHalfCircle = kArcMinutesPerCircle / 2;

// Four samples at u = 0, 1, 2, 3 (days S-h, S, S+h, S+2h), arc minutes.
using Samples = std::array<int, 4>;

// Removes the jumps across 0°: pair by pair from the first, a later sample
// more than half a circle from its (already corrected) predecessor moves by
// a full circle towards it.
void Unwrap(Samples& p);
// The interpolation runs in double precision: its rounding (about 1e-12
// arc minutes) lies nine orders of magnitude below the arc-minute samples
// it interpolates, and double arithmetic (vector registers, no x87 division)
// takes half the time of extended.
//
// The Lagrange cubic through the samples at u = 0..3, in arc minutes, is
// CubicNumerator / 6.
inline double CubicNumerator(const Samples& p, double u) {
    const double pm1 = p[0], p0 = p[1], p1 = p[2], p2 = p[3];
    return (p2 * u - pm1 * (u - 3)) * (u - 1) * (u - 2) +
           3 * (p0 * (u - 2) - p1 * (u - 1)) * u * (u - 3);
}
inline double Cubic(const Samples& p, double u) { return CubicNumerator(p, u) / 6; }
// Arc minutes (any range) to radians, folded by whole circles towards zero;
// a slightly negative result stays negative.
Radians ArcMinutesToRadians(double v);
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
void ExchangeSortByLongitude(BodyPositions& out);
// The same order, found faster when all longitudes differ.
void SortByLongitude(BodyPositions& out);

// ---- Plausibility of the file's content ---------------------------------------

// Signed motion from one sample to the next, arc minutes per sample interval.
struct MotionBounds {
    int min;
    int max;
};
// Index 0 Sun .. 10 North Node. The delivered file (1500 to 2101) spans
// Sun 1830..1957 per 32 days, Moon 1412..1843 per 2, Mercury −326..528 per 4,
// Venus −298..605 and Mars −192..380 per 8, Jupiter −130..233 per 16, Saturn
// −155..250, Uranus −83..121, Neptune −54..73, Pluto −53..77 and the mean
// node −102..−101 per 32; the bounds leave room for other data sources (a
// true node moves between about −4° and −0.5° in 32 days).
inline constexpr std::array<MotionBounds, kEphemerisBodyCount> kMotionBounds = {{
    {1780, 2010},
    {1360, 1900},
    {-380, 580},
    {-340, 660},
    {-220, 420},
    {-150, 260},
    {-175, 275},
    {-95, 135},
    {-62, 82},
    {-62, 88},
    {-240, -30},
}};
// The true Sun stays within 1.95° of the mean Sun (equation of centre,
// aberration, nutation, rounding); farther means the record is not the one
// its place in the file says.
inline constexpr int kSunClockToleranceArcMin = 150;

// Mean longitude of the Sun at `day` days after the epoch, arc minutes [0, 21600).
double MeanSunArcMinutes(long day);
std::string_view BodyName(int b); // 0 Sun .. 10 North Node

struct Implausible {
    long record;
    std::string why;
};

// Checks whole records in file order, carrying the last samples of each body
// from one call to the next.
class RecordChecker {
public:
    // `bytes` holds whole records, the first of them record `firstRecord`;
    // the first implausible record, if any.
    std::optional<Implausible> Check(std::span<const std::uint8_t> bytes, long firstRecord);

private:
    std::array<int, kEphemerisBodyCount> last_{};
    bool haveLast_ = false;
};

} // namespace zyn::ephemeris_detail
