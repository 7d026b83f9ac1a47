// The database file: first start from the seed, later starts, damaged or
// foreign files, schema versions.
#include "data/backup.h"
#include "data/database.h"
#include "data/datacollection.h"
#include "data/zyntable.h"
#include "fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zyn {
namespace {
namespace fs = std::filesystem;

using test::FilesBelow;
using test::Load;
using test::ReadBytes;
using test::WriteBytes;
using ::testing::HasSubstr;

// user_ is the user folder handed to Connect. The database is expected at Data/ZYN32.db below it.
class DatabaseFile : public ::testing::Test {
protected:
    // A seed with one zone region and enough places to span several pages.
    fs::path MakeSeed(const fs::path& file, int places = 0) {
        // The seed has UK language tables. With places = 0, PLACESUK receives only its header row.
        auto db = test::NewDatabase(file, {"UK"});
        Load(*db, "ZONEID", "ZoneID\tZoneName\tGregDate\n1\tALPHA\t17520914\n");
        std::string tsv = "StateID\tPlaceName\n";
        for (int i = 0; i < places; ++i) tsv += "0001\tPLACE " + std::to_string(i) + "\n";
        Load(*db, "PLACESUK", tsv);
        return file;
    }
    // Returns the error text, or "no error", so HasSubstr reports a missed failure with a readable
    // message.
    std::string ConnectError(const fs::path& seed) {
        try {
            TZynDatabase::Connect(user_, seed);
        } catch (const EZynError& e) {
            return e.what();
        }
        return "no error";
    }
    // Opens the table just for counting. code picks the language variant of a per-language table.
    static std::int64_t Count(TZynDatabase& db, TTableId id, std::string_view code = {}) {
        TZynTable table(db, id, code);
        table.Open();
        return table.RecordCount();
    }

