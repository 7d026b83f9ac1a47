// Runs zyn-cli entries and zyn-cli text on a known pair and on bad input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// exitCode stays -1 when popen fails or the child does not exit normally, for example when it is
// killed by a signal. No test expects -1.
struct CliRun {
    int exitCode = -1;
    std::string out;
};

// The command runs through the shell, so args may carry quotes and redirections. withErrors merges
// stderr into out so error messages can be searched; false discards stderr so the JSON parser sees
// only stdout.
CliRun RunCli(const std::string& args, bool withErrors = true) {
    CliRun r;
    const std::string command =
        std::string(ZYN_CLI_PATH) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    // pclose waits for the child and returns its wait status, which WIFEXITED and WEXITSTATUS
    // decode into the program's exit code.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Two people joined by --with, each with name, birth date, time, latitude, longitude, zone and
// sex. The second also has summer time. Several tests append to this string, and one test cuts it
// at "--with".
const std::string kPair =
    "--name \"Charles Windsor\" --date 1948-11-14 --time 21:14 --lat 51:30N --lon 0W08 "
    "--zone 0 --sex M --with --name \"Diana Spencer\" --date 1961-07-01 --time 19:45 "
    "--lat 52N50 --lon 0E30 --zone 0 --summer 1 --sex F";

TEST(CliInterp, EntriesInSectionsWithTexts) {
    const CliRun r = RunCli("entries " + kPair + " --json", false);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    // The report has exactly four sections. Only the first and last names are pinned.
    ASSERT_EQ(j["sections"].size(), 4u);
    EXPECT_EQ(j["sections"][0]["name"], "General Background");
    EXPECT_EQ(j["sections"][3]["name"], "Other Issues");
    const auto& first = j["sections"][0]["entries"];
    // owner is the person number: the first two entries of the first section belong to person 1
    // and then person 2.
    EXPECT_EQ(first[0]["owner"], 1);
    EXPECT_EQ(first[0]["code"], "SUSC");
    EXPECT_EQ(first[0]["subtitle"], "Charles: Charles's Sun in Scorpio");
    EXPECT_EQ(first[1]["owner"], 2);
    EXPECT_EQ(first[1]["code"], "SUCN");
    for (const auto& section : j["sections"])
        for (const auto& e : section["entries"]) EXPECT_TRUE(e["has_text"].get<bool>()) << e;

    // The same pair with --language DK gives Danish section names, so the language option reaches
    // the section headings.
    const CliRun dk = RunCli("entries " + kPair + " --language DK --json", false);
    ASSERT_EQ(dk.exitCode, 0) << dk.out;
    EXPECT_EQ(nlohmann::json::parse(dk.out)["sections"][0]["name"], "Generel baggrund");
}

TEST(CliInterp, TextAsAUserReadsIt) {
    // MOX+MEZ is a cross contact; --for 1 asks for it as person 1 reads it.
    const CliRun j = RunCli("text MOX+MEZ --for 1 " + kPair + " --json", false);
    ASSERT_EQ(j.exitCode, 0) << j.out;
    const auto t = nlohmann::json::parse(j.out);
    EXPECT_EQ(t["title"], "Charles: Charles's Moon in harmony with Diana's Mercury");
    EXPECT_FALSE(t["keywords"].get<std::string>().empty());
    ASSERT_GE(t["paragraphs"].size(), 3u);
    // The sex supplement: its heading, then its text.
    EXPECT_EQ(t["paragraphs"][1].get<std::string>().rfind("This contact for a man\nAs a man,", 0),
              0u)
        << t["paragraphs"][1];
    // A cross contact also gives text in partner_paragraphs.
    EXPECT_FALSE(t["partner_paragraphs"].empty());
    // No '%' may appear anywhere in the output: every placeholder in the stored text must be
    // replaced or dropped.
    EXPECT_EQ(j.out.find('%'), std::string::npos);

    // Exit code 2 marks bad input, here a code with no text. withErrors is left on so the message
    // printed on stderr can be found in out.
    const CliRun none = RunCli("text ZZ99 --for 2 " + kPair);
    EXPECT_EQ(none.exitCode, 2) << none.out;
    EXPECT_NE(none.out.find("no interpretation text \"ZZ99\""), std::string::npos) << none.out;
    const CliRun own = RunCli("text SU07 --for 2 " + kPair);
    ASSERT_EQ(own.exitCode, 0) << own.out;
    // Plain output begins with the subtitle line and then a "Keyword: " line, followed by the
    // paragraphs separated by blank lines.
    EXPECT_EQ(own.out.rfind("Diana: Diana's Sun in the 7th house\nKeyword: ", 0), 0u) << own.out;
    EXPECT_NE(own.out.find(".\n\nThe Sun in Cancer"), std::string::npos) << own.out;
}

TEST(CliInterp, BadInputSaysWhatIsWrong) {
    // Each case pairs bad arguments with a fragment the error message must contain: person 3, a
    // missing code, an unknown language, and an unknown sex.
    const std::pair<std::string, std::string> cases[] = {
        {"text SUAR --for 3 " + kPair, "--for"},
        {"text --for 1 " + kPair, "give the code first"},
        {"entries " + kPair + " --language XX", "--language"},
        {"entries --name A --date 1960-01-01 --time 12:00 --lat 1N --lon 1E --zone 0 --sex Q "
         "--with " +
             kPair.substr(kPair.find("--with") + 7),
         "--sex"},
    };
    for (const auto& [args, message] : cases) {
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
    }
    // Output that cannot be written is a failure, not a success.
    EXPECT_EQ(RunCli("text SUSC --for 1 " + kPair + " >/dev/full").exitCode, 1);
    EXPECT_EQ(RunCli("entries " + kPair + " --json >/dev/full").exitCode, 1);
}

} // namespace

