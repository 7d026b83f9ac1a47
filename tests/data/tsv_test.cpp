/*
 * Tests TSV reading at three levels: single fields are unescaped and escaped, file names are
 * mapped to table names, and whole texts are loaded into a database table through test::Load. The
 * loaded tables are read back through TZynTable, which must be opened before any lookup. Every
 * TsvLoad test gets a fresh database in its own temporary folder, so loads never see rows from
 * another test. Error cases check the file:line prefix and the field or value named in the
 * message.
 */
#include "data/tsv.h"
#include "data/zyntable.h"
#include "fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zyn {
namespace {

using test::Load;
using ::testing::HasSubstr;

// Each raw field must unescape to its value, and each non-NULL value must come back unchanged
// after escaping and unescaping again. A lone \N means NULL, while an escaped backslash followed
// by N gives the two characters back.
TEST(TsvField, EscapesAndNull) {
    const struct {
        const char* raw;
        std::optional<std::string> value;
    } cases[] = {
        {"plain", "plain"},
        {"a\\tb", "a\tb"},
        {"l1\\nl2\\r", "l1\nl2\r"},
        {"C:\\\\x", "C:\\x"},
        {"\\N", std::nullopt},
        {"\\\\N", "\\N"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnescapeTsvField(c.raw), c.value) << c.raw;
        if (c.value) {
            EXPECT_EQ(UnescapeTsvField(EscapeTsvField(*c.value)), c.value);
        }
    }
    // A \N inside longer text, an unknown escape and a trailing lone backslash are each rejected
    // with EZynError.
    for (const char* bad : {"x\\N", "\\q", "end\\"}) {
        EXPECT_THROW(UnescapeTsvField(bad), EZynError) << bad;
    }
}

// The table name is the file stem. As the cases show, a two-letter code is kept only on
// per-language tables, and PLACESdk is upper-cased to PLACESDK. A code on ZONE, a missing code on
// HELP, an underscore or a non-.tsv extension gives no name.
TEST(TsvFile, NamesGiveTheTable) {
    EXPECT_EQ(TableNameOfTsvFile("x/ZONE.tsv"), "ZONE");
    EXPECT_EQ(TableNameOfTsvFile("ZONEID.tsv"), "ZONEID");
    EXPECT_EQ(TableNameOfTsvFile("bkrlatUK.tsv"), "bkrlatUK");
    EXPECT_EQ(TableNameOfTsvFile("PLACESdk.tsv"), "PLACESDK");
    EXPECT_EQ(TableNameOfTsvFile("HELP.tsv"), std::nullopt); // per language, no code
    EXPECT_EQ(TableNameOfTsvFile("ZONEUK.tsv"), std::nullopt);
    EXPECT_EQ(TableNameOfTsvFile("ZONE.txt"), std::nullopt);
    EXPECT_EQ(TableNameOfTsvFile("PLACES_UK.tsv"), std::nullopt);
}

class TsvLoad : public ::testing::Test {
protected:
    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_ = test::NewDatabase(dir_ / "t.db");