    test::TempDir dir_;
    fs::path user_ = dir_ / "user";
    fs::path userFile_ = user_ / "Data" / "ZYN32.db";
};

TEST_F(DatabaseFile, FirstStartCopiesTheSeedLaterStartsKeepUserData) {
    const fs::path seed = MakeSeed(dir_ / "ZYN32.seed");
    {
        // The scope closes the database before the folder is inspected, so no connection is still
        // holding the file.
        auto db = TZynDatabase::Connect(user_, seed);
        EXPECT_EQ(db->File(), userFile_);
        EXPECT_EQ(Count(*db, TTableId::ZoneId), 1);
        TZynTable names(*db, TTableId::Name);
        names.Open();
        names.InsertRecord({std::string("Ann"), std::string("Lee")});
    }
    EXPECT_EQ(FilesBelow(user_), std::vector<fs::path>{userFile_}); // no temporary left

    // A new seed (or none at all) never replaces the user's file.
    fs::remove(seed);
    // The new seed has 3 places while the first seed had none. Counting 0 places proves the user's
    // file was not replaced, with a seed present or with none.
    MakeSeed(seed, 3);
    for (const fs::path& s : {seed, dir_ / "missing.seed"}) {
        auto db = TZynDatabase::Connect(user_, s);
        EXPECT_EQ(Count(*db, TTableId::Name), 1);
        EXPECT_EQ(Count(*db, TTableId::Places, "UK"), 0);
    }
}

// Both the existing folder "data" and the file "zyn32.DB" differ in case from Data/ZYN32.db yet
// are used as they are. The seed is missing, so only the existing file can supply the 2 places.
TEST_F(DatabaseFile, FolderAndFileNamesMatchWithoutRegardToCase) {
    fs::create_directories(user_ / "data");
    MakeSeed(user_ / "data" / "zyn32.DB", 2);
    auto db = TZynDatabase::Connect(user_, dir_ / "missing.seed");
    EXPECT_EQ(db->File(), user_ / "data" / "zyn32.DB");
    EXPECT_EQ(Count(*db, TTableId::Places, "UK"), 2);
}

TEST_F(DatabaseFile, FailedFirstStartLeavesNothingBehind) {
    // 400 places make the file larger than 8192 bytes, so cutting it in half drops whole pages
    // rather than only the header.
    const fs::path good = MakeSeed(dir_ / "good.seed", 400);
    const std::string goodBytes = ReadBytes(good);
    ASSERT_GT(goodBytes.size(), 8192u);

    const fs::path garbage = dir_ / "garbage.seed";
    WriteBytes(garbage, std::string(5000, 'x'));
    const fs::path truncated = dir_ / "truncated.seed";
    WriteBytes(truncated, goodBytes.substr(0, goodBytes.size() / 2));
    const fs::path newer = dir_ / "newer.seed";
    WriteBytes(newer, goodBytes);
    {
        // A copy of the good seed marked with user_version 99 stands for a seed made by a newer
        // program.
        SqliteConnection c(newer, SqliteConnection::Mode::ReadWrite);
        c.Exec("PRAGMA user_version = 99");
    }
    const struct {
        fs::path seed;
        const char* message;
    } cases[] = {
        {dir_ / "missing.seed", "missing.seed"},
        {garbage, "garbage.seed"},
        {truncated, "truncated.seed"},
        {newer, "newer version"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(ConnectError(c.seed), HasSubstr(c.message)) << c.seed;
        // Each failed first start must remove the Data folder it created, not just the partial
        // file.
        EXPECT_FALSE(fs::exists(user_ / "Data")) << c.seed; // the folder it made is gone too
    }

    // A folder that existed stays, with only what it held before.
    fs::create_directories(user_ / "Data");
    WriteBytes(user_ / "Data" / "notes.txt", "keep");
    EXPECT_THAT(ConnectError(truncated), HasSubstr("truncated.seed"));
    // The failure removes its own partial copy but keeps the folder that already existed and the
    // file that was in it.
    EXPECT_EQ(FilesBelow(user_), std::vector<fs::path>{user_ / "Data" / "notes.txt"});
}

TEST_F(DatabaseFile, UnusableUserFileIsNamedAndLeftUntouched) {
    const fs::path seed = MakeSeed(dir_ / "ZYN32.seed", 400);
    const std::string valid = ReadBytes(seed);
    // Overwrite the root page of the places; the file header stays intact.
    std::size_t root = 0;
    std::size_t pageSize = 0;
    {
        // Reads the root page of PLACESUK and the page size, so the damage falls on that table
        // while page 1 and its header stay intact.
        SqliteConnection c(seed, SqliteConnection::Mode::ReadOnly);
        SqliteStatement q = c.Prepare(
            "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
            "WHERE name = 'PLACESUK'");
        ASSERT_TRUE(q.Step());
        root = static_cast<std::size_t>(q.Int(0));
        pageSize = static_cast<std::size_t>(q.Int(1));
    }
    std::string damagedPage = valid;
    // Pages are numbered from 1, so page root covers bytes (root - 1) × pageSize up to root ×
    // pageSize. For example, root 3 with 4096-byte pages covers bytes 8192 to 12287.
    for (std::size_t i = (root - 1) * pageSize; i < root * pageSize; ++i) damagedPage[i] = '\xA5';
    std::string newer = valid;
    newer[60] = '\x00';
    newer[61] = '\x00';
    newer[62] = '\x00';
    newer[63] = '\x63'; // user_version 99, big-endian at offset 60
    std::string foreign;
    {
        const fs::path other = dir_ / "other.db";
        // A valid SQLite file with one unrelated table stands for a database that is not the
        // program's own.
        SqliteConnection c(other, SqliteConnection::Mode::Create);
        c.Exec("CREATE TABLE t (x)");
        foreign = ReadBytes(other);
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"garbage", std::string(3000, 'z'), "damaged or is not a database"},
        {"empty", std::string(), "not a Zyn Duvessa database"},
        {"damaged page", damagedPage, "damaged"},
        {"newer", newer, "newer version"},
        {"foreign", foreign, "not a Zyn Duvessa database"},
    };
    // For each case the error names the file and the reason on a single line. The file's bytes
    // must be unchanged, and no other file may appear below the user folder.
    for (const auto& c : cases) {
        fs::create_directories(userFile_.parent_path());
        WriteBytes(userFile_, c.bytes);
        const std::string error = ConnectError(seed);
        EXPECT_THAT(error, HasSubstr(userFile_.string())) << c.name;
        EXPECT_THAT(error, HasSubstr(c.why)) << c.name;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(userFile_), c.bytes) << c.name;
        EXPECT_EQ(FilesBelow(user_), std::vector<fs::path>{userFile_}) << c.name;
    }
}

