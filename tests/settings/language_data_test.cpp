// The delivered language files and standards.
#include "settings/language.h"
#include "settings/languagecheck.h"
#include "settings/languagetexts.h"
#include "settings/zynsetup.h"

#include "testdir.h"

#include <cctype>
#include <map>

namespace zyn {
namespace {
namespace fs = std::filesystem;
using test::ReadFile;

// Both folders come from build definitions. The resources hold the menu token files and the
// Language folder, and the lists hold the expected tokens and keys.
const fs::path kResources = ZYN_RESOURCES_DIR;
const fs::path kLists = ZYN_LANGUAGE_LISTS_DIR;

TEST(DeliveredLanguages, EnglishAndDanishLackNothing) {
    const auto tokens = ReadExpectedTokens(ReadFile(kLists / "expected-tokens.txt"));
    const auto keys = ReadExpectedKeys(ReadFile(kLists / "expected-keys.txt"));
    // The minimum sizes make sure that an empty or misread list fails the test instead of passing
    // by checking nothing.
    ASSERT_GT(tokens.size(), 200u);
    ASSERT_GT(keys.size(), 100u);
    for (const std::string code : {"UK", "DK"}) {
        const TokenTable table = TokenTable::Parse(ReadFile(kResources / ("menu-" + code + ".TXT")),
                                                   "menu-" + code + ".TXT");
        // Each problem is reported separately with the language code, so one run lists every gap.
        const auto problems = CheckLanguage(
            code, table, ReadFile(kResources / "Language" / (code + ".INI")), tokens, keys);
        for (const auto& p : problems.missingTokens) ADD_FAILURE() << code << " token " << p;
        for (const auto& p : problems.missingKeys) ADD_FAILURE() << code << " text " << p;
        for (const auto& p : problems.shadowedKeys) ADD_FAILURE() << code << " shadowed " << p;
    }
}

// The letter after "&" in a caption, lower-cased; empty when there is none.
std::string Accelerator(const std::string& caption) {
    const std::size_t amp = caption.find('&');
    // An "&" at the very end has no letter after it, so it counts as no accelerator.
    if (amp == std::string::npos || amp + 1 >= caption.size()) return {};
    const std::string_view rest = std::string_view(caption).substr(amp + 1);
    // `Utf8Prefix` takes one whole character, so a multi-byte letter such as "Ø" is kept intact
    // rather than cut.
    std::string letter(Utf8Prefix(rest, 1));
    // Only a one-byte letter is lower-cased: "&Orbis Dialog" gives "o", while a multi-byte letter
    // is compared as written.
    if (letter.size() == 1) letter[0] = static_cast<char>(std::tolower(letter[0]));
    return letter;
}

TEST(DeliveredLanguages, EveryMenuHasDistinctAccelerators) {
    // A caption is a token number or a section and key of the texts file.
    struct Caption {
        int token;
        const char* section;
        const char* key;
    };
    // Each inner list is one menu, and accelerators need only differ within a menu. A token of 0
    // means the caption comes from the section and key instead.
    const std::vector<std::vector<Caption>> menus = {
        {{239, "", ""},
         {0, "EDITMENU", "Edit"},
         {0, "OPTIONMENU", "Options"},
         {302, "", ""},
         {0, "VIEWMENU", "View"},
         {0, "Windowmenu", "Window"},
         {322, "", ""}},
        {{0, "FILEMENU", "NAMES"},
         {0, "FILEMENU", "PrinterSetup"},
         {0, "FILEMENU", "PrintInterpretation"},
         {0, "FILEMENU", "Print"},
         {253, "", ""}},
        {{0, "OPTIONMENU", "Aspects"},
         {0, "OPTIONMENU", "HouseSystem"},
         {282, "", ""},
         {297, "", ""},
         {1202, "", ""}},
        {{265, "", ""},
         {266, "", ""},
         {267, "", ""},
         {1017, "", ""},
         {0, "OPTIONMENU", "UserDefinedOrbs"}},
        {{304, "", ""}, {0, "SettingsMenu", "LoadZynStandard"}, {306, "", ""}, {307, "", ""}},
        {{0, "VIEWMENU", "WheelWindow"},
         {0, "VIEWMENU", "InterpWindow"},
         {0, "VIEWMENU", "PlanetGrid"},
         {0, "VIEWMENU", "HouseCusp"},
         {0, "VIEWMENU", "AspectGrid"},
         {0, "VIEWMENU", "SymbolGrid"},
         {0, "VIEWMENU", "NameList"},
         {0, "VIEWMENU", "ElementGraph"},
         {0, "VIEWMENU", "CompatibilityGraph"},
         {0, "VIEWMENU", "DegreeDials"}},
        {{317, "", ""}, {315, "", ""}, {319, "", ""}, {320, "", ""}},
    };
    for (const std::string code : {"UK", "DK"}) {
        const TokenTable tokens = TokenTable::Parse(
            ReadFile(kResources / ("menu-" + code + ".TXT")), "menu-" + code + ".TXT");
        LanguageTexts texts;
        texts.Open(kResources, code);
        for (const auto& menu : menus) {
            // Holds the captions seen in this menu by their letter, so that a clash can name both
            // captions.
            std::map<std::string, std::string> taken;
            for (const Caption& c : menu) {
                const std::string caption =
                    c.token ? tokens.Get(c.token) : texts.NamedText(c.section, c.key, "");
                const std::string letter = Accelerator(caption);
                // Captions without an accelerator cannot clash and are skipped.
                if (letter.empty()) continue;
                const auto [it, fresh] = taken.emplace(letter, caption);
                EXPECT_TRUE(fresh) << code << ": \"" << caption << "\" and \"" << it->second
                                   << "\" share the accelerator " << letter;
            }
        }
    }
}

TEST(DeliveredLanguages, TheCheckFindsWhatIsMissing) {
    // "46-48" with "*" expects tokens 46 to 47 to 48 in every language, and "1101" with BR only in
    // BR. A line with only two fields is rejected at the end.
    const auto tokens = ReadExpectedTokens("46-48\t*\tsigns\n1101\tBR\tBrazilian only\n");
    const auto keys = ReadExpectedKeys("SearchDlg\tCaption\tnamed\tSearch Name\tcaption\n"
                                       "OrbisDlg\tCaption\tkey\t&Orbis Dialog\tcaption\n");
    const TokenTable table = TokenTable::Parse("46=Aries\n48=Gemini\n", "t");
    const auto problems = CheckLanguage(
        "UK", table, "[OrbisDlg]\nCaption=Orbis\n[SearchDlg]\nCaption=Search\n", tokens, keys);
    // The table has 46 and 48 but not 47, so only 47 is missing, reported with its description.
    EXPECT_EQ(problems.missingTokens, (std::vector<std::string>{"47 (signs)"}));
    EXPECT_TRUE(problems.missingKeys.empty());
    ASSERT_EQ(problems.shadowedKeys.size(), 1u); // the later section wins the key list
    // BR with an empty table and no keys lacks token 47 and the BR-only 1101, which makes 2.
    EXPECT_EQ(CheckLanguage("BR", table, "", tokens, {}).missingTokens.size(), 2u);
    EXPECT_THROW(ReadExpectedTokens("12\tonly two fields\n"), SettingsError);
}

TEST(DeliveredLanguages, DanishReadsThroughTheComponent) {
    TLanguage dk(kResources);
    dk.SetCountry("DK");
    dk.SetActive(true);
    EXPECT_EQ(dk.SignName(0), "Vædderen");
    EXPECT_EQ(dk.Word(1), "Søndag");
    // The whole part 12 and the two digits after the point are kept as written, with the sign
    // shown as a letter between them.
    EXPECT_EQ(dk.CoordinateText(-12.34L, true), "12Ø34");
    LanguageTexts texts;
    texts.Open(kResources, "DK");
    // A Danish interpretation heading is made of words from the key list.
    EXPECT_EQ(texts.KeyText("SU") + texts.KeyText("IN") + texts.KeyText("AR"), "Sol i Vædderen");
    // The second argument also finds "Caption", which is used by more than one section.
    EXPECT_EQ(texts.KeyText("Caption", ""), "Orbis");
}

TEST(DeliveredStandards, ShippedStandardsHoldTheDefaults) {
    test::TempDir dir;
    TZynSetup shipped({dir.path(), kResources});
    shipped.LoadSettings(shipped.StandardPath());
    // A user without a settings file: the shipped list of languages, then
    // every key at its default.
    TZynSetup defaults({dir.path(), kResources});
    // Loading an absent file after the standard keeps the shipped language list while every other
    // key falls back to its default.
    defaults.LoadSettings(defaults.StandardPath());
    defaults.LoadSettings(dir / "absent.ini");
    EXPECT_TRUE(shipped.SaveSettings(dir / "a.ini", true));
    EXPECT_TRUE(defaults.SaveSettings(dir / "b.ini", true));
    // Equal saved bytes show that the shipped standard holds exactly the defaults.
    EXPECT_EQ(ReadFile(dir / "a.ini"), ReadFile(dir / "b.ini"));
    // The placements are the exception: the delivered ones are laid out to fit
    // every paper (tests/print checks them), the keys' defaults overlap.
    EXPECT_EQ(shipped.titleBoxColor, defaults.titleBoxColor);
    ASSERT_EQ(shipped.LanguageCount(), 2);
    EXPECT_EQ(shipped.LanguageCode(0), "UK");
    EXPECT_EQ(shipped.LanguageCode(1), "DK");
    // Index 1 is DK, the second language listed.
    EXPECT_EQ(shipped.Selected(), 1);
}

} // namespace
} // namespace zyn
