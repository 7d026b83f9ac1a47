/*
 * Tests TokenTable, which turns "number=text" lines into numbered texts, and TLanguage, which
 * loads such a table for a two-letter country and derives display texts from it. TLanguage reads
 * either a help-table callback or a menu file in its folder. The fixture's TLanguage watches a
 * temporary folder and counts change notifications, so tests can check when a load takes effect
 * and when a failed load leaves the old country and tokens in place. The last group builds
 * languages from fixed token lines through WithTokens and checks ordinals, coordinates, times,
 * word lists, and names and glyphs by reference or symbol number.
 */
#include "settings/language.h"

#include "testdir.h"

namespace zyn {
namespace {
using test::TempDir;
using test::WriteFile;

TEST(TokenLines, QuoteRulesAndSkippedLines) {
    // The first line only parses as a comment if the three leading bytes are dropped first;
    // otherwise its text before '=' would be no integer and the parse would throw. CRLF and LF
    // endings are both accepted, and "test" is the source name that errors quote.
    const TokenTable t = TokenTable::Parse("\xEF\xBB\xBF"
                                           "; a comment=with an equals sign\r\n"
                                           "no equals sign here\r\n"
                                           "\r\n"
                                           "0=token zero is ignored\n"
                                           "12=\"  word  \"\n"
                                           "13=\"open only\n"
                                           "14=plain \"inner\" text\n"
                                           "15=\"\n"
                                           "16=\n"
                                           "17=first\n"
                                           "17=second\n"
                                           "18=a=b\n"
                                           "1600=delivered\n"
                                           "1999=last\n"
                                           "2000=beyond\n"
                                           "-3=negative\n"
                                           "99999999999999=huge\n",
                                           "test");
    EXPECT_EQ(t.Get(12), "  word  ");
    // An opening quote without a closing one is still removed.
    EXPECT_EQ(t.Get(13), "open only");
    EXPECT_EQ(t.Get(14), "plain \"inner\" text");
    EXPECT_TRUE(t.Has(15));
    // A lone quote yields an empty text that still counts as present, unlike an absent number.
    EXPECT_EQ(t.Get(15), "");
    EXPECT_TRUE(t.Has(16));
    // A repeated number keeps the text read last.
    EXPECT_EQ(t.Get(17), "second");
    // Only the first '=' splits the line; later ones belong to the text.
    EXPECT_EQ(t.Get(18), "a=b");
    EXPECT_EQ(t.Get(1600), "delivered");
    // Numbers 1 to 1999 are kept; 0, 2000, -3 and a number too large for an int are dropped
    // without an error, whereas a number that is no integer at all fails the load, as the next
    // test shows.
    EXPECT_EQ(t.Get(1999), "last");
    EXPECT_FALSE(t.Has(0));
    EXPECT_FALSE(t.Has(2000));
    // Get on an absent number returns an empty string rather than failing.
    EXPECT_EQ(t.Get(2000), "");
    EXPECT_EQ(t.Get(-3), "");
    EXPECT_EQ(t.Numbers(), (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 1600, 1999}));
}

TEST(TokenLines, ANumberThatIsNoIntegerNamesTheLine) {
    try {
        // The error must name the source, the line by its 1-based position with the comment line
        // counted, and the line's own text.
        TokenTable::Parse("1=one\n; fine\nx12=bad\n", "menu-XX.TXT");
        FAIL() << "a bad token number must fail the load";
    } catch (const LanguageError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("menu-XX.TXT"), std::string::npos) << what;
        EXPECT_NE(what.find("line 3"), std::string::npos) << what;
        EXPECT_NE(what.find("x12=bad"), std::string::npos) << what;
    }
    // An embedded space or an empty number also makes the number no integer.
    EXPECT_THROW(TokenTable::Parse("1 2=x\n", "t"), LanguageError);
    EXPECT_THROW(TokenTable::Parse("=x\n", "t"), LanguageError);
}

class LanguageComponent : public ::testing::Test {
protected:
    // dir_ is declared before language_, so the folder exists by the time language_ is built from
    // its path.
    LanguageComponent()
        : language_(dir_.path()) {
        // The two file names differ in case, yet DK below finds "Menu-dk.txt", so the lookup does
        // not depend on the case of the file name.
        WriteFile(dir_ / "menu-UK.TXT", "126=Sun\n1014=Strong\n");
        WriteFile(dir_ / "Menu-dk.txt", "126=Sol\n");
        language_.SetOnChange([this] { ++changes_; });
    }
    TempDir dir_;
    TLanguage language_;
    int changes_ = 0;
};

