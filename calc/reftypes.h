// Chart vocabulary: points, signs, codes, aspect kinds, glyph code points,
// the packed angle/time encodings and the angle helpers. Pure and stateless.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace zyn {

// The chart works in extended precision (80-bit on x86 Linux).
using Extended = long double;
using Radians = Extended;
using Degrees = Extended;    // decimal degrees
using PackedDM = Extended;   // D.MM: degrees, two digits of arc minutes (51.30 is 51°30')
using PackedDMS = Extended;  // D.MMSS: degrees, minutes, seconds (51.3015 is 51°30'15")
using PackedHM = Extended;   // H.MM: hours, two digits of minutes (14.45 is 14 h 45 min)
using PackedDate = Extended; // YYYY.MMDD (1900.0101 is 1 January 1900)
using ArcMinutes = int;      // 21600 to the circle
using GlyphCode = char16_t;  // code point in the symbol font "ZYN Sans Serif"

inline constexpr ArcMinutes kArcMinutesPerCircle = 21600;
inline constexpr Extended kPi = 3.14159265358979323846264338327950288L;
inline constexpr Extended kTwoPi = 2 * kPi;
// The program's degree factor. Deliberately not pi/180: stored positions and
// tests rely on this value, and RadToDeg divides by it so a round trip is exact.
inline constexpr Extended kDegreeFactor = 0.0174532925L;

// ---- Chart points ---------------------------------------------------------

// Point ordinal 0..15.
enum class TPlanet : std::uint8_t {
    plSun,
    plMoon,
    plMercury,
    plVenus,
    plMars,
    plJupiter,
    plSaturn,
    plUranus,
    plNeptune,
    plPluto,
    plNorthNode,
    plSouthNode,
    plAsc,
    plMc,
    plDsc,
    plIc,
};
inline constexpr int kPointCount = 16;

constexpr int Ordinal(TPlanet p) { return static_cast<int>(p); }
// Ordinal 0..15 to point; nothing outside that range.
constexpr std::optional<TPlanet> PlanetFromOrdinal(int ordinal) {
    if (ordinal < 0 || ordinal >= kPointCount) return std::nullopt;
    return static_cast<TPlanet>(ordinal);
}

// Point number 1..16 (ordinal + 1): aspect records and orb tables (1..14),
// English names, glyph lookup. A distinct type so it never mixes with ordinals.
struct PointNumber {
    int value = 0;
    friend constexpr bool operator==(PointNumber, PointNumber) = default;
};
constexpr PointNumber NumberOf(TPlanet p) { return PointNumber{Ordinal(p) + 1}; }
constexpr std::optional<TPlanet> PlanetOf(PointNumber n) { return PlanetFromOrdinal(n.value - 1); }
// Only points 1..14 (Sun to Midheaven) take part in aspects.
inline constexpr int kAspectPointCount = 14;

// Position slot 1..18 of a chart's position array: 1..11 ephemeris bodies
// (Sun to North Node), 12 South Node, 13..18 cusps 10, 11, 12, 1, 2, 3.
struct PositionSlot {
    int value = 0;
    friend constexpr bool operator==(PositionSlot, PositionSlot) = default;
};
inline constexpr int kPositionSlotCount = 18;
// The slot that holds a point; Descendant and Imum Coeli have none.
constexpr std::optional<PositionSlot> SlotOf(TPlanet p) {
    const int o = Ordinal(p);
    if (o <= Ordinal(TPlanet::plSouthNode)) return PositionSlot{o + 1};
    if (p == TPlanet::plMc) return PositionSlot{13};
    if (p == TPlanet::plAsc) return PositionSlot{16};
    return std::nullopt;
}

// Set of points as a 16-bit mask, bit n for ordinal n.
class TPlanetSet {
public:
    constexpr TPlanetSet() = default;
    constexpr TPlanetSet(std::initializer_list<TPlanet> points) {
        for (TPlanet p : points) insert(p);
    }
    static constexpr TPlanetSet FromMask(std::uint16_t mask) {
        TPlanetSet s;
        s.mask_ = mask;
        return s;
    }
    static constexpr TPlanetSet All() { return FromMask(0xFFFF); }

