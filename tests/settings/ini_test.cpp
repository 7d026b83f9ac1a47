/*
 * Tests the settings-file layer: splitting text into lines, reading and writing an in-memory INI
 * document, and saving it to disk. The in-memory cases check how `Parse`, the `Read*` and `Write*`
 * calls and `Text` work together: lookups ignore case, and writes change only the values written.
 * The disk cases check how `Load` and `Save` treat files. A save must replace the whole file
 * through a temporary file, must not write when nothing changed, and must keep permissions and
 * symbolic links. Files that are missing, protected, not INI, not regular, too large or on a full
 * disk must be reported or refused.
 */
#include "settings/ini.h"

#include "testdir.h"
#include "tests/support/smalldisk.h"

#include <sys/stat.h>

namespace zyn {
namespace {
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(SplitLines, DropsTheByteOrderMarkAndCarriageReturns) {
    using V = std::vector<std::string_view>;
    // The mark is dropped, each "\r\n" counts as one break, and the blank line between "b=2" and
    // "c" stays as an empty entry. A last line without an end is still returned.
    EXPECT_EQ(SplitLines("\xEF\xBB\xBF"
                         "a=1\r\nb=2\n\nc"),
              (V{"a=1", "b=2", "", "c"}));
    // A final line end does not produce an empty last entry, and empty input gives no lines at
    // all.
    EXPECT_EQ(SplitLines("x\r\n"), (V{"x"}));
    EXPECT_EQ(SplitLines(""), V{});
    // Only a mark at the very start is dropped.
    EXPECT_EQ(SplitLines("a\n\xEF\xBB\xBF"
                         "b"),
              (V{"a", "\xEF\xBB\xBF"
                      "b"}));
}

TEST(IniDocument, LooksUpSectionsAndKeysWithoutRegardToCase) {
    // The text mixes a leading byte-order mark, CRLF and LF line ends, blanks around keys and
    // values, a duplicate key and values that are not plain decimals. The reads below show how
    // each case is handled.
    const IniDocument doc = IniDocument::Parse("\xEF\xBB\xBF; comment\r\n"
                                               "[System]\r\n"
                                               "  SaveOnExit = 1 \r\n"
                                               "HouseSystem=2\r\n"
                                               "HouseSystem=1\r\n"
                                               "[analyse]\n"
                                               "FromYear=19x0\n"
                                               "Color=$FF\n"
                                               "Negative=-16\n");
    // The section and key are written in other cases than in the file, and " 1 " with its blanks
    // still reads as true.
    EXPECT_TRUE(doc.ReadBool("SYSTEM", "saveonexit", false));
    EXPECT_EQ(doc.ReadInteger("system", "HouseSystem", 0), 2);     // the first of duplicates
    // "19x0" is not wholly a number, so the default is returned instead of a partly parsed 19.
    EXPECT_EQ(doc.ReadInteger("Analyse", "FromYear", 2020), 2020); // not a number: default
    // A "$" prefix marks hexadecimal, so "$FF" reads as 255.
    EXPECT_EQ(doc.ReadInteger("Analyse", "Color", 0), 255);
    EXPECT_EQ(doc.ReadInteger("Analyse", "Negative", 0), -16);
    EXPECT_EQ(doc.ReadString("Analyse", "Missing", "dflt"), "dflt");
    EXPECT_FALSE(doc.Get("Other", "FromYear"));
    // Sections are listed in the order they appear, with their spelling from the file.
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
    // The key is matched without regard to case, but the line keeps the file's spelling
    // "SaveOnExit". A key missing from an existing section goes after that section's last entry
    // and before the blank line. A missing section is appended at the end of the text.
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
    // Line breaks in a value must not start new lines or sections when the text is read back.
    doc.WriteString("Startup", "Place", "Denmark|Aarhus\n[System]\r\nSaveOnExit=1");
    const IniDocument reread = IniDocument::Parse(doc.Text());
    EXPECT_EQ(reread.Sections(), std::vector<std::string>{"Startup"});
    // Each CR and each LF becomes one space. "\n" gives one blank and "\r\n" gives two.
    EXPECT_EQ(reread.ReadString("Startup", "Place", ""), "Denmark|Aarhus [System]  SaveOnExit=1");
}

TEST(IniDocument, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    // The file is the only entry in the folder, so a count of 1 after saving shows that no
    // temporary file was left behind.
    const auto file = dir / "ZYN.INI";
    WriteFile(file, "[System]\nSaveOnExit=0\n");
    IniDocument doc = IniDocument::Load(file);
    doc.WriteBool("System", "SaveOnExit", true);
    doc.Save(file);
    EXPECT_EQ(ReadFile(file), "[System]\nSaveOnExit=1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A save that cannot complete reports the file and leaves the old one.
    const auto blocked = dir / "Blocked.ini";
    // A folder with contents sits at the target path, so it cannot be replaced by a file.
    std::filesystem::create_directories(blocked / "inside");
    try {
        doc.Save(blocked);
        FAIL() << "saving over a folder must fail";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("Blocked.ini"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // Two entries means only ZYN.INI and the untouched folder remain, with no temporary file left
    // from the failed save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(IniDocument, MissingFileIsEmptyAndAFolderIsAnError) {
    TempDir dir;
    // A missing settings file is not an error for `Load`; it gives an empty document whose reads
    // return their defaults.
    const IniDocument doc = IniDocument::Load(dir / "absent.ini");
    EXPECT_TRUE(doc.Sections().empty());
    EXPECT_EQ(doc.ReadInteger("System", "HouseSystem", 7), 7);
    // A folder given as the settings file is an error, unlike a missing file.
    EXPECT_THROW(IniDocument::Load(dir.path()), SettingsError);
    WriteFile(dir / "empty.ini", "");
    EXPECT_EQ(ReadTextFile(dir / "empty.ini"), "");
    try {
        // `ReadTextFile` differs from `Load`: a missing file throws, and the message names the
        // file.
        ReadTextFile(dir / "absent.ini");
        FAIL() << "a missing file cannot be read";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.ini"), std::string::npos);
    }
}

// Writing changes only the values written; every other byte of the user's
// file stays: comments, blanks around "=", line ends, a byte-order mark.
TEST(IniDocument, WritingKeepsTheUsersLayout) {
    // Each case holds file text before and after the same two writes. The text must survive a
    // parse unchanged, and repeating a write must not alter it again.
    struct Case {
        const char* name;
        std::string before;
        std::string after; // after SaveOnExit=1 and HouseSystem=2
    };
    // New lines take the file's own line end (CRLF where it uses CRLF). Blanks and a tab around an
    // existing value are kept and only the value is replaced. An empty value is filled in place. A
    // last line without an end gets one before new lines follow it. "[ System ]" with inner blanks
    // and "[System] ; comment" both match "System".
    const Case cases[] = {
        {"CRLF line ends", "[System]\r\nSaveOnExit=0\r\n\r\n",
         "[System]\r\nSaveOnExit=1\r\nHouseSystem=2\r\n\r\n"},
        {"comments and unknown keys",
         "; mine\n[System] ; the program's\n# note\nSaveOnExit=0\nOwn=x\n[Mine]\na=b\n",
         "; mine\n[System] ; the program's\n# "
         "note\nSaveOnExit=1\nOwn=x\nHouseSystem=2\n[Mine]\na=b\n"},
        {"blanks around = and the value", "[System]\n  SaveOnExit =  0 \t\nHouseSystem = \n",
         "[System]\n  SaveOnExit =  1 \t\nHouseSystem = 2\n"},
        {"byte-order mark, last line without end", "\xEF\xBB\xBF[ System ]\r\nSaveOnExit=0",
         "\xEF\xBB\xBF[ System ]\r\nSaveOnExit=1\r\nHouseSystem=2\r\n"},
        {"section added to a CRLF file", "[Other]\r\nk=v",
         "[Other]\r\nk=v\r\n[System]\r\nSaveOnExit=1\r\nHouseSystem=2\r\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::Parse(c.before);
        EXPECT_EQ(doc.Text(), c.before) << c.name; // read and written unchanged
        doc.WriteBool("System", "SaveOnExit", true);
        doc.WriteInteger("System", "HouseSystem", 2);
        EXPECT_EQ(doc.Text(), c.after) << c.name;
        doc.WriteBool("System", "SaveOnExit", true); // the same value again
        EXPECT_EQ(doc.Text(), c.after) << c.name;
    }
}

TEST(IniDocument, AFileNotChangedIsNotWritten) {
    TempDir dir;
    const auto file = dir / "ZYN.INI";
    WriteFile(file, "[System]\r\nSaveOnExit = 1\r\n");
    // The time is moved an hour back so that any rewrite would show up as a changed write time.
    const auto past = std::filesystem::last_write_time(file) - std::chrono::hours(1);
    std::filesystem::last_write_time(file, past);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    IniDocument doc = IniDocument::Load(file);
    // The file already holds SaveOnExit = 1, so this write leaves the text as it was.
    doc.WriteBool("System", "SaveOnExit", true);
    // `Save` returns false when nothing changed. The same inode and the old write time show that
    // the file was neither replaced nor touched.
    EXPECT_FALSE(doc.Save(file));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::filesystem::last_write_time(file), past);
}

TEST(IniDocument, SavingKeepsThePermissionsAndNeverWritesAProtectedFile) {
    namespace fs = std::filesystem;
    TempDir dir;
    const auto file = dir / "ZYN.INI";
    WriteFile(file, "[System]\nSaveOnExit=0\n");
    IniDocument doc = IniDocument::Load(file);
    doc.WriteBool("System", "SaveOnExit", true);

    // Owner-only rights must survive the save even though the file is replaced.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(doc.Save(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The owner cannot write this file; `Save` must refuse it with `ReadOnly` instead of replacing
    // it, even though the folder allows that.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read;
    WriteFile(file, "[System]\nSaveOnExit=0\n");
    fs::permissions(file, readOnly);
    try {
        doc.Save(file);
        FAIL() << "a write-protected file must not be written";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.Problem(), FileProblem::ReadOnly);
        EXPECT_NE(std::string(e.what()).find("ZYN.INI"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(file), "[System]\nSaveOnExit=0\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, readOnly);
    // Nothing to write: no complaint about the protection.
    EXPECT_FALSE(IniDocument::Load(file).Save(file));
    fs::permissions(file, fs::perms::owner_all);
}

TEST(IniDocument, AFileThatIsNoIniIsReportedAndNotOverwritten) {
    struct Case {
        const char* name;
        std::string text;
        bool ini;
    };
    // Binary data and prose with no section or key line are rejected. Empty text, comments only, a
    // Ctrl-Z at the end, a non-UTF-8 byte in a value and a key before any section are all
    // accepted.
    const Case cases[] = {
        {"binary data", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"text without a section or key", "Dear diary,\ntoday I set up my charts.\n", false},
        {"empty", "", true},
        {"comments only", "; nothing yet\n\n", true},
        {"Ctrl-Z at the end", "[System]\r\nSaveOnExit=1\r\n\x1a", true},
        {"Latin-1 value",
         "[Startup]\nPlace=Danmark|K\xF8"
         "benhavn\n",
         true},
        {"key without section", "SaveOnExit=1\n", true},
    };
    TempDir dir;
    const auto file = dir / "ZYN.INI";
    for (const Case& c : cases) {
        WriteFile(file, c.text);
        EXPECT_EQ(IniDocument::LooksLikeIni(c.text), c.ini) << c.name;
        if (c.ini) {
            EXPECT_NO_THROW(IniDocument::Load(file)) << c.name;
            continue;
        }
        try {
            IniDocument::Load(file);
            ADD_FAILURE() << c.name << " must be reported";
        } catch (const SettingsError& e) {
            EXPECT_EQ(e.Problem(), FileProblem::NotIni) << c.name;
            EXPECT_NE(std::string(e.what()).find("ZYN.INI"), std::string::npos) << c.name;
        }
        // Saving over a file that is not INI must throw and leave its bytes as they were. So
        // `Save` checks the existing file's contents and does not replace it blindly.
        IniDocument doc;
        doc.WriteBool("System", "SaveOnExit", true);
        EXPECT_THROW(doc.Save(file), SettingsError) << c.name;
        EXPECT_EQ(ReadFile(file), c.text) << c.name;
    }
}

TEST(IniDocument, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    namespace fs = std::filesystem;
    TempDir dir;
    const auto file = dir / "ZYN.INI";
    WriteFile(file, "[System]\nSaveOnExit=0\n");
    IniDocument doc = IniDocument::Load(file);
    doc.WriteBool("System", "SaveOnExit", true);
    // The temporary file cannot be created: a folder is in its place.
    fs::create_directories(IniTempPath(file));
    try {
        doc.Save(file);
        FAIL() << "the save cannot complete";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.Problem(), FileProblem::WriteFailed);
    }
    EXPECT_EQ(ReadFile(file), "[System]\nSaveOnExit=0\n");
    fs::remove(IniTempPath(file));
    // Once the blocking folder is removed, only ZYN.INI remains, and the same document then saves
    // normally.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
    EXPECT_TRUE(doc.Save(file));
    EXPECT_EQ(ReadFile(file), "[System]\nSaveOnExit=1\n");
}

TEST(IniDocument, StaleTemporaryFilesOfInterruptedSavesAreRemoved) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    // A name is removed only when it is ten minutes old, is a file, and ends in ".tmp" plus at
    // least one digit after a settings-file name. So only the first three are counted:
    // ZYN.INI.tmp123456, ZynPos.ini.tmp7 and ZYN.STD.tmp42. The recent ZYN.INI.tmp123457 is kept,
    // as are notes.txt.tmp12, the suffixes without digits, and ZYN.INI itself.
    const Case cases[] = {
        {"ZYN.INI.tmp123456", true, true}, {"ZynPos.ini.tmp7", true, true},
        {"ZYN.STD.tmp42", true, true},     {"ZYN.INI.tmp123457", false, false},
        {"notes.txt.tmp12", true, false},  {"ZYN.INI.tmpabc", true, false},
        {"ZYN.INI.tmp", true, false},      {"ZYN.INI", true, false},
    };
    TempDir dir;
    const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const Case& c : cases) {
        WriteFile(dir / c.name, "x");
        if (c.old) fs::last_write_time(dir / c.name, past);
    }
    // A folder whose name matches the pattern must not be removed or counted.
    fs::create_directories(dir / "Folder.ini.tmp1");
    EXPECT_EQ(RemoveStaleIniTempFiles(dir.path()), 3);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / "Folder.ini.tmp1"));
    // A folder that does not exist counts as zero removals, not an error.
    EXPECT_EQ(RemoveStaleIniTempFiles(dir / "absent"), 0);
}

TEST(IniText, Utf8CutsKeepWholeCharacters) {
    // "æ" takes two bytes in UTF-8. The first two characters are therefore three bytes, and the
    // nine-byte word counts as 8 characters.
    EXPECT_EQ(Utf8Prefix("Vædderen", 2), "Væ");
    EXPECT_EQ(Utf8Length("Vædderen"), 8u);
    // A count beyond the end returns the whole string.
    EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
}

} // namespace
} // namespace zyn

