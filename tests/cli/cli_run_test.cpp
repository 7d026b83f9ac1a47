// Runs the real zyn-cli binary on known charts and on bad input.
#include "calc/resources.h"
#include "data/atlasstore.h"
#include "data/database.h"
#include "data/orbstore.h"
#include "data/tsv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// exitCode stays -1 when the pipe cannot be opened or the process did not exit normally.
struct CliRun {
    int exitCode = -1;
    std::string out; // standard output and standard error together
};

// Standard error joins standard output unless `redirect` says otherwise. The
// default user folder lies where no database is, so that the atlas is the
// delivered one unless a test names a user folder.
CliRun RunCli(const std::string& args, const std::string& redirect = "2>&1") {
    CliRun r;
    const std::string noUserData =
        (std::filesystem::temp_directory_path() / "zyn-cli-test-no-user-data").string();
    // The command runs through the shell, so args may use quotes and $(printf ...) substitutions.
    // The redirect comes last so a test can send either stream elsewhere.
    const std::string command = "XDG_DATA_HOME='" + noUserData + "' " + std::string(ZYN_CLI_PATH) +
                                " " + args + " " + redirect;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    // WEXITSTATUS is used only when WIFEXITED holds, so a process ended by a signal reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Sample births as option strings: the first is charted alone, and the other two form the pair for
// the relationship tests. Their zones show the signed form +0:40, the bare 0 and the lettered
// summer time 1E.
const std::string kEinstein =
    "--name \"Albert Einstein\" --date 1879-03-14 --time 11:30 --lat 48N24 --lon 10E00 "
    "--zone +0:40";
const std::string kCharles = "--name \"Charles Windsor\" --date 1948-11-14 --time 21:14 "
                             "--lat 51:30N --lon 0W08 --zone 0";
const std::string kDiana = "--name \"Diana Spencer\" --date 1961-07-01 --time 19:45 --lat 52.8333 "
                           "--lon 0.5 --zone 0 --summer 1E";

// The same folding as elsewhere, for example 359.9 and 0.1 give 0.2.
double AngleDiff(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Sun, Moon, Ascendant and Midheaven are points 0, 1, 12 and 13 of the 14. Each longitude must
// agree with the reference values to 1.5 arc minutes.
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
    // dmm is degrees and minutes within the sign: 353.508° is 23.508° into Pisces, which is
    // 23°30'.
    EXPECT_EQ(j["points"][0]["dmm"], "23.30");
    EXPECT_EQ(j["points"][7]["retrograde"], true); // Uranus
    EXPECT_LT(AngleDiff(j["cusps"][0], 101.646), 1.0 / 60);
    // Mercury conjunct Saturn within the chart, a harmonious conjunction.
    bool found = false;
    for (const auto& a : j["aspects"])
        if (a["a"] == "ME" && a["b"] == "SA") {
            found = true;
            // Kind 0 is the conjunction. orb_arcmin counts arc minutes, so about 62 is just over
            // one degree.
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
        // Houses are numbered from 1, so cusps[house - 1] opens a house and cusps[house % 12]
        // closes it. House 12 therefore closes at cusp 1.
        const double from = cusps[static_cast<size_t>(house - 1)];
        const double to = cusps[static_cast<size_t>(house % 12)];
        // Taking widths mod 360 handles houses across 0° Aries: cusps at 350 and 20 give a width
        // of 30, and a point at 5 lies 15 into the house. The 1e-5 keeps a point a hair below its
        // opening cusp from wrapping to nearly 360, and 2e-5 lets it sit on the closing cusp.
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
    // The pieces include the fixed-width point line, so the column layout of the text is checked
    // as well.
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

// The relationship charts come out in the shape of `chart --json`: the
// composite's points at the midpoints of the pair's, the Davison chart's zone UT.
TEST(CliRelationship, CompositeAndDavisonInTheShapeOfAChart) {
    // The pair run gives both partners' longitudes and Julian days as the reference.
    const CliRun pair = RunCli("pair " + kCharles + " --json --with " + kDiana);
    const CliRun composite = RunCli("composite " + kCharles + " --json --with " + kDiana);
    const CliRun davison = RunCli("davison " + kCharles + " --json --with " + kDiana);
    const CliRun chart = RunCli("chart " + kCharles + " --json");
    ASSERT_EQ(composite.exitCode, 0) << composite.out;
    ASSERT_EQ(davison.exitCode, 0) << davison.out;
    const auto p = nlohmann::json::parse(pair.out);
    const auto c = nlohmann::json::parse(composite.out);
    const auto d = nlohmann::json::parse(davison.out);
    // nlohmann::json stores object members sorted by key. Equal key lists therefore mean the same
    // set of fields.
    const auto keys = [](const nlohmann::json& j) {
        std::vector<std::string> k;
        for (const auto& [key, value] : j.items()) k.push_back(key);
        return k;
    };
    const auto shape = keys(nlohmann::json::parse(chart.out));
    EXPECT_EQ(keys(c), shape);
    EXPECT_EQ(keys(d), shape);
    EXPECT_EQ(c["name"], "Charles & Diana");
    // Each of the composite's first 12 points must be equally far from both partners within 2e-6°,
    // and no more than 90° from either, which puts it on the shorter arc.
    for (size_t i = 0; i < 12; ++i) {
        const double a = p["chart1"]["points"][i]["longitude"];
        const double b = p["chart2"]["points"][i]["longitude"];
        const double m = c["points"][i]["longitude"];
        EXPECT_NEAR(AngleDiff(m, a), AngleDiff(m, b), 2e-6) << c["points"][i].dump();
        EXPECT_LE(AngleDiff(m, a), 90.0);
    }
    EXPECT_EQ(d["utc_offset_minutes"], 0);
    // The Davison Julian day must be the mean of the partners' Julian days within one minute
    // (1/1440 of a day).
    EXPECT_NEAR(
        d["julian_day"].get<double>(),
        (p["chart1"]["julian_day"].get<double>() + p["chart2"]["julian_day"].get<double>()) / 2,
        1.0 / 1440);
    // A composite without --with has no partner, which is bad input and exits with 2.
    EXPECT_EQ(RunCli("composite " + kCharles).exitCode, 2);
}

TEST(CliPlace, AtlasGivesCoordinatesAndHistoricalOffsets) {
    // Copenhagen on 1 May 1945 kept double summer time: two hours east.
    CliRun r = RunCli("chart --date 1945-05-01 --time 12:00 --place \"Denmark|Copenhagen\" --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["utc_offset_minutes"], 120);
    // 2431576.5 is 0h UT on 1945-05-01. Noon local time at UTC+2 is 10h UT.
    EXPECT_NEAR(j["julian_day"].get<double>(), 2431576.5 + 10.0 / 24, 1e-6);
    // New York, 22:56 summer time on 20 July 1969: 02:56 UT the next day.
    r = RunCli("chart --date 1969-07-20 --time 22:56 --place \"united states|new york city\"");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Country and town match here without regard to case.
    EXPECT_NE(r.out.find("(1969-07-21 02:56 UT)"), std::string::npos) << r.out;
    // An explicit option overrides the atlas.
    r = RunCli("chart --date 1969-07-20 --time 22:56 --place \"United States|New York City\" "
               "--zone 0 --summer 0 --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["utc_offset_minutes"], 0);
}

// Builds a user folder with one stored person, then charts that person by name. Both an unknown
// person and a folder without a database exit with 2, each with its own message.
TEST(CliPerson, StoredPersonComesFromTheUsersDatabase) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "zyn-cli-person-test";
    fs::remove_all(folder);
    {
        // Connect creates a database in the fresh folder from the delivered seed file. db is
        // released at the end of the block, before the command-line program opens the same file.
        auto db = zyn::TZynDatabase::Connect(folder, fs::path(ZYN_BUILD_RESOURCES_DIR) /
                                                         zyn::kSeedFileName);
        // The stored forms are YYYYMMDD dates, HHMMSS times and DDMM angles with east longitude
        // negative, so -1000 is 10°00'E.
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

TEST(CliPlace, PlacesTheUserAddedAreFoundInTheUsersDatabase) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "zyn-cli-user-place-test";
    fs::remove_all(folder);
    const std::string args = "chart --date 1990-07-01 --time 12:00 --place \"Denmark|Testby\" "
                             "--json --user-folder " +
                             folder.string();
    {
        auto db = zyn::TZynDatabase::Connect(folder, fs::path(ZYN_BUILD_RESOURCES_DIR) /
                                                         zyn::kSeedFileName);
        zyn::TDataCollection data(*db, "UK");
        data.SetTablesActive(true);
        zyn::TAtlasStore atlas(data);
        // The zone region changes to -330 from 1900-01-01 on. The JSON below reads this as 210
        // minutes east, and the summer region adds 45 minutes from 1980.
        atlas.CreateZoneRegion("Test/Zone", 15821015, {{19000101, -330}});
        atlas.CreateSummerRegion("Test/Summer", {{19800101, 0, 45}});
        // The coordinates are packed DDMM: 5512 is 55°12' north and -1105 is 11°05' east.
        ASSERT_EQ(atlas.SavePlace("Denmark", {"", "Testby", 5512, -1105, "", ""}, "Test/Zone",
                                  "Test/Summer", false),
                  zyn::TAtlasStore::TPlaceSave::Stored);
        // An orb set of the user's, with wide orbs for every aspect.
        zyn::TOrbRows wide{};
        // Every orb in every row is set to 12.
        for (auto& row : wide) row.fill(12);
        ASSERT_EQ(zyn::TOrbStore(data).Save("Wide", wide, false), zyn::TOrbStore::TChange::Done);
    }
    // The user's orb sets are known as well: wider orbs, more aspects.
    const auto aspects = [&](const std::string& orbSet) {
        const CliRun run = RunCli(args + " --orb-set " + orbSet);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        return run.exitCode == 0 ? nlohmann::json::parse(run.out)["aspects"].size() : 0;
    };
    // The set saved as Wide is asked for as wide, so orb set names match without regard to case.
    // Wider orbs must give strictly more aspects, ordered Wide, Synastry, Strong.
    EXPECT_GT(aspects("wide"), aspects("Synastry"));
    EXPECT_GT(aspects("Synastry"), aspects("Strong"));
    const CliRun unknown = RunCli(args + " --orb-set Narrow");
    EXPECT_EQ(unknown.exitCode, 2);
    // The error for an unknown orb set lists the user's own sets, so Wide appears in it.
    EXPECT_NE(unknown.out.find("Wide"), std::string::npos) << unknown.out;
    CliRun r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["birth"]["town"], "Testby");
    EXPECT_NEAR(j["birth"]["latitude"].get<double>(), 55.2, 1e-6);
    EXPECT_NEAR(j["birth"]["longitude"].get<double>(), 11 + 5 / 60.0, 1e-6); // printed to 6 places
    EXPECT_EQ(j["birth"]["zone_minutes_east"], 210);
    EXPECT_EQ(j["birth"]["summer_minutes"], 45);
    // Without the user's database, the delivered atlas has no such place.
    r = RunCli("chart --date 1990-07-01 --time 12:00 --place \"Denmark|Testby\"");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("atlas has no"), std::string::npos) << r.out;
    fs::remove_all(folder);
}

// Damaged stored data exits with 1, unlike the 2 used for bad command-line input, and each message
// fits on one line.
TEST(CliPerson, DamagedStoredDataIsReportedNotCast) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "zyn-cli-damaged-test";
    fs::remove_all(folder);
    const fs::path file = folder / "Data" / "ZYN32.db";
    {
        auto db = zyn::TZynDatabase::Connect(folder, fs::path(ZYN_BUILD_RESOURCES_DIR) /
                                                         zyn::kSeedFileName);
        // The rows are written with SQL directly, so each can hold one malformed field. These are
        // a birth time with a colon, 29 February 1700 (no Gregorian leap year), and summer time
        // written in words.
        db->Connection().Exec(
            "INSERT INTO NAME (FirstName, LastName, BirthDate, BirthTime, SummerTime) VALUES "
            "('Ada', 'Time', '19000101', '12:30', '+0000'), "
            "('Bo', 'Leap', '17000229', '120000', '+0000'), "
            "('Cy', 'Summer', '19000101', '120000', 'one hour')");
        // Two rows carry zones that are no zone, one a latitude of 1e300, and one a latitude of
        // 91°.
        db->Connection().Exec(
            "INSERT INTO NAME (FirstName, LastName, BirthDate, BirthTime, Latitude, Longitude, "
            "TimeZone, SummerTime) VALUES "
            "('Di', 'Zone', '19000101', '120000', 5540, -1235, 'abcdefgh', '+0000'), "
            "('Ed', 'Far', '19000101', '120000', 1e300, -1235, '0100E', '+0000'), "
            "('Flo', 'Zone', '19000101', '120000', 5540, -1235, '9939E', '+0000'), "
            "('Gus', 'Pole', '19000101', '120000', 9100, -1235, '0100E', '+0000')");
    }
    const struct {
        const char* person;
        const char* message;
    } rows[] = {
        {"Ada Time", "\"Ada Time\" is damaged: its birth time \"12:30\""},
        {"Bo Leap", "\"Bo Leap\" is damaged: its birth date 1700-02-29 does not exist"},
        {"Cy Summer", "\"Cy Summer\" is damaged: its summer time \"one hour\""},
        {"Di Zone", "\"Di Zone\" is damaged: its time zone \"abcdefgh\" is no zone"},
        {"Ed Far", "\"Ed Far\" is damaged: its latitude reads 1e+300"},
        {"Flo Zone", "\"Flo Zone\" is damaged: its time zone \"9939E\" is no zone"},
        {"Gus Pole", "\"Gus Pole\" is damaged: its latitude reads 9100, beyond the poles"},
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

TEST(CliChart, ControlCharactersOfANameDoNotReachTheText) {
    // A line break and a terminal's escape sequence in the name.
    const std::string birth = "--date 1879-03-14 --time 11:30 --lat 48N24 --lon 10E00 --zone 1";
    const CliRun r =
        RunCli("chart " + birth + " --name \"$(printf 'Ann\\033[2J\\nBo Berg')\"", "2>/dev/null");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find('\033'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Ann [2J Bo Berg") << r.out;
    const CliRun json = RunCli(
        "chart " + birth + " --json --name \"$(printf 'Ann\\033[2J\\nBo Berg')\"", "2>/dev/null");
    ASSERT_EQ(json.exitCode, 0) << json.out;
    EXPECT_EQ(nlohmann::json::parse(json.out)["name"], "Ann\033[2J\nBo Berg");
}

// Each row is bad input that must exit with 2. A zone of 12E alone is accepted, but adding 3E of
// summer time gives UTC+15:00, outside the UTC-12:00 to UTC+14:00 of local clocks. Long values are
// cut to 40 characters plus an ellipsis.
TEST(CliErrors, BadInputGivesOneLineAndExitCodeTwo) {
    const struct {
        std::string args;
        std::string message;
    } rows[] = {
        {"chart --date 1879-03-14 --time 11:30 --lat 95N00 --lon 10E --zone 1",
         "--lat: \"95N00\" lies beyond the poles"},
        {"chart --date 1879-03-14 --time 11:30 --lat 91 --lon 10E --zone 1",
         "--lat: \"91\" lies beyond the poles"},
        {"chart --date 1879-03-14 --time 11:30 --lat 48N --lon 181E --zone 1",
         "--lon: \"181E\" lies beyond the date line"},
        // The partner's options are named as the partner's.
        {"pair " + kCharles + " --with " + kDiana + " --gregorian-start 1582-13-01",
         "person 2 (after --with): --gregorian-start"},
        {"pair " + kCharles + " --gregorian-start 1582-13-01 --with " + kDiana,
         "person 1: --gregorian-start"},
        // Long values are cut and bytes that are no UTF-8 escaped.
        {"entries " + kCharles + " --with " + kDiana + " --language " + std::string(100000, 'x'),
         "--language: no language \"" + std::string(40, 'X') + "\xE2\x80\xA6\" is delivered"},
        {"text " + std::string(100000, 'Q') + " --for 1 " + kCharles + " --with " + kDiana,
         "no interpretation text \"" + std::string(40, 'Q') + "\xE2\x80\xA6\""},
        {"text \"$(printf 'SU\\377')\" --for 1 " + kCharles + " --with " + kDiana,
         "no interpretation text \"SU\\xFF\""},
        {"chart --date 1879-03-14 --time 25:00 --lat 48N24 --lon 10E --zone 1", "--time"},
        {"chart --date 1300-01-01 --time 12:00 --lat 48N24 --lon 10E --zone 1", "ephemeris range"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48X24 --lon 10E --zone 1", "--lat"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48N24 --lon 10E --zone 15E",
         "--zone must lie between -12 and +12 hours; use --summer for the rest"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48N24 --lon 10E --zone -12 --summer -12",
         "--zone and --summer together give UTC-24:00"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48N24 --lon 10E --zone 12E --summer 3E",
         "UTC+15:00; local clocks lie between UTC-12:00 and UTC+14:00"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48N24 --lon 10E --zone 1 --summer 13",
         "--summer must lie between -12 and +12 hours"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48N24 --lon 10E --zone 1 --name "
         "\"$(printf 'Bad \\377 name')\"",
         "--name: \"Bad \\xFF name\" is not valid UTF-8"},
        {"chart " + kEinstein + " --house tropical", "--house"},
        {"chart " + kEinstein + " --gregorian-start 1582-13-01", "--gregorian-start"},
        // Long values are cut, and a value spread over lines stays on one.
        {"chart --date 1979-01-01 --time 12:00 --place \"Denmark|" + std::string(60, 'x') + "\"",
         "\"" + std::string(40, 'x') + "\xE2\x80\xA6\" in \"Denmark\""},
        {"chart --date \"$(printf '1979-01-01\\n2nd line')\" --time 12:00 --lat 48N24 --lon 10E "
         "--zone 1",
         "\"1979-01-01 2nd line\""},
        {"chart --date 1979-01-01 --lat 48N24 --lon 10E --zone 1", "--unknown-time"},
        {"chart " + kEinstein + " --orb-set Nonsense", "--orb-set"},
        {"pair " + kCharles, "--with"},
        {"chart --date 1979-01-01 --time 12:00 --place \"Denmark|Atlantis\"", "atlas has no"},
        {"chart --date 1979-01-01 --time 12:00 --place Copenhagen", "Country|Town"},
        {"chart --date 1979-01-01 --time 12:00 --lat 48N24 --lon 10E", "--zone"},
        {"horoscope", "unknown command"},
        {"chart --date 1900-02-29 --time 12:00 --lat 48N24 --lon 10E --zone 1",
         "does not exist in the Gregorian calendar"},
        // An empty value is no value left out.
        {"chart " + kEinstein + " --summer \"\"", "--summer: give a value, not an empty text"},
        {"chart --date 1979-01-01 --time 12:00 --place \"\"",
         "--place: give a value, not an empty text"},
        {"chart " + kEinstein + " --person \"\"", "--person: give a value, not an empty text"},
        {"chart " + kEinstein + " --user-folder \"\"",
         "--user-folder: give a value, not an empty text"},
        {"pair " + kCharles + " --with " + kDiana + " --name \"\"",
         "--name: give a value, not an empty text"},
        // An option given twice is refused, whichever it is.
        {"chart " + kEinstein + " --time 12:00", "--time"},
        {"entries " + kCharles + " --with " + kDiana + " --language UK --language DK",
         "--language: given more than once"},
        {"text SUX+MOZ --for 1 --for=2 " + kCharles + " --with " + kDiana,
         "--for: given more than once"},
        {"entries " + kCharles + " --with " + kDiana + " --language \"\"",
         "--language: give a value, not an empty text"},
    };
    // A single newline in the output means exactly one line of text: the error, and no partial
    // chart before it.
    for (const auto& row : rows) {
        const CliRun r = RunCli(row.args);
        EXPECT_EQ(r.exitCode, 2) << row.args << "\n" << r.out;
        EXPECT_NE(r.out.find(row.message), std::string::npos) << row.args << "\n" << r.out;
        // One line, and no half-printed chart.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// Parses each output line as its own JSON value. A line that is not JSON, or a blank one, makes
// nlohmann::json throw and fails the test.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Writes in binary so line endings and odd bytes reach the file unchanged. Callers remove the file
// afterwards.
std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    const auto file = std::filesystem::temp_directory_path() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

TEST(CliBatch, EachLineGivesItsObjectOrAnErrorNamingTheLine) {
    const std::string einstein = R"({"name":"Albert Einstein","date":"1879-03-14","time":"11:30",)"
                                 R"("lat":"48N24","lon":"10E00","zone":"+0:40"})";
    const std::string input =
        einstein + "\n" +
        R"({"name":"Charles Windsor","date":"1948-11-14","time":"21:14","lat":51.5,"lon":-0.1333,)"
        R"("zone":0,"with":{"name":"Diana Spencer","date":"1961-07-01","time":"19:45",)"
        R"("lat":52.8333,"lon":0.5,"zone":0,"summer":"1E"}})"
        "\n"
        "\n" // blank lines are passed over
        R"({"date":"1879-03-14","time":"25:00","lat":"48N24","lon":"10E","zone":1})"
        "\n"
        "{not json\n" +
        R"({"date":"1879-03-14","time":"11:30","lat":"48N24","lon":"10E","zone":1,"colour":"red"})" +
        "\n" +
        R"({"date":"1879-03-14","time":"11:30","lat":"48N24","lon":"10E","zone":1,)"
        R"("with":{"date":"1879-03-14"}})" +
        "\n" + einstein + "\n";
    const auto file = WriteTemp("zyn-cli-batch-test.jsonl", input);
    const CliRun r = RunCli("batch " + file.string(), "2>/dev/null");
    // Exit code 2 reports that some lines failed, even though the good lines still produced their
    // charts.
    EXPECT_EQ(r.exitCode, 2) << r.out;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;

    // The same object as chart --json, field for field.
    const CliRun single = RunCli("chart " + kEinstein + " --json");
    ASSERT_EQ(single.exitCode, 0) << single.out;
    EXPECT_EQ(lines[0], nlohmann::json::parse(single.out));
    EXPECT_EQ(lines[6], lines[0]); // the chart reused after a pair carries nothing over
    const CliRun pair = RunCli("pair " + kCharles + " --json --with " + kDiana);
    ASSERT_EQ(pair.exitCode, 0) << pair.out;
    EXPECT_EQ(lines[1], nlohmann::json::parse(pair.out));

    const struct {
        size_t index;
        int line;
        const char* message;
    } errors[] = {{2, 4, "--time"},
                  {3, 5, "parse error"},
                  {4, 6, "unknown key \"colour\""},
                  {5, 7, "with: --time"}};
    for (const auto& e : errors) {
        const auto& j = lines[e.index];
        EXPECT_EQ(j["line"], e.line) << j.dump();
        EXPECT_NE(j["error"].get<std::string>().find(e.message), std::string::npos) << j.dump();
    }
    std::filesystem::remove(file);
}

TEST(CliBatch, WhatTheJsonReaderWouldPassOverIsABadLine) {
    const std::string good = R"({"date":"1990-01-01","time":"12:00","lat":"0","lon":"0","zone":0})";
    const std::string rest = R"("time":"12:00","lat":"0","lon":"0","zone":0)";
    const struct {
        const char* name;
        std::string line;
        const char* message;
    } rows[] = {
        {"a NUL byte", std::string(R"({"date":"1990-01-01",)") + '\0' + rest + "}", "NUL byte"},
        {"a key twice", R"({"date":"1990-01-01","date":"1991-01-01",)" + rest + "}",
         "the key \"date\" is given twice"},
        {"a key twice in the partner's object",
         good.substr(0, good.size() - 1) + R"(,"with":{"zone":1,"zone":2,"date":"1990-01-01",)" +
             rest + "}}",
         "the key \"zone\" is given twice"},
        {"a with inside with",
         good.substr(0, good.size() - 1) + R"(,"with":{"date":"1990-01-01",)" + rest +
             R"(,"with":)" + good + "}}",
         "another \"with\""},
        {"a name that is a number", R"({"name":123,"date":"1990-01-01",)" + rest + "}",
         "\"name\": expected a text"},
        {"a line of 2 MB",
         R"({"name":")" + std::string(2 * 1024 * 1024, 'x') + R"(","date":"1990-01-01",)" + rest +
             "}",
         "longer than 1 MB"},
        {"not JSON", "{not json", "parse error at column 3"},
    };
    for (const auto& row : rows) {
        // The bad line between two good ones: the batch goes on, and the error
        // names the line it came from.
        const auto file =
            WriteTemp("zyn-cli-batch-bent.jsonl", good + "\n" + row.line + "\n" + good + "\n");
        const CliRun r = RunCli("batch " + file.string(), "2>/dev/null");
        EXPECT_EQ(r.exitCode, 2) << row.name << "\n" << r.out.substr(0, 400);
        const auto lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 3u) << row.name << "\n" << r.out.substr(0, 400);
        EXPECT_FALSE(lines[0].contains("error")) << row.name;
        EXPECT_FALSE(lines[2].contains("error")) << row.name;
        // value("line", 0) yields 0 when the key is absent, so a result without a line number
        // fails here instead of throwing.
        EXPECT_EQ(lines[1].value("line", 0), 2) << row.name << "\n" << lines[1].dump();
        const std::string error = lines[1].value("error", "");
        EXPECT_NE(error.find(row.message), std::string::npos) << row.name << "\n" << error;
        std::filesystem::remove(file);
    }
}

TEST(CliBatch, ExitStatusTellsWhetherEveryLineWasCast) {
    const std::string good = R"({"date":"1990-01-01","time":"12:00","lat":"0","lon":"0","zone":0})";
    struct Row {
        std::string input;
        int exitCode;
        size_t lines;
    };
    // Empty input gives no results and exit 0. A JSON array is no request and counts as a bad
    // line. Invalid UTF-8 and a huge line must each still give a valid JSON error under 400
    // characters.
    const Row rows[] = {
        {good + "\n" + good + "\n", 0, 2},
        {good + "\n[1,2]\n", 2, 2},
        {"", 0, 0},
        {good, 0, 1}, // the last line may lack its newline
        // Bytes that are no UTF-8 and a huge line still give a valid, short error.
        {"{\"name\":\"\xff\xfe\"}\n{\"name\":\"" + std::string(100000, 'x') + "\",}\n", 2, 2},
    };
    for (const Row& row : rows) {
        const auto file = WriteTemp("zyn-cli-batch-status.jsonl", row.input);
        // From standard input as well as from a file.
        for (const std::string& args :
             {"batch " + file.string(), "batch < " + file.string(), "batch - < " + file.string()}) {
            const CliRun r = RunCli(args);
            EXPECT_EQ(r.exitCode, row.exitCode) << args << "\n" << r.out;
            const auto lines = JsonLines(r.out);
            EXPECT_EQ(lines.size(), row.lines) << args << "\n" << r.out;
            for (const auto& line : lines)
                if (line.contains("error")) {
                    EXPECT_LT(line["error"].get<std::string>().size(), 400u) << line.dump();
                }
        }
        std::filesystem::remove(file);
    }
    // An input file that cannot be opened is a failure rather than bad input: exit 1, naming the
    // path.
    const CliRun missing = RunCli("batch /nonexistent/input.jsonl");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("cannot read /nonexistent/input.jsonl"), std::string::npos)
        << missing.out;
}

TEST(CliOutput, AFailedWriteIsAnError) {
    const auto file =
        WriteTemp("zyn-cli-write-test.jsonl",
                  R"({"date":"1990-01-01","time":"12:00","lat":"0","lon":"0","zone":0})"
                  "\n");
    for (const std::string& command :
         {"chart " + kEinstein, "chart " + kEinstein + " --json",
          "pair " + kCharles + " --with " + kDiana, "batch " + file.string(), std::string("--help"),
          std::string("chart --help"), std::string("pair --help"), std::string("wheel --help"),
          std::string("report --help")}) {
        // A full disk, and a standard output that is not open at all.
        for (const char* redirect : {"2>&1 >/dev/full", "2>&1 >&-"}) {
            const CliRun r = RunCli(command, redirect);
            EXPECT_EQ(r.exitCode, 1) << command << " " << redirect << "\n" << r.out;
            if (command.find("--help") == std::string::npos) {
                EXPECT_NE(r.out.find("zyn-cli: cannot write the output"), std::string::npos)
                    << command << " " << redirect << "\n"
                    << r.out;
            }
        }
    }
    std::filesystem::remove(file);
}

TEST(CliEqualHouses, CuspTenIsNotCalledTheMidheaven) {
    // At 66°N Placidus still works; Equal houses put cusp 10 at Ascendant + 270°.
    const std::string birth = "chart --date 1990-06-21 --time 08:00 --lat 66N00 --lon 25E --zone 2";
    CliRun r = RunCli(birth + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto placidus = nlohmann::json::parse(r.out);
    r = RunCli(birth + " --house equal --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto equal = nlohmann::json::parse(r.out);
    ASSERT_EQ(equal["house_system"], "equal");
    // The astronomical angles whatever the house system: the quadrant chart's.
    EXPECT_EQ(equal["angles"], placidus["angles"]);
    // Under Placidus the Ascendant and MC slots, points 12 and 13, equal the astronomical angles.
    EXPECT_NEAR(placidus["angles"]["midheaven"].get<double>(),
                placidus["points"][13]["longitude"].get<double>(), 1e-6);
    EXPECT_NEAR(placidus["angles"]["ascendant"].get<double>(),
                placidus["points"][12]["longitude"].get<double>(), 1e-6);
    // The slot keeps cusp 10, far from the astronomical Midheaven here.
    const double cusp10 = equal["points"][13]["longitude"];
    // Under equal houses the MC slot holds cusp 10, the Ascendant plus 270°. At 66°N that is more
    // than 5° from the true Midheaven.
    EXPECT_LT(AngleDiff(cusp10, equal["cusps"][9]), 1e-6);
    EXPECT_LT(AngleDiff(cusp10, equal["points"][12]["longitude"].get<double>() + 270), 1e-5);
    EXPECT_GT(AngleDiff(cusp10, equal["angles"]["midheaven"]), 5.0);
    // At 70°N the chart falls back to Equal houses by itself; the angles stay astronomical.
    r = RunCli("chart --date 1990-06-21 --time 08:00 --lat 70N00 --lon 25E --zone 2 --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto polar = nlohmann::json::parse(r.out);
    EXPECT_EQ(polar["house_system"], "equal");
    // The Midheaven depends on time and longitude, not latitude. The 70°N chart's Midheaven must
    // therefore match the 66°N chart's within 0.01°.
    EXPECT_LT(AngleDiff(polar["angles"]["midheaven"], placidus["angles"]["midheaven"]), 0.01);

    r = RunCli(birth + " --house equal");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The text labels the slot Cusp 10 under equal houses and Midheaven otherwise, and it lists
    // the angles on their own line.
    EXPECT_NE(r.out.find("  MC Cusp 10 "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("MC Midheaven"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Angles Ascendant"), std::string::npos) << r.out;
    r = RunCli(birth);
    EXPECT_NE(r.out.find("  MC Midheaven "), std::string::npos) << r.out;
}

TEST(CliCalendar, WithoutAPlaceDatesBefore1582_10_15AreJulian) {
    // Julian 1582-10-04 and Gregorian 1582-10-15 are consecutive days.
    const std::string at = " --time 00:00 --lat 0 --lon 0 --zone 0 --json";
    const struct {
        std::string args;
        double julianDay;
        const char* calendar;
        const char* start;
    } rows[] = {
        {"chart --date 1582-10-04" + at, 2299159.5, "julian", "1582-10-15"},
        {"chart --date 1582-10-15" + at, 2299160.5, "gregorian", "1582-10-15"},
        {"chart --date 1550-03-01" + at, 2287254.5, "julian", "1582-10-15"},
        // England kept the Julian calendar until 1752.
        {"chart --date 1700-01-01 --gregorian-start 1752-09-14" + at, 2341982.5, "julian",
         "1752-09-14"},
        {"chart --date 1700-01-01" + at, 2341972.5, "gregorian", "1582-10-15"},
    };
    // 1700-01-01 gives Julian day 2341982.5 in the Julian calendar and 2341972.5 in the Gregorian
    // one. That 10-day gap is why the Gregorian start decides the result.
    for (const auto& row : rows) {
        const CliRun r = RunCli(row.args);
        ASSERT_EQ(r.exitCode, 0) << row.args << "\n" << r.out;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_NEAR(j["julian_day"].get<double>(), row.julianDay, 1e-6) << row.args;
        EXPECT_EQ(j["birth"]["calendar"], row.calendar) << row.args;
        EXPECT_EQ(j["birth"]["gregorian_start"], row.start) << row.args;
    }
    // The text names the calendar used and the date the Gregorian calendar starts.
    const CliRun text = RunCli("chart --date 1550-03-01 --time 12:00 --lat 0 --lon 0 --zone 0");
    EXPECT_NE(text.out.find("julian calendar, Gregorian from 1582-10-15"), std::string::npos)
        << text.out;
}

TEST(CliBirth, EchoesThePlaceAndOffsetsUsed) {
    const CliRun r =
        RunCli("chart --date 1969-07-20 --time 22:56 --place \"United States|Salem\" --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto b = nlohmann::json::parse(r.out)["birth"];
    EXPECT_EQ(b["country"], "United States");
    EXPECT_EQ(b["town"], "Salem"); // Salem, Oregon: 44°57'N 123°02'W
    EXPECT_NEAR(b["latitude"].get<double>(), 44.95, 1e-6);
    // The JSON longitude is east positive, so a western place is negative here. The text prints
    // the same place as 123.0333W.
    EXPECT_NEAR(b["longitude"].get<double>(), -(123 + 2.0 / 60), 1e-6);
    // The zone is -480 minutes, UTC-8. With 60 minutes of summer time the text shows UTC-07:00.
    EXPECT_EQ(b["zone_minutes_east"], -480);
    EXPECT_EQ(b["summer_minutes"], 60);
    // The place's own Gregorian start replaces the default 1582-10-15, so 1969 is still Gregorian
    // but from a different switch date.
    EXPECT_EQ(b["gregorian_start"], "1752-09-14");
    EXPECT_EQ(b["calendar"], "gregorian");
    EXPECT_EQ(b["date"], "1969-07-20");
    EXPECT_EQ(b["time"], "22:56:00");
    const CliRun text =
        RunCli("chart --date 1969-07-20 --time 22:56 --place \"United States|Salem\"");
    for (const char* piece : {"Place Salem, United States at 44.9500N 123.0333W",
                              "UTC-07:00 (zone -480, summer time +60 minutes)"})
        EXPECT_NE(text.out.find(piece), std::string::npos) << piece << "\n" << text.out;
}

TEST(CliWarnings, TimesTheClockOrCalendarSkippedOrRepeated) {
    const struct {
        std::string args;
        const char* warning; // nullptr: none
    } rows[] = {
        {"--date 1980-04-06 --time 02:30 --place \"Germany|Berlin\"", "never showed"},
        {"--date 1980-09-28 --time 02:30 --place \"Germany|Berlin\"", "showed twice"},
        {"--date 1980-09-28 --time 03:30 --place \"Germany|Berlin\"", nullptr},
        {"--date 1980-04-06 --time 03:00 --place \"Germany|Berlin\"", nullptr},
        {"--date 1969-07-20 --time 22:56 --place \"United States|New York City\"", nullptr},
        {"--date 1582-10-10 --time 12:00 --place \"Italy|Rome\"",
         "1582-10-10 was skipped at this place"},
        {"--date 1752-09-10 --time 12:00 --place \"United Kingdom|London\"",
         "1752-09-10 was skipped"},
        {"--date 1918-02-05 --time 12:00 --place \"Russia|Moscow\"", "1918-02-05 was skipped"},
        {"--date 1918-02-14 --time 12:00 --place \"Russia|Moscow\"", nullptr},
        {"--date 1582-10-10 --time 12:00 --lat 0 --lon 0 --zone 0", "1582-10-10 was skipped"},
        // Offsets given by hand have no history to judge by.
        {"--date 1980-04-06 --time 02:30 --place \"Germany|Berlin\" --zone 1 --summer 1", nullptr},
    };
    for (const auto& row : rows) {
        // Each row runs twice: once as JSON with standard error discarded, to read the warnings
        // array, and once as text with standard output discarded, to capture the warning line.
        const CliRun json = RunCli("chart " + row.args + " --json", "2>/dev/null");
        ASSERT_EQ(json.exitCode, 0) << row.args << "\n" << json.out;
        const auto warnings = nlohmann::json::parse(json.out)["warnings"];
        ASSERT_TRUE(warnings.is_array()) << row.args;
        const CliRun err = RunCli("chart " + row.args, "2>&1 >/dev/null");
        if (row.warning == nullptr) {
            EXPECT_TRUE(warnings.empty()) << row.args << "\n" << warnings.dump();
            EXPECT_EQ(err.out, "") << row.args;
        } else {
            ASSERT_EQ(warnings.size(), 1u) << row.args << "\n" << warnings.dump();
            EXPECT_NE(warnings[0].get<std::string>().find(row.warning), std::string::npos)
                << row.args << "\n"
                << warnings.dump();
            // The warning on standard error is the JSON warning text prefixed "zyn-cli: warning:
            // ", one line per warning.
            EXPECT_EQ(err.out, "zyn-cli: warning: " + warnings[0].get<std::string>() + "\n");
        }
    }
}

TEST(CliHelp, ExplainsTheConventions) {
    const CliRun r = RunCli("chart --help");
    EXPECT_EQ(r.exitCode, 0);
    // The phrase is searched for with the line break the help text puts in it.
    EXPECT_NE(r.out.find("north\nand east positive"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--unknown-time"), std::string::npos);
    EXPECT_NE(r.out.find("--gregorian-start"), std::string::npos);
    const CliRun batch = RunCli("batch --help");
    EXPECT_EQ(batch.exitCode, 0);
    for (const char* key : {"\"unknown-time\": true", "\"gregorian-start\"", "\"with\"",
                            "\"orb-set\"", "{\"line\": N, \"error\": \"...\"}"})
        EXPECT_NE(batch.out.find(key), std::string::npos) << key << "\n" << batch.out;
}

// ---- import and export ----------------------------------------------------------------

std::string ReadAll(const std::filesystem::path& file) {
    // Reads in binary mode, so CR LF line endings stay for byte-for-byte comparison of exported
    // files.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CliExchange, ExportThenImportIntoAnEmptyFolderGivesBackThePersons) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "zyn-cli-exchange-test";
    fs::remove_all(root);
    fs::create_directories(root);
    {
        auto db = zyn::TZynDatabase::Connect(root / "from", fs::path(ZYN_BUILD_RESOURCES_DIR) /
                                                                zyn::kSeedFileName);
        // Southern and western places, a half-hour zone, summer time, an
        // unknown time and notes over two lines.
        zyn::LoadTsv(*db, "NAME",
                     "FirstName\tLastName\tSex\tBirthCountry\tBirthTown\tBirthDate\tBirthTime\t"
                     "TimeUnknown\tLatitude\tLongitude\tTimeZone\tSummerTime\tNotes\n"
                     "Albert\tEinstein\tM\tGermany\tUlm\t18790314\t113000\t0\t4824\t-1000\t"
                     "0040E\t+0000\tphysicist, violinist\n"
                     "Ana\tSilva\tF\tBrazil\tSão Paulo\t19700315\t120000\t1\t-2332\t4637\t"
                     "0300W\t+0000\t\n"
                     "Ravi\tRao\tM\tIndia\tMumbai\t19851001\t061500\t0\t1904\t-7252\t"
                     "0530E\t+0000\tline one\\nline two\n"
                     "Mia\tJones\tF\tUnited States\tNew York City\t19950704\t224500\t0\t4042\t"
                     "7400\t0500W\t+0100\t\n",
                     "test");
    }
    const std::string from = " --user-folder " + (root / "from").string();
    // Each format goes through a round trip: export, import into an empty folder, then export that
    // folder again.
    for (const char* name : {"people.aaf", "people.csv"}) {
        SCOPED_TRACE(name);
        const fs::path file = root / name, again = root / (std::string("again-") + name);
        CliRun r = RunCli("export " + file.string() + from);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find(": 4 persons"), std::string::npos) << r.out;
        const fs::path to = root / (std::string("to-") + name);
        // The folder has no database yet. The imported group is named after the file's stem,
        // "people".
        r = RunCli("import " + file.string() + " --user-folder " + to.string() + " --json");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["added"], 4);
        EXPECT_EQ(j["group"], "people");
        // The same persons come out again, field for field.
        r = RunCli("export " + again.string() + " --group people --user-folder " + to.string());
        ASSERT_EQ(r.exitCode, 0) << r.out;
        std::string expected = ReadAll(file);
        // The search restarts 9 characters past each match, beyond the ",people\r\n" just formed,
        // so no record is filled twice.
        if (std::string(name).ends_with(".csv")) {
            // Now they belong to the group named after the file: each record's
            // empty last field (the header's ends in "Group").
            for (std::size_t at = expected.find(",\r\n"); at != std::string::npos;
                 at = expected.find(",\r\n", at + 9))
                expected.insert(at + 1, "people");
        }
        EXPECT_EQ(ReadAll(again), expected);
        r = RunCli("chart --person \"Ravi Rao\" --json --user-folder " + to.string());
        ASSERT_EQ(r.exitCode, 0) << r.out;
        // 330 minutes east shows the half-hour zone 0530E survived the round trip.
        EXPECT_EQ(nlohmann::json::parse(r.out)["birth"]["zone_minutes_east"], 330);
        // Importing the file again stores nothing twice.
        r = RunCli("import " + file.string() + " --user-folder " + to.string());
        EXPECT_EQ(r.exitCode, 0) << r.out;
        // A second import adds nothing, because all four records are recognised as already stored.
        EXPECT_NE(r.out.find("Imported 0 of 4 records"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("4 already stored"), std::string::npos) << r.out;
    }
    // One person, as "First|Last".
    const fs::path one = root / "one.csv";
    // A single person is chosen as First|Last, matched without regard to case.
    CliRun r = RunCli("export " + one.string() + " --person \"ana|silva\"" + from);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(ReadAll(one).find("Ana,Silva,F,1970-03-15,,São Paulo"), std::string::npos)
        << ReadAll(one);
    fs::remove_all(root);
}

TEST(CliExchange, BadRecordsAreReportedByLineAndTheRestGoIn) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "zyn-cli-exchange-bad-test";
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path file = root / "old.aaf";
    {
        std::ofstream out(file, std::ios::binary);
        out << "#A93:M\xFCller,Hans,m,1.6.1950,14:00,Berlin,Germany\n" // Latin-1 "ü"
               "#A93:Holm,Ib,m,3.4.1950,10:00,Copenhagen\n"
               "#A93:Lund,Eva,f,29.2.1900,12:00,Copenhagen,Denmark\n"
               "#A93:Dahl,Per,m,1.6.1980,*,Nowhere,Nowhere\n"
               "#B93:*,55n41,12e34,1he00,1\n";
    }
    const std::string folder = " --user-folder " + (root / "user").string();
    // A dry run reports what would be imported and still exits with 2, because two of the four
    // records are bad.
    CliRun r = RunCli("import " + file.string() + " --dry-run" + folder);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("Would import 2 of 4 records"), std::string::npos) << r.out;
    r = RunCli("import " + file.string() + " --group Archive --json" + folder);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    // The file is recognised as Latin-1, so the name with the non-UTF-8 byte is found below with
    // its proper letter.
    EXPECT_EQ(j["latin1"], true);
    EXPECT_EQ(j["added"], 2);
    EXPECT_EQ(j["group"], "Archive");
    ASSERT_EQ(j["entries"].size(), 2u) << r.out;
    EXPECT_EQ(j["entries"][0]["line"], 2);
    EXPECT_EQ(j["entries"][1]["line"], 3);
    EXPECT_NE(j["entries"][1]["text"].get<std::string>().find("1900-02-29 does not exist"),
              std::string::npos);
    r = RunCli("chart --person \"Hans Müller\" --json" + folder);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["birth"]["summer_minutes"], 0);
    // Each later import first copies the database; three copies stay.
    for (int i = 0; i < 3; ++i) RunCli("import " + file.string() + folder);
    std::size_t copies = 0;
    for (const auto& e : fs::directory_iterator(root / "user" / "Data" / "Backups"))
        copies += e.path().extension() == ".db" ? 1 : 0;
    // After three more imports exactly three .db copies remain in Backups.
    EXPECT_EQ(copies, 3u);

    // Export: an unknown group is bad input; an unwritable file leaves nothing.
    r = RunCli("export " + (root / "x.aaf").string() + " --group Nobody" + folder);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    // A file in a folder that does not exist cannot be written: exit 1, and the folder is not
    // created.
    r = RunCli("export " + (root / "no" / "x.aaf").string() + folder);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // An unknown file extension is bad input and exits with 2.
    r = RunCli("export " + (root / "x.txt").string() + folder);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    // None of the refused exports leaves a file behind.
    EXPECT_FALSE(fs::exists(root / "x.aaf"));
    EXPECT_FALSE(fs::exists(root / "no"));
    fs::remove_all(root);
}

} // namespace