    constexpr std::uint16_t Mask() const { return mask_; }
    constexpr bool Contains(TPlanet p) const { return (mask_ & Bit(p)) != 0; }
    constexpr bool Empty() const { return mask_ == 0; }
    constexpr int Count() const {
        int n = 0;
        for (std::uint16_t m = mask_; m != 0; m = static_cast<std::uint16_t>(m & (m - 1))) ++n;
        return n;
    }
    constexpr TPlanetSet& insert(TPlanet p) {
        mask_ = static_cast<std::uint16_t>(mask_ | Bit(p));
        return *this;
    }
    constexpr TPlanetSet& erase(TPlanet p) {
        mask_ = static_cast<std::uint16_t>(mask_ & ~Bit(p));
        return *this;
    }
    friend constexpr TPlanetSet operator|(TPlanetSet a, TPlanetSet b) {
        return FromMask(static_cast<std::uint16_t>(a.mask_ | b.mask_));
    }
    friend constexpr TPlanetSet operator&(TPlanetSet a, TPlanetSet b) {
        return FromMask(static_cast<std::uint16_t>(a.mask_ & b.mask_));
    }
    friend constexpr TPlanetSet operator-(TPlanetSet a, TPlanetSet b) {
        return FromMask(static_cast<std::uint16_t>(a.mask_ & ~b.mask_));
    }
    friend constexpr bool operator==(TPlanetSet, TPlanetSet) = default;

private:
    static constexpr std::uint16_t Bit(TPlanet p) {
        return static_cast<std::uint16_t>(1u << Ordinal(p));
    }
    std::uint16_t mask_ = 0;
};

// ---- Signs ----------------------------------------------------------------

enum class TSign : std::uint8_t {
    siAries,
    siTaurus,
    siGemini,
    siCancer,
    siLeo,
    siVirgo,
    siLibra,
    siScorpio,
    siSagittarius,
    siCapricorn,
    siAquarius,
    siPisces,
};
inline constexpr int kSignCount = 12;
constexpr int Ordinal(TSign s) { return static_cast<int>(s); }
// Any integer, taken modulo 12.
constexpr TSign SignFromOrdinal(int ordinal) {
    return static_cast<TSign>(((ordinal % kSignCount) + kSignCount) % kSignCount);
}

// ---- Codes, names, rulers, glyphs ---------------------------------------

// Two-letter point code ("SU" .. "IC").
std::string_view PointCode(TPlanet p);
// The point of a two-letter code; "DR" and anything unknown give nothing
// ("DR" is resolved by the chart to its ruler's code before any lookup).
std::optional<TPlanet> PointOfCode(std::string_view code);
// Two-letter sign code ("AR" .. "PI").
std::string_view SignCode(TSign s);
// The sign of a two-letter code; anything else gives nothing.
std::optional<TSign> SignOfCode(std::string_view code);
inline constexpr std::string_view kInvalidSignCode = "XX";
inline constexpr std::string_view kDescendantRulerCode = "DR";
// The sign's ruler: the only sign-to-planet mapping of the chart.
TPlanet RulerOf(TSign s);

GlyphCode PointGlyph(TPlanet p);
GlyphCode SignGlyph(TSign s);
inline constexpr GlyphCode kRetrogradeGlyph = 0xB6;
// The Unicode character that shows symbol code `g` in "ZYN Sans Serif": symbol
// codes sit at U+F000 + code, so that the same font also shows ordinary text.
constexpr char16_t SymbolCharacter(GlyphCode g) { return static_cast<char16_t>(0xF000 + g); }

// ---- Point classes (harmony of a conjunction) -----------------------------

enum class PointClass { Harmonious, Tense, None };
PointClass ClassOf(TPlanet p);

// ---- Aspect kinds ---------------------------------------------------------

// Kind = separation / 15°, 0..12. Kinds 1, 5, 7, 11 are not aspects.
using AspectKind = int;
inline constexpr int kAspectKindCount = 13;
inline constexpr AspectKind kConjunction = 0;
inline constexpr AspectKind kQuincunx = 10;
inline constexpr AspectKind kOpposition = 12;

// The nine kinds that are aspects, by angle: 0°, 30°, 45°, 60°, 90°, 120°,
// 135°, 150°, 180°. Also the column order of orb sets and of the symbol list.
inline constexpr std::array<AspectKind, 9> kAspectKinds = {0, 2, 3, 4, 6, 8, 9, 10, 12};

constexpr bool IsValidKind(AspectKind k) { return k >= 0 && k < kAspectKindCount; }
constexpr bool IsAspect(AspectKind k) {
    for (AspectKind a : kAspectKinds)
        if (a == k) return true;
    return false;
}
// Orb tables are indexed by slot = kind + 1 (1..13).
constexpr int AspectSlot(AspectKind k) { return k + 1; }
constexpr Degrees AspectAngle(AspectKind k) { return static_cast<Degrees>(15 * k); }
// English name ("conjunction" ..); empty for non-aspect kinds.
std::string_view AspectName(AspectKind k);
// Glyph code point; "#" for the non-aspect kinds.
GlyphCode AspectGlyph(AspectKind k);