TEST_F(LanguageComponent, ActivationLoadsTheFileOfTheCountry) {
    EXPECT_EQ(language_.Country(), "XX");
    // Only the first two letters of the code are kept.
    language_.SetCountry("UKX");
    EXPECT_EQ(language_.Country(), "UK");
    EXPECT_FALSE(language_.Active());
    EXPECT_EQ(language_.Token(126), ""); // nothing loads while inactive
    language_.SetActive(true);
    EXPECT_TRUE(language_.Active());
    EXPECT_EQ(language_.Token(126), "Sun");
    language_.SetCountry("DK");
    EXPECT_EQ(language_.Token(126), "Sol");
    EXPECT_EQ(changes_, 2);
    // Setting the same country again sends no notification, so the count stays where it was.
    language_.SetCountry("DK");
    EXPECT_EQ(changes_, 2);

    // No source at all: the table is empty, the language still active.
    language_.SetCountry("SE");
    // A country with neither help table nor file still loads, as an empty table, without an error.
    EXPECT_TRUE(language_.Active());
    EXPECT_EQ(language_.Token(126), "");

    TLanguage empty(dir_.path());
    // With an empty country code activation is refused and Active() stays false.
    empty.SetCountry("");
    empty.SetActive(true);
    EXPECT_FALSE(empty.Active());
}

TEST_F(LanguageComponent, ABadTokenLineKeepsThePreviousLanguage) {
    language_.SetCountry("UK");
    language_.SetActive(true);
    // The bad file must be the only DK file: the good one is removed, since the case-blind lookup
    // could otherwise still find it.
    WriteFile(dir_ / "menu-DK.TXT", "126=Sol\nabc=fejl\n");
    std::filesystem::remove(dir_ / "Menu-dk.txt");
    // The load fails before anything is replaced: country, token 126 and the change count all stay
    // as they were under UK.
    EXPECT_THROW(language_.SetCountry("DK"), LanguageError);
    EXPECT_EQ(language_.Country(), "UK");
    EXPECT_EQ(language_.Token(126), "Sun");
    EXPECT_EQ(changes_, 1);

    TLanguage inactive(dir_.path());
    // While inactive, SetCountry reads nothing, so the bad file is only met on activation, which
    // then throws and leaves the language inactive.
    inactive.SetCountry("DK");
    EXPECT_THROW(inactive.SetActive(true), LanguageError);
    EXPECT_FALSE(inactive.Active());
}

TEST_F(LanguageComponent, AnUnreadableTokenFileIsNamedNotTakenAsEmpty) {
    // A folder under the token file's name makes the file exist but be unreadable.
    std::filesystem::create_directories(dir_ / "menu-SE.TXT");
    language_.SetCountry("UK");
    language_.SetActive(true);
    try {
        language_.SetCountry("SE");
        FAIL() << "a token file that cannot be read must be reported";
    } catch (const LanguageError& e) {
        EXPECT_NE(std::string(e.what()).find("menu-SE.TXT"), std::string::npos) << e.what();
    }
    // The failed switch keeps the UK tokens.
    EXPECT_EQ(language_.Token(126), "Sun");
    EXPECT_THROW(ReadTokenFile(dir_.path(), "SE"), LanguageError);
    // ReadTokenFile returns the raw text, also for a lowercase code; for a country with no file it
    // returns an empty result, while an unreadable file throws.
    EXPECT_EQ(ReadTokenFile(dir_.path(), "uk"), "126=Sun\n1014=Strong\n");
    EXPECT_FALSE(ReadTokenFile(dir_.path(), "NO"));
}

TEST_F(LanguageComponent, SourcesInTheirOrder) {
    // Replaces the fixture's UK file.
    WriteFile(dir_ / "menu-UK.TXT", "126=from the file\n");
    language_.SetCountry("UK");
    language_.SetActive(true);
    EXPECT_EQ(language_.Token(126), "from the file");

    std::string asked;
    bool hasRecord = true;
    // Once set, the help table is asked first, with the country code, and its text wins over the
    // file.
    language_.SetHelpTable([&](std::string_view code) -> std::optional<std::string> {
        asked = code;
        if (!hasRecord) return std::nullopt;
        return "126=from the help table\n";
    });
    // LoadTokens reloads from the sources in their order.
    language_.LoadTokens();
    EXPECT_EQ(asked, "UK");
    EXPECT_EQ(language_.Token(126), "from the help table");
    hasRecord = false; // no record 11000: no lines, even with a file present
    language_.LoadTokens();
    EXPECT_EQ(language_.Token(126), "");
}

