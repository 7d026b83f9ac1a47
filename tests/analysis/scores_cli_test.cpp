// Runs `zyn-cli scores` on a real pair.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// exitCode stays -1 when the pipe cannot be opened or the process does not exit normally, so a
// crash never reads as success.
struct CliRun {
    int exitCode = -1;
    std::string out;
};

// The arguments are pasted unquoted into a shell command, so callers quote names with spaces
// themselves; stderr is merged into stdout so error text reaches the assertion messages.
CliRun RunCli(const std::string& args) {
    CliRun r;
    FILE* pipe = popen((std::string(ZYN_CLI_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status; only a normal exit yields its code, and a run ended by a
    // signal reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One birth gives its coordinates as degrees and minutes with direction letters, the other as
// decimal degrees plus a --summer value, so both input styles are parsed.
const std::string kCharles = "--name \"Charles Windsor\" --date 1948-11-14 --time 21:14 "
                             "--lat 51:30N --lon 0W08 --zone 0";
const std::string kDiana = "--name \"Diana Spencer\" --date 1961-07-01 --time 19:45 --lat 52.8333 "
                           "--lon 0.5 --zone 0 --summer 1E";

// Running the pair in both orders checks that the partner blocks swap places while the overall
// block stays identical.
TEST(CliScores, JsonHasEveryFigureAndSwapsWithThePeople) {
    const CliRun a = RunCli("scores " + kCharles + " --with " + kDiana + " --json");
    const CliRun b = RunCli("scores " + kDiana + " --with " + kCharles + " --json");
    ASSERT_EQ(a.exitCode, 0) << a.out;
    ASSERT_EQ(b.exitCode, 0) << b.out;
    const auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
    EXPECT_EQ(ja["orb_levels"], (nlohmann::json{{"1", "Weak"}, {"2", "Medium"}, {"3", "Strong"}}));
    ASSERT_EQ(ja["partners"].size(), 2u);
    const auto& p1 = ja["partners"][0];
    EXPECT_EQ(p1["name"], "Charles Windsor");
    ASSERT_EQ(p1["rows"].size(), 7u);
    const char* points[] = {"SU", "MO", "ME", "VE", "MA", "AS", "MC"};
    for (size_t j = 0; j < 7; ++j) {
        const auto& row = p1["rows"][j];
        EXPECT_EQ(row["point"], points[j]);
        double harmony = 0;
        for (const auto& c : row["contacts"]) {
            // A code holds the own point in characters 0..1, the sign at index 3 and the partner
            // point at 4..5; each part is checked against its row and field, and the south node
            // code must never be a partner.
            const std::string code = c["code"];
            EXPECT_EQ(code.substr(0, 2), points[j]);
            EXPECT_EQ(code.substr(3, 1), c["sign"]);
            EXPECT_NE(code.substr(4, 2), "SN");
            // Contributions are integers in tenths, so 48 adds 4.8 to the harmony sum.
            if (c["sign"] == "+") harmony += c["contribution"].get<int>() / 10.0;
        }
        EXPECT_NEAR(row["harmony_sum"].get<double>(), harmony, 1e-9);
        // The percentage is the sum over 30, capped at 100: a sum of 4.8 gives 16.
        EXPECT_NEAR(row["harmony_percent"].get<double>(), std::min(100.0, harmony * 100 / 30),
                    1e-4);
    }
    for (const char* group : {"Air", "Fire", "Water", "Earth"}) {
        // Element percentages double the raw value and cap at 100: raw 30 gives 60, raw 55 gives
        // 100.
        const double raw = p1["elements"][group]["raw"];
        EXPECT_NEAR(p1["elements"][group]["percent"].get<double>(), std::min(100.0, raw * 2), 1e-9);
    }
    EXPECT_EQ(p1["modalities"].size(), 3u);
    for (const char* span : {"30", "60", "90"}) {
        ASSERT_EQ(p1["dials"][span].size(), 13u);
        EXPECT_FALSE(p1["dials"][span].contains("SN"));
        for (const auto& [code, deg] : p1["dials"][span].items()) {
            EXPECT_GE(deg.get<double>(), 0);
            EXPECT_LT(deg.get<double>(), std::stod(span));
        }
    }
    EXPECT_EQ(ja["partners"][0], jb["partners"][1]);
    EXPECT_EQ(ja["partners"][1], jb["partners"][0]);
    EXPECT_EQ(ja["overall"], jb["overall"]);
    EXPECT_GT(ja["overall"]["harmony_percent"].get<double>(), 0);
}

TEST(CliScores, TextAndHelpAndBadInput) {
    const CliRun text = RunCli("scores " + kCharles + " --with " + kDiana);
    ASSERT_EQ(text.exitCode, 0) << text.out;
    EXPECT_NE(text.out.find("Orb levels: 1 Weak, 2 Medium, 3 Strong"), std::string::npos);
    EXPECT_NE(text.out.find("Person 2: Diana Spencer"), std::string::npos);
    EXPECT_NE(text.out.find("Overall: harmony "), std::string::npos);

    const CliRun help = RunCli("scores --help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* field : {"harmony_sum", "tension_percent", "contacts[]", "contribution",
                              "elements", "modalities", "dials", "overall"})
        EXPECT_NE(help.out.find(field), std::string::npos) << field;

    // Exit code 2 means bad input: here the --with partner is missing, or the partner's date has
    // month 13.
    EXPECT_EQ(RunCli("scores " + kCharles).exitCode, 2);
    EXPECT_EQ(RunCli("scores " + kCharles + " --with --date 1961-13-01").exitCode, 2);
}

} // namespace
