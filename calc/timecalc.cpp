#include "calc/timecalc.h"

#include "calc/fasttrig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace zyn {

DateParts UnpackDate(PackedDate date) {
    // The 0.001 guards against the packed decimal lying a little below its
    // printed value (1900.0101 held as 1900.01009999…).
    DateParts d;
    d.year = static_cast<int>(Int(date));
    d.month = static_cast<int>(static_cast<long>(Int(date * 100.0L + 0.001L)) % 100);
    d.day = static_cast<int>(static_cast<long>(Int(date * 10000.0L + 0.001L)) % 100);
    return d;
}

bool IsJulianDate(PackedDate date, PackedDate gregorianStart) { return date < gregorianStart; }

Extended JulianDay(int year, int month, bool gregorian, Extended day) {
    if (month < 3) {
        year -= 1;
        month += 12;
    }
    Extended b = 0;
    if (gregorian) {
        const Extended a = Int(static_cast<Extended>(year) / 100.0L);
        b = 2.0L - a + Int(a / 4.0L);
    }
    return Int(365.25L * static_cast<Extended>(year + 4716)) +
           Int(30.6001L * static_cast<Extended>(month + 1)) + day + b - 1524.5L;
}

long DayNumber1900(int day, int month, int year, bool julian) {
    // Integer arithmetic; C++ division truncates toward zero as intended.
    const long e = 12L * year + month - 3;
    long n = day + 30L * (month - 3) + 360L * (year - 1900) + (5 * e + 2L * month + 1) / 12 +
             e / 48 + (month < 3 ? 2 : 0) - 9904;
    if (!julian) n += e / 4800 - e / 1200 + 2;
    return n;
}

DateParts DateOfJulianDayNumber(long z) {
    long a = z;
    if (z >= 2299161) {
        const auto alpha =
            static_cast<long>(std::floor((static_cast<double>(z) - 1867216.25) / 36524.25));
        a = z + 1 + alpha - alpha / 4;
    }
    const long b = a + 1524;
    const auto c = static_cast<long>(std::floor((static_cast<double>(b) - 122.1) / 365.25));
    const auto d = static_cast<long>(std::floor(365.25 * static_cast<double>(c)));
    const auto e = static_cast<long>(std::floor(static_cast<double>(b - d) / 30.6001));
    DateParts date;
    date.day =
        static_cast<int>(b - d - static_cast<long>(std::floor(30.6001 * static_cast<double>(e))));
    date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    date.year = static_cast<int>(date.month > 2 ? c - 4716 : c - 4715);
    return date;
}

Extended UniversalHours(PackedHM birthTime, PackedHM zoneTime, PackedHM summerTime) {
    return SexaToDec(zoneTime) - SexaToDec(summerTime) + SexaToDec(birthTime);
}

