// The data collection: language binding, loading a person and an orb set,
// the token supply and the allocation of region numbers.
#include "data/chartload.h"
#include "data/datacollection.h"
#include "data/encodings.h"
#include "fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace zyn {
namespace {

using test::Load;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records the calls a chart receives, in order.
struct FakeChart {
    // Records each setter's name in calls, in order. Tests can then check both the sequence a
    // loader uses and that a refused load touched nothing.
    bool active = true;
    std::vector<std::string> calls;
    TBirthData data;
    TOrbTable orbs;

    bool Active() const { return active; }
    // Every switch is logged, including one that leaves the flag as it was, so an inactive chart
    // still shows "inactive" and "active" entries.
    void SetActive(bool a) {
        active = a;
        calls.push_back(a ? "active" : "inactive");
    }
    void SetGregorianStart(PackedDate d) {
        data.gregorianStart = d;
        calls.push_back("gregorian");
    }
    void SetPlaceName(std::string s) { Note("place", data.placeName, std::move(s)); }
    void SetStateName(std::string s) { Note("state", data.stateName, std::move(s)); }
    void SetFirstName(std::string s) { Note("first", data.firstName, std::move(s)); }
    void SetLastName(std::string s) { Note("last", data.lastName, std::move(s)); }
    void SetSex(std::string s) { Note("sex", data.sex, std::move(s)); }
    void SetLatitude(PackedDM v) { Note("latitude", data.latitude, v); }
    void SetLongitude(PackedDM v) { Note("longitude", data.longitude, v); }
    void SetBirthDate(PackedDate v) { Note("date", data.birthDate, v); }
    void SetBirthTime(PackedHM v) { Note("time", data.birthTime, v); }
    void SetSummerTime(PackedHM v) { Note("summer", data.summerTime, v); }
    void SetTimeUnknown(bool v) { Note("unknown", data.timeUnknown, v); }
    // Refuses zones beyond ±12 hours by throwing. A refusal that reached this setter would
    // therefore still leave an entry in calls unless the loader refused earlier.
    void SetZoneTime(PackedHM v) {
        if (v < -12 || v > 12) throw std::runtime_error("Incorrect Zone Time!");
        Note("zone", data.zoneTime, v);
    }
    void SetOrbs(const TOrbTable& table) {
        orbs = table;
        calls.push_back("orbs");
    }

private:
    // Stores the value first and only then logs the label. A throwing setter such as SetZoneTime
    // never gets here, so it logs nothing.
    template <class T>
    void Note(const char* what, T& field, T value) {
        field = std::move(value);
        calls.push_back(what);
    }
};

// Every test gets one zone with a calendar-change date, one state whose only place refers to that
// zone, three people and two help records.
class Collection : public ::testing::Test {
protected:
    void SetUp() override {
        // GregDate 17520914 is the date from which the Gregorian calendar holds for places in zone
        // 1. A person born in TOWN A before it gets that date as gregorianStart.
        Load(*db_, "ZONEID", "ZoneID\tZoneName\tGregDate\n1\tALPHA\t17520914\n");
        Load(*db_, "STATESUK", "StateID\tStateName\n0001\tALPHALAND\n");
        Load(*db_, "PLACESUK", "StateID\tPlaceName\tZoneRef\n0001\tTOWN A\t0001\n");
        // The third person's zone "9900W" is 99 hours, far outside ±12, and is kept for the
        // refusal test.
        Load(*db_, "NAME",
             "FirstName\tLastName\tSex\tBirthCountry\tBirthTown\tBirthDate\tBirthTime\t"
             "TimeUnknown\tLatitude\tLongitude\tTimeZone\tSummerTime\n"
             "Asha\tRao\tF\tINDIA\tPUNE\t19900325\t143015\t0\t1831\t-7351\t0530E\t+0000\n"
             "Tom\tHill\tM\tALPHALAND\tTOWN A\t17400101\t120000\t1\t5130\t7\t0500W\t+0100\n"
             "Bad\tZone\tM\t\t\t20000101\t000000\t0\t0\t0\t9900W\t+0000\n");
        // The C++ "\\n" puts a backslash-n into the TSV. The token test reads two lines back, so
        // loading turns it into a line break. The quotes and the trailing space inside "Two "
        // survive.
        Load(*db_, "HELPUK", "HelpID\tHelpText\n11000\t1=One\\n2=\"Two \"\n11001\tsymbols\n");
    }