enum class Harmony : char { Plus = '+', Minus = '-', Unknown = 'U' };
// Harmony of an aspect kind. A conjunction has none of its own (it goes by the
// points' classes) and non-aspects have none: both give Unknown here.
Harmony KindHarmonyWithinChart(AspectKind k);
// Between two charts the quincunx counts as tense.
Harmony KindHarmonyBetweenCharts(AspectKind k);

// ---- Houses ---------------------------------------------------------------

// Cusps indexed 0..13: entry 0 repeats cusp 12, entry 13 repeats cusp 1.
inline constexpr int kHouseCount = 12;
inline constexpr int kCuspArraySize = 14;
// An entry 0..13 of a chart's cusp array (entry n is cusp n for 1..12).
struct CuspIndex {
    int value = 0;
    friend constexpr bool operator==(CuspIndex, CuspIndex) = default;
};

// ---- Packed encodings and angle helpers ------------------------------------

// Int and Trunc round toward zero; Frac is x − Int(x). Exactly std::trunc,
// without its switches of the x87 rounding mode, which cost more than the
// rest of most callers: below 2^(digits − 1) adding and taking away that
// power rounds to a whole number (to nearest, the default mode), and a
// result above the argument steps down by one. Larger values are whole.
inline Extended Int(Extended x) {
    constexpr Extended kWhole =
        static_cast<Extended>(1ULL << (std::numeric_limits<Extended>::digits - 1));
    const Extended a = std::fabs(x);
    if (!(a < kWhole)) return x; // whole already, infinite or NaN
    Extended r = (a + kWhole) - kWhole;
    if (r > a) r -= 1;
    return std::copysign(r, x); // −0.5 gives −0, as std::trunc
}
inline Extended Frac(Extended x) { return x - Int(x); }

inline int Sign(Extended x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// H.MM or D.MM to decimal, and back.
inline Extended SexaToDec(Extended x) { return Int(x) + Frac(x) / 0.6L; }
inline Extended DecToSexa(Extended x) { return Int(x) + Frac(x) * 0.6L; }
// D.MMSS to decimal degrees.
inline Degrees DmsToDec(PackedDMS x) {
    const Extended a = std::fabs(x);
    return static_cast<Extended>(Sign(x)) *
           (25.0L / 9.0L * a - 2.0L / 3.0L * Int(a) - Int(100.0L * a + 0.00004L) / 90.0L);
}
PackedDMS DecToDms(Degrees x); // decimal to D.MMSS, seconds truncated
inline Radians DegToRad(Degrees x) { return x * kDegreeFactor; }
inline Degrees RadToDeg(Radians x) { return x / kDegreeFactor; }
Extended SafeTan(Radians x); // 0 where the division fails
Radians AngleOf(Extended x, Extended y);
Radians ArcSin(Extended x); // pi/2 where the quotient fails (x = ±1 or |x| > 1)
Radians ArcCos(Extended x);
inline Radians WrapOnce(Radians x) {
    if (x < 0.0L) return x + kTwoPi;
    if (x > kTwoPi) return x - kTwoPi;
    return x;
}
inline Radians Wrap2Pi(Radians x) {
    // Most angles are already on the circle, and there the formula returns
    // them unchanged (zero is left to it: it turns −0 into 0).
    if (x > 0.0L && x < kTwoPi) return x;
    // Just below zero (a point opposite another) the formula adds one turn.
    if (x < 0.0L && x > -kTwoPi) return x + kTwoPi;
    return WrapOnce(x - Int(x / kTwoPi) * kTwoPi);
}
Radians ModPi(Radians x);
Radians EclipticFromRA(Radians rightAscension, Radians obliquity);

// Sign of a position in D.MM and the degrees within it (D.MM, 0 ≤ d < 30).
struct SignDegree {
    TSign sign;
    PackedDM degree;
};
SignDegree SignAndDegree(PackedDM position);
// Sign of an ecliptic longitude in decimal degrees (30° belongs to Taurus).
TSign SignOfLongitude(Degrees longitude);

std::string TwoDigits(int n);
// The one text form of a position or orb: hundredths truncated, "%4.2f".
std::string DegreeText(Extended x);

} // namespace zyn