namespace zyn {
namespace {

namespace fs = std::filesystem;

TEST(IniDocument, FilesThatAreNotRegularOrAreHugeAreRefusedAndLeftAlone) {
    TempDir dir;
    const auto fifo = dir / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir / "huge.ini";
    std::string big = "[System]\n";
    while (big.size() <= kMaxSettingsFileBytes) big += "; a comment line of some length\n";
    WriteFile(huge, big);
    const auto justBelow = dir / "large.ini";
    // Cut to exactly `kMaxSettingsFileBytes`, which must still load. The limit includes its own
    // value, and a cut in the middle of a comment line is harmless.
    WriteFile(justBelow, big.substr(0, kMaxSettingsFileBytes));

    const struct {
        fs::path file;
        const char* why;
    } refused[] = {{fifo, "it is not a regular file"}, {huge, "it is larger than 1 MB"}};
    for (const auto& c : refused) {
        // Both `Load` and `Save` must refuse each file, and the message must name the file and
        // give the reason.
        for (const bool saving : {false, true}) {
            try {
                if (saving) {
                    IniDocument doc;
                    doc.WriteBool("System", "SaveOnExit", true);
                    doc.Save(c.file);
                } else {
                    IniDocument::Load(c.file);
                }
                ADD_FAILURE() << c.file << " must be refused";
            } catch (const SettingsError& e) {
                EXPECT_NE(std::string(e.what()).find(c.file.filename().string()), std::string::npos)
                    << e.what();
                EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
            }
        }
    }
    // The refused files stay as they were: the FIFO is still a FIFO and the large file keeps its
    // bytes.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(ReadFile(huge), big);
    EXPECT_NO_THROW(IniDocument::Load(justBelow)) << "the limit lies above any real file";
}

TEST(IniDocument, ManySectionsAreListedOnceEachWithoutRegardToCase) {
    std::string text;
    for (int i = 0; i < 3; ++i) text += "[Win" + std::to_string(i) + "]\nTop=1\n";
    // "WIN1" and "win0" repeat earlier sections in another case. They add no entry, and the first
    // spelling seen is the one listed.
    text += "[WIN1]\nLeft=2\n[win0]\n";
    EXPECT_EQ(IniDocument::Parse(text).Sections(),
              (std::vector<std::string>{"Win0", "Win1", "Win2"}));
}

TEST(IniDocument, SavingThroughASymbolicLinkUpdatesTheFileItPointsTo) {
    TempDir dir;
    fs::create_directories(dir / "real");
    WriteFile(dir / "real" / "zyn.ini", "; mine\n[System]\nSaveOnExit=0\n");
    // A relative link target is resolved from the link's own folder, not from the working folder.
    fs::create_symlink("real/zyn.ini", dir / "middle.ini");  // relative to the link's folder
    fs::create_symlink(dir / "middle.ini", dir / "ZYN.INI"); // a chain of two
    IniDocument doc = IniDocument::Load(dir / "ZYN.INI");
    doc.WriteBool("System", "SaveOnExit", true);
    // Both links stay links and only the final target gets the new text. The temporary file is
    // made beside the target, and the single entry in "real" shows it was removed.
    EXPECT_TRUE(doc.Save(dir / "ZYN.INI"));
    EXPECT_TRUE(fs::is_symlink(dir / "ZYN.INI"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle.ini"));
    EXPECT_EQ(ReadFile(dir / "real" / "zyn.ini"), "; mine\n[System]\nSaveOnExit=1\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1) << "no temporary file";

    // A link that leads nowhere is reported and stays as it is.
    fs::create_symlink("gone.ini", dir / "dangling.ini");
    try {
        doc.Save(dir / "dangling.ini");
        ADD_FAILURE() << "a dangling link must be reported";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("dangling.ini"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ini"));
    // The target of the dangling link must not be created by the failed save.
    EXPECT_FALSE(fs::exists(dir / "gone.ini"));
}

TEST(IniDocument, AFullDiskBehindALinkKeepsTheTargetAndTheLink) {
    test::SmallDisk disk(64 * 1024);
    ZYN_REQUIRE_SMALL_DISK(disk);
    TempDir dir;
    const std::string old = "[System]\nSaveOnExit=0\n";
    WriteFile(disk / "ZYN.INI", old);
    fs::create_symlink(disk / "ZYN.INI", dir / "ZYN.INI");
    disk.Fill(0);
    IniDocument doc = IniDocument::Load(dir / "ZYN.INI");
    // A 20000-character value cannot fit on the filled disk, so writing the temporary file beside
    // the target fails.
    doc.WriteString("Startup", "Place", std::string(20000, 'x'));
    try {
        doc.Save(dir / "ZYN.INI");
        ADD_FAILURE() << "the disk is full";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.Problem(), FileProblem::WriteFailed) << e.what();
    }
    // The link, the old target text and the absence of a temporary file beside the target show
    // that nothing was partly written.
    EXPECT_TRUE(fs::is_symlink(dir / "ZYN.INI"));
    EXPECT_EQ(ReadFile(disk / "ZYN.INI"), old);
    EXPECT_FALSE(fs::exists(IniTempPath(disk / "ZYN.INI")));
}

} // namespace
} // namespace zyn
