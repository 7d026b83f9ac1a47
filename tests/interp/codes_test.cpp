/*
 * Table-driven checks of the code helpers. Parsing splits a code into a kind, its own point, a
 * mark and the other part. A contact kind and orb give a strength and an icon count. Some pairs of
 * points are skipped in one order and kept in the other.
 */
#include "interp/codes.h"

#include <gtest/gtest.h>

namespace zyn::interp {
namespace {

// A suffix after "/" never reaches other. A house number or "99" between X and Z still gives a
// Cross kind but not a partner point. A lone "S" parses as Norm with an empty other.
TEST(Codes, PartsOfEachForm) {
    struct Case {
        const char* code;
        TCodeKind kind;
        const char *own, *mark, *other;
        bool partnerPoint;
    } cases[] = {
        {"SUAR", TCodeKind::Norm, "SU", "IN", "AR", false},
        {"DR07", TCodeKind::Norm, "DR", "IN", "07", false},
        {"VE07/D", TCodeKind::Norm, "VE", "IN", "07", false},
        {"SU+MO", TCodeKind::Asps, "SU", "+", "MO", false},
        {"DR-JU", TCodeKind::Asps, "DR", "-", "JU", false},
        {"VEX+MAZ", TCodeKind::Cross, "VE", "+", "MA", true},
        {"SUX-SUZ", TCodeKind::Cross, "SU", "-", "SU", true},
        {"SUX07Z", TCodeKind::Cross, "SU", "IN", "07", false},
        {"ASX99Z", TCodeKind::Cross, "AS", "IN", "99", false},
        {"S", TCodeKind::Norm, "S", "IN", "", false},
    };
    for (const Case& c : cases) {
        const TParsedCode p = ParseCode(c.code);
        EXPECT_EQ(p.kind, c.kind) << c.code;
        EXPECT_EQ(p.own, c.own) << c.code;
        EXPECT_EQ(p.mark, c.mark) << c.code;
        EXPECT_EQ(p.other, c.other) << c.code;
        EXPECT_EQ(p.PartnerIsPoint(), c.partnerPoint) << c.code;
    }
}

TEST(Codes, StrengthAndIcons) {
    struct Case {
        int kind;
        double orb;
        int strength, icons;
    } cases[] = {
        {8, 2.5, 75, 3}, {8, 2.6, 74, 2}, {2, 0.75, 50, 2}, {2, 0.77, 49, 1},
        {0, 13.9, 1, 1}, {12, 0, 100, 3}, {6, 9, 0, 1},     {1, 0.1, 0, 1},
    };
    for (const Case& c : cases) {
        const int s = ContactStrength(c.kind, c.orb);
        EXPECT_EQ(s, c.strength) << c.kind << " " << c.orb;
        EXPECT_EQ(IconCount(s), c.icons) << s;
    }
    EXPECT_TRUE(HasMarkers("NE"));
    EXPECT_FALSE(HasMarkers("SN"));
    EXPECT_FALSE(HasMarkers("DS"));
}

TEST(Codes, PairsListedFromTheOtherSide) {
    // Each pair is listed from one side only, so exactly one order is skipped. The natal rule and
    // the contact rule need not agree: JU with ME is kept as a natal pair but skipped as a contact
    // pair.
    EXPECT_TRUE(SkipNatalPair("MA", "VE"));
    EXPECT_FALSE(SkipNatalPair("VE", "MA"));
    EXPECT_TRUE(SkipNatalPair("ME", "MO"));
    EXPECT_FALSE(SkipNatalPair("JU", "ME"));
    EXPECT_TRUE(SkipContactPair("JU", "ME"));
    EXPECT_FALSE(SkipContactPair("JU", "SA"));
    EXPECT_TRUE(SkipContactPair("SU", "VE"));
}

} // namespace
} // namespace zyn::interp
