// Persons in AAF and CSV files: the values as people and programs write
// them, imports that complete records from the atlas, keep the good records
// of a damaged file, never duplicate a stored person and keep nothing when
// they fail or are cancelled, and exports that come back field for field.
#include "data/backup.h"
#include "data/encodings.h"
#include "data/exchange.h"
#include "data/import.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace zyn {
namespace {

using test::Load;

// Builds a minimal stored record: a noon birth time, a zone one hour east and no summer time. Sex,
// place and coordinates keep their defaults.
TPersonRecord Person(std::string first, std::string last, std::string date) {
    TPersonRecord p;
    p.firstName = std::move(first);
    p.lastName = std::move(last);
    p.birthDate = std::move(date);
    p.birthTime = "120000";
    p.timeZone = "0100E";
    p.summerTime = "+0000";
    return p;
}

// Dates may be written as day.month.year, as ISO dates, or with a month name in English or another
// language, with an optional dot after the day or the abbreviation. Slashes, month 13, two-digit
// years, unknown month names and empty text are refused.
TEST(ExchangeValues, ReadTheFormsPeopleAndProgramsWrite) {
    const struct {
        const char* text;
        bool ok;
        int y, m, d;
    } dates[] = {
        {"27.9.1970", true, 1970, 9, 27},
        {"1970-09-27", true, 1970, 9, 27},
        {"27 Sep 1970", true, 1970, 9, 27},
        {"3. maj 1950", true, 1950, 5, 3},
        {"1 October 2001", true, 2001, 10, 1},
        {"12 okt. 1999", true, 1999, 10, 12},
        {"27/9/1970", false, 0, 0, 0},
        {"27.13.1970", false, 0, 0, 0},
        {"27.9.70", false, 0, 0, 0},
        {"27 Smarch 1970", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : dates) {
        // The outputs start at zero and are compared only for accepted texts, so a refused text
        // may leave them in any state.
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(ParseExchangeDate(c.text, y, m, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::tie(y, m, d), std::tie(c.y, c.m, c.d)) << c.text;
        }
    }
    const struct {
        const char* text;
        bool ok;
        int h, m, s;
    } times[] = {
        {"11:04", true, 11, 4, 0},    {"6:30:15", true, 6, 30, 15}, {"14.30", true, 14, 30, 0},
        {"2:30 pm", true, 14, 30, 0}, {"12:05 am", true, 0, 5, 0},  {"24:00", false, 0, 0, 0},
        {"11:4", false, 0, 0, 0},     {"noon", false, 0, 0, 0},
    };
    // An am/pm suffix moves the hour, so "2:30 pm" gives 14:30 and "12:05 am" gives 0:05. A dot
    // may separate hours and minutes, but minutes need two digits and 24:00 is refused.
    for (const auto& c : times) {
        int h = 0, m = 0, s = 0;
        EXPECT_EQ(ParseExchangeTime(c.text, h, m, s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::tie(h, m, s), std::tie(c.h, c.m, c.s)) << c.text;
        }
    }
    // Angle numbers: north and west positive, seconds rounded to the minute.
    const struct {
        const char* text;
        bool latitude;
        std::optional<std::int64_t> number;
    } angles[] = {
        {"49n05", true, 4905},           {"33s52", true, -3352},
        {"8e11", false, -811},           {"122W25", false, 12225},
        {"55N41:40", true, 5542},        {"55:41N", true, 5541},
        {"55°41'N", true, 5541},         {"-33.5", true, -3330},
        {"151.25", false, -15115},       {"-0.5", false, 30},
        {"91n00", true, std::nullopt},   {"55n61", true, std::nullopt},
        {"181e00", false, std::nullopt}, {"abc", true, std::nullopt},
    };
    // Seconds round to the minute: "55N41:40" gives 55°42' and so 5542. A plain decimal counts
    // north and east as positive before the stored sign is applied, so "151.25" is 151°15' east
    // and stored as -15115, while "-0.5" is 0°30' west and stored as 30. Degrees past 90 or 180
    // and minutes past 59 give no value.
    for (const auto& c : angles)
        EXPECT_EQ(ParseExchangeAngle(c.text, c.latitude), c.number) << c.text;
    // Minutes east of Greenwich.
    const struct {
        const char* text;
        std::optional<int> minutes;
    } zones[] = {
        {"1he", 60},
        {"1he00", 60},
        {"5hw30", -330},
        {"0e21:48", 22},
        {"1", 60},
        {"-5", -300},
        {"+5:30", 330},
        {"UTC+01:00", 60},
        {"5.75", 345},
        {"9W", -540},
        {"1hx", std::nullopt},
        {"", std::nullopt},
        {"5:3", std::nullopt},
    };
    // "0e21:48" rounds 21 minutes 48 seconds up to 22. A bare number counts hours east, "5.75" is
    // 345 minutes, and a one-digit minute field such as "5:3" is refused.
    for (const auto& c : zones) EXPECT_EQ(ParseExchangeZone(c.text), c.minutes) << c.text;
    const struct {
        const char* text;
        std::optional<int> minutes;
    } summers[] = {{"0", 0},     {"1", 60},   {"1h", 60},  {"0:30", 30},
                   {"0h30", 30}, {"0.5", 30}, {"-1", -60}, {"x", std::nullopt}};
    // Summer offsets are also read in minutes: "0.5" and "0h30" both give 30.
    for (const auto& c : summers) EXPECT_EQ(ParseExchangeSummer(c.text), c.minutes) << c.text;
}

// A user database with a small atlas: Copenhagen in Denmark, one hour east
// of Greenwich, with European summer time in 1980 (forward at 02:00 on
// 6 April, back at 03:00 on 28 September).
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables are switched on before the atlas rows are loaded into them.
        db_ = test::NewDatabase(dir_ / "u.db");
        data_ = std::make_unique<TDataCollection>(*db_, "UK");
        data_->SetTablesActive(true);
        Load(*db_, "STATESUK",
             "StateID\tStateName\tMaxLatitude\tMinLatitude\tMaxLongitude\tMinLongitude\n"
             "0208\tDenmark\t5745\t5434\t-1512\t-800\n");
        Load(*db_, "PLACESUK",
             "StateID\tPlaceName\tLatitude\tLongitude\tZoneRef\tSummerRef\n"
             "0208\tCopenhagen\t5541\t-1234\t0001\t0001\n");
        Load(*db_, "ZONEID", "ZoneID\tZoneName\tGregDate\n1\tDK\t17000301\n");
        // The zone delta -100 uses the stored sign, in which east is negative, so Copenhagen reads
        // as one hour east from 1894 on.
        Load(*db_, "ZONE", "ZoneID\tStartDate\tTimeDelta\n1\t18940101\t-100\n");
        Load(*db_, "SUMMERID", "SummerID\tSummerName\n1\tDK\n");
        // The first row adds one hour from 02:00 on 1980-04-06, and the second goes back to no
        // offset from 03:00 on 1980-09-28. Dates outside these rows get no summer time.
        Load(*db_, "SUMMER",
             "SummerID\tFromDate\tFromTime\tTimeDiff\n"
             "1\t19800406\t200\t100\n"
             "1\t19800928\t300\t0\n");
        // The store is built last because it reads through the data collection.
        store_ = std::make_unique<TPersonStore>(*data_);
    }

