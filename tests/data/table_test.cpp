#include "data/zyntable.h"
#include "fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace zyn {
namespace {

using test::Load;
using V = std::vector<TFieldValue>;
using ::testing::HasSubstr;

// Wraps an integer as a field value.
TFieldValue I(std::int64_t v) { return v; }
// Wraps text as a field value.
TFieldValue S(std::string v) { return v; }

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows are loaded in a different order from the key order (1/19000101, 1/19500101,
        // 2/19000101), so each walk shows the order the table imposes.
        Load(*db_, "ZONE",
             "ZoneID\tStartDate\tTimeDelta\n"
             "2\t19000101\t-100\n"
             "1\t19500101\t-200\n"
             "1\t19000101\t0\n");
        zone_.Open();
    }
    // "ZoneID/StartDate" of the current record.
    std::string Here() { return zone_.AsString("ZoneID") + "/" + zone_.AsString("StartDate"); }

    // Members are initialized in declaration order: the folder gives the database its path, and
    // the cursor needs the database.
    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_ = test::NewDatabase(dir_ / "t.db");
    TZynTable zone_{*db_, TTableId::Zone};
};

TEST_F(TableTest, WalksTheKeyOrderWithEndFlags) {
    EXPECT_EQ(zone_.RecordCount(), 3);
    EXPECT_EQ(Here(), "1/19000101"); // opened on the first record
    // Right after Open, Bof is already set while Eof is not.
    EXPECT_TRUE(zone_.Bof());
    EXPECT_FALSE(zone_.Eof());
    std::vector<std::string> seen;
    for (zone_.First(); !zone_.Eof(); zone_.Next()) seen.push_back(Here());
    EXPECT_EQ(seen, (std::vector<std::string>{"1/19000101", "1/19500101", "2/19000101"}));
    EXPECT_EQ(Here(), "2/19000101"); // Next at the end stays on the last record
    EXPECT_FALSE(zone_.Bof());

    seen.clear();
    for (zone_.Last(); !zone_.Bof(); zone_.Prior()) seen.push_back(Here());
    EXPECT_EQ(seen, (std::vector<std::string>{"2/19000101", "1/19500101", "1/19000101"}));
    EXPECT_EQ(Here(), "1/19000101");

    // Landing exactly on the last record leaves Eof clear. Moving past either end clamps to that
    // end and sets its flag.
    zone_.MoveBy(2);
    EXPECT_EQ(Here(), "2/19000101");
    EXPECT_FALSE(zone_.Eof());
    zone_.MoveBy(-5);
    EXPECT_EQ(Here(), "1/19000101");
    EXPECT_TRUE(zone_.Bof());
    zone_.MoveBy(10);
    EXPECT_EQ(Here(), "2/19000101");
    EXPECT_TRUE(zone_.Eof());

    // The extreme steps must clamp the same way, without wrapping around.
    zone_.MoveBy(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Here(), "1/19000101");
    EXPECT_TRUE(zone_.Bof());
    zone_.MoveBy(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Here(), "2/19000101");
    EXPECT_TRUE(zone_.Eof());
}

