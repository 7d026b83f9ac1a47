// House cusps and axes: the Ascendant of a sidereal angle, Placidus, Koch and
// Equal cusps, the cusp array with its two mirrored entries, and the rotation
// of a chart whose birth time is unknown. Pure functions on a house frame.
#pragma once

#include "calc/reftypes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zyn {

// The chart's house system is a byte; values other than these are kept and
// rejected when cusps are computed ("Invalid House System!").
using HouseSystemCode = std::uint8_t;
inline constexpr HouseSystemCode kPlacidus = 0;
inline constexpr HouseSystemCode kKoch = 1;
inline constexpr HouseSystemCode kEqualHouses = 2;

// Rounds of the Placidus Newton iteration before it counts as a numerical
// failure (it converges in a handful of rounds wherever it converges at all).
inline constexpr int kPlacidusMaxRounds = 100;
// Placidus stops once the residual of the semi-arc equation is this small.
inline constexpr Radians kPlacidusTolerance = 0.0002L;

// What a cusp computation needs from the chart.
struct HouseFrame {
    Radians ramc = 0;      // local sidereal angle, [0, 2π)
    Radians obliquity = 0; // ε of the chart
    Radians latitude = 0;  // φ, positive north
};

// tan φ · tan ε; its magnitude stays below 1 outside the polar circles.
Extended HouseK(const HouseFrame& f);
// abs(φ) + ε reaches 90°: only Equal houses exist there.
bool IsPolarFrame(const HouseFrame& f);

// The ecliptic longitude rising when the sidereal angle is x, at the frame's φ and ε.
Radians AscendantFor(Radians x, const HouseFrame& f);
// Placidus: the right ascension d of the cusp whose point has covered the
// fraction c of its diurnal semi-arc DSA(d), i.e. d − c·DSA(d) = x, by Newton
// from x + c·π/2 (for |k| < 1 first moved near the root by one Halley step),
// with k = tan φ · tan ε. Nothing when the iteration meets a domain error or
// does not settle within kPlacidusMaxRounds rounds.
std::optional<Radians> SolvePlacidusRightAscension(Extended c, Radians x, Extended k);

// The ecliptic longitude culminating at the frame's RAMC.
Radians MidheavenOf(const HouseFrame& f);

// Position slots 13..18 hold cusps 10, 11, 12, 1, 2, 3.
inline constexpr int kFirstCuspSlot = 13;
inline constexpr int kLastCuspSlot = 18;
// The house whose cusp a slot 13..18 holds (13 → 10, …, 16 → 1, …, 18 → 3).
int CuspNumberOfSlot(int slot);

// Set when a Placidus or Koch cusp fails numerically (a polar frame, a domain
// error, a division by zero or an iteration that does not settle); the failed
// cusp is 0.
struct CuspFailure {
    bool failed = false;
};

// The cusp held by position slot 13..18 under the house system, in [0, 2π).
// Throws EHoroscopeException("Invalid House System!") for a system outside 0..2.
Radians CuspOf(int slot, HouseSystemCode system, const HouseFrame& f, CuspFailure& failure);

// A chart's position array: slots 1..18, radians (index 0 unused).
using PositionArray = std::array<Radians, kLastCuspSlot + 1>;
// Fills slots 13..18 in the order 13, 16, 14, 15, 17, 18; leaves 1..12 alone.
void ComputeCuspSlots(PositionArray& slots, HouseSystemCode system, const HouseFrame& f,
                      CuspFailure& failure);

// Cusp array: entries 1..12 the cusps of houses 1..12, entry 0 a copy of
// cusp 12 and entry 13 a copy of cusp 1, all in [0, 2π).
using CuspArray = std::array<Radians, kCuspArraySize>;
// The twelve cusps from slots 13..18 and the points opposite them.
CuspArray BuildCuspArray(const PositionArray& slots);
// Birth time unknown: turns the whole array so that cusp 1 falls on 0° of the
// Sun's sign; sun is the Sun's longitude in radians.
void RotateToSunSign(CuspArray& cusps, Radians sun);

} // namespace zyn