// Overwrites leaf pages of a table: from the last one on, `count` of them.
void DamageLeafPages(const fs::path& file, std::string_view table, int count) {
    // Collects leaf page numbers of the named table from SQLite's dbstat table, highest first.
    std::vector<std::int64_t> pages;
    std::int64_t pageSize = 0;
    {
        SqliteConnection c(file, SqliteConnection::Mode::ReadOnly);
        SqliteStatement q = c.Prepare("SELECT pageno, pgsize FROM dbstat WHERE name = ?1 AND "
                                      "pagetype = 'leaf' ORDER BY pageno DESC");
        q.Bind(1, table);
        // Step runs before the size check, and the loop stops once count pages are held. Because
        // pages come highest first, the damage lands at the end of the file, away from the pages
        // an open reads.
        while (q.Step() && static_cast<int>(pages.size()) < count) {
            pages.push_back(q.Int(0));
            pageSize = q.Int(1);
        }
    }
    // An ASSERT in a void function returns from it early, so the file is left undamaged when the
    // table is too small.
    ASSERT_EQ(static_cast<int>(pages.size()), count) << "the table has too few pages";
    std::string bytes = ReadBytes(file);
    for (std::int64_t page : pages) {
        const auto at = static_cast<std::size_t>((page - 1) * pageSize);
        // The first 8 bytes of each page, the b-tree leaf page header in SQLite's file format, are
        // kept. Only the rest is overwritten, so the page still looks like a leaf.
        for (std::size_t i = at + 8; i < at + static_cast<std::size_t>(pageSize); ++i) {
            bytes[i] = '\xA5';
        }
    }
    WriteBytes(file, bytes);
}

