/*
 * Tests the functions that turn graph scores into codes: percentage, element and modality bands,
 * percentage groups, and the overall, symbol-button, stripe-menu and bar codes built from a
 * TGraphScores. It also covers the pair line of a contact, the display-position mapping and the
 * sign-pair lookup. Every function is checked on hand-set values, with texts from the small stores
 * of fakechart.h.
 */
#include "interp/graphcodes.h"

#include "fakechart.h"

#include <gtest/gtest.h>

namespace zyn::interp::test {
namespace {

TEST(GraphCodes, BandsAtTheirLimits) {
    // Bands as tested: E up to 25.4, D from 25.5 to 40, C from 41 to 50.49, B from 51 to 65, and A
    // from 65.5.
    const std::pair<double, char> percent[] = {{0, 'E'},    {25.4, 'E'},  {25.5, 'D'}, {40, 'D'},
                                               {41, 'C'},   {50.49, 'C'}, {51, 'B'},   {65, 'B'},
                                               {65.5, 'A'}, {100, 'A'}};
    for (const auto& [value, band] : percent) EXPECT_EQ(PercentBand(value), band) << value;
    // Element bands step by 8: 0–7 E, 8–15 D, 16–23 C, 24–31 B, and 32 and over A.
    const std::pair<int, char> element[] = {{0, 'E'},  {7, 'E'},  {8, 'D'},  {15, 'D'}, {16, 'C'},
                                            {23, 'C'}, {24, 'B'}, {31, 'B'}, {32, 'A'}, {68, 'A'}};
    for (const auto& [value, band] : element) EXPECT_EQ(ElementBand(value), band) << value;
    // Modality bands step by 10, from D at 10 to A at 40; 9 and -1 both give E.
    const std::pair<int, char> modality[] = {{9, 'E'},  {10, 'D'}, {19, 'D'}, {20, 'C'},
                                             {30, 'B'}, {39, 'B'}, {40, 'A'}, {-1, 'E'}};
    for (const auto& [value, band] : modality) EXPECT_EQ(ModalityBand(value), band) << value;
    const std::pair<double, const char*> groups[] = {
        {34.4, "01"}, {34.5, "23"}, {67, "23"}, {67.5, "45"}, {100, "45"}};
    for (const auto& [value, group] : groups) EXPECT_EQ(PercentGroup(value), group) << value;
}

TEST(GraphCodes, CodesFromScores) {
    TGraphScores s;
    s.overallHarmonyPercent = 66;
    s.overallTensionPercent = 12;
    // 66 is in band A and 12 in band E, which gives 8PA for harmony and 8NE for tension.
    EXPECT_EQ(OverallHarmonyCode(s), "8PA");
    EXPECT_EQ(OverallTensionCode(s), "8NE");

    // Display position 3 is the Sun, row 1; person 2's percentages 70 and 20.
    s.harmonyPercent[1][0] = 70;
    s.tensionPercent[1][0] = 20;
    // Slot 0 holds the + contacts and slot 1 the - ones; the lines keep that order and each gets
    // /G.
    s.contacts[1][0][0] = {"SUX+MOZ", "SUX+JUZ"};
    s.contacts[1][0][1] = {"SUX-SAZ"};
    const TSymbolCodes sym = SymbolButtonCodes(s, 2, 3);
    EXPECT_EQ(sym.band, "1XC");
    // 70 falls in group 45 and 20 in group 01, joined as 4501.
    EXPECT_EQ(sym.groups, "4501");
    EXPECT_EQ(sym.lines, (std::vector<std::string>{"SUX+MOZ/G", "SUX+JUZ/G", "SUX-SAZ/G"}));
    EXPECT_EQ(SymbolButtonCodes(s, 1, 3).lines.size(), 0u);

    const TTextStore texts =
        StoreOf({{"SUX+MOZ", "", "warm support", "text"}, {"SUX+JUZ", "", "", "text"}});
    // Both + contacts have a record, but only SUX+MOZ has a non-empty third field; only it is
    // offered, titled by that field. No - contact has a record.
    const std::vector<TMenuItem> menu = StripeMenu(s, texts, 2, 3, '+');
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].code, "SUX+MOZ");
    EXPECT_EQ(menu[0].title, "warm support");
    EXPECT_TRUE(StripeMenu(s, texts, 2, 3, '-').empty());