namespace {

// Julian centuries since J2000.0 from T (centuries since 1900-01-01 0h).
Extended CenturiesSinceJ2000(Extended centuries) {
    return (centuries * kDaysPerCentury - (kJulianDayJ2000 - kJulianDay1900)) / kDaysPerCentury;
}

constexpr double kRadPerDegree = 3.14159265358979323846 / 180;
constexpr double kRadPerArcSecond = kRadPerDegree / 3600;

// One term of the nutation series: multiples of the mean elongation of the
// Moon D, the Sun's mean anomaly M, the Moon's mean anomaly M', its argument
// of latitude F and the longitude of its ascending node Ω; sine coefficient
// of Δψ and cosine coefficient of Δε in 0.0001", with their change per
// century.
struct NutationTerm {
    signed char d, m, mm, f, om;
    double psi, psiT, eps, epsT;
};

// IAU 1980, every term whose Δψ amplitude reaches 0.001", largest first.
constexpr NutationTerm kNutationTerms[] = {
    {0, 0, 0, 0, 1, -171996, -174.2, 92025, 8.9},
    {-2, 0, 0, 2, 2, -13187, -1.6, 5736, -3.1},
    {0, 0, 0, 2, 2, -2274, -0.2, 977, -0.5},
    {0, 0, 0, 0, 2, 2062, 0.2, -895, 0.5},
    {0, 1, 0, 0, 0, 1426, -3.4, 54, -0.1},
    {0, 0, 1, 0, 0, 712, 0.1, -7, 0},
    {-2, 1, 0, 2, 2, -517, 1.2, 224, -0.6},
    {0, 0, 0, 2, 1, -386, -0.4, 200, 0},
    {0, 0, 1, 2, 2, -301, 0, 129, -0.1},
    {-2, -1, 0, 2, 2, 217, -0.5, -95, 0.3},
    {-2, 0, 1, 0, 0, -158, 0, -1, 0},
    {-2, 0, 0, 2, 1, 129, 0.1, -70, 0},
    {0, 0, -1, 2, 2, 123, 0, -53, 0},
    {2, 0, 0, 0, 0, 63, 0, -2, 0},
    {0, 0, 1, 0, 1, 63, 0.1, -33, 0},
    {2, 0, -1, 2, 2, -59, 0, 26, 0},
    {0, 0, -1, 0, 1, -58, -0.1, 32, 0},
    {0, 0, 1, 2, 1, -51, 0, 27, 0},
    {-2, 0, 2, 0, 0, 48, 0, 1, 0},
    {0, 0, -2, 2, 1, 46, 0, -24, 0},
    {2, 0, 0, 2, 2, -38, 0, 16, 0},
    {0, 0, 2, 2, 2, -31, 0, 13, 0},
    {0, 0, 2, 0, 0, 29, 0, -1, 0},
    {-2, 0, 1, 2, 2, 29, 0, -12, 0},
    {0, 0, 0, 2, 0, 26, 0, -1, 0},
    {-2, 0, 0, 2, 0, -22, 0, 0, 0},
    {0, 0, -1, 2, 1, 21, 0, -10, 0},
    {0, 2, 0, 0, 0, 17, -0.1, 0, 0},
    {2, 0, -1, 0, 1, 16, 0, -8, 0},
    {-2, 2, 0, 2, 2, -16, 0.1, 7, 0},
    {0, 1, 0, 0, 1, -15, 0, 9, 0},
    {-2, 0, 1, 0, 1, -13, 0, 7, 0},
    {0, -1, 0, 0, 1, -12, 0, 6, 0},
    {0, 0, 2, -2, 0, 11, 0, 0, 0},
    {2, 0, -1, 2, 1, -10, 0, 5, 0},
};

// A polynomial in t of degrees, reduced to radians in [0, 2π] for sine and
// cosine (whole turns dropped by floor, which is cheaper than fmod and off by
// no more than 1e-10°).
double ArgumentRad(double a0, double a1, double a2, double a3, double t) {
    const double degrees = a0 + t * (a1 + t * (a2 + t * a3));
    return (degrees - std::floor(degrees / 360.0) * 360.0) * kRadPerDegree;
}

} // namespace

