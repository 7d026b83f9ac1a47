/*
 * Holds the fixed reference tables behind the chart vocabulary and the angle and text helpers
 * declared with it. Three constant tables (points, signs, aspect kinds) are indexed by enumerator
 * ordinal or kind number, and each public accessor is a one-line lookup into a row through
 * PointAt, SignAt or KindAt. The code lookups go the other way, scanning a table for a matching
 * two-letter code and turning the row index back into the enumerator. The remaining functions are
 * stateless arithmetic on the packed D.MM/D.MMSS encodings, radians and the fixed text form of a
 * degree value.
 */
#include "calc/reftypes.h"

#include <cmath>
#include <cstdio>

namespace zyn {
namespace {

// One row per chart point: its two-letter code, its symbol code point and the class ClassOf
// reports for it.
struct PointRow {
    std::string_view code;
    GlyphCode glyph;
    PointClass pointClass;
};

// Row i must describe the TPlanet with ordinal i, because PointAt indexes by ordinal and
// PointOfCode casts the row index back to TPlanet.
constexpr std::array<PointRow, kPointCount> kPoints{{
    {"SU", 0xB8, PointClass::Harmonious},
    {"MO", 0x9B, PointClass::Harmonious},
    {"ME", 0xBE, PointClass::Harmonious},
    {"VE", 0xB1, PointClass::Harmonious},
    {"MA", 0xA1, PointClass::Tense},
    {"JU", 0xA5, PointClass::Harmonious},
    {"SA", 0x97, PointClass::Tense},
    {"UR", 0x86, PointClass::Tense},
    {"NE", 0x87, PointClass::Tense},
    {"PL", 0x88, PointClass::Tense},
    {"NN", 0xA8, PointClass::Harmonious},
    {"SN", 0x82, PointClass::Tense},
    {"AS", 0x7C, PointClass::Harmonious},
    {"MC", 0x5B, PointClass::Harmonious},
    {"DS", 0xFE, PointClass::None},
    {"IC", 0x5D, PointClass::None},
}};

// One row per sign: code, ruling planet (read by RulerOf) and symbol code point.
struct SignRow {
    std::string_view code;
    TPlanet ruler;
    GlyphCode glyph;
};

// Row i must be the TSign with ordinal i, for the same reason as kPoints.
constexpr std::array<SignRow, kSignCount> kSigns{{
    {"AR", TPlanet::plMars, 0xF7},
    {"TA", TPlanet::plVenus, 0x9A},
    {"GE", TPlanet::plMercury, 0xD0},
    {"CN", TPlanet::plMoon, 0x98},
    {"LE", TPlanet::plSun, 0xAC},
    {"VI", TPlanet::plMercury, 0xAA},
    {"LI", TPlanet::plVenus, 0xAB},
    {"SC", TPlanet::plPluto, 0x85},
    {"SG", TPlanet::plJupiter, 0x7D},
    {"CP", TPlanet::plSaturn, 0x83},
    {"AQ", TPlanet::plUranus, 0x8B},
    {"PI", TPlanet::plNeptune, 0x8A},
}};

// Within and between are the harmonies reported inside one chart and across two charts; they
// differ only for the quincunx (Plus within, Minus between).
struct KindRow {
    std::string_view name;
    GlyphCode glyph;
    Harmony within;
    Harmony between;
};

constexpr GlyphCode kNoAspectGlyph = u'#';
// Filler row for the non-aspect kinds 1, 5, 7 and 11, and for any kind outside 0..12: empty name,
// "#" glyph, Unknown harmony.
constexpr KindRow kNone{"", kNoAspectGlyph, Harmony::Unknown, Harmony::Unknown};

constexpr std::array<KindRow, kAspectKindCount> kKinds{{
    {"conjunction", 0xB4, Harmony::Unknown, Harmony::Unknown},
    kNone,
    {"semi-sextile", 0xDE, Harmony::Plus, Harmony::Plus},
    {"semi-square", 0xBC, Harmony::Minus, Harmony::Minus},
    {"sextile", 0xB5, Harmony::Plus, Harmony::Plus},
    kNone,
    {"square", 0xB9, Harmony::Minus, Harmony::Minus},
    kNone,
    {"trine", 0xBA, Harmony::Plus, Harmony::Plus},
    {"sesquiquadrate", 0xA4, Harmony::Minus, Harmony::Minus},
    {"quincunx", 0xAD, Harmony::Plus, Harmony::Minus},
    kNone,
    {"opposition", 0xAF, Harmony::Minus, Harmony::Minus},
}};

// Kinds outside 0..12 fall back to kNone instead of indexing past the table, so every aspect
// accessor accepts any int.
const KindRow& KindAt(AspectKind k) {
    return IsValidKind(k) ? kKinds[static_cast<size_t>(k)] : kNone;
}

// No range check here: p must be one of the 16 enumerators and s one of the 12.
const PointRow& PointAt(TPlanet p) { return kPoints[static_cast<size_t>(Ordinal(p))]; }
const SignRow& SignAt(TSign s) { return kSigns[static_cast<size_t>(Ordinal(s))]; }

} // namespace

std::string_view PointCode(TPlanet p) { return PointAt(p).code; }

// Linear scan with exact, case-sensitive comparison; "DR" has no row, so it gives nothing like any
// unknown code.
std::optional<TPlanet> PointOfCode(std::string_view code) {
    for (int i = 0; i < kPointCount; ++i)
        if (kPoints[static_cast<size_t>(i)].code == code) return static_cast<TPlanet>(i);
    return std::nullopt;
}

std::string_view SignCode(TSign s) { return SignAt(s).code; }

std::optional<TSign> SignOfCode(std::string_view code) {
    for (int i = 0; i < kSignCount; ++i)
        if (kSigns[static_cast<size_t>(i)].code == code) return static_cast<TSign>(i);
    return std::nullopt;
}

TPlanet RulerOf(TSign s) { return SignAt(s).ruler; }

GlyphCode PointGlyph(TPlanet p) { return PointAt(p).glyph; }
GlyphCode SignGlyph(TSign s) { return SignAt(s).glyph; }
PointClass ClassOf(TPlanet p) { return PointAt(p).pointClass; }

std::string_view AspectName(AspectKind k) { return KindAt(k).name; }
GlyphCode AspectGlyph(AspectKind k) { return KindAt(k).glyph; }
Harmony KindHarmonyWithinChart(AspectKind k) { return KindAt(k).within; }
Harmony KindHarmonyBetweenCharts(AspectKind k) { return KindAt(k).between; }

// ---- Helpers -------------------------------------------------------------

PackedDMS DecToDms(Degrees x) {
    // The coefficients recombine into D·10000 + M·100 + S: degrees get 4000 + 3600 + 2400, minutes
    // 60 + 40, seconds 1. Example 51.5: 204000 + 185400 + 3090·40 = 513000, giving 51.3000.
    return Int(Int(x) * 4000.0L + x * 3600.0L + Int(60.0L * x) * 40.0L + 1.0L / 7200.0L) / 10000.0L;
}

// Returns 0 both when the cosine is exactly zero and when the quotient overflows to a non-finite
// value.
Extended SafeTan(Radians x) {
    const Extended c = std::cos(x);
    if (c == 0.0L) return 0.0L;
    const Extended t = std::sin(x) / c;
    return std::isfinite(t) ? t : 0.0L;
}

// The angle of the vector (x, y) in [0, 2π): y > 0 lands in (0, π), y < 0 adds π. Example x = 1, y
// = −1: π/2 + atan(1) + π = 7π/4.
Radians AngleOf(Extended x, Extended y) {
    if (y == 0.0L) return x < 0.0L ? kPi : 0.0L;
    Radians a = kPi / 2 + std::atan(-x / y);
    if (y < 0.0L) a += kPi;
    return a;
}

Radians ArcSin(Extended x) {
    // The quotient fails at |x| = 1 and beyond; those all give pi/2 (also for −1).
    const Extended d = 1.0L - x * x;
    if (!(d > 0.0L)) return kPi / 2;
    // The arcsine through atan(x / √(1 − x²)); x = 0.5 gives atan(0.577…) = π/6.
    const Extended q = x / std::sqrt(d);
    if (!std::isfinite(q)) return kPi / 2;
    return std::atan(q);
}

// Through ArcSin, so x = ±1 and |x| > 1 all give 0.
Radians ArcCos(Extended x) { return kPi / 2 - ArcSin(x); }

// Because Int truncates toward zero, negative inputs end up as their magnitude: −1 gives 1, while
// 4 gives 4 − π.
Radians ModPi(Radians x) { return std::fabs(x - Int(x / kPi) * kPi); }

// Passes cos a and sin a / cos ε to AngleOf, so tan λ = tan α / cos ε and the quadrant of a is
// kept.
Radians EclipticFromRA(Radians a, Radians obliquity) {
    return AngleOf(std::cos(a), std::sin(a) / std::cos(obliquity));
}

// Subtracting whole multiples of 30 leaves the packed minutes untouched: 45.30 gives Taurus and
// 15.30.
SignDegree SignAndDegree(PackedDM position) {
    const long whole = static_cast<long>(Int(position));
    const long signIndex = whole / 30;
    return {SignFromOrdinal(static_cast<int>(signIndex)),
            position - 30.0L * static_cast<Extended>(signIndex)};
}

// 30 gives Taurus and 360 wraps to Aries through SignFromOrdinal.
TSign SignOfLongitude(Degrees longitude) {
    return SignFromOrdinal(static_cast<int>(Int(longitude / 30.0L)));
}

// Only 0..9 get a leading zero; negatives pass unchanged, so −5 stays "-5".
std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    return (n >= 0 && n <= 9) ? "0" + s : s;
}

std::string DegreeText(Extended x) {
    // Truncate to hundredths so that 29°59' never shows as 30°00'. The tiny
    // guard keeps a value that is meant to be exact (5.30 stored as
    // 5.2999…) from losing its last minute to binary representation.
    constexpr Extended kGuard = 1e-9L;
    // Adding 0 turns a truncated −0 into 0, so no "-0.00".
    const Extended hundredths = Int(100.0L * x + (x < 0 ? -kGuard : kGuard)) + 0.0L;
    char buf[32];
    // The width 4 pads short values with a leading space: 5.3 prints as " 5.30".
    std::snprintf(buf, sizeof buf, "%4.2Lf", hundredths / 100.0L);
    return buf;
}

} // namespace zyn
