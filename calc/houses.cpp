#include "calc/houses.h"

#include "calc/errors.h"
#include "calc/fasttrig.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace zyn {
namespace {

// The cusp formulas run in double: its rounding (about 1e-15 rad) stays far
// below the 0.0001' (3e-8 rad) the cusps are checked to, and double sin, cos
// and atan (the inline ones of fasttrig.h) cost a small fraction of the
// extended ones, which reduce every argument beyond π/4 the slow way. Sines
// and cosines travel with their angles, so that most of them follow from
// others by rotation: a chart needs sin and cos of RAMC, ε and φ, and of
// each Placidus Newton step, and one arc tangent per cusp and Newton round.
constexpr double kPiD = 3.14159265358979323846;
constexpr double kTwoPiD = 2 * kPiD;
constexpr double kHalfPiD = kPiD / 2;
constexpr double kSixthPiD = kPiD / 6;
constexpr Radians kSixthPi = kPi / 6;
// Slots 13..18: cusps 10, 11, 12, 1, 2, 3.
constexpr size_t kSlotCusps = kLastCuspSlot - kFirstCuspSlot + 1;

// tan x from its sine and cosine, 0 where it does not exist (as SafeTan).
double SafeTanD(SinCosD x) {
    if (x.cos == 0.0) return 0.0;
    const double t = x.sin / x.cos;
    return std::isfinite(t) ? t : 0.0;
}

// The direction of (x, y) in [0, 2π); (x, 0) gives 0 or π.
double AngleOfD(double x, double y) {
    if (y == 0.0) return x < 0.0 ? kPiD : 0.0;
    const double a = FastAtan2(y, x);
    return a < 0.0 ? a + kTwoPiD : a;
}

// arccos x in [0, π] from x and the root sqrt(1 − x²), 0 where the root does
// not exist (as ArcCos).
double ArcCosD(double x, double root) {
    if (!(root > 0.0)) return 0.0;
    return FastAtan2(root, x);
}

// The frame's sines, cosines and tangents, computed once per chart.
struct FrameTrig {
    explicit FrameTrig(const HouseFrame& f)
        : ramc(static_cast<double>(f.ramc))
        , ramcTrig(FastSinCos(ramc))
        , polar(IsPolarFrame(f)) {
        const SinCosD obliquity = FastSinCos(static_cast<double>(f.obliquity));
        secObliquity = 1.0 / obliquity.cos;
        k = SafeTanD(FastSinCos(static_cast<double>(f.latitude))) * SafeTanD(obliquity);
    }
    double ramc;
    SinCosD ramcTrig;
    double secObliquity = 0; // 1 / cos ε
    double k = 0;            // tan φ · tan ε
    bool polar;
};

// The ecliptic longitude of the right ascension a: tan λ = tan a / cos ε.
double EclipticFromRAD(SinCosD a, const FrameTrig& t) {
    return AngleOfD(a.cos, a.sin * t.secObliquity);
}

// The Ascendant at the sidereal angle x: the ecliptic point of right
// ascension z = x + π − e, e the direction of (k cos x, 1 + k sin x) taken in
// [0, π). Outside the polar circles 1 + k sin x > 0 and this is the familiar
// tan λ = cos x / −(sin x cos ε + tan φ sin ε); within them (Equal houses)
// it decides which of the two horizon points is the Ascendant. cos z and
// sin z come here scaled by the length of that vector.
double AscendantD(SinCosD x, const FrameTrig& t) {
    double ex = t.k * x.cos;
    double ey = 1.0 + t.k * x.sin;
    if (ey < 0.0) {
        ex = -ex;
        ey = -ey;
    } else if (ey == 0.0) {
        ex = 1.0;
    }
    return EclipticFromRAD({-(x.sin * ex - x.cos * ey), -(x.cos * ex + x.sin * ey)}, t);
}

// A Placidus iteration: d with its sine and cosine, on d − c·DSA(d) = x.
struct PlacidusSolve {
    enum class State { Running, Settled, Failed };
    double c = 0;
    double x = 0;
    double d = 0;
    SinCosD trig; // of d
    State state = State::Running;
};

// One Halley step on d − c·DSA(d) = x from d0 = x + c·π/2, where the
// residual is −c·arcsin(h), h = k sin d0: it lands so near the root that
// Newton mostly settles in its first round instead of the third. arcsin comes
// from its series to h⁵, as only the landing place depends on it; a step
// whose second-order factor grows large (near the polar circles) stays a
// Newton step. For |k| < 1 only: beyond, DSA does not exist everywhere and
// the iteration starts at d0 itself.
void MoveTowardsPlacidusRoot(double c, double k, double& d, SinCosD& trig) {
    if (!(std::fabs(k) < 1.0)) return;
    const double h = k * trig.sin;
    const double z = h * h;
    const double root = std::sqrt(1.0 - z);
    const double residual = -c * h * (1.0 + z * (1.0 / 6 + z * (3.0 / 40)));
    const double inverseRoot = 1.0 / root;
    const double slope = 1.0 - c * k * trig.cos * inverseRoot;
    const double curvature = c * h * (1.0 - k * k) * (inverseRoot * inverseRoot * inverseRoot);
    // Halley: −2·f·f' / (2·f'² − f·f''), as long as |f·f''| stays within f'².
    const double bend = residual * curvature;
    const double step = std::fabs(bend) <= slope * slope
                            ? -2 * residual * slope / (2 * slope * slope - bend)
                            : -residual / slope;
    if (!std::isfinite(step)) return; // h at ±1 by rounding, with |k| next to 1
    d += step;
    trig = Rotated(trig, FastSinCos(step));
}

// From near x + c·π/2, given that start's sine and cosine.
PlacidusSolve StartPlacidus(double c, double x, double k, SinCosD trig) {
    PlacidusSolve p{c, x, x + c * kHalfPiD, trig};
    MoveTowardsPlacidusRoot(c, k, p.d, p.trig);
    return p;
}

// One Newton round; a domain error fails the iteration.
void PlacidusRound(PlacidusSolve& p, double k) {
    const double s = -k * p.trig.sin;
    const double root = std::sqrt(1.0 - s * s);
    const double residual = p.d - p.c * ArcCosD(s, root) - p.x;
    const double slope = p.c * k * p.trig.cos;
    const double step = residual / (slope / root - 1.0);
    p.d += step;
    if (!std::isfinite(residual) || !std::isfinite(p.d)) {
        p.state = PlacidusSolve::State::Failed;
        return;
    }
    // The new d's sine and cosine by turning the old ones; the steps stay
    // mostly well inside ±π/4, where FastSinCos needs no reduction.
    p.trig = Rotated(p.trig, FastSinCos(step));
    if (std::fabs(residual) <= static_cast<double>(kPlacidusTolerance))
        p.state = PlacidusSolve::State::Settled;
}

// Newton until every iteration has settled or failed; one still running
// after kPlacidusMaxRounds rounds does not settle and counts as a numerical
// failure like a domain error. Several iterations run round by round side
// by side: they are independent, so the processor overlaps their long chains
// of dependent operations.
template <size_t N>
void RunPlacidus(std::array<PlacidusSolve, N>& solves, double k) {
    for (int round = 0; round < kPlacidusMaxRounds; ++round) {
        bool running = false;
        for (PlacidusSolve& p : solves) {
            if (p.state != PlacidusSolve::State::Running) continue;
            PlacidusRound(p, k);
            running = running || p.state == PlacidusSolve::State::Running;
        }
        if (!running) return;
    }
    for (PlacidusSolve& p : solves)
        if (p.state == PlacidusSolve::State::Running) p.state = PlacidusSolve::State::Failed;
}

// sin and cos of the multiples of π/6, by twelfths of the circle.
constexpr double kSqrt3Half = 0.86602540378443864676;
constexpr SinCosD kTwelfths[12] = {
    {0, 1},  {0.5, kSqrt3Half},   {kSqrt3Half, 0.5},
    {1, 0},  {kSqrt3Half, -0.5},  {0.5, -kSqrt3Half},
    {0, -1}, {-0.5, -kSqrt3Half}, {-kSqrt3Half, -0.5},
    {-1, 0}, {-kSqrt3Half, 0.5},  {-0.5, kSqrt3Half},
};

// Placidus: cusps 1 and 10 need no iteration; the others divide the semi-arc
// of their own ecliptic point.
void PlacidusCusps(std::array<double, kSlotCusps>& cusps, std::array<bool, kSlotCusps>& failed,
                   const FrameTrig& t) {
    cusps[0] = EclipticFromRAD(t.ramcTrig, t);
    cusps[3] = AscendantD(t.ramcTrig, t);
    // Slots of cusps 11, 12, 2, 3.
    constexpr size_t kSlots[4] = {1, 2, 4, 5};
    constexpr int kCusps[4] = {11, 12, 2, 3};
    std::array<PlacidusSolve, 4> solves;
    for (size_t i = 0; i < solves.size(); ++i) {
        const int b = kCusps[i] - 7;
        const double c = static_cast<double>(std::abs(b)) / 3.0 - 1.0;
        const double x = t.ramc + static_cast<double>(b - std::abs(b)) * kSixthPiD;
        // The start x + c·π/2 is RAMC + (b − 3)·π/6.
        solves[i] = StartPlacidus(c, x, t.k, Rotated(t.ramcTrig, kTwelfths[(b + 9) % 12]));
    }
    RunPlacidus(solves, t.k);
    for (size_t i = 0; i < solves.size(); ++i) {
        if (solves[i].state == PlacidusSolve::State::Settled)
            cusps[kSlots[i]] = EclipticFromRAD(solves[i].trig, t);
        else
            failed[kSlots[i]] = true;
    }
}

// Koch: the Ascendants of the moments that divide the diurnal semi-arc of the
// Midheaven degree into thirds; a third's sine and cosine give the others.
void KochCusps(std::array<double, kSlotCusps>& cusps, const FrameTrig& t) {
    const double s = -t.k * t.ramcTrig.sin;
    const double g = ArcCosD(s, std::sqrt(1.0 - s * s));
    const SinCosD third = FastSinCos(g / 3.0);
    const SinCosD backThird{-third.sin, third.cos};
    // Cusps 10, 11, 12 at RAMC − g, − 2g/3, − g/3; 1, 2, 3 at RAMC, + g/3, + 2g/3.
    SinCosD before = t.ramcTrig;
    SinCosD after = t.ramcTrig;
    cusps[3] = AscendantD(t.ramcTrig, t);
    for (int i = 1; i <= 3; ++i) {
        before = Rotated(before, backThird);
        cusps[static_cast<size_t>(3 - i)] = AscendantD(before, t);
        if (i < 3) {
            after = Rotated(after, third);
            cusps[static_cast<size_t>(3 + i)] = AscendantD(after, t);
        }
    }
}

double EqualCusp(int k, double ascendant) {
    const double c = ascendant + static_cast<double>(k - 1) * kSixthPiD;
    if (c < 0.0) return c + kTwoPiD;
    if (c > kTwoPiD) return c - kTwoPiD;
    return c;
}

// Cusps 10, 11, 12, 1, 2, 3 (slots 13..18) in [0, 2π), a failed one 0.
struct SlotCusps {
    std::array<Radians, kSlotCusps> value{};
    std::array<bool, kSlotCusps> failed{};
};

SlotCusps CuspsFromTrig(HouseSystemCode system, const FrameTrig& t) {
    constexpr int kCusps[kSlotCusps] = {10, 11, 12, 1, 2, 3};
    SlotCusps cusps;
    std::array<double, kSlotCusps> values{};
    switch (system) {
    case kPlacidus:
    case kKoch:
        // Inside the polar circles part of the ecliptic never rises or sets, so
        // the semi-arcs both systems divide do not exist (Koch would silently
        // collapse every cusp onto the Ascendant): a numerical failure.
        if (t.polar) {
            cusps.failed.fill(true);
            return cusps;
        }
        if (system == kKoch) {
            KochCusps(values, t);
        } else {
            PlacidusCusps(values, cusps.failed, t);
        }
        break;
    case kEqualHouses: {
        const double ascendant = AscendantD(t.ramcTrig, t);
        for (size_t i = 0; i < kSlotCusps; ++i) values[i] = EqualCusp(kCusps[i], ascendant);
        break;
    }
    default:
        throw EHoroscopeException("Invalid House System!");
    }
    for (size_t i = 0; i < kSlotCusps; ++i) {
        if (cusps.failed[i] || !std::isfinite(values[i])) {
            cusps.failed[i] = true;
            continue;
        }
        cusps.value[i] = Wrap2Pi(static_cast<Radians>(values[i]));
    }
    return cusps;
}

} // namespace

