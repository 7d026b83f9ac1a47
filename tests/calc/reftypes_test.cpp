/*
 * Tests the reference tables and helpers in reftypes.h: point codes, glyphs, classes and position
 * slots, sign codes and rulers, aspect kinds, the planet bit set, the packed D.MM and D.MMSS
 * number formats, angle helpers, sign lookup and text formatting. Each table test walks a row list
 * and checks every lookup in both directions, so a changed entry fails under its own code. The
 * numeric tests pin exact edge behaviour (signs, wrap points, fallbacks, truncation) rather than
 * typical values, because callers depend on those edges.
 */
#include "calc/reftypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace zyn {
namespace {

// Used where the result should be exact up to long double rounding; tests that chain conversions
// use 1e-12 instead.
constexpr Extended kTol = 1e-15L;

TEST(PointTables, CodesGlyphsAndNumberingsAgree) {
    struct Row {
        TPlanet p;
        const char* code;
        GlyphCode glyph;
        PointClass cls;
        int slot; // 0: no position slot
    };
    const Row rows[] = {
        {TPlanet::plSun, "SU", 0xB8, PointClass::Harmonious, 1},
        {TPlanet::plMoon, "MO", 0x9B, PointClass::Harmonious, 2},
        {TPlanet::plMercury, "ME", 0xBE, PointClass::Harmonious, 3},
        {TPlanet::plVenus, "VE", 0xB1, PointClass::Harmonious, 4},
        {TPlanet::plMars, "MA", 0xA1, PointClass::Tense, 5},
        {TPlanet::plJupiter, "JU", 0xA5, PointClass::Harmonious, 6},
        {TPlanet::plSaturn, "SA", 0x97, PointClass::Tense, 7},
        {TPlanet::plUranus, "UR", 0x86, PointClass::Tense, 8},
        {TPlanet::plNeptune, "NE", 0x87, PointClass::Tense, 9},
        {TPlanet::plPluto, "PL", 0x88, PointClass::Tense, 10},
        {TPlanet::plNorthNode, "NN", 0xA8, PointClass::Harmonious, 11},
        {TPlanet::plSouthNode, "SN", 0x82, PointClass::Tense, 12},
        {TPlanet::plAsc, "AS", u'|', PointClass::Harmonious, 16},
        {TPlanet::plMc, "MC", u'[', PointClass::Harmonious, 13},
        {TPlanet::plDsc, "DS", 0xFE, PointClass::None, 0},
        {TPlanet::plIc, "IC", u']', PointClass::None, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(PointCode(r.p), r.code);
        EXPECT_EQ(PointOfCode(r.code), r.p);
        EXPECT_EQ(PointGlyph(r.p), r.glyph);
        EXPECT_EQ(ClassOf(r.p), r.cls);
        // NumberOf and PlanetOf must invert each other for all sixteen points, so the numbering
        // holds no gaps or duplicates among them.
        EXPECT_EQ(PlanetOf(NumberOf(r.p)), r.p);
        const auto slot = SlotOf(r.p);
        // SlotOf returns an empty optional for points without a position slot; Asc maps to 16 and
        // MC to 13, so slots do not follow enum order.
        EXPECT_EQ(slot ? slot->value : 0, r.slot);
    }
    // Lookup by code is exact: unknown, three-letter and lowercase codes all fail.
    EXPECT_FALSE(PointOfCode("DR"));
    EXPECT_FALSE(PointOfCode("SUN"));
    EXPECT_FALSE(PointOfCode("su"));
}

TEST(SignTables, CodesRulersAndGlyphs) {
    const std::set<GlyphCode> glyphs = {0xF7, 0x9A, 0xD0, 0x98, 0xAC, 0xAA,
                                        0xAB, 0x85, 0x7D, 0x83, 0x8B, 0x8A};
    const char* codes[] = {"AR", "TA", "GE", "CN", "LE", "VI", "LI", "SC", "SG", "CP", "AQ", "PI"};
    const char* rulers[] = {"MA", "VE", "ME", "MO", "SU", "ME", "VE", "PL", "JU", "SA", "UR", "NE"};
    // Ordinals 0 to 11 run from Aries to Pisces in the order of the codes array; glyphs are
    // checked only as members of the set, with the first and last pinned below.
    for (int i = 0; i < kSignCount; ++i) {
        const TSign s = SignFromOrdinal(i);
        EXPECT_EQ(SignCode(s), codes[i]);
        EXPECT_EQ(SignOfCode(codes[i]), s);
        EXPECT_EQ(PointCode(RulerOf(s)), rulers[i]);
        EXPECT_TRUE(glyphs.count(SignGlyph(s))) << codes[i];
    }
    EXPECT_EQ(SignGlyph(TSign::siAries), 0xF7);
    EXPECT_EQ(SignGlyph(TSign::siPisces), 0x8A);
    EXPECT_FALSE(SignOfCode("XX"));
    // SignFromOrdinal reduces modulo 12 for negatives too: 12 gives Aries and −1 gives Pisces.
    EXPECT_EQ(SignFromOrdinal(12), TSign::siAries);
    EXPECT_EQ(SignFromOrdinal(-1), TSign::siPisces);
}

TEST(AspectKinds, SlotsNamesGlyphsAndHarmony) {
    struct Row {
        AspectKind kind;
        const char* name;
        GlyphCode glyph;
        Harmony within, between;
    };
    const auto U = Harmony::Unknown, P = Harmony::Plus, M = Harmony::Minus;
    // Kind k stands for the angle k × 15°, as the names show (4 sextile, 8 trine, 12 opposition);
    // kinds 1, 5, 7 and 11 are holes with an empty name and the '#' glyph.
    const Row rows[] = {
        {0, "conjunction", 0xB4, U, U},  {1, "", u'#', U, U},
        {2, "semi-sextile", 0xDE, P, P}, {3, "semi-square", 0xBC, M, M},
        {4, "sextile", 0xB5, P, P},      {5, "", u'#', U, U},
        {6, "square", 0xB9, M, M},       {7, "", u'#', U, U},
        {8, "trine", 0xBA, P, P},        {9, "sesquiquadrate", 0xA4, M, M},
        {10, "quincunx", 0xAD, P, M},    {11, "", u'#', U, U},
        {12, "opposition", 0xAF, M, M},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // IsAspect is true exactly for the kinds with a real glyph, and AspectSlot shifts kinds 0
        // to 12 to slots 1 to 13.
        EXPECT_EQ(IsAspect(r.kind), r.glyph != u'#');
        EXPECT_EQ(AspectSlot(r.kind), r.kind + 1);
        EXPECT_EQ(AspectName(r.kind), r.name);
        EXPECT_EQ(AspectGlyph(r.kind), r.glyph);
        EXPECT_EQ(KindHarmonyWithinChart(r.kind), r.within);
        EXPECT_EQ(KindHarmonyBetweenCharts(r.kind), r.between);
    }
    // Kinds outside 0 to 12 are not aspects, and AspectGlyph still answers for them with '#'.
    EXPECT_FALSE(IsAspect(-1));
    EXPECT_FALSE(IsAspect(13));
    EXPECT_EQ(AspectGlyph(13), u'#');
}

TEST(PlanetSet, SixteenBitMask) {
    TPlanetSet s{TPlanet::plSun, TPlanet::plIc};
    // Sun is bit 0 and IC bit 15, giving 0x8001; after Moon (bit 1) is inserted and Sun erased the
    // mask is 0x8002.
    EXPECT_EQ(s.Mask(), 0x8001);
    EXPECT_TRUE(s.Contains(TPlanet::plIc));
    EXPECT_FALSE(s.Contains(TPlanet::plMoon));
    // insert returns the set itself, so calls chain.
    s.insert(TPlanet::plMoon).erase(TPlanet::plSun);
    EXPECT_EQ(s.Mask(), 0x8002);
    EXPECT_EQ(TPlanetSet::All().Count(), 16);
    // Subtracting the two members of s from all sixteen leaves fourteen.
    EXPECT_EQ((TPlanetSet::All() - s).Count(), 14);
}

// Int is std::trunc bit for bit: halves, neighbours of whole numbers, signs,
// the edge of the fast path and beyond, and the values that are not numbers.
TEST(PackedEncodings, IntIsTruncationForEveryKindOfValue) {
    constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
    // From edge upward the gap between representable values is at least 1, so every value there is
    // whole; the values around edge test both sides of that boundary.
    const Extended edge =
        static_cast<Extended>(1ULL << (std::numeric_limits<Extended>::digits - 1));
    std::vector<Extended> values = {0.0L,     -0.0L,  0.5L,  -0.5L,       1.5L,        -2.5L,
                                    1e-30L,   59.99L, 1e18L, edge - 1.5L, edge - 0.5L, edge,
                                    2 * edge, kInf,   -kInf, 1e300L};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> wide(-1e7, 1e7);
    for (int i = 0; i < 2000; ++i) {
        const Extended whole = std::round(static_cast<Extended>(wide(random)));
        // Random values plus each whole number and its nearest neighbours above and below, where
        // truncation most easily goes wrong.
        for (Extended v : {static_cast<Extended>(wide(random)), whole,
                           std::nextafter(whole, whole + 1), std::nextafter(whole, whole - 1)})
            values.push_back(v);
    }
    for (Extended v : values) {
        for (Extended x : {v, -v}) {
            const Extended expected = std::trunc(x);
            // The sign bit is compared too, so Int(−0.5) must give −0.0 just as std::trunc does.
            EXPECT_TRUE(Int(x) == expected && std::signbit(Int(x)) == std::signbit(expected))
                << static_cast<double>(x);
        }
    }
    EXPECT_TRUE(std::isnan(Int(std::numeric_limits<Extended>::quiet_NaN())));
}

TEST(PackedEncodings, ConversionsBothWays) {
    // Packed D.MM reads the fraction as minutes: 5.30 is 5°30', which is 5.5 decimal.
    EXPECT_NEAR(SexaToDec(5.30L), 5.5L, kTol);
    EXPECT_NEAR(DecToSexa(5.5L), 5.30L, kTol);
    EXPECT_NEAR(SexaToDec(-5.30L), -5.5L, kTol);
    EXPECT_NEAR(DmsToDec(51.3015L), 51.0L + 30.0L / 60 + 15.0L / 3600, 1e-12L);
    EXPECT_NEAR(DmsToDec(-10.30L), -10.5L, 1e-12L);
    EXPECT_EQ(DmsToDec(0.0L), 0.0L);
    // Seconds are truncated, not rounded.
    EXPECT_NEAR(DecToDms(1.5L), 1.30L, 1e-12L);
    // 0.504166° is 30.25', and 0.25' is 14.99", which truncates to 14 seconds.
    EXPECT_NEAR(DecToDms(51.504166L), 51.3014L, 1e-12L);
    EXPECT_NEAR(DecToDms(DmsToDec(12.3456L)), 12.3456L, 1e-12L);
}

TEST(AngleHelpers, DegreeFactorIsTheStoredConstant) {
    // The factor is 0.0174532925, not π/180, so 180° misses kPi; the round trip below still holds
    // to 1e-15.
    EXPECT_EQ(DegToRad(180.0L), 180.0L * 0.0174532925L);
    EXPECT_NE(DegToRad(180.0L), kPi);
    for (Extended x : {0.0L, 1.0L, 123.456L, 359.99L, -45.5L})
        EXPECT_NEAR(RadToDeg(DegToRad(x)), x, 1e-15L) << static_cast<double>(x);
}

TEST(AngleHelpers, AngleOfQuadrants) {
    // AngleOf(x, y) returns a value in [0, 2π): a negative y gives 3π/2 instead of −π/2, and (0,
    // 0) gives 0.
    EXPECT_EQ(AngleOf(-1, 0), kPi);
    EXPECT_EQ(AngleOf(1, 0), 0);
    EXPECT_EQ(AngleOf(0, 0), 0);
    EXPECT_NEAR(AngleOf(0, -1), 3 * kPi / 2, kTol);
    EXPECT_NEAR(AngleOf(0, 1), kPi / 2, kTol);
    EXPECT_NEAR(AngleOf(1, 1), kPi / 4, kTol);
    EXPECT_NEAR(AngleOf(-1, 1), 3 * kPi / 4, kTol);
    EXPECT_NEAR(AngleOf(-1, -1), 5 * kPi / 4, kTol);
    EXPECT_NEAR(AngleOf(1, -1), 7 * kPi / 4, kTol);
}

TEST(AngleHelpers, ArcSinFallbackAndArcCos) {
    // ArcSin gives π/2 for any input with absolute value 1 or more, whatever its sign.
    EXPECT_EQ(ArcSin(1), kPi / 2);
    EXPECT_EQ(ArcSin(-1), kPi / 2); // the fallback, not −pi/2
    EXPECT_EQ(ArcSin(1.5L), kPi / 2);
    EXPECT_NEAR(ArcSin(0.5L), kPi / 6, kTol);
    EXPECT_NEAR(ArcSin(-0.5L), -kPi / 6, kTol);
    EXPECT_NEAR(ArcCos(0.5L), kPi / 3, kTol);
    EXPECT_EQ(ArcCos(1), 0);
}

TEST(AngleHelpers, Wrapping) {
    // Wrap2Pi reduces any value into [0, 2π), so 4π gives 0; WrapOnce shifts by 2π at most once
    // and leaves 2π itself unchanged.
    EXPECT_NEAR(Wrap2Pi(-0.1L), kTwoPi - 0.1L, kTol);
    EXPECT_EQ(Wrap2Pi(4 * kPi), 0);
    EXPECT_NEAR(Wrap2Pi(7.0L), 7.0L - kTwoPi, kTol);
    EXPECT_NEAR(Wrap2Pi(-7.0L), kTwoPi - (7.0L - kTwoPi), kTol);
    EXPECT_EQ(WrapOnce(kTwoPi), kTwoPi);
    EXPECT_NEAR(WrapOnce(-1.0L), kTwoPi - 1.0L, kTol);
    EXPECT_NEAR(WrapOnce(kTwoPi + 1.0L), 1.0L, kTol);
    EXPECT_NEAR(ModPi(4.0L), 4.0L - kPi, kTol);
    // ModPi ignores the sign: both 4 and −4 give 4 − π.
    EXPECT_NEAR(ModPi(-4.0L), 4.0L - kPi, kTol);
}

TEST(AngleHelpers, SafeTanAndSign) {
    EXPECT_NEAR(SafeTan(kPi / 4), 1.0L, kTol);
    EXPECT_EQ(SafeTan(0), 0);
    // Sign returns −1, 0 or 1, with 0 only for zero.
    EXPECT_EQ(Sign(-3), -1);
    EXPECT_EQ(Sign(0), 0);
    EXPECT_EQ(Sign(0.001L), 1);
}

TEST(AngleHelpers, EclipticFromRightAscension) {
    const Radians eps = 0.40932L;
    // The equinoxes and solstices keep their right ascension.
    for (Extended a : {0.0L, kPi / 2, kPi, 3 * kPi / 2})
        EXPECT_NEAR(EclipticFromRA(a, eps), a, 1e-12L) << static_cast<double>(a);
    // In between, the ecliptic longitude runs ahead of RA in the first quadrant.
    const Radians l = EclipticFromRA(0.5L, eps);
    EXPECT_GT(l, 0.5L);
    // On the ecliptic, tan λ = tan α / cos ε relates longitude λ to right ascension α.
    EXPECT_NEAR(std::tan(l), std::tan(0.5L) / std::cos(eps), 1e-12L);
}

TEST(SignsOfPositions, BoundariesBelongToTheNextSign) {
    struct Row {
        PackedDM pos;
        TSign sign;
        PackedDM within;
    };
    // Positions are packed D.MM: 45.30 is 45°30', which is Taurus at 15°30', and 30.00 already
    // belongs to Taurus at 0.00.
    const Row rows[] = {
        {0.00L, TSign::siAries, 0.00L},     {29.59L, TSign::siAries, 29.59L},
        {30.00L, TSign::siTaurus, 0.00L},   {45.30L, TSign::siTaurus, 15.30L},
        {359.59L, TSign::siPisces, 29.59L}, {330.00L, TSign::siPisces, 0.00L},
    };
    for (const Row& r : rows) {
        const SignDegree sd = SignAndDegree(r.pos);
        EXPECT_EQ(sd.sign, r.sign) << static_cast<double>(r.pos);
        EXPECT_NEAR(sd.degree, r.within, 1e-12L);
    }
    // SignOfLongitude takes decimal degrees; 29.9999 stays in Aries and 360 wraps to Aries.
    EXPECT_EQ(SignOfLongitude(30.0L), TSign::siTaurus);
    EXPECT_EQ(SignOfLongitude(29.9999L), TSign::siAries);
    EXPECT_EQ(SignOfLongitude(360.0L), TSign::siAries);
}

TEST(Texts, DegreeTextTruncatesAndTwoDigitsPads) {
    struct Row {
        Extended x;
        const char* text;
    };
    // DegreeText truncates to two decimals without rounding (29.599 gives "29.59") and drops the
    // minus sign of a value that truncates to zero.
    const Row rows[] = {
        {5.30L, "5.30"},
        {29.599L, "29.59"},
        {0.0L, "0.00"},
        {-0.004L, "0.00"},
        {123.456L, "123.45"},
        {-1.239L, "-1.23"},
        {7.0L, "7.00"},
        // Computed D.MM values keep their last minute.
        {DecToSexa(5.5L), "5.30"},
        {DecToSexa(RadToDeg(DegToRad(12.75L))), "12.45"},
    };
    for (const Row& r : rows) EXPECT_EQ(DegreeText(r.x), r.text) << static_cast<double>(r.x);
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(9), "09");
    EXPECT_EQ(TwoDigits(10), "10");
    // TwoDigits pads to two digits but never cuts a longer number.
    EXPECT_EQ(TwoDigits(123), "123");
}

} // namespace
} // namespace zyn
