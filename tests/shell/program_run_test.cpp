// The program itself, run as a separate process: what a script timing the
// start-up or a packager's smoke test sees.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zyn {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    bool finished = false;
    int status = -1;
    std::string errors;
};

// Runs "zyn --quit-after-start --user-folder <folder>" without a screen,
// through the shell so that the folder goes over as the bytes of its name
// (the test folders hold no quote).
RunResult RunQuitAfterStart(const fs::path& userFolder, const fs::path& errorFile) {
    const std::string command = "QT_QPA_PLATFORM=offscreen timeout 120 '" +
                                std::string(ZYN_PROGRAM) + "' --quit-after-start --user-folder '" +
                                userFolder.native() + "' 2>'" + errorFile.native() + "'";
    const int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.finished = r.status != 124; // the exit status of timeout when it ran out
    std::ifstream in(errorFile, std::ios::binary);
    r.errors.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The lines of standard error that are the program's own (Qt may add a note
// about the runtime folder of a machine without a session).
std::size_t MessageLines(const std::string& errors) {
    return Count(errors, "\n") - Count(errors, "QStandardPaths:");
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("zyn-run-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(ProgramRun, StartUpErrorGoesToStandardErrorOnceAndEndsWithStatusOne) {
    const fs::path user = root_ / "user";
    fs::create_directories(user / "ZYN.INI");
    const RunResult r = RunQuitAfterStart(user, root_ / "errors.txt");
    ASSERT_TRUE(r.finished) << "a message window waits for nobody";
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(Count(r.errors, "ZYN.INI"), 1u) << r.errors;
}

TEST_F(ProgramRun, UserFolderWhoseNameIsNotUtf8IsUsedAsGiven) {
    // "café" in Latin-1: the byte E9 alone is not UTF-8.
    const fs::path user = root_ / std::string("caf\xE9");
    const RunResult r = RunQuitAfterStart(user, root_ / "errors.txt");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::exists(user / "ZYN.INI"));
    EXPECT_TRUE(fs::exists(user / "Data" / "ZYN32.db"));
    std::vector<fs::path> made;
    for (const auto& e : fs::directory_iterator(root_))
        if (e.path().filename() != "errors.txt") made.push_back(e.path());
    EXPECT_EQ(made, std::vector<fs::path>{user}) << "no second profile under another name";
}

TEST_F(ProgramRun, SettingsFilesThatAreNotRegularOrAreHugeAreRefusedUntouched) {
    // A FIFO would block the start for ever; a huge file would take minutes
    // and gigabytes. Each gives one message naming it, and stays as it was.
    std::string huge = "[System]\n";
    while (huge.size() < 2 * 1024 * 1024) huge += "[Section" + std::to_string(huge.size()) + "]\n";
    for (const char* name : {"ZYN.INI", "ZynPos.ini"}) {
        for (const bool fifo : {true, false}) {
            const fs::path user =
                root_ / ((name[0] == 'Z' && name[3] == '.' ? "settings" : "positions") +
                         std::string(fifo ? "-fifo" : "-huge"));
            fs::create_directories(user);
            // Save on exit would write both files.
            if (std::string(name) != "ZYN.INI")
                std::ofstream(user / "ZYN.INI") << "[System]\nSaveOnExit=1\n";
            if (fifo)
                ASSERT_EQ(::mkfifo((user / name).c_str(), 0600), 0);
            else
                std::ofstream(user / name, std::ios::binary) << huge;
            const RunResult r = RunQuitAfterStart(user, root_ / "errors.txt");
            ASSERT_TRUE(r.finished) << name << (fifo ? " as a FIFO" : " of 2 MB");
            EXPECT_EQ(r.status, 1) << name << "\n" << r.errors;
            EXPECT_EQ(Count(r.errors, name), 1u) << r.errors;
            EXPECT_EQ(MessageLines(r.errors), 1u) << r.errors;
            if (fifo) {
                EXPECT_TRUE(fs::is_fifo(user / name)) << name;
            } else {
                EXPECT_EQ(fs::file_size(user / name), huge.size()) << name;
            }
        }
    }
}

TEST_F(ProgramRun, ASettingsFileThatIsALinkIsUpdatedWhereItPoints) {
    const fs::path user = root_ / "user";
    fs::create_directories(user);
    fs::create_directories(root_ / "dotfiles");
    std::ofstream(root_ / "dotfiles" / "zyn.ini")
        << "; kept in my dotfiles\n[System]\nHouseSystem=1\n";
    fs::create_symlink(root_ / "dotfiles" / "zyn.ini", user / "ZYN.INI");
    RunResult r = RunQuitAfterStart(user, root_ / "errors.txt");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::is_symlink(user / "ZYN.INI"));
    std::ifstream in(root_ / "dotfiles" / "zyn.ini");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text, "; kept in my dotfiles\n[System]\nHouseSystem=1\nSaveOnExit=0\n");

    // A link to a file that is gone: one message, the link stays.
    fs::remove(root_ / "dotfiles" / "zyn.ini");
    r = RunQuitAfterStart(user, root_ / "errors.txt");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(Count(r.errors, "ZYN.INI"), 1u) << r.errors;
    EXPECT_TRUE(fs::is_symlink(user / "ZYN.INI"));
    EXPECT_FALSE(fs::exists(root_ / "dotfiles" / "zyn.ini"));
}

TEST_F(ProgramRun, AnEmptyUserFolderIsAnErrorNotTheUsualFolder) {
    const std::string command =
        "QT_QPA_PLATFORM=offscreen timeout 120 '" + std::string(ZYN_PROGRAM) +
        "' --quit-after-start --user-folder '' 2>'" + (root_ / "errors.txt").native() + "'";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    std::ifstream in(root_ / "errors.txt");
    const std::string errors(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(errors.find("--user-folder"), std::string::npos) << errors;
    EXPECT_EQ(MessageLines(errors), 1u) << errors;
}

} // namespace
} // namespace zyn