    // Parses the bytes in the given format and imports the records. The default options store into
    // the group "Test", and a true second field makes the run a dry run.
    TImportReport Import(std::string_view bytes, TExchangeFormat format,
                         TImportOptions options = {"Test", false},
                         const TImportProgress& progress = {}) {
        return ImportPersons(*data_, ReadExchange(bytes, format), options, progress);
    }

    // Every stored person with its groups, as text, for "nothing changed".
    std::string Snapshot() {
        std::string s;
        // Each person becomes one line holding the name, date, time, notes and groups, followed by
        // the list of groups. Any added person, group, membership or changed note therefore
        // changes the text.
        for (const auto& [first, last] : store_->Persons()) {
            const auto p = store_->Load(first, last);
            s += first + "|" + last + "|" + p->birthDate + "|" + p->birthTime + "|" + p->notes;
            for (const std::string& g : store_->GroupsOf(first, last)) s += "|" + g;
            s += "\n";
        }
        for (const std::string& g : store_->Groups()) s += "group " + g + "\n";
        return s;
    }

    // Pairs each report entry's line number with its kind, in report order, so that a test can
    // compare the whole sequence at once.
    std::vector<std::pair<int, TImportKind>> Kinds(const TImportReport& r) {
        std::vector<std::pair<int, TImportKind>> kinds;
        for (const TImportEntry& e : r.entries) kinds.emplace_back(e.line, e.kind);
        return kinds;
    }