namespace {

// cos and sin of an angle, multiplied as unit complex numbers: the sines of
// the 35 combined arguments follow from those of the five fundamental ones
// by products instead of 35 calls of sin and cos.
struct Turn {
    double c, s;
};

Turn operator*(Turn a, Turn b) { return {a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s}; }

// A term's argument as multiples of D, M, M', F and Ω.
using Multiples = std::array<int, 5>;

constexpr Multiples Negated(Multiples m) {
    for (int& x : m) x = -x;
    return m;
}

constexpr Multiples Sum(Multiples a, Multiples b, int signA, int signB) {
    for (size_t i = 0; i < a.size(); ++i) a[i] = signA * a[i] + signB * b[i];
    return a;
}

constexpr int Size(const Multiples& m) {
    int n = 0;
    for (int x : m) n += x < 0 ? -x : x;
    return n;
}

// One turn built from two earlier ones: ±turn a times ±turn b, a negated
// turn being the conjugate.
struct TurnProduct {
    size_t a = 0, b = 0;
    bool negateA = false, negateB = false;
};

// The order in which the turns of all terms are built, each by one product
// of two earlier turns (a few only as steps towards a term). Turn 0 is the
// angle 0, turns 1..5 those of D, M, M', F and Ω; products[i] builds turn
// kFundamentalTurns + i.
constexpr size_t kFundamentalTurns = 6;
constexpr size_t kMaxTurns = 64;
struct NutationPlan {
    std::array<Multiples, kMaxTurns> argument{};
    std::array<TurnProduct, kMaxTurns> products{};
    size_t turns = kFundamentalTurns;
    std::array<size_t, std::size(kNutationTerms)> termTurn{};
    std::array<bool, std::size(kNutationTerms)> termNegated{}; // the term's argument is −turn's
};

// The turn whose argument is m or −m, if built.
constexpr bool FindTurn(const NutationPlan& plan, const Multiples& m, size_t& turn, bool& negated) {
    for (size_t i = 0; i < plan.turns; ++i) {
        if (plan.argument[i] == m || plan.argument[i] == Negated(m)) {
            turn = i;
            negated = plan.argument[i] != m;
            return true;
        }
    }
    return false;
}

constexpr size_t AddProduct(NutationPlan& plan, const TurnProduct& p) {
    if (plan.turns == kMaxTurns) throw "nutation plan: too many turns";
    plan.argument[plan.turns] =
        Sum(plan.argument[p.a], plan.argument[p.b], p.negateA ? -1 : 1, p.negateB ? -1 : 1);
    plan.products[plan.turns - kFundamentalTurns] = p;
    return plan.turns++;
}

// Builds the turn of m (or −m): by one product of two built turns where
// there are such, else from the built turn nearest to m and the rest.
constexpr void BuildTurn(NutationPlan& plan, const Multiples& m) {
    size_t found = 0;
    bool negated = false;
    if (FindTurn(plan, m, found, negated)) return;
    for (size_t a = 1; a < plan.turns; ++a)
        for (size_t b = a; b < plan.turns; ++b)
            for (int signs = 0; signs < 4; ++signs) {
                const TurnProduct p{a, b, (signs & 1) != 0, (signs & 2) != 0};
                if (Sum(plan.argument[a], plan.argument[b], p.negateA ? -1 : 1,
                        p.negateB ? -1 : 1) == m) {
                    AddProduct(plan, p);
                    return;
                }
            }
    TurnProduct nearest;
    int restSize = Size(m);
    for (size_t a = 1; a < plan.turns; ++a)
        for (bool negate : {false, true}) {
            const int size = Size(Sum(m, plan.argument[a], 1, negate ? 1 : -1));
            if (size < restSize) {
                restSize = size;
                nearest.a = a;
                nearest.negateA = negate;
            }
        }
    if (nearest.a == 0) throw "nutation plan: no turn brings the argument nearer";
    const Multiples rest = Sum(m, plan.argument[nearest.a], 1, nearest.negateA ? 1 : -1);
    BuildTurn(plan, rest);
    FindTurn(plan, rest, nearest.b, nearest.negateB);
    AddProduct(plan, nearest);
}

constexpr NutationPlan kNutationPlan = [] {
    NutationPlan plan;
    for (size_t i = 1; i < kFundamentalTurns; ++i) plan.argument[i][i - 1] = 1;
    // Small arguments first: the larger ones then mostly take one product.
    std::array<size_t, std::size(kNutationTerms)> order{};
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto multiples = [](size_t i) {
        const NutationTerm& t = kNutationTerms[i];
        return Multiples{t.d, t.m, t.mm, t.f, t.om};
    };
    for (size_t i = 1; i < order.size(); ++i) // insertion sort: stable
        for (size_t j = i; j > 0 && Size(multiples(order[j])) < Size(multiples(order[j - 1])); --j)
            std::swap(order[j], order[j - 1]);
    for (size_t i : order) BuildTurn(plan, multiples(i));
    for (size_t i = 0; i < order.size(); ++i)
        if (!FindTurn(plan, multiples(i), plan.termTurn[i], plan.termNegated[i]))
            throw "nutation plan: a term without its turn";
    return plan;
}();

// No more products than terms (32 for the 35).
static_assert(kNutationPlan.turns - kFundamentalTurns <= std::size(kNutationTerms));

using Turns = std::array<Turn, kNutationPlan.turns>;

template <bool Negate>
Turn Signed(Turn x) {
    if constexpr (Negate) return {x.c, -x.s};
    return x;
}

// The products and the sums run unrolled, with the plan's indices and the
// terms' coefficients as constants.
template <size_t... P>
void BuildTurns(Turns& turns, std::index_sequence<P...>) {
    constexpr const auto& p = kNutationPlan.products;
    ((turns[kFundamentalTurns + P] =
          Signed<p[P].negateA>(turns[p[P].a]) * Signed<p[P].negateB>(turns[p[P].b])),
     ...);
}

template <size_t I>
void AddTerm(const Turns& turns, double t, double& psi, double& eps) {
    constexpr NutationTerm term = kNutationTerms[I];
    const Turn arg = Signed<kNutationPlan.termNegated[I]>(turns[kNutationPlan.termTurn[I]]);
    if constexpr (term.psiT != 0)
        psi += (term.psi + term.psiT * t) * arg.s;
    else
        psi += term.psi * arg.s;
    if constexpr (term.epsT != 0)
        eps += (term.eps + term.epsT * t) * arg.c;
    else if constexpr (term.eps != 0)
        eps += term.eps * arg.c;
}

// Smallest terms first, for the rounding.
template <size_t... I>
void AddTerms(const Turns& turns, double t, double& psi, double& eps, std::index_sequence<I...>) {
    constexpr size_t kLast = sizeof...(I) - 1;
    (AddTerm<kLast - I>(turns, t, psi, eps), ...);
}

Nutation ComputeNutation(Extended centuries) {
    // Double precision is ample for a few arc seconds of nutation.
    const auto t = static_cast<double>(CenturiesSinceJ2000(centuries));
    const double args[5] = {
        ArgumentRad(297.85036, 445267.111480, -0.0019142, 1.0 / 189474, t), // D
        ArgumentRad(357.52772, 35999.050340, -0.0001603, -1.0 / 300000, t), // M
        ArgumentRad(134.96298, 477198.867398, 0.0086972, 1.0 / 56250, t),   // M'
        ArgumentRad(93.27191, 483202.017538, -0.0036825, 1.0 / 327270, t),  // F
        ArgumentRad(125.04452, -1934.136261, 0.0020708, 1.0 / 450000, t),   // Ω
    };
    Turns turns{};
    turns[0] = {1, 0};
    for (size_t i = 0; i < 5; ++i) {
        const SinCosD x = FastSinCos(args[i]);
        turns[i + 1] = {x.cos, x.sin};
    }
    BuildTurns(turns, std::make_index_sequence<kNutationPlan.turns - kFundamentalTurns>());
    double psi = 0;
    double eps = 0;
    AddTerms(turns, t, psi, eps, std::make_index_sequence<std::size(kNutationTerms)>());
    return {psi * 1e-4 * kRadPerArcSecond, eps * 1e-4 * kRadPerArcSecond};
}

} // namespace

