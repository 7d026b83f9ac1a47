/*
 * Tests the command-line parsers for dates, clock times, angles and UTC offsets. Each parser
 * returns a result that tests false on failure and carries a value or an error text. The packed
 * values follow the chart convention: D.MMSS and H.MM, latitude north positive, longitude and
 * offsets west positive.
 */
#include "cli/birthargs.h"

#include <gtest/gtest.h>

namespace zyn::cli {
namespace {

// Packed values are doubles here, so results are compared within a tolerance unless the exact
// constant matters.
constexpr double kTol = 1e-12;

TEST(ParseDate, AcceptsRealDatesOnly) {
    // The text 1987-06-21 becomes the packed 1987.0621.
    EXPECT_NEAR(*ParseDate("1987-06-21").value, 1987.0621, kTol);
    EXPECT_NEAR(*ParseDate("1600-2-29").value, 1600.0229, kTol);
    // 1600 is a Gregorian leap year and is accepted, while 1901-02-29 is refused. Slashes,
    // two-digit years and an empty text are refused as well.
    for (const char* bad :
         {"1987-13-01", "1987-02-30", "1987-00-10", "1987/06/21", "87-06-21", "1901-02-29", ""})
        EXPECT_FALSE(ParseDate(bad)) << bad;
    EXPECT_NE(ParseDate("x").error.find("YYYY-MM-DD"), std::string::npos);
    // Exactly the written constant: the calendar switch compares dates with <.
    for (const auto& [text, packed] : {std::pair{"1582-10-15", 1582.1015L},
                                       {"1752-09-14", 1752.0914L},
                                       {"1918-02-14", 1918.0214L}})
        EXPECT_EQ(*ParseDate(text).value, packed) << text;
}

TEST(ParseClockTime, HoursMinutesSeconds) {
    EXPECT_NEAR(*ParseClockTime("14:45").value, 14.45, kTol);
    // Seconds pack after the minutes, so 07:05:30 becomes 7.0530. 24:00 is the last time allowed,
    // and minutes must be written with two digits.
    EXPECT_NEAR(*ParseClockTime("07:05:30").value, 7.0530, kTol);
    EXPECT_NEAR(*ParseClockTime("24:00").value, 24.0, kTol);
    for (const char* bad : {"24:01", "12:60", "12", "12:5", "1:2:3", "-1:00"})
        EXPECT_FALSE(ParseClockTime(bad)) << bad;
}

TEST(ParseAngle, AllWrittenFormsGiveTheChartConvention) {
    struct Row {
        const char* text;
        Axis axis;
        double packed; // D.MMSS, latitude north +, longitude west +
    };
    // Decimal input is converted to packed form, for example -33.5 becomes -33.30 (half a degree
    // is 30'). A longitude of 13.4 means 13°24' east, so it becomes -13.24.
    const Row rows[] = {
        {"52N31", Axis::Latitude, 52.31},       {"52:31N", Axis::Latitude, 52.31},
        {"33S52", Axis::Latitude, -33.52},      {"33:52:10S", Axis::Latitude, -33.5210},
        {"52n31", Axis::Latitude, 52.31},       {"-33.5", Axis::Latitude, -33.30},
        {"52.5N", Axis::Latitude, 52.30},       {"13E24", Axis::Longitude, -13.24},
        {"13:24E", Axis::Longitude, -13.24},    {"74W00", Axis::Longitude, 74.00},
        {"74W00:30", Axis::Longitude, 74.0030}, {"13.4", Axis::Longitude, -13.24},
        {"-74.0", Axis::Longitude, 74.00},      {"0", Axis::Longitude, 0.0},
        {"52N", Axis::Latitude, 52.00},         {"90S00", Axis::Latitude, -90.00},
        {"180W", Axis::Longitude, 180.00},
    };
    for (const Row& r : rows) {
        const auto p = ParseAngle(r.text, r.axis);
        ASSERT_TRUE(p) << r.text << ": " << p.error;
        EXPECT_NEAR(*p.value, r.packed, kTol) << r.text;
    }
    // A latitude refuses an east or west letter, 61 minutes, an embedded space, a hemisphere
    // letter placed first, and 52:31 with no hemisphere at all.
    for (const char* bad : {"52E31", "52N61", "abc", "5 2N31", "52:31", "N52"})
        EXPECT_FALSE(ParseAngle(bad, Axis::Latitude)) << bad;
    EXPECT_FALSE(ParseAngle("13N24", Axis::Longitude));
    // Beyond the poles and the date line, said in the option's terms.
    for (const char* beyond : {"95N00", "91", "-90.01", "90:00:01S"}) {
        const auto p = ParseAngle(beyond, Axis::Latitude);
        EXPECT_FALSE(p) << beyond;
        EXPECT_NE(p.error.find("beyond the poles"), std::string::npos) << beyond << ": " << p.error;
    }
    for (const char* beyond : {"181E", "180.5", "180W00:01"}) {
        const auto p = ParseAngle(beyond, Axis::Longitude);
        EXPECT_FALSE(p) << beyond;
        EXPECT_NE(p.error.find("beyond the date line"), std::string::npos) << beyond;
    }
}

TEST(ParseOffset, DirectionsAndSignedHoursEast) {
    struct Row {
        const char* text;
        double packedWest;
    };
    // +1 and 1E both mean one hour east and pack to -1.00. The decimal 5.5 means 5h30m east, so it
    // packs to -5.30.
    const Row rows[] = {
        {"1E", -1.00},   {"5W30", 5.30}, {"5W", 5.00},     {"1e", -1.00},
        {"+1", -1.00},   {"-5", 5.00},   {"+5:30", -5.30}, {"-3:30", 3.30},
        {"5:45", -5.45}, {"5.5", -5.30}, {"0", 0.0},
    };
    for (const Row& r : rows) {
        const auto p = ParseOffset(r.text);
        ASSERT_TRUE(p) << r.text << ": " << p.error;
        EXPECT_NEAR(*p.value, r.packedWest, kTol) << r.text;
    }
    for (const char* bad : {"1N", "5W60", "+5:60", "five", ""})
        EXPECT_FALSE(ParseOffset(bad)) << bad;
}

TEST(ParseLimits, HugeArgumentsAreRefusedWithAShortMessage) {
    // Digits a pattern would repeat without bound: the matcher must never see them.
    const std::string digits(200000, '1');
    const auto lat = ParseAngle("1." + digits + "N", Axis::Latitude);
    EXPECT_FALSE(lat);
    EXPECT_LT(lat.error.size(), 200u) << lat.error;
    EXPECT_FALSE(ParseAngle("-1." + digits, Axis::Longitude));
    EXPECT_FALSE(ParseOffset("1." + digits));
    EXPECT_FALSE(ParseDate(digits));
    EXPECT_FALSE(ParseClockTime(digits));
}

} // namespace
} // namespace zyn::cli