TEST_F(TableTest, RealsReadAsIntegersOnlyWithinRange) {
    // Reals that an integer column kept as reals (another tool wrote them).
    db_->Connection().Exec("UPDATE \"ZONE\" SET \"TimeDelta\" = 1e300 WHERE \"ZoneID\" = 2");
    db_->Connection().Exec("UPDATE \"ZONE\" SET \"TimeDelta\" = -15.75 WHERE \"StartDate\" = "
                           "19500101");
    ASSERT_TRUE(zone_.FindKey({I(2)}));
    EXPECT_EQ(zone_.AsInteger("TimeDelta"), 0);
    ASSERT_TRUE(zone_.FindKey({I(1), I(19500101)}));
    EXPECT_EQ(zone_.AsInteger("TimeDelta"), -15);

    zone_.Edit();
    // -1e19 is below the smallest 64-bit integer, about -9.22e18, so it reads as 0, and NaN reads
    // as 0 as well. -530.9 is cut to -530. All these values are read from the edit buffer.
    zone_.SetField("TimeDelta", TFieldValue(-1e19));
    EXPECT_EQ(zone_.AsInteger("TimeDelta"), 0);
    zone_.SetField("TimeDelta", TFieldValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(zone_.AsInteger("TimeDelta"), 0);
    zone_.SetField("TimeDelta", TFieldValue(-530.9));
    EXPECT_EQ(zone_.AsInteger("TimeDelta"), -530);
    // Cancel throws the edit away, so the stored values are untouched.
    zone_.Cancel();
}

TEST_F(TableTest, FindNearestTakesTheFirstKeyNotBelowElseTheLastRecord) {
    const struct {
        V key;
        const char* found;
    } cases[] = {
        {{I(1), I(19400101)}, "1/19500101"},     // between: the next greater
        {{I(1), I(19500101)}, "1/19500101"},     // equal
        {{I(0), I(0)}, "1/19000101"},            // below everything
        {{I(1), I(19600101)}, "2/19000101"},     // past the region: the next region
        {{I(3), I(0)}, "2/19000101"},            // past everything: the last record
        {{I(2)}, "2/19000101"},                  // leading field only
        {{S("2"), S("19000101")}, "2/19000101"}, // numbers given as text
    };
    for (const auto& c : cases) {
        zone_.Last(); // both flags must be cleared again
        zone_.FindNearest(c.key);
        EXPECT_EQ(Here(), c.found);
        EXPECT_FALSE(zone_.Bof());
        EXPECT_FALSE(zone_.Eof());
    }
    // On an empty table, FindNearest finds nothing and leaves both flags set.
    TZynTable summer(*db_, TTableId::Summer);
    summer.Open();
    summer.FindNearest({I(1), I(1)});
    EXPECT_TRUE(summer.Bof() && summer.Eof() && summer.IsEmpty());
}

TEST_F(TableTest, FindKeyMatchesLeadingFieldsAndKeepsThePositionOnFailure) {
    zone_.Last();
    // A failed search keeps both the record and its Eof flag.
    EXPECT_FALSE(zone_.FindKey({I(1), I(19400101)}));
    EXPECT_EQ(Here(), "2/19000101");
    EXPECT_TRUE(zone_.Eof());
    // A shorter key matches the first record whose leading fields are equal.
    EXPECT_TRUE(zone_.FindKey({I(1)}));
    EXPECT_EQ(Here(), "1/19000101");
    EXPECT_FALSE(zone_.Bof() || zone_.Eof());
    // ZONE's key has two fields, so a key with three fields is refused.
    EXPECT_THROW(zone_.FindKey({I(1), I(2), I(3)}), EZynError);
}

TEST_F(TableTest, EditPostDeleteAndDuplicateKeys) {
    zone_.Append();
    zone_.SetField("ZoneID", I(1));
    // The text is converted to the integer field's type, since the record then sorts and reads as
    // 1/19400101.
    zone_.SetField("StartDate", S("19400101")); // text into an integer field
    zone_.SetField("TimeDelta", I(-100));
    zone_.Post();
    EXPECT_EQ(Here(), "1/19400101"); // the posted record becomes current
    zone_.Next();
    EXPECT_EQ(Here(), "1/19500101");

    // A second record with an existing key is refused; the edit stays open.
    zone_.Insert();
    zone_.SetField("ZoneID", I(2));
    zone_.SetField("StartDate", I(19000101));
    try {
        zone_.Post();
        ADD_FAILURE() << "duplicate key posted";
    } catch (const EZynError& e) {
        EXPECT_THAT(e.what(), HasSubstr("same key"));
        EXPECT_THAT(e.what(), HasSubstr("\"ZONE\""));
    }
    // After the refusal the insert is still open, so the caller can change the fields and post
    // again or cancel. The count of 4 is the three loaded records plus the one appended above.
    EXPECT_EQ(zone_.State(), TZynTable::TState::Insert);
    zone_.Cancel();
    EXPECT_EQ(zone_.RecordCount(), 4);

    // Editing a key moves the record within the order.
    ASSERT_TRUE(zone_.FindKey({I(1), I(19500101)}));
    zone_.Edit();
    zone_.SetField("StartDate", I(19600101));
    // Until Post, reads show the edit buffer, not the stored record.
    EXPECT_EQ(zone_.AsInteger("StartDate"), 19600101); // reads the edit buffer
    zone_.Post();
    // The order is now 1/19000101, 1/19400101, 1/19600101, 2/19000101, so Prior from the moved
    // record reaches 1/19400101.
    zone_.Prior();
    EXPECT_EQ(Here(), "1/19400101");

    // Delete moves on to the next record, or to the new last one.
    zone_.Delete();
    EXPECT_EQ(Here(), "1/19600101");
    zone_.Last();
    // Deleting the last record moves to the new last record and sets Eof, leaving two records.
    zone_.Delete();
    EXPECT_EQ(Here(), "1/19600101");
    EXPECT_TRUE(zone_.Eof());
    EXPECT_EQ(zone_.RecordCount(), 2);

    EXPECT_THROW(zone_.SetField("TimeDelta", I(0)), EZynError); // not editing
    EXPECT_THROW(zone_.AsString("NoSuchField"), EZynError);
}

TEST_F(TableTest, IndexesByNameOrFieldListWithoutRegardToCase) {
    Load(*db_, "NAMEGRPS",
         "FirstName\tLastName\tGroupName\n"
         "Ann\tSmith\tWork\n"
         "Bo\tLee\tFamily\n"
         "Ann\tSmith\tFamily\n");
    TZynTable groups(*db_, TTableId::NameGrps);
    groups.Open();
    // Field names in the list are matched without regard to case.
    groups.SetIndexFieldNames("Groupname");
    std::vector<std::string> order;
    for (groups.First(); !groups.Eof(); groups.Next())
        order.push_back(groups.AsString("FirstName"));
    EXPECT_EQ(order,
              (std::vector<std::string>{"Bo", "Ann", "Ann"})); // Family x2 by insertion, Work
    // Several fields are separated by semicolons, and the text key is then searched without regard
    // to case.
    groups.SetIndexFieldNames("FIRSTNAME;LASTNAME");
    EXPECT_TRUE(groups.FindKey({S("ann"), S("SMITH")}));
    EXPECT_EQ(groups.AsString("GroupName"), "Family");
    // Not every field list is accepted: LastName alone throws.
    EXPECT_THROW(groups.SetIndexFieldNames("LastName"), EZynError);

    TZynTable zones(*db_, TTableId::ZoneId);
    zones.Open();
    // Index names are also matched without regard to case. An empty name goes back to the primary
    // key.
    zones.SetIndexName("zone");
    EXPECT_EQ(zones.IndexFields(), (std::vector<std::string_view>{"ZoneName"}));
    zones.SetIndexName("");
    EXPECT_EQ(zones.IndexFields(), (std::vector<std::string_view>{"ZoneID"}));
    EXPECT_THROW(zones.SetIndexName("Nope"), EZynError);
}

TEST_F(TableTest, TextKeysCompareWithoutRegardToCaseLocateCanBeExact) {
    TZynTable names(*db_, TTableId::Name);
    names.Open();
    names.InsertRecord({S("Anna"), S("Berg"), S("F")});
    // Differing only in case, the second key counts as a duplicate of the first.
    EXPECT_THROW(names.InsertRecord({S("ANNA"), S("berg")}), EZynError);
    EXPECT_TRUE(names.FindKey({S("anna"), S("BERG")}));
    // With the last argument true, the values may differ in case. With false they must match
    // exactly, as the next two checks show.
    EXPECT_TRUE(names.Locate("FirstName;Lastname", {S("aNNA"), S("bErG")}, true));
    EXPECT_FALSE(names.Locate("FirstName;Lastname", {S("aNNA"), S("bErG")}, false));
    EXPECT_TRUE(names.Locate("FirstName;Lastname", {S("Anna"), S("Berg")}, false));
    // A successful Locate moves to the record it found.
    EXPECT_EQ(names.AsString("Sex"), "F");
}

TEST_F(TableTest, NoKeyTableKeepsInsertionOrder) {
    TZynTable current(*db_, TTableId::CurrName);
    current.Open();
    for (const char* first : {"Zoe", "Adam", "Mia"}) current.InsertRecord({S(first), S("X")});
    std::vector<std::string> order;
    for (current.First(); !current.Eof(); current.Next())
        order.push_back(current.AsString("FirstName"));
    EXPECT_EQ(order, (std::vector<std::string>{"Zoe", "Adam", "Mia"}));
    while (!current.IsEmpty()) current.Delete();
    EXPECT_TRUE(current.Bof() && current.Eof());
}

TEST_F(TableTest, InjectionShapedValuesAreData) {
    TZynTable names(*db_, TTableId::Name);
    names.Open();
    const std::string first = "Robert'); DROP TABLE \"NAME\"; --";
    const std::string last = "\" OR 1=1 --";
    // The quotes and semicolons must be stored as data: the record is found again, there is one
    // record, and the NAME table still exists.
    names.InsertRecord({S(first), S(last)});
    EXPECT_TRUE(names.FindKey({S(first), S(last)}));
    EXPECT_TRUE(names.Locate("FirstName;LastName", {S(first), S(last)}, true));
    EXPECT_FALSE(names.FindKey({S("x"), S(last)}));
    EXPECT_EQ(names.RecordCount(), 1);
    EXPECT_TRUE(db_->HasTable("NAME"));
}

TEST_F(TableTest, TableNamesAreCheckedBeforeTheyReachSql) {
    // The language code is appended to the base name of the table.
    TZynTable places(*db_, TTableId::Places, "UK");
    EXPECT_EQ(places.TableName(), "PLACESUK");
    for (const char* bad :
         {"PLACES\"; DROP TABLE \"NAME\"; --", "PLACESUKX", "PLACESU1", "ZONE", "PLACES UK"}) {
        EXPECT_THROW(places.SetTableName(bad), EZynError) << bad;
    }
    // A refused name leaves the current name in place.
    EXPECT_EQ(places.TableName(), "PLACESUK");
    // The name is accepted, but opening fails because the database holds only the UK tables.
    places.SetTableName("PLACESDK");
    EXPECT_THROW(places.Open(), EZynError); // no DK tables in this database
    places.SetTableName("PLACESUK");
    places.Open();
    EXPECT_THROW(places.SetTableName("PLACESDK"), EZynError); // only while closed
    // Both the name-taking constructor and a bad language code are checked when the cursor is
    // built.
    EXPECT_THROW(TZynTable(*db_, "NAME; DROP"), EZynError);
    EXPECT_THROW(TZynTable(*db_, TTableId::Help, "U'"), EZynError);
}

} // namespace
} // namespace zyn
