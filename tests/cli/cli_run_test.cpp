// Runs the real zyn-cli binary on known charts and on bad input.
#include "calc/resources.h"
#include "data/database.h"
#include "data/tsv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct CliRun {
    int exitCode = -1;
    std::string out; // standard output and standard error together
};

CliRun RunCli(const std::string& args) {
    CliRun r;
    const std::string command = std::string(ZYN_CLI_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const std::string kEinstein =
    "--name \"Albert Einstein\" --date 1879-03-14 --time 11:30 --lat 48N24 --lon 10E00 "
    "--zone +0:40";
const std::string kCharles = "--name \"Charles Windsor\" --date 1948-11-14 --time 21:14 "
                             "--lat 51:30N --lon 0W08 --zone 0";
const std::string kDiana = "--name \"Diana Spencer\" --date 1961-07-01 --time 19:45 --lat 52.8333 "
                           "--lon 0.5 --zone 0 --summer 1E";

double AngleDiff(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

TEST(CliChart, JsonMatchesPublishedPositions) {
    const CliRun r = RunCli("chart " + kEinstein + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["name"], "Albert Einstein");
    EXPECT_EQ(j["house_system"], "placidus");
    EXPECT_EQ(j["utc_offset_minutes"], 40);
    ASSERT_EQ(j["points"].size(), 14u);
    ASSERT_EQ(j["cusps"].size(), 12u);
    // Swiss Ephemeris: Sun 353.508, Moon 254.526, Asc 101.646, MC 342.840.
    struct Expect {
        size_t index;
        const char* code;
        double longitude;
        const char* sign;
        int house;
    };
    const Expect rows[] = {{0, "SU", 353.508, "PI", 10},
                           {1, "MO", 254.526, "SG", 6},
                           {12, "AS", 101.646, "CN", 1},
                           {13, "MC", 342.840, "PI", 10}};
    for (const Expect& e : rows) {
        const auto& p = j["points"][e.index];
        EXPECT_EQ(p["code"], e.code);
        EXPECT_LT(AngleDiff(p["longitude"], e.longitude), 1.5 / 60) << e.code;
        EXPECT_EQ(p["sign"], e.sign);
        EXPECT_EQ(p["house"], e.house) << e.code;
    }
    EXPECT_EQ(j["points"][0]["dmm"], "23.30");
    EXPECT_EQ(j["points"][7]["retrograde"], true); // Uranus
    EXPECT_LT(AngleDiff(j["cusps"][0], 101.646), 1.0 / 60);
    // Mercury conjunct Saturn within the chart, a harmonious conjunction.
    bool found = false;
    for (const auto& a : j["aspects"])
        if (a["a"] == "ME" && a["b"] == "SA") {
            found = true;
            EXPECT_EQ(a["kind"], 0);
            EXPECT_EQ(a["harmony"], "+");
            EXPECT_NEAR(a["orb_arcmin"].get<int>(), 62, 3);
        }
    EXPECT_TRUE(found);
}

TEST(CliChart, EveryPointLiesInTheHouseItIsGiven) {
    // With the birth time unknown the cusps turn onto the Sun's sign, and the
    // Ascendant and Midheaven are no longer cusps 1 and 10.
    const CliRun r = RunCli("chart --date 1879-03-14 --unknown-time --lat 48N24 --lon 10E00 "
                            "--zone +0:40 --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    const auto& cusps = j["cusps"];
    for (const auto& p : j["points"]) {
        const int house = p["house"];
        ASSERT_GE(house, 1) << p.dump();
        ASSERT_LE(house, 12) << p.dump();
        const double from = cusps[static_cast<size_t>(house - 1)];
        const double to = cusps[static_cast<size_t>(house % 12)];
        const double width = std::fmod(to - from + 360, 360);
        const double into = std::fmod(p["longitude"].get<double>() - from + 360 + 1e-5, 360);
        EXPECT_LT(into, width + 2e-5) << p.dump();
    }
}

TEST(CliChart, LeapDayFollowsTheCalendarInForce) {
    // Before the first Gregorian date (1522-01-01 without a place) 1500 is a
    // Julian leap year; 1900 is refused among the errors below.
    const CliRun r = RunCli("chart --date 1500-02-29 --time 12:00 --lat 48N24 --lon 10E --zone 1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(CliChart, TextShowsPointsCuspsAndAspects) {
    const CliRun r = RunCli("chart " + kEinstein);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const char* piece : {"Albert Einstein", "SU Sun          23.30 PI Pisces      house 10",
                              "UR Uranus", "retrograde", "House cusps", "ME conjunction    SA"})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
}

TEST(CliPair, InterChartAspectsMirrorEachOther) {
    const CliRun r = RunCli("pair " + kCharles + " --json --with " + kDiana);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["chart1"]["name"], "Charles Windsor");
    EXPECT_EQ(j["chart2"]["utc_offset_minutes"], 60);
    ASSERT_FALSE(j["inter1"].empty());
    EXPECT_EQ(j["inter1"].size(), j["inter2"].size());
    // Each contact of chart 1 to chart 2 appears reversed in chart 2's list.
    for (const auto& a : j["inter1"]) {
        bool mirrored = false;
        for (const auto& b : j["inter2"])
            mirrored |= b["a"] == a["b"] && b["b"] == a["a"] && b["kind"] == a["kind"] &&
                        b["orb_arcmin"] == a["orb_arcmin"];
        EXPECT_TRUE(mirrored) << a.dump();
    }
}

TEST(CliPlace, AtlasGivesCoordinatesAndHistoricalOffsets) {
    // Copenhagen on 1 May 1945 kept double summer time: two hours east.
    CliRun r = RunCli("chart --date 1945-05-01 --time 12:00 --place \"Denmark|Copenhagen\" --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["utc_offset_minutes"], 120);
    EXPECT_NEAR(j["julian_day"].get<double>(), 2431576.5 + 10.0 / 24, 1e-6);
    // New York, 22:56 summer time on 20 July 1969: 02:56 UT the next day.
    r = RunCli("chart --date 1969-07-20 --time 22:56 --place \"united states|new york city\"");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("(1969-07-21 02:56 UT)"), std::string::npos) << r.out;
    // An explicit option overrides the atlas.
    r = RunCli("chart --date 1969-07-20 --time 22:56 --place \"United States|New York City\" "
               "--zone 0 --summer 0 --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["utc_offset_minutes"], 0);
}

TEST(CliPerson, StoredPersonComesFromTheUsersDatabase) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "zyn-cli-person-test";
    fs::remove_all(folder);
    {
        auto db = zyn::TZynDatabase::Connect(folder, fs::path(ZYN_BUILD_RESOURCES_DIR) /
                                                         zyn::kSeedFileName);
        zyn::LoadTsv(*db, "NAME",
                     "FirstName\tLastName\tSex\tBirthCountry\tBirthTown\tBirthDate\tBirthTime\t"
                     "TimeUnknown\tLatitude\tLongitude\tTimeZone\tSummerTime\n"
                     "Albert\tEinstein\tM\tGermany\tUlm\t18790314\t113000\t0\t4824\t-1000\t"
                     "0040E\t+0000\n",
                     "test");
    }
    CliRun r =
        RunCli("chart --person \"albert einstein\" --user-folder " + folder.string() + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["name"], "Albert Einstein");
    EXPECT_LT(AngleDiff(j["points"][0]["longitude"], 353.508), 1.5 / 60);
    // An option given as well overrides the stored value.
    r = RunCli("chart --person \"Albert Einstein\" --house koch --time 12:30 --user-folder " +
               folder.string() + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["house_system"], "koch");
    r = RunCli("chart --person \"Mileva Maric\" --user-folder " + folder.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("no stored person"), std::string::npos) << r.out;
    r = RunCli("chart --person \"Albert Einstein\" --user-folder " + (folder / "none").string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("no database of the program"), std::string::npos) << r.out;
    fs::remove_all(folder);
}

TEST(CliPerson, DamagedStoredDataIsReportedNotCast) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "zyn-cli-damaged-test";
    fs::remove_all(folder);
    const fs::path file = folder / "Data" / "ZYN32.db";
    {
        auto db = zyn::TZynDatabase::Connect(folder, fs::path(ZYN_BUILD_RESOURCES_DIR) /
                                                         zyn::kSeedFileName);
        db->Connection().Exec(
            "INSERT INTO NAME (FirstName, LastName, BirthDate, BirthTime, SummerTime) VALUES "
            "('Ada', 'Time', '19000101', '12:30', '+0000'), "
            "('Bo', 'Leap', '17000229', '120000', '+0000'), "
            "('Cy', 'Summer', '19000101', '120000', 'one hour')");
    }
    const struct {
        const char* person;
        const char* message;
    } rows[] = {
        {"Ada Time", "\"Ada Time\" is damaged: its birth time \"12:30\""},
        {"Bo Leap", "\"Bo Leap\" is damaged: its birth date 1700-02-29 does not exist"},
        {"Cy Summer", "\"Cy Summer\" is damaged: its summer time \"one hour\""},
    };
    for (const auto& row : rows) {
        const CliRun r = RunCli("chart --person \"" + std::string(row.person) +
                                "\" --user-folder " + folder.string());
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(row.message), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // A file that is no database is named; nothing is written to it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
    const CliRun r = RunCli("chart --person \"Ada Time\" --user-folder " + folder.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("\"" + file.string() + "\" cannot be used"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(zyn::ReadWholeFile(file), std::string(5000, 'x'));
    fs::remove_all(folder);
}

TEST(CliErrors, BadInputGivesOneLineAndExitCodeTwo) {
    const struct {
        std::string args;
        std::string message;
    } rows[] = {
        {"chart --date 1879-03-14 --time 11:30 --lat 95N00 --lon 10E --zone 1",
         "Incorrect Latitude Value!"},
        {"chart --date 1879-03-14 --time 25:00 --lat 48N24 --lon 10E --zone 1", "--time"},
        {"chart --date 1300-01-01 --time 12:00 --lat 48N24 --lon 10E --zone 1", "ephemeris range"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48X24 --lon 10E --zone 1", "--lat"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48N24 --lon 10E --zone 15E", "Zone"},
        {"chart --date 1979-01-01 --lat 48N24 --lon 10E --zone 1", "--unknown-time"},
        {"chart " + kEinstein + " --orb-set Nonsense", "--orb-set"},
        {"pair " + kCharles, "--with"},
        {"chart --date 1979-01-01 --time 12:00 --place \"Denmark|Atlantis\"", "atlas has no"},
        {"chart --date 1979-01-01 --time 12:00 --place Copenhagen", "Country|Town"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48N24 --lon 10E", "--zone"},
        {"horoscope", "unknown command"},
        {"chart --date 1900-02-29 --time 12:00 --lat 48N24 --lon 10E --zone 1",
         "does not exist in the Gregorian calendar"},
    };
    for (const auto& row : rows) {
        const CliRun r = RunCli(row.args);
        EXPECT_EQ(r.exitCode, 2) << row.args << "\n" << r.out;
        EXPECT_NE(r.out.find(row.message), std::string::npos) << row.args << "\n" << r.out;
        // One line, and no half-printed chart.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(CliHelp, ExplainsTheConventions) {
    const CliRun r = RunCli("chart --help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("north\nand east positive"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--unknown-time"), std::string::npos);
}

} // namespace
