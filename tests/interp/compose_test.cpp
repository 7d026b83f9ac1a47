/*
 * Tests of TInterpreter over a fake pair of charts and a small in-memory text store. The fixture
 * gives person 1, Tom, an Aries Sun and person 2, Anna, a Leo Sun and female sex. Each test then
 * adds contacts, lead letters or rulers before calling Compose or Subtitle. In the stored text %X
 * stands for the subject and %Z for the partner; the digit picks the form, where 1 gives "He", 3
 * gives "His" and 5 gives "Tom's".
 */
#include "interp/compose.h"

#include "fakechart.h"
#include "settings/languagetexts.h"

#include <gtest/gtest.h>

namespace zyn::interp::test {
namespace {

// Turns a braced list into a vector so EXPECT_EQ can compare it with a paragraph list.
std::vector<TParagraph> Paras(std::initializer_list<TParagraph> p) { return p; }

class Compose : public ::testing::Test {
protected:
    FakePair p;
    TPersonalWords words = EnglishWords();
    // Each row holds code, title, keywords and text. A backquote splits paragraphs, and "|" splits
    // a heading from its text. Suffixed codes such as "/M", "/F", "/K" and a lead point hold
    // supplements and inserts.
    TTextStore texts = StoreOf({
        {"SUAR", "%X5 Sun in Aries`second line", "courage, %X", "%X1 leads.`%X3 way."},
        {"SUAR/M", "", "", "As a man|%X1 acts first."},
        {"SUAR/F", "", "", "As a woman|%X1 dares."},
        {"SU05", "%X5 Sun in the 5th house", "romance", "%X plays. %PS"},
        {"SULE/K", "", "", "With the Sun in Leo, pride shows."},
        {"SUAR/K", "", "", "With the Sun in Aries, courage shows."},
        {"DR07", "", "", "%X meets partners openly. %DR"},
        {"DRCP/K", "", "", "Saturn rules the Descendant: %X1 commits slowly."},
        {"VEX+MAZ", "%X5 Venus and %Z5 Mars", "attraction", "%X draws %Z."},
        {"VEX+MAZ/M", "", "", "For him|%X1 courts."},
        {"VEX-MAZ", "", "", "%X provokes %Z."},
        {"VEX+MAZ/VE", "Venus leads", "", "Venus leads|%X sets the tone."},
        {"VEX+MAZ/MA", "", "", "Mars leads|%Z sets the pace."},
        {"MAX+VEZ", "", "", "%X answers %Z5 charm."},
        {"MAX+VEZ/F", "", "", "For her|%X1 responds."},
        {"MAX+VEZ/MA", "", "", "Mars leads|%X1 moves first."},
        {"Q13", "", "", "A mutual contact."},
        {"Q14", "", "", "Both ways in harmony."},
        {"Q15", "", "", "One way easy, one way hard."},
        {"Q16", "", "", "Both ways in tension."},
        {"MA/VE", "", "", "Mars and Venus meet twice."},
        {"SUX+SUZ", "", "", "Two suns."},
        {"SUX+SUZ/SUZ", "", "", "Anna leads|%Z5 Sun leads."},
        {"SUX07Z", "", "", "%X shines in %Z5 seventh house."},
        {"SUAR/SULE", "%X5 Aries Sun and %Z5 Leo Sun", "", "%X leads, %Z shines."},
    });
    TInterpreter interp{texts, words};

