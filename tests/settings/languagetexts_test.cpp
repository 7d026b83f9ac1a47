/*
 * Tests LanguageTexts, which reads an INI-style text of sections and key=value pairs and looks
 * values up with defaults. KeyText searches keys across all sections, NamedText within one
 * section, and both ignore case. Open finds uk.ini in the language folder for the code UK; a
 * missing file leaves it closed, so every lookup returns its default.
 */
#include "settings/languagetexts.h"

#include "testdir.h"

namespace zyn {
namespace {

TEST(LanguageTexts, KeyListRules) {
    LanguageTexts texts;
    const std::string longValue(120, 'x');
    texts.OpenText("[SearchDlg]\n"
                   "Caption=Search Name\n"
                   "OK=\"  &OK  \"\n"
                   "a line without an equals sign\n"
                   "Long=" +
                   longValue +
                   "\n"
                   "LongQuoted=\"" +
                   longValue +
                   "\"\n"
                   "Danish=" +
                   std::string(99, 'x') +
                   "æø\n"
                   "[OrbisDlg]\n"
                   "Caption=&Orbis Dialog\n"
                   "SexMF=&Sex M/F\n");
    EXPECT_EQ(texts.KeyText("ok", ""), "  &OK  ");
    EXPECT_EQ(texts.KeyText("sexmf", "dflt"), "&Sex M/F");
    EXPECT_EQ(texts.KeyText("Caption", ""), "&Orbis Dialog"); // the pair read last
    // Values are cut to 100 characters: 120 x give 100.
    EXPECT_EQ(texts.KeyText("Long", ""), std::string(100, 'x'));
    // The cut comes before quotes are stripped, so the closing quote is gone and the opening one
    // stays.
    EXPECT_EQ(texts.KeyText("LongQuoted", ""), "\"" + std::string(99, 'x')); // cut first
    // 99 x and æ make 100 characters, so æ is kept whole and ø is dropped.
    EXPECT_EQ(texts.KeyText("Danish", ""), std::string(99, 'x') + "æ");
    EXPECT_EQ(texts.KeyText("A LINE WITHOUT AN EQUALS SIGN", "none"), "none");
    EXPECT_EQ(texts.KeyText("Missing", "dflt"), "dflt");
    // Without a default, a missing key returns the key itself.
    EXPECT_EQ(texts.KeyText("NotThere"), "NotThere");

    EXPECT_EQ(texts.NamedText("searchdlg", "caption", "dflt"), "Search Name");
    EXPECT_EQ(texts.NamedText("SearchDlg", "OK", ""), "  &OK  ");
    // SexMF lives in OrbisDlg, so the SearchDlg lookup falls back.
    EXPECT_EQ(texts.NamedText("SearchDlg", "SexMF", "dflt"), "dflt");
    EXPECT_EQ(texts.NamedText("Other", "Caption", "dflt"), "dflt");
}

TEST(LanguageTexts, AMissingFileGivesEveryDefault) {
    test::TempDir dir;
    test::WriteFile(dir / "language" / "uk.ini", "[TIPS]\nHelp=Help me\n");
    LanguageTexts texts;
    texts.Open(dir.path(), "UK");
    EXPECT_TRUE(texts.IsOpen());
    EXPECT_EQ(texts.NamedText("TIPS", "Help", ""), "Help me");
    // Opening a missing file also drops the texts read before.
    texts.Open(dir.path(), "DK");
    EXPECT_FALSE(texts.IsOpen());
    EXPECT_EQ(texts.NamedText("TIPS", "Help", "Help"), "Help");
    EXPECT_EQ(texts.KeyText("HELP", "Help"), "Help");
}

} // namespace
} // namespace zyn