Nutation NutationAt(Extended centuries) {
    // A chart's times are often recomputed for the same moment (a change of
    // place, several setters in a row): the last result is kept per thread.
    thread_local Extended lastCenturies = std::numeric_limits<Extended>::quiet_NaN();
    thread_local Nutation last{};
    if (centuries != lastCenturies) {
        last = ComputeNutation(centuries);
        lastCenturies = centuries;
    }
    return last;
}

Radians MeanObliquityAt(Extended centuries) {
    // IAU 2006: 84381.406" − 46.836769" t − 0.0001831" t² + 0.00200340" t³ …,
    // t from J2000.0. The polynomial holds for some thousands of years and
    // runs away beyond; far dates (which the ephemeris refuses anyway, but the
    // polar test sees first) keep the value at ±10,000 years.
    constexpr Extended kValidCenturies = 100;
    const Extended t =
        std::clamp(CenturiesSinceJ2000(centuries), -kValidCenturies, kValidCenturies);
    const Extended arcSeconds =
        84381.406L +
        t * (-46.836769L +
             t * (-0.0001831L + t * (0.00200340L + t * (-0.000000576L + t * -0.0000000434L))));
    return arcSeconds * (kPi / (180 * 3600));
}

Radians ObliquityAt(Extended centuries) {
    return MeanObliquityAt(centuries) + NutationAt(centuries).obliquity;
}

