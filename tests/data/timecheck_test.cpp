// Clock times that a place's clocks skipped or showed twice, and calendar days
// that its change to the Gregorian calendar skipped.
#include "data/timecheck.h"
#include "fixture.h"

#include <gtest/gtest.h>

namespace zyn {
namespace {

using test::Load;

class ClockChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // Zone Z: one hour east from 1900, two from 1950 (clocks forward at
        // midnight), one again from 1960 (back at midnight).
        Load(*db_, "ZONEID", "ZoneID\tZoneName\tGregDate\n1\tZ\t15821015\n");
        Load(*db_, "ZONE",
             "ZoneID\tStartDate\tTimeDelta\n"
             "1\t19000101\t-100\n"
             "1\t19500101\t-200\n"
             "1\t19600101\t-100\n");
        // Summer region S: European-style changes at 02:00 and 03:00 in 1980,
        // changes at midnight in 1981, and two hours at once in 1982.
        Load(*db_, "SUMMERID", "SummerID\tSummerName\n1\tS\n");
        Load(*db_, "SUMMER",
             "SummerID\tFromDate\tFromTime\tTimeDiff\n"
             "1\t19800406\t200\t100\n"
             "1\t19800928\t300\t0\n"
             "1\t19810329\t0\t100\n"
             "1\t19810927\t0\t0\n"
             "1\t19820404\t100\t200\n"
             "1\t19821003\t100\t0\n");
    }

    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_ = test::NewDatabase(dir_ / "t.db", {"UK"});
    TDataCollection data_{*db_, "UK"};
};

TEST_F(ClockChecks, GapsAndRepeatsAroundEachChange) {
    const struct {
        std::int64_t date, clock;
        TClockIssue issue;
        int minutes;
        std::int64_t changeClock;
    } cases[] = {
        {19800406, 15959, TClockIssue::None, 0, 0},
        {19800406, 20000, TClockIssue::Skipped, 60, 200},
        {19800406, 25959, TClockIssue::Skipped, 60, 200},
        {19800406, 30000, TClockIssue::None, 0, 0},
        {19800928, 15959, TClockIssue::None, 0, 0},
        {19800928, 20000, TClockIssue::Repeated, 60, 300},
        {19800928, 25959, TClockIssue::Repeated, 60, 300},
        {19800928, 30000, TClockIssue::None, 0, 0},
        // Changes at midnight: the repeated hour ends the day before.
        {19810329, 3000, TClockIssue::Skipped, 60, 0},
        {19810926, 225959, TClockIssue::None, 0, 0},
        {19810926, 233000, TClockIssue::Repeated, 60, 0},
        {19810927, 3000, TClockIssue::None, 0, 0},
        // Two hours at once.
        {19820404, 25900, TClockIssue::Skipped, 120, 100},
        {19820404, 30000, TClockIssue::None, 0, 0},
        {19821002, 235959, TClockIssue::Repeated, 120, 100},
        {19821002, 225959, TClockIssue::None, 0, 0},
        // A change of the zone itself, at 00:00 of its start date.
        {19500101, 3000, TClockIssue::Skipped, 60, 0},
        {19500101, 10000, TClockIssue::None, 0, 0},
        {19591231, 233000, TClockIssue::Repeated, 60, 0},
        {19700615, 120000, TClockIssue::None, 0, 0},
    };
    for (const auto& c : cases) {
        const TClockCheck check = CheckClockTime(data_, "Z", "S", c.date, c.clock);
        EXPECT_EQ(check.issue, c.issue) << c.date << " " << c.clock;
        EXPECT_EQ(check.changeMinutes, c.minutes) << c.date << " " << c.clock;
        if (c.issue != TClockIssue::None) {
            EXPECT_EQ(check.changeClock, c.changeClock) << c.date << " " << c.clock;
        }
    }
    // No history at all: nothing to judge.
    EXPECT_EQ(CheckClockTime(data_, "", "", 19800406, 23000).issue, TClockIssue::None);
}

TEST_F(ClockChecks, WarningsSayWhatHappenedAndHowTheTimeIsRead) {
    const auto skipped =
        ClockWarning(CheckClockTime(data_, "Z", "S", 19800406, 23000), 1980.0406L, 2.30L);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(*skipped, "02:30 on 1980-04-06 never showed at this place: the clocks were put "
                        "forward 60 minutes at 02:00; the time is read with the offset after the "
                        "change");
    const auto repeated =
        ClockWarning(CheckClockTime(data_, "Z", "S", 19800928, 23000), 1980.0928L, 2.30L);
    ASSERT_TRUE(repeated);
    EXPECT_NE(repeated->find("showed twice"), std::string::npos) << *repeated;
    EXPECT_NE(repeated->find("read as the first of the two"), std::string::npos) << *repeated;
    EXPECT_FALSE(ClockWarning(TClockCheck{}, 1980.0406L, 2.30L));
}

TEST(CalendarReform, SkippedDaysLieBetweenTheLastJulianAndTheFirstGregorianDate) {
    const struct {
        PackedDate date, start;
        bool skipped;
    } cases[] = {
        {1582.1004L, 1582.1015L, false},
        {1582.1005L, 1582.1015L, true},
        {1582.1010L, 1582.1015L, true},
        {1582.1014L, 1582.1015L, true},
        {1582.1015L, 1582.1015L, false},
        {1752.0902L, 1752.0914L, false},
        {1752.0903L, 1752.0914L, true},
        {1752.0910L, 1752.0914L, true},
        {1752.0913L, 1752.0914L, true},
        {1752.0914L, 1752.0914L, false},
        {1918.0131L, 1918.0214L, false},
        {1918.0201L, 1918.0214L, true},
        {1918.0205L, 1918.0214L, true},
        {1918.0214L, 1918.0214L, false},
        // The chart's default start marks no real change.
        {1521.1225L, 1522.0101L, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSkippedByCalendarReform(c.date, c.start), c.skipped)
            << static_cast<double>(c.date) << " " << static_cast<double>(c.start);
        EXPECT_EQ(CalendarWarning(c.date, c.start).has_value(), c.skipped);
    }
    EXPECT_EQ(*CalendarWarning(1752.0910L, 1752.0914L),
              "1752-09-10 was skipped at this place when the Gregorian calendar began on "
              "1752-09-14; the date is read in the Julian calendar");
}

} // namespace
} // namespace zyn
