// zyn-seed as a program: what it writes and what it refuses to overwrite.
#include "data/database.h"
#include "data/zyntable.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace zyn {
namespace {
namespace fs = std::filesystem;

// exitCode stays -1 when the program cannot be started or does not exit normally.
struct SeedRun {
    int exitCode = -1;
    std::string out; // standard output and standard error together
};

SeedRun RunSeed(const std::string& args) {
    SeedRun r;
    // Standard error is redirected into the pipe so the refusal message can be compared as output.
    FILE* pipe = popen((std::string(ZYN_SEED_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    // A signal or other abnormal end is reported as -1, never as a real exit code.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Counts the ZONEID records in a finished file, opening it read-only so the count cannot change
// it.
std::int64_t Zones(const fs::path& file) {
    auto db = TZynDatabase::OpenReadOnly(file);
    TZynTable zones(*db, TTableId::ZoneId);
    zones.Open();
    return zones.RecordCount();
}

TEST(SeedTool, ReplacesAnExistingFileOnlyWhenForced) {
    test::TempDir dir;
    const fs::path tsv = dir / "ZONEID.tsv";
    test::WriteBytes(tsv, "ZoneID\tZoneName\tGregDate\n1\tALPHA\t17520914\n");
    const fs::path out = dir / "out.db";
    const std::string build = "-o \"" + out.string() + "\" \"" + tsv.string() + "\"";

    SeedRun r = RunSeed(build);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Zones(out), 1);

    // Anything at the name, a database or not, is kept without --force.
    test::WriteBytes(dir / "user.db", "a user's data");
    // The check covers both a database built by the tool and a file that is no database.
    for (const fs::path& existing : {out, dir / "user.db"}) {
        const std::string before = test::ReadBytes(existing);
        r = RunSeed("-o \"" + existing.string() + "\" \"" + tsv.string() + "\"");
        // Exit code 2 marks the refusal, and the file's bytes must be unchanged afterwards.
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_EQ(r.out, "zyn-seed: the output file \"" + existing.string() +
                             "\" exists; give --force to replace it\n");
        EXPECT_EQ(test::ReadBytes(existing), before);
    }

    test::WriteBytes(tsv, "ZoneID\tZoneName\tGregDate\n1\tALPHA\t17520914\n2\tBETA\t15821015\n");
    r = RunSeed("--force " + build);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Zones(out), 2);
    // The three files are the TSV, out.db and user.db; any fourth file would be left over from the
    // forced replace.
    EXPECT_EQ(test::FilesBelow(dir.Path()).size(), 3u); // no temporary file left
}

} // namespace
} // namespace zyn
