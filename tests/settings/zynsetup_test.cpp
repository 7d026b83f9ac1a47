#include "settings/language.h"
#include "settings/zynsetup.h"

#include "testdir.h"

namespace zyn {
namespace {
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(SettingsValues, FlagRowsAreCompletedFromTheDefaultRow) {
    EXPECT_EQ(CompleteFlags("0", "100011001"), "010001100");
    EXPECT_EQ(CompleteFlags("", "11111"), "11111");
    EXPECT_EQ(CompleteFlags("0000000", "1111"), "0000");
    EXPECT_EQ(CompleteFlags("0x", "1111"), "0111");
}

TEST(SettingsValues, FontTexts) {
    const FontSetting quoted = ParseFontText("\"Arial\",9,0,2");
    EXPECT_TRUE(quoted.set);
    EXPECT_EQ(quoted.name, "Arial");
    EXPECT_EQ(quoted.size, 9);
    EXPECT_EQ(quoted.style, FontSetting::Italic);
    EXPECT_EQ(FontText(quoted), "\"Arial\",9,0,2");

    // A name in parentheses is read the same way: 12 points, red, bold.
    const FontSetting bracketed = ParseFontText("(Times New Roman),12,255,1");
    EXPECT_TRUE(bracketed.set);
    EXPECT_EQ(bracketed.name, "Times New Roman");
    EXPECT_EQ(bracketed.size, 12);
    EXPECT_EQ(bracketed.color, RgbColor(255, 0, 0));
    EXPECT_EQ(bracketed.style, FontSetting::Bold);

    for (const char* bad : {"\"Arial\",9,0", "", "Arial,9,0,0", "\"Arial\",x,0,0"})
        EXPECT_FALSE(ParseFontText(bad).set) << bad;
    EXPECT_EQ(FontText(FontSetting{}), "");
}

TEST(SettingsValues, Placements) {
    const Placement def{20, 27, 120, 120, true};
    EXPECT_EQ(ParsePlacement("1,2,3,4,0", def), (Placement{1, 2, 3, 4, false}));
    EXPECT_EQ(ParsePlacement("1,2,3,4,7", def), (Placement{1, 2, 3, 4, true}));
    EXPECT_EQ(ParsePlacement("1,2,3", def), def);       // two commas
    EXPECT_EQ(ParsePlacement("1,2,3,4,0,9", def), def); // five commas
    EXPECT_EQ(ParsePlacement("", Placement{1, 1, 1, 1, false}), (Placement{1, 1, 1, 1, true}));
    EXPECT_EQ(PlacementText({1, 2, 3, 4, false}), "1,2,3,4,0");
}

class SettingsFiles : public ::testing::Test {
protected:
    SettingsFiles()
        : setup_({dir_ / "user", dir_ / "program"}) {
        std::filesystem::create_directories(dir_ / "user");
        std::filesystem::create_directories(dir_ / "program");
    }
    TempDir dir_;
    TZynSetup setup_;
};

TEST_F(SettingsFiles, MissingKeysTakeTheirDefaults) {
    EXPECT_TRUE(setup_.hideAspects); // creation values differ from the file defaults
    EXPECT_EQ(setup_.Selected(), -1);
    WriteFile(setup_.UserIniPath(), "[WheelDrawing]\nBackgroundColor=-16\n"
                                    "[Analyse]\nUseTransitAspects=0\nFromYear=abc\n");
    setup_.LoadSettings(setup_.UserIniPath());
    EXPECT_FALSE(setup_.hideAspects);
    EXPECT_TRUE(setup_.chkZoneTime);
    EXPECT_EQ(setup_.wheelBackgroundColor, kColorBtnFace);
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
    setup_.SaveSettings(setup_.UserIniPath(), false);

    std::string expected = before;
    expected.replace(expected.find("SaveOnExit=1"), 12, "SaveOnExit=0");
    EXPECT_EQ(ReadFile(setup_.UserIniPath()), expected);
}

TEST_F(SettingsFiles, AFullSaveRoundTripsAndWritesTheUsersOwnHouseSystem) {
    setup_.hereAndNow = true;
    setup_.houseSystem = 2;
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
    setup_.SaveSettings(file, true);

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
    EXPECT_EQ(text.find("[Goodies]"), std::string::npos);
    EXPECT_EQ(text.find("[PrintOptions]"), std::string::npos);
}

TEST_F(SettingsFiles, APrintGroupLoadReplacesOnlyTheKeysItReads) {
    // The double-wheel group reads the second name box, which the twin-wheel
    // group shares.
    WriteFile(dir_ / "program" / "ZYN21.INI",
              "[PrintOptions]\nInformationX=1,2,3,4,0\nWheelT=9,9,9,9,0\nBW=1\n");
    setup_.LoadPrintGroup(PrintGroup::DoubleWheel);
    EXPECT_EQ(setup_.placement(PlacementKey::InformationX), (Placement{1, 2, 3, 4, false}));
    EXPECT_EQ(setup_.placement(PlacementKey::WheelT), DefaultPlacement(PlacementKey::WheelT));
    EXPECT_FALSE(setup_.printBW);
    // Keys the group does not hold take the defaults; the graph group's second
    // name box is as tall as the first.
    setup_.placement(PlacementKey::InformationXG) = {0, 0, 1, 1, false};
    setup_.LoadPrintGroup(PrintGroup::Graphs);
    EXPECT_EQ(setup_.placement(PlacementKey::InformationXG), (Placement{120, 0, 60, 30, true}));
    setup_.LoadPrintGroup(PrintGroup::TwinWheel);
    EXPECT_EQ(setup_.placement(PlacementKey::InformationX),
              DefaultPlacement(PlacementKey::InformationX));
}

TEST_F(SettingsFiles, PrintGroupsAreSavedForTheUserAndReadBackFirst) {
    WriteFile(dir_ / "program" / "ZYN23.INI", "[PrintOptions]\nWheel=5,5,5,5,1\n");
    setup_.placement(PlacementKey::Wheel) = {1, 1, 50, 50, false};
    setup_.placement(PlacementKey::InformationX) = {7, 7, 7, 7, true};
    setup_.printBW = true;
    setup_.SavePrintGroup(PrintGroup::SingleWheel);
    EXPECT_EQ(ReadFile(dir_ / "program" / "ZYN23.INI"), "[PrintOptions]\nWheel=5,5,5,5,1\n");
    const std::string saved = ReadFile(dir_ / "user" / "ZYN23.INI");
    EXPECT_NE(saved.find("BW=1"), std::string::npos);
    EXPECT_NE(saved.find("Wheel=1,1,50,50,0"), std::string::npos);
    EXPECT_EQ(saved.find("InformationX"), std::string::npos);

    setup_.placement(PlacementKey::Wheel) = {};
    setup_.LoadPrintGroup(PrintGroup::SingleWheel);
    EXPECT_EQ(setup_.placement(PlacementKey::Wheel), (Placement{1, 1, 50, 50, false}));
}

TEST_F(SettingsFiles, ThePageLayoutIsSavedWhereItIsReadAgain) {
    setup_.printLayout.leftMargin = 25;
    setup_.SavePrintLayout();
    TZynSetup again({dir_ / "user", dir_ / "program"});
    again.LoadSettings(again.UserIniPath());
    EXPECT_EQ(again.printLayout.leftMargin, 25);
    EXPECT_NE(ReadFile(dir_ / "user" / "ZYN21.INI").find("LeftMargin=25"), std::string::npos);
}

TEST_F(SettingsFiles, LanguageList) {
    WriteFile(setup_.StandardPath(), "[Languages]\nCountry1=UK=English\nCountry3=DK=Dansk\n"
                                     "Country4=\nSelected=2\n");
    setup_.LoadSettings(setup_.StandardPath());
    ASSERT_EQ(setup_.LanguageCount(), 2);
    EXPECT_EQ(setup_.LanguageCode(1), "DK");
    EXPECT_EQ(setup_.LanguageName(1), "Dansk");
    EXPECT_EQ(setup_.Selected(), 2);
    setup_.SetSelected(3);
    EXPECT_EQ(setup_.Selected(), 2);
    setup_.SetSelected(0);
    EXPECT_EQ(setup_.Selected(), 0);

    // The user's file, which never holds the list, keeps it.
    WriteFile(setup_.UserIniPath(), "[Languages]\nSelected=1\n");
    setup_.LoadSettings(setup_.UserIniPath());
    EXPECT_EQ(setup_.LanguageCount(), 2);
    EXPECT_EQ(setup_.Selected(), 1);
}

TEST_F(SettingsFiles, OrbSetNamesComeFromTheActiveLanguage) {
    TLanguage language(dir_ / "program");
    WriteFile(dir_ / "program" / "menu-UK.TXT",
              "1014=Strong\n1015=Medium\n1016=Weak\n1017=Synastry\n");
    language.SetSettings(&setup_);
    language.SetCountry("UK");
    language.SetActive(true);
    EXPECT_EQ(setup_.OrbLevelNames()[3], "Synastry");

    setup_.LoadSettings(setup_.UserIniPath()); // no OrbisName: the medium set
    EXPECT_EQ(setup_.OrbisName(), "Medium");
    setup_.SetOrbisName("&My && set");
    EXPECT_EQ(setup_.PrepareCurrentOrbSet(), "My && set");
    EXPECT_EQ(setup_.OrbisName(), "My && set");
    setup_.SetOrbisName("");
    EXPECT_FALSE(setup_.PrepareCurrentOrbSet());
}

} // namespace
} // namespace zyn
