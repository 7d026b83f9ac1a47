// Saving the window places into "ZynPos.ini" changes only what it writes.
#include "settings/windowplaces.h"

#include "settings/ini.h"
#include "testdir.h"
#include "tests/support/smalldisk.h"

#include <gtest/gtest.h>

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A user's file with a comment, a dialog section, two framed-window sections and a section that is
// no window at all; saving must keep what it does not own.
const std::string kUsersFile = "; window places, kept by hand too\n"
                               "[MainForm]\n"
                               "Top=1\nLeft=2\nHeight=300\nWidth=400\nWindowState=0\n"
                               "[AtlasDlg]\n"
                               "Top=50\nLeft=60\nHeight=200\nWidth=300\nWindowState=0\n"
                               "[WinNames]\n"
                               "Top=5\nLeft=5\nHeight=100\nWidth=100\nWindowState=0\n"
                               "[PlanetsWin]\n"
                               "Top=7\nLeft=7\nHeight=100\nWidth=100\nWindowState=0\n"
                               "[MyNotes]\n"
                               "Remember=the wheel on the left\n";

TEST(WindowPlaces, SavingChangesOnlyThePlacesOfTheFramedWindows) {
    TempDir dir;
    const auto file = dir / "ZynPos.ini";
    WriteFile(file, kUsersFile);
    // The main window moved; the name list is still open, the planet table
    // was closed since the last save.
    EXPECT_TRUE(
        SaveWindowPlaces(file, {{"MainForm", 10, 20, 300, 400, 2}, {"WinNames", 5, 5, 100, 100, 0}},
                         {"WinNames", "PlanetsWin"}));
    // The comment and MyNotes survive, and the sections keep their order.
    EXPECT_EQ(ReadFile(file), "; window places, kept by hand too\n"
                              "[MainForm]\n"
                              "Top=10\nLeft=20\nHeight=300\nWidth=400\nWindowState=2\n"
                              "[AtlasDlg]\n"
                              "Top=50\nLeft=60\nHeight=200\nWidth=300\nWindowState=0\n"
                              "[WinNames]\n"
                              "Top=5\nLeft=5\nHeight=100\nWidth=100\nWindowState=0\n"
                              "[MyNotes]\n"
                              "Remember=the wheel on the left\n");
    // Nothing moved since: the file is not rewritten.
    EXPECT_FALSE(SaveWindowPlaces(
        file, {{"MainForm", 10, 20, 300, 400, 2}, {"WinNames", 5, 5, 100, 100, 0}}, {"WinNames"}));
}

TEST(WindowPlaces, AFullDiskKeepsTheOldFileWhole) {
    // After Fill(0) the disk is full, as the failure message says, and 500 places make the new
    // text larger than the old.
    test::SmallDisk disk(64 * 1024);
    ZYN_REQUIRE_SMALL_DISK(disk);
    const auto file = disk / "ZynPos.ini";
    WriteFile(file, kUsersFile);
    disk.Fill(0);
    std::vector<WindowPlace> open;
    for (int i = 0; i < 500; ++i) open.push_back({"Window" + std::to_string(i), i, i, 100, 100, 0});
    try {
        SaveWindowPlaces(file, open, {});
        ADD_FAILURE() << "the disk is full";
    } catch (const SettingsError& e) {
        // The error carries WriteFailed and names the file.
        EXPECT_EQ(e.Problem(), FileProblem::WriteFailed) << e.what();
        EXPECT_NE(std::string(e.what()).find("ZynPos.ini"), std::string::npos) << e.what();
    }
    // The old file is unchanged byte for byte, and no temporary file named by IniTempPath is left
    // behind.
    EXPECT_EQ(ReadFile(file), kUsersFile);
    EXPECT_FALSE(fs::exists(IniTempPath(file)));
}

} // namespace
} // namespace zyn