    // Tom's sex is left at the default, which the first test shows gives the male forms.
    void SetUp() override {
        p.one.signs["SU"] = "AR";
        p.two.signs["SU"] = "LE";
        p.two.person.sex = "F";
    }
};

TEST_F(Compose, MainTextWithSexSupplementAndKeywords) {
    // Entry {1, "SUAR"} is person 1 with code SUAR. The keywords "courage, %X" become "courage,
    // Tom", and the "/M" supplement follows the two main paragraphs.
    const TComposedEntry e = interp.Compose(p.Pair(), {1, "SUAR"});
    ASSERT_TRUE(e.found);
    EXPECT_EQ(e.keywords, "courage, Tom");
    EXPECT_EQ(e.own.paragraphs,
              Paras({{"", "He leads."}, {"", "His way."}, {"As a man", "He acts first."}}));
    EXPECT_TRUE(e.partner.Empty());
    EXPECT_TRUE(e.mutual.Empty());
    EXPECT_EQ(e.own.PlainText(), "He leads.\n\nHis way.\n\nAs a man\nHe acts first.");

    p.one.person.sex = "F";
    EXPECT_EQ(interp.Compose(p.Pair(), {1, "SUAR"}).own.paragraphs.back(),
              (TParagraph{"As a woman", "She dares."}));
    // With an empty sex neither sex supplement applies, leaving only the two main paragraphs.
    p.one.person.sex = "";
    EXPECT_EQ(interp.Compose(p.Pair(), {1, "SUAR"}).own.paragraphs.size(), 2u);
}

// %PS places the insert for the subject's Sun sign: Aries gives SUAR/K for Tom and Leo gives
// SULE/K for Anna. %DR follows the ruler: Saturn in Capricorn gives DRCP/K, where %X1 after a
// colon comes out as "he".
TEST_F(Compose, InsertsForTheSubjectsSigns) {
    p.one.ruler = "SA";
    p.one.signs["SA"] = "CP";
    EXPECT_EQ(interp.Compose(p.Pair(), {1, "SU05"}).own.paragraphs,
              Paras({{"", "Tom plays."}, {"", "With the Sun in Aries, courage shows."}}));
    EXPECT_EQ(interp.Compose(p.Pair(), {2, "SU05"}).own.paragraphs,
              Paras({{"", "Anna plays."}, {"", "With the Sun in Leo, pride shows."}}));
    EXPECT_EQ(interp.Compose(p.Pair(), {1, "DR07"}).own.paragraphs,
              Paras({{"", "Tom meets partners openly."},
                     {"", "Saturn rules the Descendant: he commits slowly."}}));
}

TEST_F(Compose, UnresolvedInsertsAreDropped) {
    // Anna's ruler Venus in Aries has no insert; a single chart places none.
    EXPECT_EQ(interp.Compose(p.Pair(), {2, "DR07"}).own.PlainText(), "Anna meets partners openly.");
    FakeChart alone;
    alone.signs["SU"] = "AR";
    EXPECT_EQ(interp.Compose({&alone, nullptr}, {1, "SU05"}).own.PlainText(), "Tom plays.");
    // The result keeps a backquote after the insert text, so the insert stays a paragraph of its
    // own once the text is split.
    EXPECT_EQ(interp.PlaceInserts("%PS at the start", "SU", p.one, true),
              "With the Sun in Aries, courage shows.` at the start");
}

TEST_F(Compose, ContactWithLeadPointMirrorAndMutualText) {
    // Tom has VE+MA and Anna has VE-MA. 'Z' on Tom's VE/MA key makes the partner's Mars lead,
    // which selects the "/MA" supplement. 'X' on Anna's MA/VE key makes her own Mars lead in the
    // partner text MAX+VEZ. The mutual text is Q13, then Q15 because the signs differ, then the
    // MA/VE row.
    p.one.Contact("VE", Harmony::Plus, "MA");
    p.two.Contact("VE", Harmony::Minus, "MA");
    p.one.order[FakeChart::Key("VE", "MA")] = 'Z';
    p.two.order[FakeChart::Key("MA", "VE")] = 'X';
    const TComposedEntry e = interp.Compose(p.Pair(), {1, "VEX+MAZ"});
    EXPECT_EQ(e.own.paragraphs, Paras({{"", "Tom draws Anna."},
                                       {"For him", "He courts."},
                                       {"Mars leads", "Anna sets the pace."}}));
    EXPECT_EQ(e.partner.paragraphs, Paras({{"", "Anna answers Tom's charm."},
                                           {"For her", "She responds."},
                                           {"Mars leads", "She moves first."}}));
    EXPECT_EQ(e.mutualCaption, "Mutual Contact");
    EXPECT_EQ(e.mutual.paragraphs, Paras({{"", "A mutual contact."},
                                          {"", "One way easy, one way hard."},
                                          {"", "Mars and Venus meet twice."}}));
}

// The middle mutual paragraph follows the signs of both directions: two pluses give Q14, two
// minuses give Q16, and mixed signs give Q15. The cast shows that Harmony's values are the
// characters '+' and '-'.
TEST_F(Compose, MutualTextBySignsOfBothDirections) {
    struct Case {
        Harmony own, reverse;
        const char* middle;
    } cases[] = {{Harmony::Plus, Harmony::Plus, "Both ways in harmony."},
                 {Harmony::Minus, Harmony::Minus, "Both ways in tension."},
                 {Harmony::Minus, Harmony::Plus, "One way easy, one way hard."}};
    for (const Case& c : cases) {
        FakePair q;
        q.one.Contact("VE", c.own, "MA");
        q.two.Contact("VE", c.reverse, "MA");
        const std::string code = std::string("VEX") + static_cast<char>(c.own) + "MAZ";
        const TComposedEntry e = interp.Compose(q.Pair(), {1, code});
        ASSERT_EQ(e.mutual.paragraphs.size(), 3u) << code;
        EXPECT_EQ(e.mutual.paragraphs[1].text, c.middle) << code;
    }
    // Without the reverse contact there is no mutual text.
    FakePair one;
    one.one.Contact("VE", Harmony::Plus, "MA");
    const TComposedEntry e = interp.Compose(one.Pair(), {1, "VEX+MAZ"});
    EXPECT_TRUE(e.mutual.Empty());
    EXPECT_TRUE(e.mutualCaption.empty());
}

// When both sides name the same point there is no separate partner text. The lead supplement key
// joins the point and the letter, as in "/SUZ".
TEST_F(Compose, SamePointContactHasNoMirrorAndALetteredLead) {
    p.one.Contact("SU", Harmony::Plus, "SU");
    p.one.order[FakeChart::Key("SU", "SU")] = 'Z';
    const TComposedEntry e = interp.Compose(p.Pair(), {1, "SUX+SUZ"});
    EXPECT_EQ(e.own.paragraphs, Paras({{"", "Two suns."}, {"Anna leads", "Anna's Sun leads."}}));
    EXPECT_TRUE(e.partner.Empty());
}

// For person 2, X is Anna and Z is Tom. A code with no row gives found false rather than empty
// text.
TEST_F(Compose, HouseContactAndMissingText) {
    const TComposedEntry e = interp.Compose(p.Pair(), {2, "SUX07Z"});
    EXPECT_EQ(e.own.PlainText(), "Anna shines in Tom's seventh house.");
    EXPECT_TRUE(e.partner.Empty());
    EXPECT_FALSE(interp.Compose(p.Pair(), {1, "MOCN"}).found);
}

// SUAR/SULE is stored once. Asking person 2 for SULE/SUAR reads that row with the sides swapped,
// so the text is still about Tom. MOAR/MOLE has no row in either order.
TEST_F(Compose, SignPairsStoredOnceReadEitherWay) {
    const TComposedEntry same = interp.Compose(p.Pair(), {1, "SUAR/SULE"});
    EXPECT_EQ(same.own.PlainText(), "Tom leads, Anna shines.");
    // Anna's Leo Sun with Tom's Aries Sun is the same text, about Tom.
    const TComposedEntry swapped = interp.Compose(p.Pair(), {2, "SULE/SUAR"});
    ASSERT_TRUE(swapped.found);
    EXPECT_EQ(swapped.own.PlainText(), "Tom leads, Anna shines.");
    EXPECT_EQ(interp.Subtitle(p.Pair(), {2, "SULE/SUAR"}),
              "Tom: Tom's Aries Sun and Anna's Leo Sun");
    EXPECT_FALSE(interp.Compose(p.Pair(), {1, "MOAR/MOLE"}).found);
}

// The subtitle is built from the word list only when every part has a word; otherwise the stored
// title stands. Aries has no word, so SUAR keeps its title. MOCN has no row, so it is built from
// words. Cross codes get no "Name: " prefix, and a "/D" suffix is ignored.
TEST_F(Compose, SubtitlesFromTextsOrWords) {
    LanguageTexts keys;
    keys.OpenText("[Words]\nSU=Sun\nVE=Venus\nMA=Mars\nMO=Moon\nCN=Cancer\n07=the 7th house\n"
                  "+=\" in harmony with \"\nIN=\" in \"\n");
    const TInterpreter withWords(texts, words, &keys);
    struct Case {
        TEntry entry;
        const char* expected;
    } cases[] = {
        {{1, "SUAR"}, "Tom: Tom's Sun in Aries"},
        {{2, "VEX+MAZ"}, "Anna: Anna's Venus and Tom's Mars"},
        {{1, "MOCN"}, "Tom: Moon in Cancer"},
        {{2, "MO+VE"}, "Anna: Moon in harmony with Venus"},
        {{1, "MAX+VEZ"}, "Tom's Mars in harmony with Anna's Venus"},
        {{1, "SUX07Z"}, "Tom's Sun in Anna's the 7th house"},
        {{1, "VE07/D"}, "Tom: Venus in the 7th house"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withWords.Subtitle(p.Pair(), c.entry), c.expected) << c.entry.code;

    TPersonalWords dk = EnglishWords("DK");
    const TInterpreter danish(texts, dk, &keys);
    EXPECT_EQ(danish.Subtitle(p.Pair(), {1, "SUAR"}), "Tom: Tom's Sun in Aries")
        << "without a word for every part the stored subtitle stands";

    // Danish nouns take the definite form in a heading of one chart and
    // another form after a genitive: the key list gives them as "KEY.DEF" and
    // "KEY.POSS".
    LanguageTexts dkKeys;
    // A key with ".DEF" gives the definite form used in a heading of one chart, and ".POSS" gives
    // the form used after a genitive. When a key has no such variant, the plain word is used.
    dkKeys.OpenText("[Words]\nSU=Sol\nSU.DEF=Solen\nMO=Måne\nMO.DEF=Månen\nNN=Nordlig måneknude\n"
                    "NN.POSS=nordlige måneknude\nDR=Descendantens hersker\n"
                    "DR.POSS=descendants hersker\nCN=Krebsen\n07=7. hus\n"
                    "+=\" i harmoni med \"\n-=\" i spænding med \"\nIN=\" i \"\n");
    dk.tokens = TokenTable::Parse("969=s\n", "dk");
    const TInterpreter danishWords(texts, dk, &dkKeys);
    struct DkCase {
        TEntry entry;
        const char* expected;
    } dkCases[] = {
        {{1, "MO+SU"}, "Tom: Månen i harmoni med Solen"},
        {{1, "SU-NN"}, "Tom: Solen i spænding med Nordlig måneknude"},
        {{1, "MOCN"}, "Tom: Månen i Krebsen"},
        {{1, "NN07/D"}, "Tom: Nordlig måneknude i 7. hus"},
        {{2, "SUX+NNZ"}, "Annas Sol i harmoni med Toms nordlige måneknude"},
        {{1, "DRX-MOZ"}, "Toms descendants hersker i spænding med Annas Måne"},
        {{1, "SUX07Z"}, "Toms Sol i Annas 7. hus"},
        // A sign pair has no words of its own: its stored subtitle stands.
        {{2, "SULE/SUAR"}, "Tom: Toms Aries Sun and Annas Leo Sun"},
    };
    // In these Danish cases the genitive is the name plus "s", as in "Toms" and "Annas", with no
    // apostrophe.
    for (const DkCase& c : dkCases)
        EXPECT_EQ(danishWords.Subtitle(p.Pair(), c.entry), c.expected) << c.entry.code;

    // When both people share a first name, the heading prefix gives Anna's full name, while the
    // genitive inside the title stays "Tom's".
    p.two.person.firstName = "Tom";
    EXPECT_EQ(withWords.Subtitle(p.Pair(), {2, "SUAR"}), "Tom Berg: Tom's Sun in Aries");
    // Section 3 takes its name from the word table.
    EXPECT_EQ(withWords.SectionName(3), "Love And Sex");
}

} // namespace
} // namespace zyn::interp::test
