#include "calc/houses.h"

#include "calc/errors.h"

#include <cmath>
#include <cstdlib>

namespace zyn {
namespace {

constexpr Radians kHalfPi = kPi / 2;
constexpr Radians kSixthPi = kPi / 6;

// Placidus: cusps 1 and 10 need no iteration; the others divide the semi-arc
// of their own ecliptic point.
Radians PlacidusCusp(int k, const HouseFrame& f, CuspFailure& failure) {
    const int b = k - 7;
    const Extended c = static_cast<Extended>(std::abs(b)) / 3.0L - 1.0L;
    const Radians x = f.ramc + static_cast<Extended>(b - std::abs(b)) * kSixthPi;
    if (k == 1) return AscendantFor(x, f);
    if (k == 10) return EclipticFromRA(x, f.obliquity);
    const auto d = SolvePlacidusRightAscension(c, x, HouseK(f));
    if (!d) {
        failure.failed = true;
        return 0;
    }
    return EclipticFromRA(*d, f.obliquity);
}

// Koch: the Ascendants of the moments that divide the diurnal semi-arc of the
// Midheaven degree into thirds.
Radians KochCusp(int k, const HouseFrame& f) {
    const int b = k >= 10 ? k - 13 : k - 1;
    const Radians g = ArcCos(-SafeTan(f.obliquity) * SafeTan(f.latitude) * std::sin(f.ramc));
    return AscendantFor(f.ramc + static_cast<Extended>(b) / 3.0L * g, f);
}

Radians EqualCusp(int k, const HouseFrame& f) {
    return WrapOnce(AscendantFor(f.ramc, f) + static_cast<Extended>(k - 1) * kSixthPi);
}

} // namespace

Extended HouseK(const HouseFrame& f) { return SafeTan(f.latitude) * SafeTan(f.obliquity); }

bool IsPolarFrame(const HouseFrame& f) { return std::fabs(f.latitude) + f.obliquity >= kHalfPi; }

Radians AscendantFor(Radians x, const HouseFrame& f) {
    const Extended k = HouseK(f);
    const Radians y = x + kHalfPi;
    const Radians e = AngleOf(-k * std::sin(y), k * std::cos(y) - 1.0L);
    const Radians z = y - ModPi(e) + kHalfPi;
    return EclipticFromRA(z, f.obliquity);
}

std::optional<Radians> SolvePlacidusRightAscension(Extended c, Radians x, Extended k) {
    Radians d = x + c * kHalfPi;
    for (int round = 0; round < kPlacidusMaxRounds; ++round) {
        const Extended s = -k * std::sin(d);
        const Extended residual = d - c * ArcCos(s) - x;
        const Extended slope = c * k * std::cos(d);
        d += residual / (slope / std::sqrt(1.0L - s * s) - 1.0L);
        if (!std::isfinite(residual) || !std::isfinite(d)) return std::nullopt;
        if (std::fabs(residual) <= kPlacidusTolerance) return d;
    }
    // No natural end when the iteration does not settle: past the cap it
    // counts as a numerical failure like a domain error.
    return std::nullopt;
}

Radians MidheavenOf(const HouseFrame& f) { return EclipticFromRA(f.ramc, f.obliquity); }

int CuspNumberOfSlot(int slot) { return slot > 15 ? slot - 15 : slot - 3; }

Radians CuspOf(int slot, HouseSystemCode system, const HouseFrame& f, CuspFailure& failure) {
    const int k = CuspNumberOfSlot(slot);
    Radians value = 0;
    switch (system) {
    case kPlacidus:
    case kKoch:
        // Inside the polar circles part of the ecliptic never rises or sets, so
        // the semi-arcs both systems divide do not exist (Koch would silently
        // collapse every cusp onto the Ascendant): a numerical failure.
        if (IsPolarFrame(f)) {
            failure.failed = true;
            return 0;
        }
        value = system == kPlacidus ? PlacidusCusp(k, f, failure) : KochCusp(k, f);
        break;
    case kEqualHouses:
        value = EqualCusp(k, f);
        break;
    default:
        throw EHoroscopeException("Invalid House System!");
    }
    if (!std::isfinite(value)) {
        failure.failed = true;
        return 0;
    }
    return Wrap2Pi(value);
}

void ComputeCuspSlots(PositionArray& slots, HouseSystemCode system, const HouseFrame& f,
                      CuspFailure& failure) {
    for (int slot : {13, 16, 14, 15, 17, 18})
        slots[static_cast<size_t>(slot)] = CuspOf(slot, system, f, failure);
}

CuspArray BuildCuspArray(const PositionArray& slots) {
    CuspArray c{};
    for (int i = 0; i < 3; ++i) {
        const Radians rising = slots[static_cast<size_t>(16 + i)];   // cusps 1, 2, 3
        const Radians southern = slots[static_cast<size_t>(13 + i)]; // cusps 10, 11, 12
        c[static_cast<size_t>(1 + i)] = rising;
        c[static_cast<size_t>(7 + i)] = Wrap2Pi(rising - kPi);
        c[static_cast<size_t>(10 + i)] = southern;
        c[static_cast<size_t>(4 + i)] = Wrap2Pi(southern - kPi);
    }
    c[0] = c[12];
    c[13] = c[1];
    return c;
}

void RotateToSunSign(CuspArray& cusps, Radians sun) {
    const int sign = Ordinal(SignOfLongitude(RadToDeg(sun)));
    const Radians delta = static_cast<Extended>(sign) * kSixthPi - cusps[1];
    for (Radians& c : cusps) {
        c += delta;
        if (c >= kTwoPi)
            c -= kTwoPi;
        else if (c < 0)
            c += kTwoPi;
    }
}

} // namespace zyn