Extended HouseK(const HouseFrame& f) { return SafeTan(f.latitude) * SafeTan(f.obliquity); }

bool IsPolarFrame(const HouseFrame& f) { return std::fabs(f.latitude) + f.obliquity >= kPi / 2; }

Radians AscendantFor(Radians x, const HouseFrame& f) {
    return AscendantD(FastSinCos(static_cast<double>(x)), FrameTrig(f));
}

std::optional<Radians> SolvePlacidusRightAscension(Extended c, Radians x, Extended k) {
    const double cd = static_cast<double>(c);
    const double xd = static_cast<double>(x);
    const double kd = static_cast<double>(k);
    std::array<PlacidusSolve, 1> solve{StartPlacidus(cd, xd, kd, FastSinCos(xd + cd * kHalfPiD))};
    RunPlacidus(solve, kd);
    if (solve[0].state != PlacidusSolve::State::Settled) return std::nullopt;
    return static_cast<Radians>(solve[0].d);
}

Radians MidheavenOf(const HouseFrame& f) {
    const FrameTrig t(f);
    return EclipticFromRAD(t.ramcTrig, t);
}

int CuspNumberOfSlot(int slot) { return slot > 15 ? slot - 15 : slot - 3; }

Radians CuspOf(int slot, HouseSystemCode system, const HouseFrame& f, CuspFailure& failure) {
    const SlotCusps cusps = CuspsFromTrig(system, FrameTrig(f));
    const auto i = static_cast<size_t>(slot - kFirstCuspSlot);
    if (cusps.failed.at(i)) failure.failed = true;
    return cusps.value[i];
}

void ComputeCuspSlots(PositionArray& slots, HouseSystemCode system, const HouseFrame& f,
                      CuspFailure& failure) {
    const SlotCusps cusps = CuspsFromTrig(system, FrameTrig(f));
    for (size_t i = 0; i < kSlotCusps; ++i) {
        slots[kFirstCuspSlot + i] = cusps.value[i];
        if (cusps.failed[i]) failure.failed = true;
    }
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