// The codes the graph windows open for Anna Berg and Bo Dahl, the pair of the
// graph window tests: the same figures reach the command line.
TEST(CliInterp, GraphCodesOfAKnownPair) {
    // Zone and summer time are written as hours and minutes here, unlike the plain numbers in
    // kPair.
    const std::string pair =
        "--name \"Anna Berg\" --date 1985-06-12 --time 14:30 --lat 55N40 --lon 12E35 "
        "--zone +1:00 --summer 1:00 --sex F --with --name \"Bo Dahl\" --date 1982-11-03 "
        "--time 06:05 --lat 56N09 --lon 10E13 --zone +1:00 --sex M";
    const CliRun r = RunCli("graphcodes " + pair + " --json", false);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    // graphcodes reports the text codes a graph window would open. The overall harmony and tension
    // each carry a single code.
    EXPECT_EQ(j["overall"]["harmony"]["code"], "8PB");
    EXPECT_EQ(j["overall"]["tension"]["code"], "8ND");
    // There are seven needs, and the first is Venus. Each need has a label code and one block per
    // partner.
    ASSERT_EQ(j["needs"].size(), 7u);
    const auto& venus = j["needs"][0];
    EXPECT_EQ(venus["point"], "VE");
    EXPECT_EQ(venus["label"]["code"], "VETA/VESC");
    const auto& anna = venus["partners"][0];
    EXPECT_EQ(anna["symbol"]["code"], "4XD");
    EXPECT_EQ(anna["groups"]["code"], "0123");
    std::vector<std::string> lines;
    // The line codes are compared as one vector, so both their order and their count are checked.
    for (const auto& l : anna["lines"]) lines.push_back(l["code"]);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"VEX+MAZ/G", "VEX+NNZ/G", "VEX-SUZ/G", "VEX-MEZ/G"}));
    const auto& mars = j["needs"][1]["partners"][0]["harmony"][0];
    EXPECT_EQ(mars["code"], "MAX+MOZ");
    EXPECT_EQ(mars["title"], "Mars to Moon: protective passion");
    // contribution is 100 for the first harmony contact of Mars for the first partner.
    EXPECT_EQ(mars["contribution"], 100);
    EXPECT_EQ(j["needs"][2]["label"]["code"], "SUGE/SUSC");
    EXPECT_EQ(j["elements"][0]["codes"][0]["code"], "XAB");
    EXPECT_EQ(j["elements"][0]["codes"][1]["code"], "XABZB");
    // The fifth modality belongs to partner 2, and its codes follow the same pattern as the
    // element codes: a base code, then that code extended.
    EXPECT_EQ(j["modalities"][4]["partner"], 2);
    EXPECT_EQ(j["modalities"][4]["codes"][0]["code"], "XSB");
    EXPECT_EQ(j["modalities"][4]["codes"][1]["code"], "XSBZD");

    // Person 2 first: the Sun's pair of signs is stored the other way round.
    const std::string swapped =
        "--name \"Bo Dahl\" --date 1982-11-03 --time 06:05 --lat 56N09 --lon 10E13 --zone +1:00 "
        "--with --name \"Anna Berg\" --date 1985-06-12 --time 14:30 --lat 55N40 --lon 12E35 "
        "--zone +1:00 --summer 1:00";
    // Neither person is given --sex in the swapped run; only the order of the two people changes.
    const CliRun s = RunCli("graphcodes " + swapped + " --json", false);
    ASSERT_EQ(s.exitCode, 0) << s.out;
    const auto sun = nlohmann::json::parse(s.out)["needs"][2]["label"];
    EXPECT_EQ(sun["code"], "SUGE/SUSC");
    // The label code is the same as in the first run, but subject now names person 2, who is the
    // same person as before now listed second.
    EXPECT_EQ(sun["subject"], 2);
}