    // The members are destroyed in reverse order: the store before the collection it uses, the
    // collection before its database, and the temporary folder last, after the database file is
    // closed.
    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_;
    std::unique_ptr<TDataCollection> data_;
    std::unique_ptr<TPersonStore> store_;
};

TEST_F(ImportTest, ADamagedAafFileImportsTheGoodRecordsAndReportsEachBadOne) {
    // Written by an old program in Latin-1 ("\xE6" is "æ", "\xF8" is "ø").
    const std::string file =
        "#: persons\r\n"
        "#A93:B\xE6k,Anna,f,12.5.1945,6:30,Copenhagen,Denmark\r\n" // 2: from the atlas
        "#COM:Singer, s\xF8ster\r\n"
        "of Ib\r\n"
        "#SRC:birth certificate\r\n"
        "#A93:Holm,Ib,m,3.4.1950,10:00,Copenhagen\r\n"           // 6: six fields
        "#A93:Lund,Eva,f,31.2.1970,12:00,Copenhagen,Denmark\r\n" // 7: no such day
        "#A93:Berg,Ole,m,1.6.1980,14:00,Nowhere,Denmark\r\n"     // 8: no place, no #B93
        "#A93:Dahl,Per,m,1.6.1980,14:00,Nowhere,Denmark\r\n"     // 9: #B93 gives it all
        "#B93:2444392.041667,55n41,12e34,1he00,1\r\n"
        "#A93:Kro,Bo,m,6.4.1980,2:30,Copenhagen,Denmark\r\n" // 11: the clocks' gap
        "#A93:Ny,Li,f,27.9.1970,11:04,Kandel,Pfalz,D\r\n"    // 12: a comma too many
        "#A93:Sol,Mia,f,1.1.1990,*,K\xF8"
        "benhavn,Denmark\r\n"                                    // 13: unknown time
        "#B93:*,55n41,12e34,1he00\r\n"                           // 14: four fields
        "#A93:,,m,1.1.1990,12:00,Copenhagen,Denmark\r\n"         // 15: no name
        "#A93:Vang,Kim,m,1.13.1990,12:00,Copenhagen,Denmark\r\n" // 16: month 13
        "#A93:Ask,Tove,f,1.7.1980,25:00,Copenhagen,Denmark\r\n"; // 17: hour 25
    const TImportReport r = Import(file, TExchangeFormat::Aaf);
    EXPECT_TRUE(r.latin1);
    EXPECT_EQ(r.records, 11u);
    EXPECT_EQ(r.added, 3u);
    EXPECT_EQ(r.bad, 8u);
    EXPECT_EQ(Kinds(r), (std::vector<std::pair<int, TImportKind>>{{2, TImportKind::Added},
                                                                  {6, TImportKind::Bad},
                                                                  {7, TImportKind::Bad},
                                                                  {8, TImportKind::Bad},
                                                                  {9, TImportKind::Added},
                                                                  {11, TImportKind::Added},
                                                                  {11, TImportKind::Warning},
                                                                  {12, TImportKind::Bad},
                                                                  {13, TImportKind::Bad},
                                                                  {15, TImportKind::Bad},
                                                                  {16, TImportKind::Bad},
                                                                  {17, TImportKind::Bad}}));
    const std::string text = ImportReportText(r);
    for (const char* expected :
         {"Latin-1", "line 6: not imported: #A93 has 6 fields",
          "line 7: not imported: Eva Lund: "
          "1970-02-31 does not exist",
          "line 8: not imported: Ole Berg: the atlas has no \"Nowhere\" in \"Denmark\"",
          "line 11: warning: Bo Kro: 02:30 on 1980-04-06 never showed",
          "line 12: not imported: #A93 has 8 fields", "line 13: not imported: #B93 (line 14) has 4",
          "line 15: not imported: the record has no name",
          "line 16: not imported: the date \"1.13.1990\"",
          "line 17: not imported: the time \"25:00\""})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const auto anna = store_->Load("Anna", "Bæk");
    ASSERT_TRUE(anna.has_value());
    // The #COM continuation line is joined to the note with a newline, and #SRC becomes a final
    // "Source:" line.
    EXPECT_EQ(anna->notes, "Singer, søster\nof Ib\nSource: birth certificate");
    EXPECT_EQ(anna->birthCountry, "Denmark");
    EXPECT_EQ(anna->latitude, 5541);
    EXPECT_EQ(anna->longitude, -1234);
    // The zone comes from the atlas's -100 delta. The summer offset is +0000 because 1945 lies
    // before the only summer rows.
    EXPECT_EQ(anna->timeZone, "0100E");
    EXPECT_EQ(anna->summerTime, "+0000");
    // #B93 wins over the atlas, also for a place the atlas has not.
    const auto per = store_->Load("Per", "Dahl");
    ASSERT_TRUE(per.has_value());
    EXPECT_EQ(per->birthTown, "Nowhere");
    // The #B93 summer field "1" becomes "+0100" even though the atlas has no summer row for that
    // date.
    EXPECT_EQ(per->summerTime, "+0100");
    EXPECT_FALSE(store_->Load("Mia", "Sol").has_value());
    // The import group holds exactly the three added persons.
    EXPECT_EQ(store_->Persons(&r.group).size(), 3u);
}

