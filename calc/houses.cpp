#include "calc/houses.h"

#include "calc/errors.h"

#include <cmath>
#include <cstdlib>

namespace zyn {
namespace {

// The cusp formulas run in double: its rounding (about 1e-15 rad) stays far
// below the 0.0001' (3e-8 rad) the cusps are checked to, and double sin, cos
// and atan cost a small fraction of the extended ones, which reduce every
// argument beyond π/4 the slow way.
constexpr double kPiD = 3.14159265358979323846;
constexpr double kTwoPiD = 2 * kPiD;
constexpr double kHalfPiD = kPiD / 2;
constexpr double kSixthPiD = kPiD / 6;
constexpr Radians kSixthPi = kPi / 6;

// The extended helpers of the same names, in double.
double SafeTanD(double x) {
    const double c = std::cos(x);
    if (c == 0.0) return 0.0;
    const double t = std::sin(x) / c;
    return std::isfinite(t) ? t : 0.0;
}

double AngleOfD(double x, double y) {
    if (y == 0.0) return x < 0.0 ? kPiD : 0.0;
    double a = kHalfPiD + std::atan(-x / y);
    if (y < 0.0) a += kPiD;
    return a;
}

double ArcCosD(double x) {
    const double d = 1.0 - x * x;
    if (!(d > 0.0)) return 0.0;
    const double q = x / std::sqrt(d);
    if (!std::isfinite(q)) return 0.0;
    return kHalfPiD - std::atan(q);
}

double ModPiD(double x) { return std::fabs(x - std::trunc(x / kPiD) * kPiD); }

// An angle onto [0, 2π), so that sin and cos see small arguments; sines and
// cosines of the reduced angle equal those of the original up to rounding.
double Reduced(double x) {
    if (x >= 0.0 && x < kTwoPiD) return x;
    const double r = x - std::floor(x / kTwoPiD) * kTwoPiD;
    return r < kTwoPiD ? r : 0.0;
}

// The frame's sines, cosines and tangents, computed once per chart.
struct FrameTrig {
    explicit FrameTrig(const HouseFrame& f)
        : ramc(static_cast<double>(f.ramc))
        , cosObliquity(std::cos(static_cast<double>(f.obliquity)))
        , tanObliquity(SafeTanD(static_cast<double>(f.obliquity)))
        , k(SafeTanD(static_cast<double>(f.latitude)) * tanObliquity)
        , polar(IsPolarFrame(f)) {}
    double ramc;
    double cosObliquity;
    double tanObliquity;
    double k; // tan φ · tan ε
    bool polar;
};

double EclipticFromRAD(double a, double cosObliquity) {
    const double r = Reduced(a);
    return AngleOfD(std::cos(r), std::sin(r) / cosObliquity);
}

double AscendantD(double x, const FrameTrig& t) {
    const double y = Reduced(x + kHalfPiD);
    const double e = AngleOfD(-t.k * std::sin(y), t.k * std::cos(y) - 1.0);
    const double z = y - ModPiD(e) + kHalfPiD;
    return EclipticFromRAD(z, t.cosObliquity);
}

// Nothing when the iteration meets a domain error or does not settle.
std::optional<double> SolvePlacidusD(double c, double x, double k) {
    double d = x + c * kHalfPiD;
    for (int round = 0; round < kPlacidusMaxRounds; ++round) {
        const double r = Reduced(d);
        const double s = -k * std::sin(r);
        const double residual = d - c * ArcCosD(s) - x;
        const double slope = c * k * std::cos(r);
        d += residual / (slope / std::sqrt(1.0 - s * s) - 1.0);
        if (!std::isfinite(residual) || !std::isfinite(d)) return std::nullopt;
        if (std::fabs(residual) <= static_cast<double>(kPlacidusTolerance)) return d;
    }
    // No natural end when the iteration does not settle: past the cap it
    // counts as a numerical failure like a domain error.
    return std::nullopt;
}

// Placidus: cusps 1 and 10 need no iteration; the others divide the semi-arc
// of their own ecliptic point.
double PlacidusCusp(int k, const FrameTrig& t, CuspFailure& failure) {
    const int b = k - 7;
    const double c = static_cast<double>(std::abs(b)) / 3.0 - 1.0;
    const double x = t.ramc + static_cast<double>(b - std::abs(b)) * kSixthPiD;
    if (k == 1) return AscendantD(x, t);
    if (k == 10) return EclipticFromRAD(x, t.cosObliquity);
    const auto d = SolvePlacidusD(c, x, t.k);
    if (!d) {
        failure.failed = true;
        return 0;
    }
    return EclipticFromRAD(*d, t.cosObliquity);
}

// Koch: the Ascendants of the moments that divide the diurnal semi-arc of the
// Midheaven degree into thirds.
double KochCusp(int k, const FrameTrig& t) {
    const int b = k >= 10 ? k - 13 : k - 1;
    const double g = ArcCosD(-t.k * std::sin(t.ramc));
    return AscendantD(t.ramc + static_cast<double>(b) / 3.0 * g, t);
}

double EqualCusp(int k, double ascendant) {
    const double c = ascendant + static_cast<double>(k - 1) * kSixthPiD;
    if (c < 0.0) return c + kTwoPiD;
    if (c > kTwoPiD) return c - kTwoPiD;
    return c;
}

Radians CuspFromTrig(int slot, HouseSystemCode system, const FrameTrig& t, CuspFailure& failure) {
    const int k = CuspNumberOfSlot(slot);
    double value = 0;
    switch (system) {
    case kPlacidus:
    case kKoch:
        // Inside the polar circles part of the ecliptic never rises or sets, so
        // the semi-arcs both systems divide do not exist (Koch would silently
        // collapse every cusp onto the Ascendant): a numerical failure.
        if (t.polar) {
            failure.failed = true;
            return 0;
        }
        value = system == kPlacidus ? PlacidusCusp(k, t, failure) : KochCusp(k, t);
        break;
    case kEqualHouses:
        value = EqualCusp(k, AscendantD(t.ramc, t));
        break;
    default:
        throw EHoroscopeException("Invalid House System!");
    }
    if (!std::isfinite(value)) {
        failure.failed = true;
        return 0;
    }
    return Wrap2Pi(static_cast<Radians>(value));
}

} // namespace

Extended HouseK(const HouseFrame& f) { return SafeTan(f.latitude) * SafeTan(f.obliquity); }

bool IsPolarFrame(const HouseFrame& f) { return std::fabs(f.latitude) + f.obliquity >= kPi / 2; }

Radians AscendantFor(Radians x, const HouseFrame& f) {
    return AscendantD(static_cast<double>(x), FrameTrig(f));
}

std::optional<Radians> SolvePlacidusRightAscension(Extended c, Radians x, Extended k) {
    const auto d =
        SolvePlacidusD(static_cast<double>(c), static_cast<double>(x), static_cast<double>(k));
    if (!d) return std::nullopt;
    return static_cast<Radians>(*d);
}

Radians MidheavenOf(const HouseFrame& f) {
    return EclipticFromRAD(static_cast<double>(f.ramc), std::cos(static_cast<double>(f.obliquity)));
}

int CuspNumberOfSlot(int slot) { return slot > 15 ? slot - 15 : slot - 3; }

Radians CuspOf(int slot, HouseSystemCode system, const HouseFrame& f, CuspFailure& failure) {
    return CuspFromTrig(slot, system, FrameTrig(f), failure);
}

void ComputeCuspSlots(PositionArray& slots, HouseSystemCode system, const HouseFrame& f,
                      CuspFailure& failure) {
    const FrameTrig t(f);
    for (int slot : {13, 16, 14, 15, 17, 18})
        slots[static_cast<size_t>(slot)] = CuspFromTrig(slot, system, t, failure);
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