TEST_F(LanguageComponent, ScreenFontComesFromTheStandardsFile) {
    // The standards file is read from the language's folder; no activation is needed before
    // Screen() reports it.
    WriteFile(dir_ / "zyn.std", "[Screen]\nFont=DejaVu Sans\nBold=0\nSize=11\n");
    language_.SetCountry("UK");
    EXPECT_EQ(language_.Screen().name, "DejaVu Sans");
    EXPECT_FALSE(language_.Screen().bold);
    EXPECT_EQ(language_.Screen().size, 11);
    // charSet is 1 although the file sets none.
    EXPECT_EQ(language_.Screen().charSet, 1);
}

TLanguage WithTokens(std::string_view country, std::string lines) {
    TLanguage l;
    // With no folder given, the help table is the only source; it returns the same lines for every
    // country.
    l.SetHelpTable([lines](std::string_view) -> std::optional<std::string> { return lines; });
    l.SetCountry(country);
    l.SetActive(true);
    return l;
}

TEST(LanguageServices, OrdinalsByCountry) {
    const TLanguage uk = WithTokens("UK", "");
    // English suffixes: 1st, 2nd, 3rd, otherwise th, with 11 to 13 always th and 22 back to nd.
    EXPECT_EQ(uk.OrdinalText(1), "1st");
    EXPECT_EQ(uk.OrdinalText(2), "2nd");
    EXPECT_EQ(uk.OrdinalText(3), "3rd");
    EXPECT_EQ(uk.OrdinalText(4), "4th");
    EXPECT_EQ(uk.OrdinalText(11), "11th");
    EXPECT_EQ(uk.OrdinalText(12), "12th");
    EXPECT_EQ(uk.OrdinalText(13), "13th");
    EXPECT_EQ(uk.OrdinalText(22), "22nd");
    EXPECT_EQ(uk.OrdinalText(111), "111th");
    // A token overrides the suffix rule: 22 reads token 1062, that is 1040 plus the number, so the
    // bound of 1070 covers numbers up to 30, and 31 falls back to "31st".
    EXPECT_EQ(WithTokens("UK", "1062=twenty-second\n").OrdinalText(22), "twenty-second");
    // Tokens above 1070 carry other texts and never serve as ordinals.
    EXPECT_EQ(WithTokens("US", "1071=Tip of the Day\n").OrdinalText(31), "31st");
    const TLanguage se = WithTokens("SE", "");
    // Swedish gives ":a" for 1 and 2 and ":e" for the rest; Danish appends a full stop.
    EXPECT_EQ(se.OrdinalText(1), "1:a");
    EXPECT_EQ(se.OrdinalText(2), "2:a");
    EXPECT_EQ(se.OrdinalText(3), "3:e");
    EXPECT_EQ(se.OrdinalText(12), "12:e");
    EXPECT_EQ(WithTokens("DK", "").OrdinalText(7), "7.");
}

TEST(LanguageServices, CoordinateAndTimeTexts) {
    const std::string dirs = "168=S\n169=N\n170=W\n171=E\n";
    const TLanguage uk = WithTokens("UK", dirs);
    // The fraction is read as minutes, not as decimal degrees: 55.41 gives 55 and 41, joined by
    // token 169 for north; a negative latitude uses token 168.
    EXPECT_EQ(uk.CoordinateText(55.41L, false), "55N41");
    EXPECT_EQ(uk.CoordinateText(-33.05L, false), "33S05");
    // For longitudes negative means east (171) and zero or positive west (170); minutes are padded
    // to two digits, so .3 gives 30.
    EXPECT_EQ(uk.CoordinateText(-12.3L, true), "12E30");
    EXPECT_EQ(uk.CoordinateText(0.0L, true), "0W00");
    const TLanguage jp = WithTokens("JP", dirs);
    // Japanese puts the direction first and separates degrees and minutes with a colon.
    EXPECT_EQ(jp.CoordinateText(35.41L, false), "N35:41");
    EXPECT_EQ(jp.CoordinateText(-139.46L, true), "E139:46");
    EXPECT_EQ(uk.TimeText(5.3L), "5:30");
    // The second argument drops the sign and appends E for negative and W for positive hours.
    EXPECT_EQ(uk.TimeText(-1.0L, true), "1:00E");
    EXPECT_EQ(uk.TimeText(14.45L, true), "14:45W");
}

