// The zone, summer-time and calendar lookups: which record is in force at a
// place and moment, and the defaults when nothing is found.
#include "data/datacollection.h"
#include "fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace zyn {
namespace {

using test::Load;
using ::testing::HasSubstr;

class Lookups : public ::testing::Test {
protected:
    void SetUp() override {
        Load(*db_, "ZONEID",
             "ZoneID\tZoneName\tGregDate\n"
             "1\tALPHA\t17520914\n"
             "2\tBETA\t15821015\n");
        Load(*db_, "ZONE",
             "ZoneID\tStartDate\tTimeDelta\n"
             "1\t18800101\t-50\n"
             "1\t19400401\t-100\n"
             "1\t19450101\t25\n"
             "2\t19000101\t-200\n"
             "2\t19500101\t-300\n");
        Load(*db_, "SUMMERID",
             "SummerID\tSummerName\n"
             "1\tALPHA-S\n"
             "2\tBETA-S\n");
        Load(*db_, "SUMMER",
             "SummerID\tFromDate\tFromTime\tTimeDiff\n"
             "1\t19890326\t100\t100\n"
             "1\t19891029\t200\t0\n"
             "1\t19900325\t200\t100\n"
             "1\t19901028\t300\t0\n"
             "2\t19900401\t0\t200\n");
        Load(*db_, "STATESUK",
             "StateID\tStateName\n"
             "0001\tALPHALAND\n"
             "0002\tBETALAND\n");
        Load(*db_, "PLACESUK",
             "StateID\tPlaceName\tZoneRef\n"
             "0001\tTOWN A\t0001\n"
             "0002\tTOWN B\t0002\n"
             "0001\tNOWHERE\t0000\n"
             "0001\tBADREF\txx\n");
    }

    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_ = test::NewDatabase(dir_ / "t.db", {"UK"});
    TDataCollection data_{*db_, "UK"};
};

TEST_F(Lookups, ZoneRecordInForceIsTheLatestStartNotAfterTheDate) {
    const struct {
        const char* zone;
        std::int64_t date;
        PackedHM offset;
    } cases[] = {
        {"ALPHA", 18791231, 0},      // before the region's first record
        {"ALPHA", 18800101, -0.50L}, // a record is in force on its start date
        {"ALPHA", 19400331, -0.50L}, // between two starts
        {"ALPHA", 19400401, -1.00L},
        {"ALPHA", 20000101, 0.25L}, // after the last record of a region
        {"BETA", 18991231, 0},      // the record before belongs to another region
        {"BETA", 19500101, -3.00L},
        {"BETA", 20500101, -3.00L},  // after the last record of the table
        {"alpha", 19400401, -1.00L}, // region names without regard to case
        {"GAMMA", 19400401, 0},      // no such region
        {"", 19400401, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data_.ZoneOffsetAt(c.zone, c.date), c.offset) << c.zone << " " << c.date;
    }
}

TEST_F(Lookups, SummerRecordAppliesFromItsClockTimeOnTheChangeDay) {
    const struct {
        const char* region;
        std::int64_t date;
        std::int64_t time; // hhmmss
        PackedHM offset;
    } cases[] = {
        {"ALPHA-S", 19900325, 15959, 0},     // one second before 02:00
        {"ALPHA-S", 19900325, 20000, 1.00L}, // at 02:00:00
        {"ALPHA-S", 19900326, 0, 1.00L},     // the next day at midnight
        {"ALPHA-S", 19891029, 15959, 1.00L}, // before the change: the record before
        {"ALPHA-S", 19891029, 20000, 0},
        {"ALPHA-S", 19890326, 5959, 0}, // before the region's first change
        {"ALPHA-S", 19890326, 10000, 1.00L},
        {"ALPHA-S", 19901028, 25959, 1.00L},
        {"BETA-S", 19900401, 0, 2.00L},      // FromTime 0: from midnight on
        {"BETA-S", 19900331, 235959, 0},     // the record before belongs to ALPHA-S
        {"BETA-S", 20300101, 120000, 2.00L}, // after the last record of the table
        {"beta-s", 20300101, 120000, 2.00L},
        {"NONE", 19900401, 0, 0},
        {"", 19900401, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data_.SummerOffsetAt(c.region, c.date, c.time), c.offset)
            << c.region << " " << c.date << " " << c.time;
    }
}

TEST_F(Lookups, GregorianStartOfThePlaceBefore1930) {
    const struct {
        const char* state;
        const char* place;
        PackedDate date;
        PackedDate start;
    } cases[] = {
        {"ALPHALAND", "TOWN A", 1700.0101L, 1752.0914L},
        {"ALPHALAND", "TOWN A", 1930.0101L, 1752.0914L}, // 1930-01-01 itself is looked up
        {"ALPHALAND", "TOWN A", 1930.0102L, 1522.0101L}, // later dates are not
        {"BETALAND", "TOWN B", 1600.0101L, 1582.1015L},
        {"alphaland", "town a", 1700.0101L, 1752.0914L},
        {"ALPHALAND", "TOWN B", 1700.0101L, 1522.0101L},  // a place of another state
        {"ALPHALAND", "NOWHERE", 1700.0101L, 1522.0101L}, // reference "0000"
        {"ALPHALAND", "BADREF", 1700.0101L, 1522.0101L},  // reference that is no number
        {"OMEGALAND", "TOWN A", 1700.0101L, 1522.0101L},
        {"", "TOWN A", 1700.0101L, 1522.0101L},
        {"ALPHALAND", "", 1700.0101L, 1522.0101L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data_.GregorianStartAt(c.state, c.place, c.date), c.start)
            << c.state << "/" << c.place << " " << static_cast<double>(c.date);
    }
}

TEST_F(Lookups, DamagedRecordsAndMissingTablesRaiseWhereNothingFoundGivesTheDefault) {
    Load(*db_, "ORBDEFUK",
         "OrbisName\tOrbisPlanetOrCusp\tD_0\tD_30\tD_45\tD_60\tD_90\tD_120\tD_135\tD_150\tD_180\n"
         "Fine\t1\t10\t1\t2\t6\t8\t9\t3\t4\t11\n"
         "Broken\t1\t10\t1\t2\t6\t8\t9\t3\t4\t11\n"
         "Wide\t1\t10\t1\t2\t6\t8\t9\t3\t4\t999\n");
    // Values that are no numbers, in records of regions of their own.
    Load(*db_, "ZONEID", "ZoneID\tZoneName\tGregDate\n3\tGAMMA\t15821015\n");
    Load(*db_, "ZONE", "ZoneID\tStartDate\tTimeDelta\n3\t19000101\t-100\n");
    Load(*db_, "SUMMERID", "SummerID\tSummerName\n3\tGAMMA-S\n");
    Load(*db_, "SUMMER", "SummerID\tFromDate\tFromTime\tTimeDiff\n3\t19900401\t0\t\\N\n");
    Load(*db_, "STATESUK", "StateID\tStateName\n0003\tGAMMALAND\n");
    Load(*db_, "PLACESUK", "StateID\tPlaceName\tZoneRef\n0003\tTOWN C\t0003\n");
    db_->Connection().Exec("UPDATE ORBDEFUK SET D_30 = 'x' WHERE OrbisName = 'Broken'");
    db_->Connection().Exec("UPDATE ZONE SET TimeDelta = '-1h' WHERE ZoneID = 3");
    db_->Connection().Exec("UPDATE ZONEID SET GregDate = 1582.5 WHERE ZoneID = 3");
    data_.SetTablesActive(true);

    const std::function<void()> damaged[] = {
        [&] { data_.ZoneOffsetAt("GAMMA", 19500101); },
        [&] { data_.SummerOffsetAt("GAMMA-S", 19900402, 0); },
        [&] { data_.GregorianStartAt("GAMMALAND", "TOWN C", 1700.0101L); },
        [&] { data_.LoadOrbSet("Broken"); },
        [&] { data_.LoadOrbSet("Wide"); },
    };
    for (std::size_t i = 0; i < std::size(damaged); ++i) {
        EXPECT_THROW(damaged[i](), EDamagedRecord) << i;
    }
    try {
        data_.ZoneOffsetAt("GAMMA", 19500101);
    } catch (const EDamagedRecord& e) {
        EXPECT_STREQ(e.what(), "The zone history of \"GAMMA\" is damaged: an offset reads \"-1h\"");
    }

    // Nothing found is no failure: the defaults.
    EXPECT_EQ(data_.ZoneOffsetAt("GAMMA", 18991231), 0);
    EXPECT_EQ(data_.SummerOffsetAt("GAMMA-S", 19900331, 0), 0);
    EXPECT_EQ(data_.GregorianStartAt("GAMMALAND", "TOWN D", 1700.0101L), 1522.0101L);
    EXPECT_EQ(data_.LoadOrbSet("Unknown").At(1, 1), 0);
    EXPECT_EQ(data_.LoadOrbSet("Fine").At(13, 1), 11 * 60);

    // A table that is missing fails every lookup that needs it; each drop
    // leaves the tables of the lookups after it in place.
    const struct {
        const char* table;
        std::function<void()> lookup;
    } missing[] = {
        {"ZONE", [&] { data_.ZoneOffsetAt("ALPHA", 19400401); }},
        {"SUMMER", [&] { data_.SummerOffsetAt("ALPHA-S", 19900326, 0); }},
        {"PLACESUK", [&] { data_.GregorianStartAt("ALPHALAND", "TOWN A", 1700.0101L); }},
        {"ORBDEFUK", [&] { data_.LoadOrbSet("Fine"); }},
        {"NAME", [&] { data_.LoadPerson("Anna", "Berg"); }},
        {"HELPUK", [&] { data_.HelpText(kTokenHelpRecord); }},
    };
    data_.SetTablesActive(false);
    for (const auto& c : missing) {
        db_->Connection().Exec(std::string("DROP TABLE \"") + c.table + "\"");
        try {
            c.lookup();
            ADD_FAILURE() << c.table << ": no error";
        } catch (const ESqliteError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.table));
            EXPECT_THAT(e.what(), HasSubstr(db_->File().string()));
        }
    }
}

} // namespace
} // namespace zyn
