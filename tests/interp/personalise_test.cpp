/*
 * Table-driven tests of Personalise, which fills a stored text's %X (subject) and %Z (partner)
 * placeholders with names, pronouns and possessives from a TPersonalWords token table and lays out
 * its lines. Separate tests cover a missing sex, line joining and paragraph marks, a missing
 * partner, and names that look like placeholders. Further tests cover the possessive rules of each
 * language.
 */
#include "interp/personalise.h"

#include "fakechart.h"

#include <gtest/gtest.h>

namespace zyn::interp::test {
namespace {

const TPerson kTom{"Tom", "Smith", "M"};
const TPerson kAnna{"Anna", "Berg", "F"};

// Forms 1 to 4 give pronoun, object, possessive and reflexive, 5 the name with the possessive
// ending, 6 the full name, and no digit the first name. A space after % is allowed. A pronoun is
// capitalised at the start and after a full stop, even with no space. A % followed by anything
// else stays, and %Z6 is read as %Z followed by a 6.
TEST(Personalise, PlaceholdersByPositionSexAndPerson) {
    const TPersonalWords uk = EnglishWords();
    struct Case {
        const char* text;
        const TPerson* subject;
        const char* expected;
    } cases[] = {
        {"%X1 loves %Z.", &kTom, "He loves Anna."},
        {"If so, %X1 waits.", &kTom, "If so, he waits."},
        {"Yes. %X1 waits.", &kTom, "Yes. He waits."},
        {"Yes.%X1 waits.", &kTom, "Yes.He waits."},
        {"Yes.`%X1 waits.", &kTom, "Yes.\nHe waits."},
        {"%X1 and %X2, %X3 own and %X4.", &kAnna, "She and her, her own and herself."},
        {"Ask %X2. %X3 day. %X4 first.", &kTom, "Ask him. His day. Himself first."},
        {"So %Z1 sees %Z2; %Z3 view of %Z4. %Z1 knows.", &kTom,
         "So she sees her; her view of herself. She knows."},
        {"Then % Z1 and % Z, % Z4.", &kTom, "Then she and Anna, herself."},
        {"%X5 and %Z5 plans; %X6.", &kTom, "Tom's and Anna's plans; Tom Smith."},
        {"100% sure, %Y stays.", &kTom, "100% sure, %Y stays."},
        {"%Z6 is no form of its own.", &kTom, "Anna6 is no form of its own."},
    };
    for (const Case& c : cases) {
        // Each text is personalised for its subject, with the other person as partner.
        const TPerson& partner = c.subject == &kTom ? kAnna : kTom;
        EXPECT_EQ(Personalise(c.text, *c.subject, &partner, uk), c.expected) << c.text;
    }
}

// Without a sex, English uses the name for forms 1 and 3 and themself for form 4; a partner who
// has a sex still gets pronouns from the tokens. Danish uses its reflexive token instead.
TEST(Personalise, WithoutASexNoPronounIsGuessed) {
    const TPerson bruno{"Bruno", "Lind", ""};
    EXPECT_EQ(Personalise("%X5 Sun in tension with %X3 Neptune.", bruno, &kAnna, EnglishWords()),
              "Bruno's Sun in tension with Bruno's Neptune.");
    EXPECT_EQ(
        Personalise("%Z1 asks %X2. %X1 finds %X4 again, %X3 way.", kAnna, &bruno, EnglishWords()),
        "Bruno asks her. She finds herself again, her way.");
    EXPECT_EQ(Personalise("So %X1 helps %Z2 see %X4. %X4 first.", bruno, &kAnna, EnglishWords()),
              "So Bruno helps her see themself. Themself first.");
    TPersonalWords dk = EnglishWords("DK");
    dk.tokens = TokenTable::Parse("961=Hans\n962=hans\n963=Hendes\n964=hendes\n965=Sig selv\n"
                                  "966=sig selv\n967=Sig selv\n968=sig selv\n969=s\n",
                                  "dk");
    const TPerson hans{"Hans", "Lind", ""};
    EXPECT_EQ(Personalise("%Z mærker %X3 varme; %X ser %X4.", hans, &kAnna, dk),
              "Anna mærker Hans' varme; Hans ser sig selv.");
}

TEST(Personalise, LinesJoinAndParagraphMarksBreak) {
    const TPersonalWords uk = EnglishWords();
    // LF or CRLF newlines join the stored lines with nothing between them; the backquote becomes a
    // newline unless the last argument is false.
    EXPECT_EQ(Personalise("a\nb`c", kTom, &kAnna, uk), "ab\nc");
    EXPECT_EQ(Personalise("a\r\nb`c", kTom, &kAnna, uk), "ab\nc");
    EXPECT_EQ(Personalise("a\nb`c", kTom, &kAnna, uk, false), "ab`c");
    // A sentence that ends on one stored line opens the next.
    EXPECT_EQ(Personalise("It ends.\r\n%X1 starts.", kTom, &kAnna, uk), "It ends.He starts.");
}

TEST(Personalise, WithoutPartnerThePartnersPlaceholdersStay) {
    // Without a partner every %Z form is left as written, while %X still becomes the name.
    EXPECT_EQ(Personalise("%X and %Z3 %Z", kTom, nullptr, EnglishWords()), "Tom and %Z3 %Z");
}

TEST(Personalise, NamesAreNotReadAsPlaceholders) {
    // Inserted names are not scanned again, so their % signs and backquote survive.
    const TPerson odd{"%X1`", "%Z", "M"};
    EXPECT_EQ(Personalise("%X met %Z5 friend.", odd, &kAnna, EnglishWords()),
              "%X1` met Anna's friend.");
}

TEST(Personalise, PossessivesPerLanguage) {
    const TPerson jonas{"Jonas", "Ek", "M"}, carl{"Carl", "Ek", "M"};
    // In SW with the token s, Jonas takes nothing and Carl takes s; in UK the token 's is added
    // even after a final s.
    TPersonalWords sw = EnglishWords("SW");
    sw.tokens = TokenTable::Parse("969=s\n", "sw");
    EXPECT_EQ(Personalise("%X5 bil, %Z5 hus", jonas, &carl, sw), "Jonas bil, Carls hus");
    EXPECT_EQ(Personalise("%X5 Sun", kAnna, &kTom, EnglishWords("SW")), "Anna's Sun");
    EXPECT_EQ(Personalise("%X5 Sun", jonas, &kTom, EnglishWords("UK")), "Jonas's Sun");

    // In BR, form 5 gives a possessive word chosen by sex instead of the name: Dela for Anna and
    // Dele for Tom, capitalised at a sentence start.
    const TPersonalWords br = EnglishWords("BR");
    EXPECT_EQ(Personalise("%X5 sol. %X5 lua, %Z5 sol", kAnna, &kTom, br),
              "Dela sol. Dela lua, dele sol");
    EXPECT_EQ(Personalise("%X5 sol", kTom, &kAnna, br), "Dele sol");
}

TEST(Personalise, DanishGenitiveAndPronouns) {
    TPersonalWords dk = EnglishWords("DK");
    dk.tokens = TokenTable::Parse("953=Han\n954=han\n955=Hun\n956=hun\n957=Ham\n958=ham\n"
                                  "959=Hende\n960=hende\n961=Hans\n962=hans\n963=Hendes\n"
                                  "964=hendes\n965=Sig selv\n966=sig selv\n967=Sig selv\n"
                                  "968=sig selv\n969=s\n",
                                  "dk");
    struct Case {
        const char* first;
        const char* expected;
    } cases[] = {
        {"Anna", "Annas Sol"},   {"Hans", "Hans' Sol"},   {"Max", "Max' Sol"},
        {"Inez", "Inez' Sol"},   {"LARS", "LARS' Sol"},   {"Søren", "Sørens Sol"},
        {"Mette", "Mettes Sol"}, {"Felix", "Felix' Sol"},
    };
    for (const Case& c : cases) {
        const TPerson p{c.first, "Jensen", "M"};
        EXPECT_EQ(Personalise("%X5 Sol", p, &kAnna, dk), c.expected) << c.first;
    }
    const TPerson hans{"Hans", "Holm", "M"};
    EXPECT_EQ(Personalise("%X1 ser %Z5 Måne og %Z3 varme. %Z1 mærker %X2 og finder sig selv.", hans,
                          &kAnna, dk),
              "Han ser Annas Måne og hendes varme. Hun mærker ham og finder sig selv.");
    EXPECT_EQ(Personalise("%Z5 og %X5 planer", hans, &kAnna, dk), "Annas og Hans' planer");
    // The rule is Danish only: other languages keep the token.
    EXPECT_EQ(Personalise("%X5 Sun", hans, &kAnna, EnglishWords("UK")), "Hans's Sun");
}

} // namespace
} // namespace zyn::interp::test