    // Returns the text of the EZynError that a load throws, or "no error", so each case can check
    // its message parts with HasSubstr.
    std::string LoadError(std::string_view table, std::string_view tsv) {
        try {
            Load(*db_, table, tsv);
        } catch (const EZynError& e) {
            return e.what();
        }
        return "no error";
    }
};

// The header names only four columns, in its own order. Fields it leaves out read as empty, zero
// or false. The byte-order mark, the CRLF endings and the blank line are skipped, which leaves two
// records.
TEST_F(TsvLoad, AnySubsetOfFieldsInAnyOrderOthersDefault) {
    // BOM, CRLF line ends, an empty line and a NULL note.
    Load(*db_, "NAME",
         "\xEF\xBB\xBFLastName\tFirstName\tLatitude\tNotes\r\n"
         "Smith\tAnn\t-5130\t\\N\r\n"
         "\n"
         "Lee\tBo\t12\tline1\\nline2\n");
    TZynTable names(*db_, "NAME");
    names.Open();
    EXPECT_EQ(names.RecordCount(), 2);
    // The key values follow the table's index (first name, then last name), not the column order
    // of the file.
    ASSERT_TRUE(names.FindKey({std::string("Ann"), std::string("Smith")}));
    EXPECT_EQ(names.AsInteger("Latitude"), -5130);
    EXPECT_TRUE(names.IsNull("Notes"));
    EXPECT_EQ(names.AsString("Sex"), "");
    EXPECT_EQ(names.AsInteger("Longitude"), 0);
    EXPECT_FALSE(names.AsBoolean("TimeUnknown"));
    ASSERT_TRUE(names.FindKey({std::string("Bo"), std::string("Lee")}));
    EXPECT_EQ(names.AsString("Notes"), "line1\nline2");
}

TEST_F(TsvLoad, ErrorsNameTheFileLineAndField) {
    const struct {
        const char* table;
        const char* tsv;
        std::vector<const char*> parts;
    } cases[] = {
        {"ZONE", "ZoneID\tStart\n", {"ZONE.tsv:1:", "\"Start\" is no field", "StartDate"}},
        {"ZONE", "zoneid\tStartDate\n", {"ZONE.tsv:1:", "\"zoneid\""}},
        {"ZONE", "ZoneID\tZoneID\n", {"ZONE.tsv:1:", "twice"}},
        {"ZONE", "", {"ZONE.tsv:1:", "first line"}},
        {"ZONE", "ZoneID\tStartDate\n1\t2\n3\n", {"ZONE.tsv:3:", "1 fields, expected 2"}},
        {"ZONE", "ZoneID\tTimeDelta\n1\t-1.5\n", {"ZONE.tsv:2:", "TimeDelta", "-1.5"}},
        {"ORBISUK", "OrbisName\tSystemOrbis\nX\t2\n", {"ORBISUK.tsv:2:", "1 or 0"}},
        {"ZONE", "ZoneID\tStartDate\n\\N\t1\n", {"ZONE.tsv:2:", "ZoneID", "NULL"}},
        {"ZONEID", "ZoneID\tZoneName\n1\tA\xFF\n", {"ZONEID.tsv:2:", "ZoneName", "UTF-8"}},
        {"ZONEID", "ZoneID\tZoneName\n1\ta\\x\n", {"ZONEID.tsv:2:", "unknown escape"}},
        {"ZONE", "ZoneID\tStartDate\n1\t2\n1\t2\n", {"ZONE.tsv:3:", "same key"}},
        {"GROUPS", "GroupName\nFriends\nFRIENDS\n", {"GROUPS.tsv:3:", "same key"}},
    };
    // Each part is checked on its own, so one failing case reports every missing piece together
    // with the input text.
    for (const auto& c : cases) {
        const std::string error = LoadError(c.table, c.tsv);
        for (const char* part : c.parts) EXPECT_THAT(error, HasSubstr(part)) << c.tsv;
    }
}

// A value holding quotes and a semicolon is stored as it stands and found again by key, and the
// ZONE table still exists afterwards.
TEST_F(TsvLoad, SqlShapedTextIsPlainData) {
    const std::string evil = "x'); DROP TABLE \"ZONE\"; --";
    Load(*db_, "ZONEID", "ZoneID\tZoneName\n7\t" + evil + "\n");
    EXPECT_TRUE(db_->HasTable("ZONE"));
    TZynTable zones(*db_, TTableId::ZoneId);
    zones.Open();
    zones.SetIndexName("Zone");
    ASSERT_TRUE(zones.FindKey({evil}));
    EXPECT_EQ(zones.AsInteger("ZoneID"), 7);
    // A table name containing a quote is refused before anything runs, and NAME remains.
    EXPECT_THROW(Load(*db_, "ZONE\"; DROP TABLE \"NAME", "ZoneID\n1\n"), EZynError);
    EXPECT_TRUE(db_->HasTable("NAME"));
}

} // namespace
} // namespace zyn
