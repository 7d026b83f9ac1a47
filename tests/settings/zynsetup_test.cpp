/*
 * Tests TZynSetup, the program's settings object, together with its small value parsers and its
 * files. It works with user settings in the user folder, standards and print-group files in the
 * program folder, and copies of print groups saved for the user. Each setting is a row of
 * TZynSetup::Declared() with section, key, kind, the saves that write it and a pointer to its
 * member. The table tests loop over every row: ChangeValue moves each away from its default and
 * ValueText renders it as file text for comparison. The fixtures give each test a fresh pair of
 * temporary folders; SettingsTable also writes a standards file listing three languages.
 */
#include "settings/language.h"
#include "settings/zynsetup.h"

#include "testdir.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>

namespace zyn {
namespace {
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(SettingsValues, FlagRowsAreCompletedFromTheDefaultRow) {
    // Valid stored flags come first and the default row fills up behind them, cut to the default's
    // length: "0" plus "100011001" is "0100011001", and cut to nine it gives "010001100".
    EXPECT_EQ(CompleteFlags("0", "100011001"), "010001100");
    EXPECT_EQ(CompleteFlags("", "11111"), "11111");
    // A stored row longer than the default is cut to the default's length.
    EXPECT_EQ(CompleteFlags("0000000", "1111"), "0000");
    // The 'x' adds nothing of its own: "0" then the default "1111", cut to four, gives "0111".
    EXPECT_EQ(CompleteFlags("0x", "1111"), "0111");
}

TEST(SettingsValues, FontTexts) {
    const FontSetting quoted = ParseFontText("\"Arial\",9,0,2");
    EXPECT_TRUE(quoted.set);
    EXPECT_EQ(quoted.name, "Arial");
    EXPECT_EQ(quoted.size, 9);
    // The fields are name, size, colour and style; style 2 is italic.
    EXPECT_EQ(quoted.style, FontSetting::Italic);
    EXPECT_EQ(FontText(quoted), "\"Arial\",9,0,2");

    // A name in parentheses is read the same way: 12 points, red, bold.
    const FontSetting bracketed = ParseFontText("(Times New Roman),12,255,1");
    EXPECT_TRUE(bracketed.set);
    EXPECT_EQ(bracketed.name, "Times New Roman");
    EXPECT_EQ(bracketed.size, 12);
    // Colour 255 is pure red and style 1 is bold.
    EXPECT_EQ(bracketed.color, RgbColor(255, 0, 0));
    EXPECT_EQ(bracketed.style, FontSetting::Bold);

    // Three fields, an empty text, an unquoted name or a non-numeric size each give an unset
    // setting.
    for (const char* bad : {"\"Arial\",9,0", "", "Arial,9,0,0", "\"Arial\",x,0,0"})
        EXPECT_FALSE(ParseFontText(bad).set) << bad;
    // An unset setting writes as empty text.
    EXPECT_EQ(FontText(FontSetting{}), "");
}

TEST(SettingsValues, Placements) {
    const Placement def{20, 27, 120, 120, true};
    // The fields are x, y, width, height and a printed flag; any nonzero flag counts as true.
    EXPECT_EQ(ParsePlacement("1,2,3,4,0", def), (Placement{1, 2, 3, 4, false}));
    EXPECT_EQ(ParsePlacement("1,2,3,4,7", def), (Placement{1, 2, 3, 4, true}));
    EXPECT_EQ(ParsePlacement("1,2,3", def), def);       // two commas
    EXPECT_EQ(ParsePlacement("1,2,3,4,0,9", def), def); // five commas
    // An empty text keeps the default's numbers but turns printed on.
    EXPECT_EQ(ParsePlacement("", Placement{1, 1, 1, 1, false}), (Placement{1, 1, 1, 1, true}));
    EXPECT_EQ(PlacementText({1, 2, 3, 4, false}), "1,2,3,4,0");
}

class SettingsFiles : public ::testing::Test {
protected:
    // setup_ takes its paths from dir_, which is declared first and so already exists; the folders
    // themselves are created only after setup_ is built.
    SettingsFiles()
        : setup_({dir_ / "user", dir_ / "program"}) {
        std::filesystem::create_directories(dir_ / "user");
        std::filesystem::create_directories(dir_ / "program");
    }
    TempDir dir_;
    TZynSetup setup_;
};

TEST_F(SettingsFiles, MissingKeysTakeTheirDefaults) {
    // Selected is -1 until a language list is loaded.
    EXPECT_EQ(setup_.Selected(), -1); // no language list yet
    WriteFile(setup_.UserIniPath(), "[WheelDrawing]\nBackgroundColor=-16\n"
                                    "[Analyse]\nUseTransitAspects=0\nFromYear=abc\n");
    // Keys absent from the file keep their defaults, and an invalid value such as FromYear=abc
    // falls back to the default too.
    setup_.LoadSettings(setup_.UserIniPath());
    EXPECT_FALSE(setup_.hideAspects);
    EXPECT_TRUE(setup_.chkZoneTime);
    // The stored -16 loads as kColorBtnFace.
    EXPECT_EQ(setup_.wheelBackgroundColor, kColorBtnFace);
    // The stored "0" is completed from the default row as in CompleteFlags.
    EXPECT_EQ(setup_.useTransitAspects, "010001100");
    EXPECT_EQ(setup_.useTransitPlanets, "11111");
    EXPECT_EQ(setup_.fromYear, 2020);
    EXPECT_EQ(setup_.interpretationBackground, kColorWindow);
    EXPECT_FALSE(setup_.interpretationFont.set);
    EXPECT_EQ(setup_.printLayout.headerFont, ParseFontText("\"Arial\",9,0,2"));
    EXPECT_EQ(setup_.placement(PlacementKey::InformationXG), (Placement{120, 0, 60, 25, true}));
    EXPECT_EQ(setup_.titleBoxColor, RgbColor(224, 224, 224));
}

TEST_F(SettingsFiles, AnExitWithoutSaveOnExitRewritesOnlySaveOnExit) {
    // The user's comment and key order must survive the rewrite.
    const std::string before = "[System]\n"
                               "SaveOnExit=1\n"
                               "HouseSystem=1\n"
                               "OrbisName=Mine\n"
                               "; a comment of the user\n"
                               "[Languages]\n"
                               "Country1=UK=English\n"
                               "Selected=1\n";
    WriteFile(setup_.UserIniPath(), before);
    setup_.LoadSettings(setup_.UserIniPath());
    setup_.saveOnExit = false;
    setup_.houseSystem = 2;
    setup_.SetOrbisName("Other");
    // With SaveOnExit off, an exit save writes that one key only: the new house system and orb set
    // name stay out of the file.
    EXPECT_TRUE(setup_.SaveSettings(setup_.UserIniPath(), false).written);

    std::string expected = before;
    // 12 is the length of "SaveOnExit=1".
    expected.replace(expected.find("SaveOnExit=1"), 12, "SaveOnExit=0");
    EXPECT_EQ(ReadFile(setup_.UserIniPath()), expected);
}

TEST_F(SettingsFiles, AFullSaveRoundTripsAndWritesTheUsersOwnHouseSystem) {
    setup_.hereAndNow = true;
    setup_.houseSystem = 2;
    // The override puts 1 into the file although houseSystem holds 2, so reading it back gives 1.
    setup_.SetHouseSystemOverride(true, 1);
    setup_.SetPlace("Danmark|Århus");
    setup_.fromYear = 1999;
    setup_.useTransitTrends = "0101";
    setup_.printLayout.columns = 3;
    setup_.printLayout.bodyFont = ParseFontText("\"DejaVu Serif\",10,255,3");
    setup_.interpretationFont = ParseFontText("\"DejaVu Sans\",11,0,0");
    setup_.wheelBackgroundColor = RgbColor(1, 2, 3);
    setup_.printPlanetPos = true; // not written by a settings save
    const auto file = setup_.UserIniPath();
    // The result of SaveSettings converts to bool.
    EXPECT_TRUE(setup_.SaveSettings(file, true));

    TZynSetup again({dir_ / "user", dir_ / "program"});
    again.LoadSettings(file);
    EXPECT_TRUE(again.hereAndNow);
    EXPECT_EQ(again.houseSystem, 1);
    EXPECT_EQ(again.Place(), "Danmark|Århus");
    EXPECT_EQ(again.fromYear, 1999);
    EXPECT_EQ(again.useTransitTrends, "0101");
    EXPECT_EQ(again.printLayout.columns, 3);
    EXPECT_EQ(again.printLayout.bodyFont, setup_.printLayout.bodyFont);
    EXPECT_EQ(again.interpretationFont, setup_.interpretationFont);
    EXPECT_EQ(again.wheelBackgroundColor, RgbColor(1, 2, 3));
    EXPECT_FALSE(again.printPlanetPos);
    const std::string text = ReadFile(file);
    // A full save writes neither the Goodies section nor the print options.
    EXPECT_EQ(text.find("[Goodies]"), std::string::npos);
    EXPECT_EQ(text.find("[PrintOptions]"), std::string::npos);
}

TEST_F(SettingsFiles, APrintGroupLoadReplacesOnlyTheKeysItReads) {
    // The double-wheel group reads its second name box; the twin-wheel group,
    // whose page shows both persons in one box, leaves it alone.
    WriteFile(dir_ / "program" / "ZYN21.INI",
              "[PrintOptions]\nInformationX=1,2,3,4,0\nWheelT=9,9,9,9,0\nBW=1\n");
    // The double-wheel group reads ZYN21.INI from the program folder: InformationX is taken,
    // WheelT is not, and BW=1 is ignored because BW comes from ZYN.INI only.
    setup_.LoadPrintGroup(PrintGroup::DoubleWheel);
    EXPECT_EQ(setup_.placement(PlacementKey::InformationX), (Placement{1, 2, 3, 4, false}));
    EXPECT_EQ(setup_.placement(PlacementKey::WheelT), DefaultPlacement(PlacementKey::WheelT));
    EXPECT_FALSE(setup_.printBW);
    // Keys the group does not hold take the defaults; the graph group's second
    // name box is as tall as the first.
    setup_.placement(PlacementKey::InformationXG) = {0, 0, 1, 1, false};
    // Loading Graphs replaces the hand-set value with the group's default, whose height is 30
    // where the general default has 25.
    setup_.LoadPrintGroup(PrintGroup::Graphs);
    EXPECT_EQ(setup_.placement(PlacementKey::InformationXG), (Placement{120, 0, 60, 30, true}));
    // TwinWheel does not read InformationX, so the value from the double-wheel group stays.
    setup_.LoadPrintGroup(PrintGroup::TwinWheel);
    EXPECT_EQ(setup_.placement(PlacementKey::InformationX), (Placement{1, 2, 3, 4, false}));
}

TEST_F(SettingsFiles, PrintGroupsAreSavedForTheUserAndReadBackFirst) {
    WriteFile(dir_ / "program" / "ZYN23.INI", "[PrintOptions]\nWheel=5,5,5,5,1\n");
    setup_.placement(PlacementKey::Wheel) = {1, 1, 50, 50, false};
    setup_.placement(PlacementKey::InformationX) = {7, 7, 7, 7, true};
    setup_.printBW = true;
    // The group is saved into the user folder; the program folder's copy stays untouched.
    EXPECT_TRUE(setup_.SavePrintGroup(PrintGroup::SingleWheel));
    EXPECT_EQ(ReadFile(dir_ / "program" / "ZYN23.INI"), "[PrintOptions]\nWheel=5,5,5,5,1\n");
    const std::string saved = ReadFile(dir_ / "user" / "ZYN23.INI");
    EXPECT_NE(saved.find("BW=1"), std::string::npos);
    EXPECT_NE(saved.find("Wheel=1,1,50,50,0"), std::string::npos);
    // InformationX is not part of the single-wheel group and so is not written.
    EXPECT_EQ(saved.find("InformationX"), std::string::npos);

    setup_.placement(PlacementKey::Wheel) = {};
    // Loading reads the user's copy before the program's, so Wheel comes back as saved, not as
    // 5,5,5,5.
    setup_.LoadPrintGroup(PrintGroup::SingleWheel);
    EXPECT_EQ(setup_.placement(PlacementKey::Wheel), (Placement{1, 1, 50, 50, false}));
}

TEST_F(SettingsFiles, ThePageLayoutIsSavedWhereItIsReadAgain) {
    setup_.printLayout.leftMargin = 25;
    // The layout goes to ZYN21.INI in the user folder, and a later load of the user file picks it
    // up.
    EXPECT_TRUE(setup_.SavePrintLayout());
    TZynSetup again({dir_ / "user", dir_ / "program"});
    again.LoadSettings(again.UserIniPath());
    EXPECT_EQ(again.printLayout.leftMargin, 25);
    EXPECT_NE(ReadFile(dir_ / "user" / "ZYN21.INI").find("LeftMargin=25"), std::string::npos);
}

TEST_F(SettingsFiles, LanguageList) {
    // Country keys may leave gaps and an empty entry is skipped, so two languages remain;
    // LanguageCode and LanguageName count from 0.
    WriteFile(setup_.StandardPath(), "[Languages]\nCountry1=UK=English\nCountry3=DK=Dansk\n"
                                     "Country4=\nSelected=2\n");
    setup_.LoadSettings(setup_.StandardPath());
    ASSERT_EQ(setup_.LanguageCount(), 2);
    EXPECT_EQ(setup_.LanguageCode(1), "DK");
    EXPECT_EQ(setup_.LanguageName(1), "Dansk");
    EXPECT_EQ(setup_.Selected(), 2);
    // Selected accepts 0 up to the count; 3 is refused and the old value stays.
    setup_.SetSelected(3);
    EXPECT_EQ(setup_.Selected(), 2);
    setup_.SetSelected(0);
    EXPECT_EQ(setup_.Selected(), 0);

    // The user's file, which never holds the list, keeps it.
    WriteFile(setup_.UserIniPath(), "[Languages]\nSelected=1\n");
    // Loading the user's file keeps the list read before and takes only Selected.
    setup_.LoadSettings(setup_.UserIniPath());
    EXPECT_EQ(setup_.LanguageCount(), 2);
    EXPECT_EQ(setup_.Selected(), 1);
}

TEST_F(SettingsFiles, OrbSetNamesComeFromTheActiveLanguage) {
    TLanguage language(dir_ / "program");
    WriteFile(dir_ / "program" / "menu-UK.TXT",
              "1014=Strong\n1015=Medium\n1016=Weak\n1017=Synastry\n");
    // The callback runs after a token load, so activation below hands the four level names, tokens
    // 1014 to 1017, to the setup.
    language.SetOnTokensLoaded([&] { setup_.SetOrbSetNames(language.OrbLevelNames()); });
    language.SetCountry("UK");
    language.SetActive(true);
    EXPECT_EQ(setup_.OrbLevelNames()[3], "Synastry");

    // Loading a user file that does not exist raises no error here, and with no OrbisName the
    // second name, Medium, is chosen.
    setup_.LoadSettings(setup_.UserIniPath()); // no OrbisName: the medium set
    EXPECT_EQ(setup_.OrbisName(), "Medium");
    setup_.SetOrbisName("&My && set");
    // A single '&' is removed and "&&" kept, and the stored name becomes the prepared one.
    EXPECT_EQ(setup_.PrepareCurrentOrbSet(), "My && set");
    EXPECT_EQ(setup_.OrbisName(), "My && set");
    setup_.SetOrbisName("");
    // An empty name gives an empty result.
    EXPECT_FALSE(setup_.PrepareCurrentOrbSet());
}

// ---- The table of settings ---------------------------------------------------

// The value of a setting as its file text, for comparing and messages.
std::string ValueText(TZynSetup& setup, const SettingRow& row) {
    // visit receives the row's member pointer; the final else only compiles for Placement, so the
    // variant holds no other type.
    return std::visit(
        [](auto* v) -> std::string {
            using T = std::remove_pointer_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return *v ? "1" : "0";
            else if constexpr (std::is_same_v<T, int>)
                return std::to_string(*v);
            else if constexpr (std::is_same_v<T, std::string>)
                return *v;
            else if constexpr (std::is_same_v<T, FontSetting>)
                return FontText(*v);
            else
                return PlacementText(*v);
        },
        row.field(setup));
}

// Gives a setting a value other than its default.
void ChangeValue(TZynSetup& setup, const SettingRow& row) {
    std::visit(
        [&](auto* v) {
            using T = std::remove_pointer_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                *v = !*v;
            } else if constexpr (std::is_same_v<T, int>) {
                // Selection goes through SetSelected so the value stays within the list, and
                // switching between 2 and 3 always changes it.
                if (row.kind == SettingKind::Selection)
                    setup.SetSelected(*v == 2 ? 3 : 2);
                else
                    *v += 7;
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (row.kind == SettingKind::Flags)
                    for (char& c : *v) c = c == '1' ? '0' : '1';
                else
                    *v += "Ærø|changed";
            } else if constexpr (std::is_same_v<T, FontSetting>) {
                *v = FontSetting{"DejaVu Serif", v->size + 1, 255, v->style ^ 1, true};
            } else {
                *v = Placement{v->x + 1, v->y + 2, v->width + 3, v->height + 4, !v->printed};
            }
        },
        row.field(setup));
}

class SettingsTable : public SettingsFiles {
protected:
    // A settings object that has read the delivered standards: the language
    // list lets "Selected" take other values than its default.
    std::unique_ptr<TZynSetup> Fresh() {
        // Three languages let Selected move to 2 or 3.
        WriteFile(dir_ / "program" / "ZYN.STD", "[Languages]\nCountry1=UK=English\n"
                                                "Country2=DK=Dansk\nCountry3=SE=Svenska\n");
        auto setup = std::make_unique<TZynSetup>(SettingsPaths{dir_ / "user", dir_ / "program"});
        setup->LoadSettings(setup->StandardPath());
        return setup;
    }
    std::unique_ptr<TZynSetup> Changed() {
        auto setup = Fresh();
        // Every row is changed on the same object, so rows sharing a member would cancel or mix
        // their changes.
        for (const SettingRow& row : TZynSetup::Declared()) ChangeValue(*setup, row);
        return setup;
    }
};

TEST_F(SettingsTable, EverySettingIsDeclaredOnceAndStartsAtItsDefault) {
    std::set<std::pair<std::string, std::string>> seen;
    // The value of a new object is what an empty file gives.
    auto loaded = Fresh();
    WriteFile(dir_ / "user" / "empty.ini", "");
    loaded->LoadSettings(dir_ / "user" / "empty.ini");
    TZynSetup created({dir_ / "user", dir_ / "program"});
    // Each row holds a member of its own: changing all changes each.
    const auto changed = Changed();
    for (const SettingRow& row : TZynSetup::Declared()) {
        // Sections and keys are compared upper-cased, so declarations that differ only in case
        // count as duplicates.
        EXPECT_TRUE(seen.insert({UpperAscii(row.section), UpperAscii(row.key)}).second)
            << row.section << "/" << row.key << " declared twice";
        // A bool shared by two rows would be flipped twice and end at its default, failing this
        // check.
        EXPECT_NE(ValueText(*changed, row), ValueText(*loaded, row)) << row.key;
        // Selection and OrbisName are left out of the comparison between a new object and one that
        // loaded an empty file.
        if (row.kind != SettingKind::Selection && row.key != "OrbisName") {
            EXPECT_EQ(ValueText(created, row), ValueText(*loaded, row)) << row.key;
        }
    }
}

TEST_F(SettingsTable, DocumentedDefaults) {
    using S = SavedBy;
    struct Case {
        std::string_view section, key, value;
        SavedBy savedBy;
    };
    // Each case gives the default as file text and the save that writes it; 14737632 is 224 +
    // 224·256 + 224·65536, the RgbColor(224, 224, 224) checked on load earlier.
    const Case cases[] = {
        {"System", "HideAspects", "0", S::FullSave},
        {"Analyse", "UseTransitAspects", "100011001", S::FullSave},
        {"Analyse", "UseTransitPlanets", "11111", S::FullSave},
        {"System", "SaveOnExit", "0", S::EveryExit},
        {"System", "ChkZoneTime", "1", S::FullSave},
        {"System", "ChkMedium", "0", S::FullSave},
        {"System", "GraphColor", "255", S::FullSave},
        {"Analyse", "ToYear", "2023", S::FullSave},
        {"InterpretationPrn", "IAbridge", "0", S::InterpretationPrint},
        {"InterpretationPrn", "IComplete", "1", S::InterpretationPrint},
        {"InterpretationPrn", "ICompositePage", "0", S::InterpretationPrint},
        {"InterpretationPrn", "IDavisonPage", "0", S::InterpretationPrint},
        {"PrintLayout", "LineSpace", "110", S::FullSaveAndLayout},
        {"PrintLayout", "HeaderFont", "\"Arial\",9,0,2", S::FullSaveAndLayout},
        {"PrintOptions", "InformationXG", "120,0,60,25,1", S::PrintGroups},
        {"WheelDrawing", "BackgroundColor", "536870911", S::FullSave},
        {"Interpretation", "Font", "", S::FullSave},
        {"Debug", "Database", "0", S::Never},
        {"Goodies", "TitleBoxColor", "14737632", S::Never},
    };
    TZynSetup setup({dir_ / "user", dir_ / "program"});
    for (const Case& c : cases) {
        const auto rows = TZynSetup::Declared();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const SettingRow& r) {
            return r.section == c.section && r.key == c.key;
        });
        ASSERT_NE(row, rows.end()) << c.key;
        EXPECT_EQ(ValueText(setup, *row), c.value) << c.section << "/" << c.key;
        EXPECT_EQ(row->savedBy, c.savedBy) << c.section << "/" << c.key;
    }
    // Double-byte systems use the Japanese face, also for the unset pane font.
    setup.doubleByteSystem = true;
    // ResetToDefaults picks the defaults again after doubleByteSystem changes.
    setup.ResetToDefaults();
    EXPECT_EQ(setup.printLayout.titleFont.size, 18);
    EXPECT_NE(setup.printLayout.titleFont.name, "Arial");
    EXPECT_TRUE(setup.interpretationFont.set);
    EXPECT_EQ(setup.interpretationFont.name, setup.printLayout.titleFont.name);
}