TEST_F(DatabaseFile, DamageBeyondTheFirstPagesIsNamedOnUseOrOnRequest) {
    // 3000 places give PLACESUK enough leaf pages to damage 6 of them.
    const fs::path file = MakeSeed(dir_ / "damaged.db", 3000);
    DamageLeafPages(file, "PLACESUK", 6);
    const std::string bytes = ReadBytes(file);

    // A normal open reads a few pages only, so it does not see the damage...
    auto db = TZynDatabase::Open(file);
    std::string onUse;
    try {
        // NOT INDEXED forbids index use, so the scan goes through the table's own pages and
        // reaches every damaged leaf.
        SqliteStatement all = db->Connection().Prepare("SELECT * FROM PLACESUK NOT INDEXED");
        while (all.Step()) {
        }
    } catch (const ESqliteError& e) {
        onUse = e.what();
    }
    db.reset();
    // ...the statement that meets it names the file and the first problem,
    // and an open that asks for the full check refuses the file the same way.
    std::vector<std::string> errors{onUse};
    // Both open functions are asked for the full check. Their messages join the one from the scan
    // above and must read the same way.
    for (auto open : {&TZynDatabase::Open, &TZynDatabase::OpenReadOnly}) {
        try {
            open(file, TDatabaseCheck::Full);
            errors.emplace_back("no error");
        } catch (const EZynError& e) {
            errors.emplace_back(e.what());
        }
    }
    for (const std::string& error : errors) {
        EXPECT_THAT(error, HasSubstr("The database file \"" + file.string() +
                                     "\" cannot be used: it is damaged ("));
        // One finding on one line, however many pages are damaged.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The message may exceed the path by at most 250 characters, so it cannot list every
        // damaged page.
        EXPECT_LT(error.size(), file.string().size() + 250) << error;
    }
    // Neither the scan nor the full checks may write to the damaged file.
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(DatabaseFile, ReadOnlyOpenNeverWrites) {
    const fs::path file = MakeSeed(dir_ / "ro.db");
    const std::string bytes = ReadBytes(file);
    auto db = TZynDatabase::OpenReadOnly(file);
    EXPECT_EQ(Count(*db, TTableId::ZoneId), 1);
    // The write fails at the SQLite level, so the read-only mode comes from the connection itself.
    EXPECT_THROW(db->Connection().Exec("DELETE FROM ZONEID"), ESqliteError);
    db.reset();
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(DatabaseFile, SimultaneousFirstStartsAllUseTheOneCopy) {
    const fs::path seed = MakeSeed(dir_ / "ZYN32.seed", 2000);
    // Three rounds, each starting with no user folder at all, give the overlap several chances to
    // show.
    for (int round = 0; round < 3; ++round) {
        fs::remove_all(user_);
        constexpr int kStarts = 4;
        // A countdown barrier: each thread decrements, then yields until all have arrived, so the
        // four Connect calls start together.
        std::atomic<int> waiting{kStarts};
        // Each thread writes only its own slot, so the vector needs no lock. An empty string means
        // that start succeeded.
        std::vector<std::string> errors(kStarts);
        std::vector<std::thread> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.emplace_back([&, i] {
                // Released together, so that the copies overlap.
                --waiting;
                while (waiting > 0) std::this_thread::yield();
                try {
                    auto db = TZynDatabase::Connect(user_, seed);
                    // A start that opened a file still being copied would see fewer than 2000
                    // places.
                    if (Count(*db, TTableId::Places, "UK") != 2000) errors[i] = "incomplete";
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        }
        for (std::thread& t : starts) t.join();
        EXPECT_THAT(errors, ::testing::Each(std::string())) << "round " << round;
        EXPECT_EQ(FilesBelow(user_), std::vector<fs::path>{userFile_}) << "round " << round;
    }
}

TEST_F(DatabaseFile, StaleCopiesOfInterruptedFirstStartsAreRemoved) {
    const fs::path seed = MakeSeed(dir_ / "ZYN32.seed");
    const fs::path data = user_ / "Data";
    fs::create_directories(data);
    // Ages are set backwards from now on each file's modification time. A copy aged 11 minutes is
    // removed and one aged 1 minute stays, so the cut-off lies between them. The base name matches
    // without regard to case, a journal beside a copy goes too, and "ZYN32.db.new-" with nothing
    // after the dash is kept.
    const auto now = fs::file_time_type::clock::now();
    const struct {
        const char* name;
        std::chrono::minutes age;
        bool removed;
    } files[] = {
        {"ZYN32.db.new-4711-123456-0", std::chrono::minutes(60), true},
        {"ZYN32.db.new-4711-123456-0-journal", std::chrono::minutes(60), true},
        {"zyn32.DB.new-99-1-2", std::chrono::minutes(11), true},
        // May belong to a start that is copying right now.
        {"ZYN32.db.new-4712-123457-0", std::chrono::minutes(1), false},
        // Not ours.
        {"ZYN32.db.bak", std::chrono::minutes(60), false},
        {"notes.txt", std::chrono::minutes(60), false},
        {"ZYN32.db.new-", std::chrono::minutes(60), false},
    };
    for (const auto& f : files) {
        WriteBytes(data / f.name, "partial");
        fs::last_write_time(data / f.name, now - f.age);
    }
    // The first pass copies the seed; the second opens the existing file. Cleanup must give the
    // same result on both.
    for (int start = 0; start < 2; ++start) { // the first start, then a later one
        TZynDatabase::Connect(user_, seed);
        for (const auto& f : files) {
            EXPECT_EQ(fs::exists(data / f.name), !f.removed) << f.name << " start " << start;
        }
    }
}

TEST_F(DatabaseFile, MigrationStepsRunInOneTransaction) {
    const fs::path file = MakeSeed(dir_ / "m.db");
    SqliteConnection c(file, SqliteConnection::Mode::ReadWrite);
    c.Exec("PRAGMA user_version = 1"); // the steps below stand for the program's own
    const std::vector<TMigrationStep> none;
    // In the cases shown, the target version is one more than the number of steps. With no steps,
    // version 1 is current and nothing changes.
    MigrateSchema(c, none); // already current
    EXPECT_EQ(ReadSchemaVersion(c), 1);

    // The step creates a table and then throws. Because the steps run in one transaction, the
    // table disappears and the version stays 1.
    const std::vector<TMigrationStep> failing{[](SqliteConnection& conn) {
        conn.Exec("CREATE TABLE \"EXTRA\" (x)");
        throw EZynError("step failed");
    }};
    EXPECT_THROW(MigrateSchema(c, failing), EZynError);
    EXPECT_EQ(ReadSchemaVersion(c), 1);
    {
        SqliteStatement q = c.Prepare("SELECT count(*) FROM sqlite_schema WHERE name = 'EXTRA'");
        ASSERT_TRUE(q.Step());
        EXPECT_EQ(q.Int(0), 0);
    }

    const std::vector<TMigrationStep> adding{
        [](SqliteConnection& conn) { conn.Exec("CREATE TABLE \"EXTRA\" (x)"); }};
    // One step takes the file from version 1 to 2 and keeps the new table.
    MigrateSchema(c, adding);
    EXPECT_EQ(ReadSchemaVersion(c), 2);
    EXPECT_THROW(MigrateSchema(c, none), EZynError); // now newer than the program
}

// A database of an earlier schema gains the tables made since.
TEST_F(DatabaseFile, EarlierSchemaVersionsGainTheNewAtlasTables) {
    struct Earlier {
        int version;
        std::vector<const char*> missing;
    };
    // Each entry lists the tables that did not yet exist at that version. The test drops them, so
    // the file looks like one of that schema.
    for (const Earlier& e : {Earlier{1, {"PLACEALT", "ATLASALT", "PLACEINFO"}},
                             Earlier{2, {"ATLASALT", "PLACEINFO"}}}) {
        SCOPED_TRACE(e.version);
        // Each in a folder of its own, with its own automatic copies.
        const fs::path folder = dir_ / ("v" + std::to_string(e.version));
        fs::create_directories(folder);
        const fs::path file = MakeSeed(folder / "ZYN32.db");
        {
            SqliteConnection c(file, SqliteConnection::Mode::ReadWrite);
            // Drops the tables and writes the earlier version number into the header.
            for (const char* table : e.missing) c.Exec("DROP TABLE \"" + std::string(table) + "\"");
            c.Exec("PRAGMA user_version = " + std::to_string(e.version));
        }
        // Opening migrates the file: the dropped tables come back and the version reaches
        // kSchemaVersion.
        auto db = TZynDatabase::Open(file);
        for (const char* table : e.missing) EXPECT_TRUE(db->HasTable(table)) << table;
        EXPECT_EQ(ReadSchemaVersion(db->Connection()), kSchemaVersion);
        // A copy of the file as it was is kept beside it.
        const auto copies = AutomaticBackups(*db);
        ASSERT_EQ(copies.size(), 1u);
        {
            SqliteConnection copy(copies[0], SqliteConnection::Mode::ReadOnly);
            EXPECT_EQ(ReadSchemaVersion(copy), e.version);
        }
        // A database already up to date is opened without a copy.
        db.reset();
        db = TZynDatabase::Open(file);
        // The second open is already current, so the single copy from the migration is still the
        // only one.
        EXPECT_EQ(AutomaticBackups(*db).size(), 1u);
    }
}

TEST_F(DatabaseFile, CreateRefusesAnExistingFile) {
    WriteBytes(dir_ / "x.db", "keep");
    // Create refuses a file that is already present and leaves its content as it was.
    EXPECT_THROW(TZynDatabase::Create(dir_ / "x.db", {}), EZynError);
    EXPECT_EQ(ReadBytes(dir_ / "x.db"), "keep");
    // A language code containing ";" is refused.
    EXPECT_THROW(TZynDatabase::Create(dir_ / "y.db", {"U;"}), EZynError);
}

TEST(DeliveredSeed, BuildsWithEveryTable) {
    const fs::path seed = fs::path(ZYN_BUILD_RESOURCES_DIR) / kSeedFileName;
    ASSERT_TRUE(fs::exists(seed)) << seed;
    test::TempDir dir;
    auto db = TZynDatabase::Connect(dir.Path(), seed);
    // Per-language tables are skipped because their names carry a language suffix, so only the
    // shared base names can be checked directly.
    for (const TTableDef& def : AllTables()) {
        if (!def.perLanguage) {
            EXPECT_TRUE(db->HasTable(def.baseName)) << def.baseName;
        }
    }
}

} // namespace
} // namespace zyn
