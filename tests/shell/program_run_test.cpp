// The program itself, run as a separate process: what a script timing the
// start-up or a packager's smoke test sees.
#include <gtest/gtest.h>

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

} // namespace
} // namespace zyn