    s.elementScore = {{{3, 40, 9, 24}, {16, 8, 31, 0}}};
    // The first code gives the own band and the second adds Z and the partner's band at the same
    // index. Person 1 at index 1 has 40 (A) against person 2's 8 (D), giving XFA and XFAZD.
    EXPECT_EQ(ElementBarCodes(s, 1, 1), (std::array<std::string, 2>{"XFA", "XFAZD"}));
    EXPECT_EQ(ElementBarCodes(s, 2, 0), (std::array<std::string, 2>{"XAC", "XACZE"}));
    s.modalityScore = {{{10, 0, 45}, {39, 20, 5}}};
    // Person 2 at index 2 has 5 (E), and person 1 at index 2 has 45 (A).
    EXPECT_EQ(ModalityBarCodes(s, 2, 2), (std::array<std::string, 2>{"XME", "XMEZA"}));
}

TEST(GraphCodes, PairLinesOfASymbolButton) {
    const TTextStore texts =
        StoreOfCodes({"VEX+MAZ/G", "MAX-VEZ/G", "SUX+MOZ/G", "MOX+SAZ/G", "VEX+ASZ/G"});
    struct Case {
        const char* contact;
        const char* code; // nullptr: no line
        bool partnerSide;
    };
    const Case cases[] = {
        {"VEX+MAZ", "VEX+MAZ/G", false}, // stored under the own point
        {"VEX-MAZ", "MAX-VEZ/G", true},  // stored from the partner's side, same sign
        {"MAX+VEZ", nullptr, false},     // Venus comes first: listed under Venus
        {"MOX+SUZ", nullptr, false},     // the Sun comes before the Moon
        {"SUX+MOZ", "SUX+MOZ/G", false},
        {"SAX+MOZ", "MOX+SAZ/G", true}, // Saturn is outside the order: nothing excluded
        {"VEX+ASZ", nullptr, false},    // an angle never has a line
        {"VEX+VEZ", nullptr, false},    // nor the point itself
        {"VEX+SNZ", nullptr, false},
        {"VEX+JUZ", nullptr, false}, // no text either way
        {"VEX+MA", nullptr, false},  // not a contact code
    };
    for (const Case& c : cases) {
        // PairLine gives an empty optional when there is no line; otherwise it gives the code and
        // whether it was found from the partner's side.
        const auto line = PairLine(texts, c.contact);
        if (!c.code) {
            EXPECT_FALSE(line) << c.contact;
            continue;
        }
        ASSERT_TRUE(line) << c.contact;
        EXPECT_EQ(line->code, c.code) << c.contact;
        EXPECT_EQ(line->partnerSide, c.partnerSide) << c.contact;
    }
}

TEST(GraphCodes, DisplayPositionsAndSignPairs) {
    const std::pair<int, const char*> rows[] = {{1, "VE"}, {2, "MA"}, {3, "SU"}, {4, "ME"},
                                                {5, "MO"}, {6, "DS"}, {7, "MC"}};
    // Expected rows are indexed by position minus one; position 8 is outside the mapping and gives
    // row 0.
    const int expectedRow[] = {4, 5, 1, 3, 2, 6, 7};
    for (const auto& [position, point] : rows) {
        EXPECT_EQ(PointOfDisplayPosition(position), point);
        EXPECT_EQ(RowOfDisplayPosition(position), expectedRow[position - 1]);
    }
    EXPECT_EQ(RowOfDisplayPosition(8), 0);

    // Each pair of signs is stored once, the earlier sign first.
    const TTextStore texts = StoreOfCodes({"VEAR/VELE"});
    const auto same = FindSignPair(texts, "VE", "AR", "LE");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->code, "VEAR/VELE");
    // subject is 1 when the first sign given is the stored first sign, and 2 when the pair was
    // found swapped.
    EXPECT_EQ(same->subject, 1);
    const auto swapped = FindSignPair(texts, "VE", "LE", "AR");
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->code, "VEAR/VELE");
    EXPECT_EQ(swapped->subject, 2);
    EXPECT_FALSE(FindSignPair(texts, "MA", "AR", "LE"));
}

} // namespace
} // namespace zyn::interp::test
