// Files written with --output (zyn-cli wheel and report): complete or not
// touched, under the name exactly as given, and never renamed over something
// that is not a regular file. Full disks are real: a small tmpfs the test
// mounts (as root; skipped otherwise).
#include "cli/outputfile.h"
#include "tests/support/smalldisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using zyn::cli::WriteOutputFile;
using zyn::test::SmallDisk;

// Outcome of one shell run: exitCode stays -1 when popen fails or the shell did not exit normally.
struct CliRun {
    int exitCode = -1;
    std::string err;
};

// Runs a shell command line with zyn-cli as "$CLI"; standard error is kept.
CliRun RunShell(const std::string& line) {
    CliRun r;
    // 2>&1 sends standard error into the same pipe, so err collects both streams. The path is
    // single-quoted so that spaces in it survive the shell.
    const std::string command = "CLI='" + std::string(ZYN_CLI_PATH) + "'; " + line + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.err.append(buf.data(), n);
    const int status = pclose(pipe);
    // A signal-killed run has no exit status and reads as -1, which never equals the 0 or 1 the
    // tests expect.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& file, const std::string& text) {
    // The stream truncates the file first, so earlier content never lingers past the new text.
    std::ofstream(file, std::ios::binary) << text;
}

// The names in a folder, the disk's own filler left out.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != ".filler") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsCharacterDevice(const fs::path& file) {
    struct stat st {};
    // lstat, not stat, so a link to a device does not count as the device itself.
    return ::lstat(file.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

const std::string kEinstein =
    "--name \"Albert Einstein\" --date 1879-03-14 --time 11:30 --lat 48N24 --lon 10E00 "
    "--zone +0:40";
const std::string kMileva =
    "--name \"Mileva Maric\" --date 1875-12-19 --time 12:00 --lat 45N15 --lon 19E50 --zone +1";

TEST(OutputFile, AFullDiskKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
    SmallDisk disk(64 * 1024);
    ZYN_REQUIRE_SMALL_DISK(disk);
    Write(disk / "chart.svg", "the old picture");
    disk.Fill(4096);
    // 100000 bytes cannot fit on a 64 KiB disk (65536 bytes), so the write must fail; the old
    // content is then checked byte for byte.
    const std::string error =
        WriteOutputFile((disk / "chart.svg").string(), std::string(100000, 'x'));
    EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
    EXPECT_EQ(Read(disk / "chart.svg"), "the old picture");
    // Only chart.svg remains: no temporary file from the failed write is left in the folder.
    EXPECT_EQ(Names(disk.Path()), std::vector<std::string>{"chart.svg"});
}

TEST(OutputFile, SpecialFilesAreWrittenThroughAndLinksFollowedNeverReplaced) {
    SmallDisk disk(64 * 1024);
    ZYN_REQUIRE_SMALL_DISK(disk);
    // Device nodes of the disk's own: a full device and a null device.
    ASSERT_EQ(::mknod((disk / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ASSERT_EQ(::mknod((disk / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    Write(disk / "real.png", "old");
    fs::create_symlink("real.png", disk / "link.png");
    // The device link uses an absolute target and the null link a relative one, so both kinds of
    // link are exercised.
    fs::create_symlink(disk / "full", disk / "to-full.png");
    fs::create_symlink("null", disk / "to-null.png");
    fs::create_symlink("new.png", disk / "dangling.png");
    fs::create_directory(disk / "folder.png");

    const struct {
        const char* name;
        bool ok;
        const char* error;
    } cases[] = {
        {"full", false, "the disk is full"},
        {"to-full.png", false, "the disk is full"},
        {"null", true, ""},
        {"to-null.png", true, ""},
        {"link.png", true, ""},
        {"dangling.png", true, ""}, // the link's target is made
        {"folder.png", false, "it is a folder"},
    };
    // An expected error of "" is found at position 0 in any string, so for the ok cases only the
    // empty check counts.
    for (const auto& c : cases) {
        const std::string error = WriteOutputFile((disk / c.name).string(), "new picture");
        EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    // After all writes, the device nodes, links and folder are still what they were, while
    // real.png and new.png got the text through their links.
    EXPECT_TRUE(IsCharacterDevice(disk / "full"));
    EXPECT_TRUE(IsCharacterDevice(disk / "null"));
    for (const char* link : {"link.png", "to-full.png", "to-null.png", "dangling.png"})
        EXPECT_TRUE(fs::is_symlink(disk / link)) << link;
    EXPECT_EQ(Read(disk / "real.png"), "new picture");
    EXPECT_EQ(Read(disk / "new.png"), "new picture");
    EXPECT_TRUE(fs::is_directory(disk / "folder.png"));
    // No extra names: nothing was renamed over and no temporary file is left beside the targets.
    EXPECT_EQ(Names(disk.Path()),
              (std::vector<std::string>{"dangling.png", "folder.png", "full", "link.png", "new.png",
                                        "null", "real.png", "to-full.png", "to-null.png"}));
}

TEST(OutputFile, AFifoIsWrittenThroughNotReplaced) {
    const fs::path dir =
        fs::temp_directory_path() / ("zyn-output-fifo-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path fifo = dir / "wheel.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing blocks until a reader opens it, so the reader must run on its own
    // thread before the write starts.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        received = text.str();
    });
    const std::string error = WriteOutputFile(fifo.string(), "through the pipe");
    reader.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(received, "through the pipe");
    // Still a FIFO: the write went through it rather than replacing it with a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
    fs::remove_all(dir);
}

// The whole commands: a full disk gives exit 1 and keeps the old file, for
// every kind of picture and for the report.
TEST(CliOutputFile, FullDiskGivesExitOneAndKeepsTheOldFile) {
    SmallDisk disk(1024 * 1024);
    ZYN_REQUIRE_SMALL_DISK(disk);
    const std::string commands[] = {
        "\"$CLI\" wheel " + kEinstein + " --output '" + (disk / "old.png").string() + "'",
        "\"$CLI\" wheel " + kEinstein + " --output '" + (disk / "old.svg").string() + "'",
        "\"$CLI\" wheel " + kEinstein + " --output '" + (disk / "old.pdf").string() + "'",
        "\"$CLI\" report " + kEinstein + " --with " + kMileva + " --summary-only --output '" +
            (disk / "report.pdf").string() + "'",
    };
    // Each old file holds text naming itself, so a swapped or partly written file shows up in the
    // later comparison.
    for (const char* name : {"old.png", "old.svg", "old.pdf", "report.pdf"})
        Write(disk / name, std::string("the old ") + name);
    disk.Fill(4096);
    for (const std::string& command : commands) {
        const CliRun r = RunShell(command);
        EXPECT_EQ(r.exitCode, 1) << command << "\n" << r.err;
        EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << command << "\n" << r.err;
        // Exactly one newline: the failure is reported as a single line of output.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << command << "\n" << r.err;
    }
    for (const char* name : {"old.png", "old.svg", "old.pdf", "report.pdf"})
        EXPECT_EQ(Read(disk / name), std::string("the old ") + name);
    EXPECT_EQ(Names(disk.Path()),
              (std::vector<std::string>{"old.pdf", "old.png", "old.svg", "report.pdf"}));
}

TEST(CliOutputFile, ALinkToAFullDeviceGivesExitOneAndStaysALinkToTheDevice) {
    SmallDisk disk(64 * 1024);
    ZYN_REQUIRE_SMALL_DISK(disk);
    ASSERT_EQ(::mknod((disk / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    // wheel.png is a link to the full device, so writing through it fails, and the link must
    // remain a link.
    fs::create_symlink(disk / "full", disk / "wheel.png");
    const CliRun r = RunShell("\"$CLI\" wheel " + kEinstein + " --output '" +
                              (disk / "wheel.png").string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << r.err;
    EXPECT_TRUE(IsCharacterDevice(disk / "full"));
    EXPECT_TRUE(fs::is_symlink(disk / "wheel.png"));
    EXPECT_EQ(Names(disk.Path()), (std::vector<std::string>{"full", "wheel.png"}));
}

TEST(CliOutputFile, AFifoGetsTheWholePictureAndANameThatIsNotUtf8IsKept) {
    const fs::path dir =
        fs::temp_directory_path() / ("zyn-cli-output-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path fifo = dir / "wheel.svg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // cat reads the FIFO in the background into copy.svg. The CLI's status is saved, wait lets cat
    // finish, and the shell exits with the CLI's status.
    const CliRun piped = RunShell("cat '" + fifo.string() + "' > '" + (dir / "copy.svg").string() +
                                  "' & \"$CLI\" wheel " + kEinstein + " --output '" +
                                  fifo.string() + "'; status=$?; wait; exit $status");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    const std::string svg = Read(dir / "copy.svg");
    // The closing </svg> tag shows the picture arrived whole, not cut short.
    EXPECT_NE(svg.find("</svg>"), std::string::npos) << svg.size() << " bytes";

    // "\xff.pdf" and "caf\xe9.png": bytes that are no UTF-8 name the file as given.
    for (const std::string& name : {std::string("\xff.pdf"), std::string("caf\xe9.png")}) {
        const CliRun r =
            RunShell("\"$CLI\" wheel " + kEinstein + " --output '" + (dir / name).string() + "'");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The file exists under the exact bytes given, not under a re-encoded name.
        EXPECT_TRUE(fs::is_regular_file(dir / name)) << r.err;
    }
    std::vector<std::string> names = Names(dir);
    // std::string compares chars as unsigned char, so the \xff name sorts after every ASCII name,
    // and "caf\xe9.png" precedes "copy.svg" on the second letter.
    EXPECT_EQ(names,
              (std::vector<std::string>{"caf\xe9.png", "copy.svg", "wheel.svg", "\xff.pdf"}));
    fs::remove_all(dir);
}

} // namespace