Radians GreenwichMeanSiderealAngle(Extended centuries) {
    // IAU 2006 (IERS Conventions 2010): the Earth rotation angle
    // 2π (0.7790572732640 + 1.00273781191135448 d) plus the accumulated
    // precession in right ascension, d days and t centuries from J2000.0. The
    // whole days of d are whole turns and are dropped first. (t counts UT
    // here, not TT: Delta T moves the result by well under 0.001".)
    const Extended days = centuries * kDaysPerCentury - (kJulianDayJ2000 - kJulianDay1900);
    const Extended t = days / kDaysPerCentury;
    const Extended turns =
        (days - std::floor(days)) + 0.7790572732640L + 0.00273781191135448L * days;
    const Extended precessionArcSeconds =
        0.014506L +
        t * (4612.156534L +
             t * (1.3915817L + t * (-0.00000044L + t * (-0.000029956L + t * -0.0000000368L))));
    return Wrap2Pi((turns - std::floor(turns)) * kTwoPi +
                   precessionArcSeconds * (kPi / (180 * 3600)));
}

namespace {

Radians ApparentSiderealAngle(Extended centuries, Radians nutationInLongitude,
                              Radians trueObliquity, PackedDMS longitude) {
    return Wrap2Pi(GreenwichMeanSiderealAngle(centuries) +
                   nutationInLongitude * FastSinCos(static_cast<double>(trueObliquity)).cos -
                   DegToRad(DmsToDec(longitude)));
}

} // namespace

Radians SiderealAngle(Extended centuries, PackedDMS longitude) {
    const Nutation n = NutationAt(centuries);
    return ApparentSiderealAngle(centuries, n.longitude, MeanObliquityAt(centuries) + n.obliquity,
                                 longitude);
}

bool IsPolar(PackedDMS latitude, Radians obliquity) {
    return std::fabs(DegToRad(DmsToDec(latitude))) + obliquity >= kPi / 2;
}

TimeResults ComputeTimes(const TimeInputs& in) {
    TimeResults r;
    r.date = UnpackDate(in.birthDate);
    const bool julian = IsJulianDate(in.birthDate, in.gregorianStart);

    r.dayOffset = 0;
    r.universalTime = UniversalHours(in.birthTime, in.zoneTime, in.summerTime);
    // A time before midnight UT moves to the previous day; 24 h or more is not
    // reduced, the formulas below carry it into the next day.
    while (r.universalTime < 0) {
        r.universalTime += 24;
        r.dayOffset -= 1;
    }
    r.julianDay = JulianDay(r.date.year, r.date.month, !julian, r.date.day) + r.dayOffset +
                  r.universalTime / 24;
    r.dayNumber = DayNumber1900(r.date.day, r.date.month, r.date.year, julian) + r.dayOffset;
    const Extended h = DmsToDec(DecToSexa(r.universalTime));
    r.centuries = (static_cast<Extended>(r.dayNumber) + h / 24) / kDaysPerCentury;
    const Nutation nutation = NutationAt(r.centuries);
    r.obliquity = MeanObliquityAt(r.centuries) + nutation.obliquity;
    r.ramc = ApparentSiderealAngle(r.centuries, nutation.longitude, r.obliquity, in.longitude);
    r.forcesEqualHouses = IsPolar(in.latitude, r.obliquity);
    return r;
}

} // namespace zyn