// Every declared setting, changed from its default, comes back through the
// saves that write it and no other: a newly declared key is covered as well.
TEST_F(SettingsTable, EverySettingRoundTripsThroughTheSavesThatWriteIt) {
    // Every case writes to this file and reads it back; it is removed before each case.
    const auto user = [&] { return dir_ / "user" / "ZYN.INI"; };
    struct Case {
        const char* name;
        std::function<SaveStatus(const TZynSetup&)> save;
        std::vector<SavedBy> writtenBy;
    };
    const Case cases[] = {
        {"exit save",
         [&](const TZynSetup& s) { return s.SaveSettings(user(), false); },
         {SavedBy::EveryExit}},
        {"full save",
         [&](const TZynSetup& s) { return s.SaveSettings(user(), true); },
         {SavedBy::EveryExit, SavedBy::FullSave, SavedBy::FullSaveAndLayout}},
        {"interpretation print options",
         [](const TZynSetup& s) { return s.SaveInterpretationPrintOptions(); },
         {SavedBy::InterpretationPrint}},
        {"page layout",
         [](const TZynSetup& s) { return s.SavePrintLayout(); },
         {SavedBy::FullSaveAndLayout}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(user());
        const auto changed = Changed();
        // SaveSettings is given this path; the other two saves choose their file themselves, and
        // loading user() must still bring back their rows.
        const SaveStatus status = c.save(*changed);
        // The status must both report success and have written the file; its message explains a
        // failure.
        EXPECT_TRUE(status && status.written) << c.name << ": " << status.message;
        auto reread = Fresh();
        // Both objects start from the standards file, so Selected and the language list match
        // between the reread and the default object.
        const auto defaults = Fresh();
        reread->LoadSettings(user());
        for (const SettingRow& row : TZynSetup::Declared()) {
            const bool written =
                std::find(c.writtenBy.begin(), c.writtenBy.end(), row.savedBy) != c.writtenBy.end();
            // A row comes back changed only if this save writes its category; every other row must
            // read as its default, so a save that writes too much fails as well.
            EXPECT_EQ(ValueText(*reread, row), ValueText(written ? *changed : *defaults, row))
                << c.name << ": " << row.section << "/" << row.key;
        }
    }

    // Print groups: every key a group writes and another reads comes back.
    const auto changed = Changed();
    for (PrintGroup g : {PrintGroup::DoubleWheel, PrintGroup::TwinWheel, PrintGroup::SingleWheel,
                         PrintGroup::Graphs})
        EXPECT_TRUE(changed->SavePrintGroup(g)) << PrintGroupFileName(g);
    auto reread = Fresh();
    for (PrintGroup g : {PrintGroup::DoubleWheel, PrintGroup::TwinWheel, PrintGroup::SingleWheel,
                         PrintGroup::Graphs})
        reread->LoadPrintGroup(g);
    for (const SettingRow& row : TZynSetup::Declared()) {
        if (row.savedBy != SavedBy::PrintGroups) continue;
        // The chart pages' black-and-white switch is read from "ZYN.INI"
        // only.
        const bool comesBack = row.key != "BW";
        // Equality is expected for every group row but BW, and inequality for BW, since a group
        // file never sets it.
        EXPECT_EQ(ValueText(*reread, row) == ValueText(*changed, row), comesBack) << row.key;
    }
}

TEST_F(SettingsFiles, AFileThatCannotBeWrittenIsReportedOnceAndLeftAsItIs) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        FileProblem problem;
        bool loadFails;
    };
    const Case cases[] = {
        {"write-protected",
         [](const fs::path& f) {
             // Spaces around '=' and CRLF line ends are read as usual.
             WriteFile(f, "[System]\r\nSaveOnExit = 1\r\n");
             // Owner read permission only: loading works, writing does not.
             fs::permissions(f, fs::perms::owner_read);
         },
         FileProblem::ReadOnly, false},
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         FileProblem::Unreadable, true},
        {"binary junk", [](const fs::path& f) { WriteFile(f, std::string("\0\1\2\3junk", 8)); },
         FileProblem::NotIni, true},
    };
    for (const Case& c : cases) {
        const fs::path file = dir_ / "user" / (std::string(c.name) + ".ini");
        c.make(file);
        // A folder has no text to compare, and its contents are not checked below.
        const std::string before = fs::is_directory(file) ? "" : ReadFile(file);
        TZynSetup setup({dir_ / "user", dir_ / "program"});
        setup.saveOnExit = true;
        if (c.loadFails) {
            try {
                setup.LoadSettings(file);
                ADD_FAILURE() << c.name << ": loading must fail";
            } catch (const SettingsError& e) {
                EXPECT_EQ(e.Problem(), c.problem) << c.name;
            }
        } else {
            setup.LoadSettings(file);
            // The value now differs from the file's SaveOnExit=1.
            setup.saveOnExit = false;
        }
        // The save reports the same problem as the load did, without writing.
        const SaveStatus first = setup.SaveSettings(file, true);
        EXPECT_EQ(first.problem, c.problem) << c.name;
        EXPECT_FALSE(first.written) << c.name;
        // The message names the file, whose name holds the case name.
        EXPECT_NE(first.message.find(c.name), std::string::npos) << first.message;
        // Told once: at load time, or else by the first save.
        EXPECT_EQ(first.ShouldTell(), !c.loadFails) << c.name;
        // An exit save afterwards stays silent.
        EXPECT_FALSE(setup.SaveSettings(file, false).ShouldTell()) << c.name;
        if (!fs::is_directory(file)) {
            EXPECT_EQ(ReadFile(file), before) << c.name;
        }
        // Write permission is given back so the temporary folder can be removed; for the other
        // cases this changes nothing that matters.
        fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    }
}

} // namespace
} // namespace zyn