TEST_F(ImportTest, ACsvFileWithDanishHeadersAndSemicolons) {
    const std::string file =
        "Fornavn;Efternavn;Køn;Fødselsdato;Klokkeslæt;By;Land;Noter;Gruppe\n"
        "Anna;Bæk;K;12 maj 1945;06:30;Copenhagen;Denmark;\"Sang; dansede\nog læste\";Familie\n"
        "Ib;Holm;M;1980-04-06;;Copenhagen;Denmark;;\n"
        "Eva;Lund;K;31.2.1970;12:00;Copenhagen;Denmark;;\n"
        "Per;Dahl;M;1.6.1980;14:00;Copenhagen;Denmark;x;y;z\n";
    const TImportReport r = Import(file, TExchangeFormat::Csv);
    EXPECT_FALSE(r.latin1);
    EXPECT_EQ(r.added, 2u);
    EXPECT_EQ(r.bad, 2u);
    // Per's row has ten fields against nine headers, so it is bad. Eva's row fails on 31 February.
    EXPECT_EQ(Kinds(r), (std::vector<std::pair<int, TImportKind>>{{2, TImportKind::Added},
                                                                  {4, TImportKind::Added},
                                                                  {5, TImportKind::Bad},
                                                                  {6, TImportKind::Bad}}));
    const auto anna = store_->Load("Anna", "Bæk");
    ASSERT_TRUE(anna.has_value());
    // The sex letter "K" is stored as "F".
    EXPECT_EQ(anna->sex, "F");
    EXPECT_EQ(anna->notes, "Sang; dansede\nog læste");
    // The Gruppe column adds a group, and the import's own group "Test" is added too.
    EXPECT_EQ(store_->GroupsOf("Anna", "Bæk"), (std::vector<std::string>{"Familie", "Test"}));
    const auto ib = store_->Load("Ib", "Holm");
    ASSERT_TRUE(ib.has_value());
    // An empty time marks the time as unknown and stores noon. No warning is listed for Ib, even
    // though his date is the day the clocks skip an hour.
    EXPECT_TRUE(ib->timeUnknown);
    EXPECT_EQ(ib->birthTime, "120000");
}

