/*
 * Checks the order, owners and sections of the entries that BuildEntryList makes from two
 * FakeChart objects whose every answer is set by the test. Points left unset fall back to sign AR,
 * house 01 and partner house 01. Positions and contacts are listed even from an empty text store,
 * but natal and ruler aspects appear only when the store has their code. Has and IndexOf search
 * the list for an exact owner and code pair.
 */
#include "interp/entrylist.h"

#include "fakechart.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zyn::interp::test {
namespace {

bool Has(const TEntryList& list, int owner, const std::string& code) {
    const auto& e = list.Entries();
    return std::find(e.begin(), e.end(), TEntry{owner, code}) != e.end();
}

// Returns the list's size when the entry is absent.
std::size_t IndexOf(const TEntryList& list, int owner, const std::string& code) {
    const auto& e = list.Entries();
    return static_cast<std::size_t>(std::find(e.begin(), e.end(), TEntry{owner, code}) - e.begin());
}

TEST(EntryList, PositionsOfBothChartsInTurn) {
    FakePair p;
    p.one.signs["SU"] = "AR";
    p.two.signs["SU"] = "LE";
    p.one.houses["SU"] = "05";
    p.two.houses["SU"] = "11";
    p.one.partnerHouses["SU"] = "07";
    p.two.partnerHouses["SU"] = "02";
    // For each point the sign, house and partner-house entries alternate chart 1, chart 2; the
    // partner-house code wraps the house in X...Z.
    const TEntryList list = BuildEntryList(p.Pair(), TTextStore());
    const std::vector<TEntry> head(list.Entries().begin(), list.Entries().begin() + 6);
    EXPECT_EQ(
        head,
        (std::vector<TEntry>{
            {1, "SUAR"}, {2, "SULE"}, {1, "SU05"}, {2, "SU11"}, {1, "SUX07Z"}, {2, "SUX02Z"}}));
}

TEST(EntryList, SectionsInOrderWithTheirCounts) {
    FakePair p;
    p.one.signs["DS"] = "LI";
    p.two.signs["DS"] = "CP";
    p.one.houses["MA"] = "07";
    p.two.houses["NN"] = "07";
    // Unset houses default to 01, so only chart 1's MA and chart 2's NN are in the 7th, and each
    // gets a /D entry.
    const TEntryList list = BuildEntryList(p.Pair(), TTextStore());
    // Without aspects: six positions for each of SU, MO; section 2 DS, ASX, DR
    // for both plus one 7th-house point each; six for VE, MA; six for ME and
    // JUX, SAX for both.
    EXPECT_EQ(list.Count(1), 12u);
    EXPECT_EQ(list.Count(2), 8u);
    EXPECT_EQ(list.Count(3), 12u);
    EXPECT_EQ(list.Count(4), 10u);
    // Sections run 0..11, 12..19, 20..31 and 32..41, for 42 entries in all.
    EXPECT_EQ(list.SectionStart(1), 0u);
    EXPECT_EQ(list.SectionStart(3), 20u);
    EXPECT_EQ(list.SectionOf(19), 2);
    EXPECT_EQ(list.SectionOf(20), 3);
    const std::vector<TEntry> section2(list.Entries().begin() + 12, list.Entries().begin() + 20);
    EXPECT_EQ(section2, (std::vector<TEntry>{{1, "DSLI"},
                                             {2, "DSCP"},
                                             {1, "ASX01Z"},
                                             {2, "ASX01Z"},
                                             {1, "DR01"},
                                             {2, "DR01"},
                                             {1, "MA07/D"},
                                             {2, "NN07/D"}}));
    EXPECT_EQ(list[list.Size() - 1], (TEntry{2, "SAX01Z"}));
}

TEST(EntryList, AspectsWithinChartsNeedATextAndPairUp) {
    FakePair p;
    // SU–MO: both charts "+" (side by side); SU–JU only in chart 2; MO–SA:
    // chart 1 "+", chart 2 "-". ME–JU is stored JU first and recorded so.
    p.one.natal["SU|MO"] = Harmony::Plus;
    p.two.natal["MO|SU"] = Harmony::Plus;
    p.two.natal["SU|JU"] = Harmony::Minus;
    p.one.natal["MO|SA"] = Harmony::Plus;
    p.two.natal["MO|SA"] = Harmony::Minus;
    p.one.natal["JU|ME"] = Harmony::Plus;
    p.one.natal["SU|UR"] = Harmony::Plus; // no text: not listed
    const TTextStore texts = StoreOfCodes({"SU+MO", "SU-JU", "MO+SA", "MO-SA", "JU+ME"});
    // Chart 2 recorded the Sun–Moon aspect Moon first, yet it is listed as SU+MO, the code the
    // store has. MO+SA and MO-SA are both stored, so each chart's Moon–Saturn entry keeps its own
    // sign.
    const TEntryList list = BuildEntryList(p.Pair(), texts);
    std::vector<TEntry> aspects;
    for (const TEntry& e : list.Entries())
        if (e.code.size() == 5 && (e.code[2] == '+' || e.code[2] == '-')) aspects.push_back(e);
    EXPECT_EQ(
        aspects,
        (std::vector<TEntry>{
            {1, "SU+MO"}, {2, "SU+MO"}, {2, "SU-JU"}, {1, "MO+SA"}, {2, "MO-SA"}, {1, "JU+ME"}}));
    // Each block follows its point's positions.
    EXPECT_LT(IndexOf(list, 2, "SUX01Z"), IndexOf(list, 1, "SU+MO"));
    EXPECT_LT(IndexOf(list, 2, "SU-JU"), IndexOf(list, 1, "MOAR"));
}

TEST(EntryList, DescendantRulerAspectsOfEachChartsOwnRuler) {
    FakePair p;
    p.one.ruler = "VE";
    p.two.ruler = "MA";
    // Chart 1's ruler Venus squares Mars; chart 2's ruler Mars squares Venus.
    p.one.natal["VE|MA"] = Harmony::Minus;
    p.two.natal["MA|VE"] = Harmony::Minus;
    p.one.natal["VE|JU"] = Harmony::Plus;
    p.two.natal["MA|JU"] = Harmony::Plus;
    // FakeChart resolves DR to each chart's own ruler: chart 1's VE–MA gives its DR-MA, chart 2's
    // MA–VE gives DR-VE, and both rulers' Plus aspect to JU gives DR+JU.
    const TTextStore texts = StoreOfCodes({"DR-MA", "DR-VE", "DR+JU"});
    const TEntryList list = BuildEntryList(p.Pair(), texts);
    EXPECT_TRUE(Has(list, 1, "DR-MA"));
    EXPECT_TRUE(Has(list, 2, "DR-VE"));
    EXPECT_TRUE(Has(list, 1, "DR+JU"));
    EXPECT_TRUE(Has(list, 2, "DR+JU"));
    // The same code for both owners sits side by side, chart 2 right after chart 1.
    EXPECT_EQ(IndexOf(list, 2, "DR+JU"), IndexOf(list, 1, "DR+JU") + 1);
}

TEST(EntryList, ContactsListedOnceAndFromTheListingSide) {
    FakePair p;
    // Tom's Venus trines Anna's Mars, and Anna's Venus trines Tom's Mars: one
    // code, listed once. Tom's Mars squares Anna's Venus: Venus' side lists
    // it, as Anna's VEX-MAZ. Sun to Sun is one contact, listed for Tom.
    p.one.Contact("VE", Harmony::Plus, "MA");
    p.two.Contact("VE", Harmony::Plus, "MA");
    p.one.Contact("SU", Harmony::Minus, "SU");
    p.one.Contact("MO", Harmony::Plus, "JU");
    p.two.Contact("MO", Harmony::Minus, "JU");
    // One Contact call stores both directions, so VE–MA Plus ends up in both charts, yet the one
    // code is listed once, for Tom. MO–JU has a different harmony on each side, so MOX+JUZ and
    // MOX-JUZ are both listed.
    const TEntryList list = BuildEntryList(p.Pair(), TTextStore());
    std::vector<TEntry> contacts;
    for (const TEntry& e : list.Entries())
        if (e.code.size() == 7 && e.code[2] == 'X') contacts.push_back(e);
    EXPECT_EQ(contacts, (std::vector<TEntry>{
                            {1, "SUX-SUZ"}, {1, "MOX+JUZ"}, {2, "MOX-JUZ"}, {1, "VEX+MAZ"}}));

    FakePair q;
    q.one.Contact("MA", Harmony::Minus, "VE");
    const TEntryList list2 = BuildEntryList(q.Pair(), TTextStore());
    EXPECT_TRUE(Has(list2, 2, "VEX-MAZ"));
    // rfind at position 0 is a starts-with test: no code may list this contact from Mars' side.
    for (const TEntry& e : list2.Entries())
        EXPECT_FALSE(e.code.rfind("MAX", 0) == 0 && e.code.find("VE") != std::string::npos)
            << e.code;
}

TEST(EntryList, OwnersStayApartWithTheSameFirstName) {
    FakePair p;
    p.two.person = {"Tom", "Berg", "M"};
    p.one.signs["SU"] = "AR";
    p.two.signs["SU"] = "AR";
    const TEntryList list = BuildEntryList(p.Pair(), TTextStore());
    EXPECT_EQ(list[0], (TEntry{1, "SUAR"}));
    EXPECT_EQ(list[1], (TEntry{2, "SUAR"}));
    // Find also takes the owner, so the two SUAR entries resolve to 0 and 1 despite the shared
    // first name.
    EXPECT_EQ(list.Find("SUAR", 2), 1u);
    EXPECT_EQ(list.Find("SUAR", 1), 0u);
    EXPECT_EQ(list.Find("MO+SA", 1), std::nullopt);
}

TEST(EntryList, WithoutPartnerOnlyPersonOnesPositions) {
    FakeChart alone;
    alone.signs["SU"] = "GE";
    // With no partner, FakeChart answers partner house 99, which gives the entry SUX99Z.
    const TEntryList list = BuildEntryList({&alone, nullptr}, TTextStore());
    for (const TEntry& e : list.Entries()) EXPECT_EQ(e.owner, 1) << e.code;
    EXPECT_EQ(list[0], (TEntry{1, "SUGE"}));
    EXPECT_TRUE(Has(list, 1, "SUX99Z"));
    EXPECT_TRUE(BuildEntryList({}, TTextStore()).Empty());
}

} // namespace
} // namespace zyn::interp::test
