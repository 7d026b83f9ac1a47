// Runs the real zyn-cli on birth places as records write them: `places`
// lists what a written place may mean, --place says how it was found.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

struct CliResult {
    int exitCode = -1;
    std::string out;
};

// The delivered atlas (no user database); standard error as `redirect` says.
CliResult RunCli(const std::string& args, const std::string& redirect = "2>/dev/null") {
    CliResult r;
    const std::string noUserData =
        (std::filesystem::temp_directory_path() / "zyn-cli-test-no-user-data").string();
    const std::string command = "XDG_DATA_HOME='" + noUserData + "' " + std::string(ZYN_CLI_PATH) +
                                " " + args + " " + redirect;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CliPlaces, ListsCandidatesWithTheirFieldsBestFirst) {
    const CliResult r = RunCli("places \"Springfield, Illinois\" --country USA --limit 3 --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto list = nlohmann::json::parse(r.out);
    ASSERT_EQ(list.size(), 1u); // the region narrows to the one Springfield there
    const auto& first = list[0];
    for (const char* field :
         {"country", "region", "town", "latitude", "longitude", "population", "matched"})
        EXPECT_TRUE(first.contains(field)) << field;
    EXPECT_EQ(first["country"], "United States");
    EXPECT_EQ(first["town"], "Springfield (Illinois)");
    EXPECT_EQ(first["region"], "Illinois");
    EXPECT_NEAR(first["latitude"].get<double>(), 39.8, 0.05);
    EXPECT_NEAR(first["longitude"].get<double>(), -89.65, 0.05);
    EXPECT_GT(first["population"].get<long>(), 100000);
    EXPECT_NE(first["matched"].get<std::string>().find("region hint"), std::string::npos);

    // "Country|Town" in the query; without a region the most populous first.
    const CliResult all = RunCli("places \"United States|Springfield\" --limit 4 --json");
    const auto several = nlohmann::json::parse(all.out);
    ASSERT_EQ(several.size(), 4u);
    for (std::size_t i = 1; i < several.size(); ++i)
        EXPECT_GE(several[i - 1]["population"].get<long>(), several[i]["population"].get<long>());
}

TEST(CliPlaces, NothingFoundAndBadOptionsExitWithTwo) {
    EXPECT_EQ(RunCli("places Qxzzyq --country Germany").exitCode, 2);
    EXPECT_EQ(RunCli("places Berlin --limit 0").exitCode, 2);
    EXPECT_EQ(RunCli("places").exitCode, 2);
}

// --place through an alias, a former name or a region hint says so in the
// warnings; a plain match adds nothing.
TEST(CliPlaces, PlaceFoundByAnotherNameIsAWarning) {
    const std::string birth = "chart --date 1920-06-01 --time 12:00 --json --place ";
    struct Case {
        const char* place;
        const char* town; // the atlas' town in the echo
        const char* said; // part of the warning; nullptr: no warning
    };
    for (const Case& c : {Case{"Germany|Breslau", "Wrocław", "former name"},
                          Case{"Czechoslovakia|Brno", "Brno", "former country"},
                          Case{"Argentina|Rosario (Santa Fé)", "Rosario", "region hint"},
                          Case{"Germany|Hamburg", "Hamburg", nullptr}}) {
        SCOPED_TRACE(c.place);
        const CliResult r = RunCli(birth + "\"" + c.place + "\"");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const auto chart = nlohmann::json::parse(r.out);
        EXPECT_EQ(chart["birth"]["town"], c.town);
        bool said = false;
        for (const auto& w : chart["warnings"])
            said = said || (c.said && w.get<std::string>().find(c.said) != std::string::npos);
        if (c.said)
            EXPECT_TRUE(said) << chart["warnings"].dump();
        else
            EXPECT_TRUE(chart["warnings"].empty()) << chart["warnings"].dump();
    }
}

} // namespace