TEST_F(ImportTest, AStoredPersonIsNeverDuplicatedAndANamesakeIsKeptApart) {
    const std::string file = "#A93:Bæk,Anna,f,12.5.1945,6:30,Copenhagen,Denmark\n"
                             "#A93:Bæk,Anna,f,12.5.1945,6:30,Copenhagen,Denmark\n"
                             "#A93:BÆK,anna,f,12.5.1945,6:31,Copenhagen,Denmark\n"
                             "#A93:Bæk,Anna,f,12.5.1945,6:30,Copenhagen,Denmark\n"
                             "#B93:*,55n41,12e34,2he00,0\n";
    const TImportReport first = Import(file, TExchangeFormat::Aaf);
    // Record 2 repeats record 1 exactly and is skipped. Record 3 differs in the case of the name
    // and by one minute, so it gets a numbered last name that keeps its own case. Record 4 has the
    // same name as record 1, but its #B93 gives another zone and summer time, so it is renamed as
    // well.
    EXPECT_EQ(Kinds(first), (std::vector<std::pair<int, TImportKind>>{{1, TImportKind::Added},
                                                                      {2, TImportKind::Duplicate},
                                                                      {3, TImportKind::Renamed},
                                                                      {4, TImportKind::Renamed}}));
    EXPECT_EQ(store_->Persons(), (std::vector<TPersonName>{
                                     {"Anna", "Bæk"}, {"anna", "BÆK (2)"}, {"Anna", "Bæk (3)"}}));
    // Again: every record is one of them.
    const TImportReport again = Import(file, TExchangeFormat::Aaf, {"Again", false});
    // On the second run all four records match one of the three stored persons: record 2 matches
    // the same person as record 1.
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(again.duplicates, 4u);
    EXPECT_EQ(store_->Persons().size(), 3u);
    // Skipped persons do not join the group, which holds only what the
    // import stored, so that deleting it deletes nothing else.
    EXPECT_TRUE(store_->Persons(&again.group).empty());
}