    // Declaration order matters here. dir_ must exist before db_ creates its file inside it, and
    // db_ must exist before data_ binds to *db_. The members are destroyed in the reverse order.
    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_ = test::NewDatabase(dir_ / "t.db", {"UK", "DK"});
    TDataCollection data_{*db_, "UK"};
};

TEST_F(Collection, PersonLoadsInChartForm) {
    const auto asha = data_.LoadPerson("asha", "RAO"); // names without regard to case
    ASSERT_TRUE(asha);
    EXPECT_EQ(asha->firstName, "Asha");
    EXPECT_EQ(asha->sex, "F");
    EXPECT_EQ(asha->stateName, "INDIA");
    EXPECT_EQ(asha->placeName, "PUNE");
    // Stored fields come back in packed form, not as decimal degrees or hours: "19900325" becomes
    // 1990.0325, "143015" becomes 14.3015 and "1831" becomes 18.31.
    EXPECT_EQ(asha->birthDate, 1990.0325L);
    EXPECT_EQ(asha->birthTime, 14.3015L);
    EXPECT_EQ(asha->latitude, 18.31L);
    EXPECT_EQ(asha->longitude, -73.51L);
    EXPECT_EQ(asha->zoneTime, -5.30L); // "0530E"
    EXPECT_EQ(asha->summerTime, 0);
    EXPECT_FALSE(asha->timeUnknown);
    // INDIA/PUNE is not in the atlas, so no zone supplies a calendar date and the default
    // 1522.0101 applies.
    EXPECT_EQ(asha->gregorianStart, 1522.0101L); // place unknown to the atlas

    const auto tom = data_.LoadPerson("Tom", "Hill");
    ASSERT_TRUE(tom);
    EXPECT_EQ(tom->zoneTime, 5.00L);   // "0500W"
    EXPECT_EQ(tom->summerTime, 1.00L); // "+0100"
    EXPECT_TRUE(tom->timeUnknown);
    EXPECT_EQ(tom->gregorianStart, 1752.0914L); // born before his region's calendar change

    EXPECT_FALSE(data_.LoadPerson("Nobody", "Here"));
    // An empty last name finds nobody. It does not match Asha Rao by first name alone.
    EXPECT_FALSE(data_.LoadPerson("Asha", ""));
}

// The cap of 48 characters applies to each text field. stateName is read from the BirthCountry
// column. The seven values fill the table's leading columns only.
TEST_F(Collection, LongNamesAreCutTo48Characters) {
    const std::string longName(60, 'n');
    TZynTable names(*db_, TTableId::Name);
    names.Open();
    names.InsertRecord({longName, longName, std::string("M"), longName, std::string(),
                        std::string("19900101"), std::string("120000")});
    const auto person = data_.LoadPerson(longName, longName);
    ASSERT_TRUE(person);
    EXPECT_EQ(person->firstName.size(), 48u);
    EXPECT_EQ(person->lastName.size(), 48u);
    EXPECT_EQ(person->stateName.size(), 48u);
}

TEST_F(Collection, DamagedPersonIsRefusedByName) {
    // Load appends to the tables, so zone 1 and TOWN A stay. BETA's change date 15821015 makes
    // dates at TOWN B in 1700 follow Gregorian rules.
    Load(*db_, "ZONEID", "ZoneID\tZoneName\tGregDate\n2\tBETA\t15821015\n");
    Load(*db_, "STATESUK", "StateID\tStateName\n0002\tBETALAND\n");
    Load(*db_, "PLACESUK", "StateID\tPlaceName\tZoneRef\n0002\tTOWN B\t0002\n");
    const std::string tooLong(80, '9');
    const struct {
        const char* place; // "STATE|TOWN"
        const char* date;
        const char* time;
        bool timeUnknown;
        const char* summer;
        const char* error; // empty: loads
    } cases[] = {
        {"|", "19900325", "143015", false, "+0100", ""},
        {"|", "19900325", "12x000", false, "+0000", "its birth time \"12x000\" is no clock time"},
        {"|", "19900325", "", false, "+0000", "its birth time \"\""},
        {"|", "19900325", "", true, "+0000", ""}, // an unknown time may be empty
        {"|", "19900325", "126000", false, "+0000", "its birth time \"126000\""},
        {"|", "19900325", "250000", false, "+0000", "its birth time \"250000\""},
        {"|", "19900325", "240000", false, "+0000", ""},
        {"|", "19900325", "143015", false, "+01x0", "its summer time \"+01x0\""},
        {"|", "19900325", "143015", false, "+0160", "its summer time \"+0160\""},
        {"|", "19900325", "143015", false, "+1300", "its summer time \"+1300\""},
        {"|", "19900325", "143015", false, tooLong.c_str(),
         "its summer time \"9999999999999999999999999999999999999999...\""},
        {"|", "19900325", "143015", false, "-9223372036854775808", "its summer time \"-92233"},
        {"|", "19900325", "143015", false, "-0100", ""},
        {"|", "19900325", "143015", false, "", ""}, // no summer time stored
        {"|", "1990O325", "143015", false, "+0000", "its birth date \"1990O325\" is no date"},
        {"|", "19900230", "143015", false, "+0000", "its birth date 1990-02-30 does not exist"},
        // 29 February 1700 was a day only where the Julian calendar still held.
        {"ALPHALAND|TOWN A", "17000229", "120000", false, "+0000", ""},
        {"BETALAND|TOWN B", "17000229", "120000", false, "+0000",
         "its birth date 1700-02-29 does not exist in the Gregorian calendar of the place"},
        {"|", "19000229", "120000", false, "+0000", "does not exist in the Gregorian calendar"},
        {"BETALAND|TOWN B", "16000229", "120000", false, "+0000", ""},
        {"ALPHALAND|TOWN A", "17000230", "120000", false, "+0000",
         "does not exist in the Julian calendar"},
    };
    TZynTable names(*db_, TTableId::Name);
    names.Open();
    // Time cases: 240000 loads, while 250000 and minute 60 are refused. Summer time must stay
    // within ±12 hours with minutes below 60, and an empty value means none. Dates: 1700 is a leap
    // year in the Julian calendar but not the Gregorian one, and 1600 is one in both. So
    // 1700-02-29 loads at TOWN A (change in 1752) and fails at TOWN B (change in 1582). With no
    // place, the default start of 1522 makes 1900-02-29 a Gregorian date, and refused.
    for (const auto& c : cases) {
        const std::string place = c.place;
        // The place string is split at the bar, so "|" stores an empty state and an empty town.
        const std::size_t bar = place.find('|');
        // The twelve values follow the NAME columns in order, from names and sex through date,
        // time, unknown flag, coordinates, zone and summer time. The zone "0000W" is fixed so that
        // only the field under test can fail.
        names.InsertRecord({std::string("Ann"), std::string("Lee"), std::string("F"),
                            place.substr(0, bar), place.substr(bar + 1), std::string(c.date),
                            std::string(c.time), std::int64_t{c.timeUnknown}, std::int64_t{0},
                            std::int64_t{0}, std::string("0000W"), std::string(c.summer)});
        const std::string label =
            std::string(c.place) + " " + c.date + " " + c.time + " " + c.summer;
        if (std::string(c.error).empty()) {
            EXPECT_NO_THROW(data_.LoadPerson("Ann", "Lee")) << label;
        } else {
            try {
                data_.LoadPerson("Ann", "Lee");
                ADD_FAILURE() << label << ": loaded";
            } catch (const EDamagedRecord& e) {
                EXPECT_THAT(e.what(), HasSubstr("The stored person \"Ann Lee\" is damaged: "))
                    << label;
                EXPECT_THAT(e.what(), HasSubstr(c.error)) << label;
            }
            // Nothing reaches a chart.
            FakeChart chart;
            // The same record must fail inside LoadPersonIntoChart too, with the same exception
            // type and before the first chart call, not even the switch to inactive.
            EXPECT_THROW(LoadPersonIntoChart(data_, "Ann", "Lee", chart), EDamagedRecord);
            EXPECT_TRUE(chart.calls.empty()) << label;
        }
        // Removes the record just inserted, so each case's load finds only its own Ann Lee.
        names.Delete();
    }
}

TEST_F(Collection, PersonReachesTheChartInOneInactiveSpell) {
    FakeChart chart;
    ASSERT_TRUE(LoadPersonIntoChart(data_, "Tom", "Hill", chart));
    // The chart is switched inactive, given a calendar start before the fields, then given the
    // start again and switched back. Both gregorian entries end with Tom's 1752.0914.
    EXPECT_THAT(chart.calls, ElementsAre("inactive", "gregorian", "place", "state", "first", "last",
                                         "sex", "latitude", "longitude", "date", "time", "summer",
                                         "unknown", "zone", "gregorian", "active"));
    EXPECT_EQ(chart.data.gregorianStart, 1752.0914L);
    EXPECT_EQ(chart.data.zoneTime, 5.00L);

    FakeChart inactive;
    inactive.active = false;
    // A chart that was inactive before the load stays inactive afterwards, so the closing switch
    // restores the earlier state rather than forcing it on.
    ASSERT_TRUE(LoadPersonIntoChart(data_, "Asha", "Rao", inactive));
    EXPECT_FALSE(inactive.active);

    FakeChart untouched;
    // A person who is not stored yields false without a single chart call, not even the switch to
    // inactive.
    EXPECT_FALSE(LoadPersonIntoChart(data_, "No", "One", untouched));
    EXPECT_TRUE(untouched.calls.empty());

    // A stored zone beyond 12 hours is refused on reading, naming the person
    // and the field, before the chart is touched.
    FakeChart refusing;
    try {
        LoadPersonIntoChart(data_, "Bad", "Zone", refusing);
        ADD_FAILURE() << "the zone 9900W must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Bad Zone\" is damaged: its time zone \"9900W\""),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(refusing.calls.empty());
    // The active flag is checked as well, because the refusal must come before the loader's own
    // switch to inactive.
    EXPECT_TRUE(refusing.active);
}

TEST_F(Collection, OrbSetFillsTheAspectSlotsOfEachPoint) {
    // "Closer" begins with "Close", so the Sun values below would be 1 if its row were taken; only
    // the exact set name may match. Row 20 of Close names a point that has no aspect slots.
    // "NoSun" has no row for point 1.
    Load(*db_, "ORBDEFUK",
         "OrbisName\tOrbisPlanetOrCusp\tD_0\tD_30\tD_45\tD_60\tD_90\tD_120\tD_135\tD_150\tD_180\n"
         "Close\t1\t10\t1\t2\t6\t8\t9\t3\t4\t11\n"
         "Close\t14\t5\t0\t0\t3\t4\t4\t0\t0\t5\n"
         "Close\t20\t9\t9\t9\t9\t9\t9\t9\t9\t9\n"
         "Closer\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n"
         "NoSun\t2\t7\t7\t7\t7\t7\t7\t7\t7\t7\n");
    const TOrbTable orbs = data_.LoadOrbSet("Close");
    // D_0 .. D_180 to slots 1, 3, 4, 5, 7, 9, 10, 11, 13 in arc minutes;
    // non-aspect slots stay 0.
    std::vector<int> sun;
    // At(slot, point) holds arc minutes, so /60 gives the degrees stored in ORBDEFUK. For example,
    // D_0 = 10 lands in slot 1 as 600, which reads back as 10.
    for (int slot = 0; slot < TOrbTable::kSlotCount; ++slot) sun.push_back(orbs.At(slot, 1) / 60);
    EXPECT_THAT(sun, ElementsAre(0, 10, 0, 1, 2, 6, 0, 8, 0, 9, 3, 4, 0, 11, 0));
    // Point 14's D_180 of 5 lands in slot 13 as 5 × 60 = 300.
    EXPECT_EQ(orbs.At(13, 14), 5 * 60);
    EXPECT_EQ(orbs.At(1, 2), 0);  // no record for the Moon
    EXPECT_EQ(orbs.At(1, 20), 0); // no such aspect point

    // Without its record for point 1 a set loads as all zeros.
    const TOrbTable none = data_.LoadOrbSet("NoSun");
    EXPECT_EQ(none.At(1, 2), 0);
    EXPECT_EQ(data_.LoadOrbSet("Unknown").At(1, 1), 0);

    FakeChart chart;
    // The lowercase "close" still finds the set. The chart receives a table equal to the one
    // loaded directly, in a single SetOrbs call with no activity switching.
    LoadOrbSet(data_, chart, "close");
    EXPECT_EQ(chart.orbs, orbs);
    EXPECT_THAT(chart.calls, ElementsAre("orbs"));
}

TEST_F(Collection, TokenSupplyFromHelpRecord11000) {
    // HelpText returns an optional, empty when the current language's help table has no such
    // record.
    const auto text = data_.HelpText(kTokenHelpRecord);
    ASSERT_TRUE(text);
    std::istringstream stream(*text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(stream, line)) lines.push_back(line);
    EXPECT_THAT(lines, ElementsAre("1=One", "2=\"Two \""));

    // The DK tables exist but hold no rows, so the same record number now yields nothing.
    data_.SetLanguageSuffix("DK"); // no record 11000 there
    EXPECT_FALSE(data_.HelpText(kTokenHelpRecord));
}

TEST_F(Collection, LanguageSuffixRebindsOnlyThePerLanguageTables) {
    data_.SetTablesActive(true);
    EXPECT_EQ(data_.LanguageSuffix(), ""); // the constructor's code is not remembered
    data_.SetLanguageSuffix("UK");
    // Table returns the same object across suffix changes. The help reference taken here later
    // reports HELPDK and HELPFI.
    TZynTable& help = data_.Table(TTableId::Help);
    // Each table keeps its own cursor. FindKey puts help on record 11001 and Last puts names at
    // the end, and both positions are checked after the rebinds below.
    ASSERT_TRUE(help.FindKey({std::int64_t{11001}}));
    TZynTable& names = data_.Table(TTableId::Name);
    names.Last();

    data_.SetLanguageSuffix("UK"); // same code: open and positioned as before
    EXPECT_TRUE(help.Active());
    EXPECT_EQ(help.AsInteger("HelpID"), 11001);

    // Only the per-language tables take the new suffix. ZONEID and NAME are shared and keep their
    // names and positions. Help reopens on the empty DK table.
    data_.SetLanguageSuffix("DK");
    EXPECT_EQ(help.TableName(), "HELPDK");
    EXPECT_EQ(data_.Table(TTableId::Places).TableName(), "PLACESDK");
    EXPECT_EQ(data_.Table(TTableId::ZoneId).TableName(), "ZONEID");
    EXPECT_TRUE(help.Active() && help.IsEmpty());
    EXPECT_TRUE(names.Eof()); // untouched

    // A code with a quote in it is refused, and the suffix stays DK.
    EXPECT_THROW(data_.SetLanguageSuffix("D'"), EZynError);
    EXPECT_EQ(data_.LanguageSuffix(), "DK");

    // A language without tables is refused while the tables are open: they
    // stay bound and open, and the switch succeeds once the tables exist.
    try {
        data_.SetLanguageSuffix("FI");
        ADD_FAILURE() << "bound a missing language";
    } catch (const EZynError& e) {
        EXPECT_THAT(e.what(), HasSubstr("FI\": is missing"));
        EXPECT_THAT(e.what(), HasSubstr("t.db"));
    }
    EXPECT_EQ(data_.LanguageSuffix(), "DK");
    for (const TTableId id : {TTableId::Orbis, TTableId::Help, TTableId::Places}) {
        EXPECT_TRUE(data_.Table(id).Active());
        EXPECT_THAT(data_.Table(id).TableName(), ::testing::EndsWith("DK"));
    }
    // Once FI tables exist, the same switch succeeds and leaves help open on HELPFI.
    db_->CreateLanguageTables("FI");
    data_.SetLanguageSuffix("FI");
    EXPECT_EQ(help.TableName(), "HELPFI");
    EXPECT_TRUE(help.Active());

    // With the tables inactive, switching only renames them, and even "SE" is accepted. The
    // missing tables surface once they are opened, so the try accepts a throw from either call,
    // naming the code and the file.
    data_.SetTablesActive(false);
    data_.SetLanguageSuffix("UK");
    EXPECT_FALSE(help.Active());
    try {
        data_.SetLanguageSuffix("SE"); // no SE tables in this database
        data_.SetTablesActive(true);
        ADD_FAILURE() << "opened a missing table";
    } catch (const EZynError& e) {
        EXPECT_THAT(e.what(), HasSubstr("SE\": is missing"));
        EXPECT_THAT(e.what(), HasSubstr("t.db"));
    }
}

// The next state id is one above the larger of 1000 and the highest stored id. For example, with
// 0012 and 1005 the answer is "1006"; with only 0012 and 0999 it is "1001".
TEST_F(Collection, RegionNumbersContinueAbove1000) {
    const struct {
        const char* stateIds;
        const char* next;
    } states[] = {
        {"", "1001"},             // an empty table
        {"0012\n0999\n", "1001"}, // delivered numbers only
        {"0012\n1005\n", "1006"},
        {"999\n1005\n12\n", "1006"}, // numbers of different widths compare as numbers
    };
    for (const auto& c : states) {
        // The table is emptied before each case, so only that case's ids count.
        db_->Connection().Exec("DELETE FROM \"STATESUK\"");
        std::string tsv = "StateID\tStateName\n";
        int n = 0;
        for (const auto& id : SplitLines(c.stateIds))
            tsv += id + "\tS" + std::to_string(n++) + "\n";
        Load(*db_, "STATESUK", tsv);
        EXPECT_EQ(data_.NextStateId(), c.next) << c.stateIds;
    }
    // ZONEID holds only zone 1 from SetUp, so 1000 is the floor and 1001 comes next.
    EXPECT_EQ(data_.NextZoneId(), 1001); // highest is 1
    // Load appends, so zones 1 and 1003 now exist and the next is 1004.
    Load(*db_, "ZONEID", "ZoneID\tZoneName\n1003\tUSER\n");
    EXPECT_EQ(data_.NextZoneId(), 1004);
    EXPECT_EQ(data_.NextSummerId(), 1001); // empty

    // A number that cannot grow (a damaged table) is refused, not wrapped.
    Load(*db_, "STATESUK", "StateID\tStateName\n99999999999999999999\tHUGE\n");
    EXPECT_THROW(data_.NextStateId(), EZynError);
    // The largest 64-bit value has no successor, so it is refused instead of wrapping to a
    // negative number.
    Load(*db_, "ZONEID", "ZoneID\tZoneName\n9223372036854775807\tLAST\n");
    EXPECT_THROW(data_.NextZoneId(), EZynError);
}

} // namespace
} // namespace zyn