TEST(LanguageServices, WordList) {
    const TLanguage l = WithTokens("UK", "204=Sunday  Monday Tuesday\n");
    // Words of token 204 are counted from 1, and a run of spaces separates like one space.
    EXPECT_EQ(l.Word(1), "Sunday");
    EXPECT_EQ(l.Word(2), "Monday");
    EXPECT_EQ(l.Word(3), "Tuesday");
    EXPECT_EQ(l.Word(4), "");
    EXPECT_EQ(l.Word(0), "");
    // Only the first 120 characters count.
    const TLanguage cut = WithTokens("UK", "204=" + std::string(118, 'a') + " bcd\n");
    // 118 letters, a space at 119 and 'b' at 120, so the cut leaves "b" as the second word.
    EXPECT_EQ(cut.Word(2), "b");
}

TEST(LanguageServices, NamesAndGlyphsByReferenceAndSymbol) {
    const TLanguage l = WithTokens(
        "UK", "71=Ascendant\n72=Midheaven\n74=Imum Coeli\n75=Descendant\n"
              "46=Aries\n57=Pisces\n76=Conjunction\n88=Opposition\n86=Quincunx\n"
              "89=Placidus\n91=Equal\n97=MC\n98=IC\n99=Retrograde\n126=Sun\n137=South Node\n");
    // Reference n reads token 125+n here: 1 gives 126 and 12 gives 137; the axis references 14,
    // 101, 104 and 107 read tokens 72, 71, 74 and 75 instead.
    EXPECT_EQ(l.NameByReference(1), "Sun");
    EXPECT_EQ(l.NameByReference(12), "South Node");
    EXPECT_EQ(l.NameByReference(101), "Ascendant");
    EXPECT_EQ(l.NameByReference(14), "Midheaven");
    EXPECT_EQ(l.NameByReference(104), "Imum Coeli");
    EXPECT_EQ(l.NameByReference(107), "Descendant");
    EXPECT_EQ(l.NameByReference(15), "");
    EXPECT_EQ(l.GlyphByReference(1), 0xB8);
    EXPECT_EQ(l.GlyphByReference(110), u'[');
    EXPECT_EQ(l.GlyphByReference(107), 0xFE);
    // An unknown reference falls back to '?'.
    EXPECT_EQ(l.GlyphByReference(0), u'?');

    // Signs 12 to 23 read tokens 46 to 57, an offset of 34; aspect and axis symbols follow their
    // own mapping.
    EXPECT_EQ(l.NameBySymbol(12), "Aries");
    EXPECT_EQ(l.NameBySymbol(23), "Pisces");
    EXPECT_EQ(l.NameBySymbol(24), "Conjunction");
    EXPECT_EQ(l.NameBySymbol(31), "Quincunx");
    EXPECT_EQ(l.NameBySymbol(32), "Opposition");
    EXPECT_EQ(l.NameBySymbol(34), "Descendant");
    EXPECT_EQ(l.NameBySymbol(37), "Retrograde");
    // Symbol 38 has no name but a glyph, while 39 has neither.
    EXPECT_EQ(l.NameBySymbol(38), "?");
    EXPECT_EQ(l.GlyphBySymbol(12), 0xF7);
    EXPECT_EQ(l.GlyphBySymbol(25), 0xDE); // semi-sextile
    EXPECT_EQ(l.GlyphBySymbol(37), kRetrogradeGlyph);
    EXPECT_EQ(l.GlyphBySymbol(38), u'>');
    EXPECT_EQ(l.GlyphBySymbol(39), u'?');

    EXPECT_EQ(l.HouseSystemName(2), "Equal");
    EXPECT_EQ(l.HouseSystemName(3), "");
    // AxisGlyph is static and returns text; 5 comes back as its own number.
    EXPECT_EQ(TLanguage::AxisGlyph(7), "\xC3\xBE");
    EXPECT_EQ(TLanguage::AxisGlyph(4), "]");
    EXPECT_EQ(TLanguage::AxisGlyph(5), "5");
}

} // namespace
} // namespace zyn