TEST_F(ImportTest, AFailedACancelledAndADryRunImportKeepNothing) {
    // A person stored beforehand shows that a failed run removes only what it added.
    store_->Save(Person("Old", "One", "19000101"));
    std::string file;
    for (int i = 0; i < 300; ++i)
        file += "#A93:P" + std::to_string(i) + ",Q,m,1.6.1980,14:00,Copenhagen,Denmark\n";
    const std::string before = Snapshot();

    // The disk fills after 200 persons.
    db_->Connection().Exec("CREATE TRIGGER disk_full BEFORE INSERT ON \"NAME\" "
                           "WHEN (SELECT count(*) FROM \"NAME\") > 200 "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    EXPECT_THROW(Import(file, TExchangeFormat::Aaf), EZynError);
    EXPECT_EQ(Snapshot(), before);
    db_->Connection().Exec("DROP TRIGGER disk_full");

    std::size_t calls = 0;
    // A false return cancels the run. The first two calls always continue; from the third call on,
    // the run stops once at least 128 records are done. Every call reports a total of 300.
    EXPECT_THROW(Import(file, TExchangeFormat::Aaf, {"Test", false},
                        [&](std::size_t done, std::size_t total) {
                            EXPECT_EQ(total, 300u);
                            return ++calls < 3 || done < 128;
                        }),
                 EImportCancelled);
    EXPECT_EQ(Snapshot(), before);

    // A dry run counts all 300 records as added and reports "Would import", but stores nothing.
    const TImportReport dry = Import(file, TExchangeFormat::Aaf, {"Test", true});
    EXPECT_EQ(dry.added, 300u);
    EXPECT_NE(ImportReportText(dry).find("Would import 300 of 300"), std::string::npos);
    EXPECT_EQ(Snapshot(), before);

    // The database stays usable: the real import goes in whole.
    EXPECT_EQ(Import(file, TExchangeFormat::Aaf).added, 300u);
    // The 300 imported persons plus the one stored earlier make 301. The failed and cancelled runs
    // therefore left nothing behind that blocks a later import.
    EXPECT_EQ(store_->Persons().size(), 301u);
}

// Generated persons over the ranges that trip conversions: unknown times,
// southern and western places, half- and quarter-hour zones, summer time of
// one hour, half an hour and none, notes with commas, quotes and lines.
std::vector<TPersonRecord> GeneratedPersons(int count) {
    // The fixed seed makes the generated persons the same on every run.
    std::mt19937 rng(42);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int zones[] = {-600, -330, -210, -60, 0, 60, 120, 330, 345, 570, 630, 720};
    const int summers[] = {0, 0, 60, 30, 120};
    const char* firsts[] = {"Åse", "Björn", "Zoë", "José", "Olga", "Ib", "Søren", "Nguyễn"};
    std::vector<TPersonRecord> persons;
    for (int i = 0; i < count; ++i) {
        TPersonRecord p;
        // The index in the first name makes every name unique, so each person can be loaded back
        // by name.
        p.firstName = std::string(firsts[i % 8]) + " " + std::to_string(i);
        p.lastName = i % 3 ? "Ørsted-Lee" : "O'Brien \"Junior\"";
        p.sex = i % 2 ? "F" : "M";
        p.birthCountry = "Land " + std::to_string(pick(1, 9));
        p.birthTown = "Town " + std::to_string(pick(1, 99));
        // Days stop at 28, so every generated date exists in its month.
        p.birthDate = DateText(pick(1900, 2030), pick(1, 12), pick(1, 28));
        p.timeUnknown = i % 5 == 0;
        p.birthTime = p.timeUnknown ? "120000" : TimeText(pick(0, 23), pick(0, 59), pick(0, 59));
        p.latitude = (pick(0, 1) ? -1 : 1) * (pick(0, 66) * 100 + pick(0, 59));
        p.longitude = (pick(0, 1) ? -1 : 1) * (pick(0, 179) * 100 + pick(0, 59));
        // A zone of 720 minutes is always paired with no summer time.
        const int zone = zones[pick(0, 11)], summer = zone >= 720 ? 0 : summers[pick(0, 4)];
        // The sign of the minutes picks the letter: -330 gives ZoneText(5, 30, false), which is
        // "0530W", and 345 gives "0545E".
        p.timeZone = ZoneText(std::abs(zone) / 60, std::abs(zone) % 60, zone > 0);
        // Half an hour of summer time becomes SummerText(0, 30), which is "+0030".
        p.summerTime = SummerText(summer / 60, summer % 60);
        if (i % 4 == 1) p.notes = "Met in Paris, 1999; said \"hello\"";
        if (i % 4 == 2) p.notes = "first line\nsecond, line\n\nfourth";
        persons.push_back(p);
    }
    return persons;
}

TEST(ExchangeRoundTrip, ExportThenImportGivesBackTheSamePersonsFieldForField) {
    test::TempDir dir;
    auto fromDb = test::NewDatabase(dir / "from.db");
    TDataCollection from(*fromDb, "UK");
    from.SetTablesActive(true);
    TPersonStore fromStore(from);
    const std::vector<TPersonRecord> persons = GeneratedPersons(300);
    // All 300 saves and group memberships are committed as one transaction. Odd persons go to
    // "Clients" and even ones to a group whose name contains a comma.
    TZynDatabase::Transaction filling(*fromDb);
    for (std::size_t i = 0; i < persons.size(); ++i) {
        fromStore.Save(persons[i]);
        fromStore.AddToGroup(persons[i].firstName, persons[i].lastName,
                             fromStore.FindOrAddGroup(i % 2 ? "Clients" : "Friends, family"));
    }
    filling.Commit();
    // With nullptr, every stored person is exported, as the size check confirms.
    const std::vector<TExportPerson> exported = PersonsForExport(from, nullptr);
    ASSERT_EQ(exported.size(), persons.size());

    for (const TExchangeFormat format : {TExchangeFormat::Aaf, TExchangeFormat::Csv}) {
        SCOPED_TRACE(format == TExchangeFormat::Aaf ? "AAF" : "CSV");
        const std::string text = WriteExchange(exported, format);
        auto toDb = test::NewDatabase(dir / (format == TExchangeFormat::Aaf ? "a.db" : "c.db"));
        TDataCollection to(*toDb, "UK");
        to.SetTablesActive(true);
        // Each format is imported into its own new database, which has no atlas, so every value
        // must come from the file itself.
        const TImportReport r = ImportPersons(to, ReadExchange(text, format), {"Imported", false});
        EXPECT_EQ(r.added, persons.size()) << ImportReportText(r);
        // A round trip must add every person and produce no other kind of entry.
        EXPECT_EQ(r.bad + r.duplicates + r.renamed + r.warnings, 0u) << ImportReportText(r);
        TPersonStore toStore(to);
        for (const TPersonRecord& p : persons) {
            const auto back = toStore.Load(p.firstName, p.lastName);
            ASSERT_TRUE(back.has_value()) << p.firstName;
            // Comparing std::tie tuples checks all thirteen fields at once, and a mismatch still
            // names the person.
            const auto fields = [](const TPersonRecord& x) {
                return std::tie(x.firstName, x.lastName, x.sex, x.birthCountry, x.birthTown,
                                x.birthDate, x.birthTime, x.timeUnknown, x.latitude, x.longitude,
                                x.timeZone, x.summerTime, x.notes);
            };
            EXPECT_EQ(fields(*back), fields(p)) << p.firstName;
            // CSV carries the groups too.
            if (format == TExchangeFormat::Csv) {
                // The two groups are the exported group and the import's own group "Imported".
                EXPECT_EQ(toStore.GroupsOf(p.firstName, p.lastName).size(), 2u) << p.firstName;
            }
        }
        // The people the file came from load as charts.
        EXPECT_TRUE(to.LoadPerson(persons[7].firstName, persons[7].lastName).has_value());
    }
}

TEST(ExchangeFiles, WrittenWholeOrNotAtAllAndBackupsKeepTheNewestThree) {
    test::TempDir dir;
    const auto file = dir / "out.aaf";
    // Writing a second time replaces the whole old content.
    WriteFileWhole(file, "old");
    WriteFileWhole(file, "new text");
    EXPECT_EQ(test::ReadBytes(file), "new text");
    // A folder in the way: the write fails and leaves nothing behind.
    std::filesystem::create_directory(dir / "taken");
    EXPECT_THROW(WriteFileWhole(dir / "taken", "x"), EZynError);
    EXPECT_THROW(WriteFileWhole(dir / "missing" / "x.csv", "x"), EZynError);
    // Only out.aaf remains, so the failed writes left no partial or temporary files behind.
    EXPECT_EQ(test::FilesBelow(dir.Path()).size(), 1u);

    std::filesystem::create_directory(dir / "Data");
    auto db = test::NewDatabase(dir / "Data" / "ZYN32.db");
    TDataCollection data(*db, "UK");
    data.SetTablesActive(true);
    TPersonStore(data).Save(Person("A", "", "19900101"));
    std::vector<std::filesystem::path> made;
    // Five backups are made, but only the three newest are kept.
    for (int i = 0; i < 5; ++i) made.push_back(MakeAutomaticBackup(*db));
    const auto kept = AutomaticBackups(*db);
    // The kept backups are listed from oldest to newest.
    EXPECT_EQ(kept, (std::vector<std::filesystem::path>{made[2], made[3], made[4]}));
    auto copy = TZynDatabase::OpenReadOnly(kept.back());
    TDataCollection copied(*copy, "UK");
    copied.SetTablesActive(true);
    // The newest backup opens read-only and holds the person saved before the backups were made.
    EXPECT_TRUE(TPersonStore(copied).Load("A", "").has_value());
}

TEST(UserBackup, RestoreBringsBackTheDatabaseSettingsAndWindowPositions) {
    test::TempDir dir;
    const auto user = dir / "user";
    std::filesystem::create_directories(user / "Data");
    test::WriteBytes(user / "ZYN.INI", "[Startup]\r\nPlace=Denmark|Copenhagen\r\n");
    test::WriteBytes(user / "zynpos.ini", "[WinNames]\r\nLeft=10\r\n");
    const auto backup = dir / "mine.zynbak";
    {
        auto db = test::NewDatabase(user / "Data" / "ZYN32.db");
        TDataCollection data(*db, "UK");
        data.SetTablesActive(true);
        TPersonStore(data).Save(Person("Anna", "Bæk", "19450512"));
        // The backup takes in the database together with the two settings files written above.
        WriteUserBackup(*db, user, backup);
        // Afterwards the user changes everything.
        TPersonStore(data).Delete("Anna", "Bæk");
        TPersonStore(data).Save(Person("Ib", "Holm", "19500101"));
    }
    test::WriteBytes(user / "ZYN.INI", "[Startup]\r\nPlace=\r\n");
    test::WriteBytes(user / "zynpos.ini", "");
    EXPECT_EQ(UserBackupContents(backup), (std::vector<std::string>{"ZYN.INI", "ZynPos.ini"}));
    // A plain database, or any other file, is no backup and changes nothing.
    EXPECT_THROW(RestoreUserBackup(user / "Data" / "ZYN32.db", user), EZynError);
    EXPECT_THROW(RestoreUserBackup(user / "ZYN.INI", user), EZynError);
    EXPECT_EQ(test::ReadBytes(user / "ZYN.INI"), "[Startup]\r\nPlace=\r\n");

    // After the restore, both settings files have their backed-up bytes and the database holds
    // only Anna, as it did when the backup was written.
    RestoreUserBackup(backup, user);
    EXPECT_EQ(test::ReadBytes(user / "ZYN.INI"), "[Startup]\r\nPlace=Denmark|Copenhagen\r\n");
    EXPECT_EQ(test::ReadBytes(user / "zynpos.ini"), "[WinNames]\r\nLeft=10\r\n");
    auto db = TZynDatabase::Open(user / "Data" / "ZYN32.db");
    TDataCollection data(*db, "UK");
    data.SetTablesActive(true);
    EXPECT_EQ(TPersonStore(data).Persons(), (std::vector<TPersonName>{{"Anna", "Bæk"}}));
    EXPECT_FALSE(db->HasTable("ZynBackupFiles"));
    // The database the restore replaced is kept.
    const auto kept = AutomaticBackups(*db);
    ASSERT_EQ(kept.size(), 1u);
    auto previous = TZynDatabase::OpenReadOnly(kept[0]);
    TDataCollection before(*previous, "UK");
    before.SetTablesActive(true);
    EXPECT_EQ(TPersonStore(before).Persons(), (std::vector<TPersonName>{{"Ib", "Holm"}}));
}

} // namespace
} // namespace zyn
