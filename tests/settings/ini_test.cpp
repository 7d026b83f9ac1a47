#include "settings/ini.h"

#include "testdir.h"

namespace zyn {
namespace {
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(SplitLines, DropsTheByteOrderMarkAndCarriageReturns) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(SplitLines("\xEF\xBB\xBF"
                         "a=1\r\nb=2\n\nc"),
              (V{"a=1", "b=2", "", "c"}));
    EXPECT_EQ(SplitLines("x\r\n"), (V{"x"}));
    EXPECT_EQ(SplitLines(""), V{});
    // Only a mark at the very start is dropped.
    EXPECT_EQ(SplitLines("a\n\xEF\xBB\xBF"
                         "b"),
              (V{"a", "\xEF\xBB\xBF"
                      "b"}));
}

TEST(IniDocument, LooksUpSectionsAndKeysWithoutRegardToCase) {
    const IniDocument doc = IniDocument::Parse("\xEF\xBB\xBF; comment\r\n"
                                               "[System]\r\n"
                                               "  SaveOnExit = 1 \r\n"
                                               "HouseSystem=2\r\n"
                                               "HouseSystem=1\r\n"
                                               "[analyse]\n"
                                               "FromYear=19x0\n"
                                               "Color=$FF\n"
                                               "Negative=-16\n");
    EXPECT_TRUE(doc.ReadBool("SYSTEM", "saveonexit", false));
    EXPECT_EQ(doc.ReadInteger("system", "HouseSystem", 0), 2);     // the first of duplicates
    EXPECT_EQ(doc.ReadInteger("Analyse", "FromYear", 2020), 2020); // not a number: default
    EXPECT_EQ(doc.ReadInteger("Analyse", "Color", 0), 255);
    EXPECT_EQ(doc.ReadInteger("Analyse", "Negative", 0), -16);
    EXPECT_EQ(doc.ReadString("Analyse", "Missing", "dflt"), "dflt");
    EXPECT_FALSE(doc.Get("Other", "FromYear"));
    EXPECT_EQ(doc.Sections(), (std::vector<std::string>{"System", "analyse"}));
}

TEST(IniDocument, WritingKeepsEveryOtherLineInPlace) {
    IniDocument doc = IniDocument::Parse("; user file\n"
                                         "[System]\n"
                                         "SaveOnExit=0\n"
                                         "; keep me\n"
                                         "Unknown=abc\n"
                                         "\n"
                                         "[Goodies]\n"
                                         "PrintPlanetPos=1\n");
    doc.WriteBool("system", "SAVEONEXIT", true);
    doc.WriteInteger("System", "HouseSystem", 1);
    doc.WriteString("Languages", "Selected", "2");
    EXPECT_EQ(doc.Text(), "; user file\n"
                          "[System]\n"
                          "SaveOnExit=1\n"
                          "; keep me\n"
                          "Unknown=abc\n"
                          "HouseSystem=1\n"
                          "\n"
                          "[Goodies]\n"
                          "PrintPlanetPos=1\n"
                          "[Languages]\n"
                          "Selected=2\n");
}

TEST(IniDocument, AValueCannotBreakIntoFurtherLines) {
    IniDocument doc;
    doc.WriteString("Startup", "Place", "Denmark|Aarhus\n[System]\r\nSaveOnExit=1");
    const IniDocument reread = IniDocument::Parse(doc.Text());
    EXPECT_EQ(reread.Sections(), std::vector<std::string>{"Startup"});
    EXPECT_EQ(reread.ReadString("Startup", "Place", ""), "Denmark|Aarhus [System]  SaveOnExit=1");
}

TEST(IniDocument, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto file = dir / "ZYN.INI";
    WriteFile(file, "[System]\nSaveOnExit=0\n");
    IniDocument doc = IniDocument::Load(file);
    doc.WriteBool("System", "SaveOnExit", true);
    doc.Save(file);
    EXPECT_EQ(ReadFile(file), "[System]\nSaveOnExit=1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A save that cannot complete reports the file and leaves the old one.
    const auto blocked = dir / "Blocked.ini";
    std::filesystem::create_directories(blocked / "inside");
    try {
        doc.Save(blocked);
        FAIL() << "saving over a folder must fail";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("Blocked.ini"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(IniDocument, MissingFileIsEmptyAndAFolderIsAnError) {
    TempDir dir;
    const IniDocument doc = IniDocument::Load(dir / "absent.ini");
    EXPECT_TRUE(doc.Sections().empty());
    EXPECT_EQ(doc.ReadInteger("System", "HouseSystem", 7), 7);
    EXPECT_THROW(IniDocument::Load(dir.path()), SettingsError);
    WriteFile(dir / "empty.ini", "");
    EXPECT_EQ(ReadTextFile(dir / "empty.ini"), "");
    try {
        ReadTextFile(dir / "absent.ini");
        FAIL() << "a missing file cannot be read";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.ini"), std::string::npos);
    }
}

TEST(IniText, Utf8CutsKeepWholeCharacters) {
    EXPECT_EQ(Utf8Prefix("Vædderen", 2), "Væ");
    EXPECT_EQ(Utf8Length("Vædderen"), 8u);
    EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
}

} // namespace
} // namespace zyn
