#include "data/database.h"

#include "calc/resources.h"
#include "data/backup.h"
#include "data/schema.h"
#include "data/zynsql.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zyn {
namespace fs = std::filesystem;

namespace {

// Steps from schema version 1 on; entry n - 1 brings version n to n + 1.
// The list grows with kSchemaVersion.
const std::vector<TMigrationStep>& MigrationSteps() {
    static const std::vector<TMigrationStep> steps = {
        // 1 -> 2: the alternate names of the atlas' places (empty in a
        // database made before them; the seed carries them).
        [](SqliteConnection& connection) {
            for (const std::string& statement :
                 sql::CreateTable(TableDef(TTableId::PlaceAlt), "PLACEALT"))
                connection.Exec(statement);
        },
        // 2 -> 3: other names of countries and former city names, and the
        // region and population of places (empty in a database made before
        // them; the seed carries them).
        [](SqliteConnection& connection) {
            for (const TTableId id : {TTableId::AtlasAlt, TTableId::PlaceInfo}) {
                const TTableDef& def = TableDef(id);
                for (const std::string& statement : sql::CreateTable(def, def.baseName))
                    connection.Exec(statement);
            }
        },
    };
    return steps;
}
static_assert(kSchemaVersion == 3, "add the migration step for the new schema version");

std::string Quoted(const fs::path& file) { return "\"" + file.string() + "\""; }

[[noreturn]] void Unusable(const fs::path& file, const std::string& why) {
    throw EZynError("The database file " + Quoted(file) + " cannot be used: " + why);
}

// Why a read failed: the file's content, or the access to it.
std::string Reason(int code, const std::string& contentFault) {
    const int primary = code & 0xFF;
    const bool access = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
                        primary == SQLITE_PERM || primary == SQLITE_BUSY ||
                        primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
    return (access ? std::string("it cannot be read") : contentFault) + " (" +
           sqlite3_errstr(code) + ")";
}

// Reads what a damaged or foreign file gets wrong first: the header, the
// schema version, the program's tables and the first page of each; with
// TDatabaseCheck::Full every page's structure too. Only reads. Returns the
// schema version.
int CheckDatabase(SqliteConnection& connection, TDatabaseCheck check) {
    const fs::path& file = connection.File();
    int version = 0;
    try {
        version = ReadSchemaVersion(connection);
    } catch (const ESqliteError& e) {
        if (IsDamageCode(e.Code())) throw; // already names the file and the damage
        Unusable(file, Reason(e.Code(), "it is damaged or is not a database"));
    }
    if (version == 0) Unusable(file, "it is not a Zyn Duvessa database");
    if (version > kSchemaVersion) {
        Unusable(file, "it was written by a newer version of Zyn Duvessa (schema " +
                           std::to_string(version) + ", this version reads up to " +
                           std::to_string(kSchemaVersion) + ")");
    }
    if (check == TDatabaseCheck::Full) {
        const std::string problem = connection.FirstProblem();
        if (!problem.empty()) Unusable(file, "it is damaged (" + problem + ")");
    }
    try {
        std::vector<std::string> tables;
        {
            SqliteStatement names = connection.Prepare(sql::kTableNames);
            while (names.Step()) tables.push_back(names.Text(0));
        }
        for (const TTableDef& def : AllTables()) {
            if (def.perLanguage || def.sinceVersion > version) continue;
            const bool present = std::any_of(tables.begin(), tables.end(), [&](const auto& t) {
                return SameName(t, def.baseName);
            });
            if (!present) {
                Unusable(file, "the table \"" + std::string(def.baseName) + "\" is missing");
            }
        }
        // The first page of each table: a damaged root page shows at once.
        for (const std::string& table : tables) {
            if (!MatchTableName(table)) continue;
            SqliteStatement probe = connection.Prepare(sql::FirstRow(table));
            probe.Step();
        }
    } catch (const ESqliteError& e) {
        if (IsDamageCode(e.Code())) throw;
        Unusable(file, Reason(e.Code(), "it is damaged"));
    }
    return version;
}

// A first start copies the seed under "ZYN32.db" + this + a unique part and
// renames the copy when it is complete.
constexpr std::string_view kTempInfix = ".new-";

fs::path UniqueTempName(const fs::path& finalName) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#if defined(_WIN32)
    const unsigned long pid = GetCurrentProcessId();
#else
    const auto pid = static_cast<unsigned long>(getpid());
#endif
    return finalName.parent_path() /
           (finalName.filename().string() + std::string(kTempInfix) + std::to_string(pid) + "-" +
            std::to_string(stamp) + "-" + std::to_string(counter++));
}

// A copy in progress writes its file without pause and is renamed a moment
// after the last write (a full copy of the 32 MB seed takes well under a
// second, its check as long again), so a temporary copy that nobody has
// written for this long was left by an interrupted start. The age needs no
// lock and holds for starts on other machines sharing the folder, as long as
// their clocks agree within the margin.
constexpr auto kStaleCopyAge = std::chrono::minutes(10);

// Removes the temporary copies (and their journals) of interrupted first
// starts from the database folder. Failures are ignored: the files only take
// space.
void RemoveStaleCopies(const fs::path& folder) {
    const std::string prefix = std::string(kDatabaseFileName) + std::string(kTempInfix);
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || !SameName(name.substr(0, prefix.size()), prefix))
            continue;
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const auto written = fs::last_write_time(it->path(), fileError);
        if (fileError || fs::file_time_type::clock::now() - written < kStaleCopyAge) continue;
        stale.push_back(it->path());
    }
    for (const fs::path& file : stale) fs::remove(file, ec);
}

void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(fs::path(file.string() + "-journal"), ec);
}

// Puts `from` in place as `to`; false, leaving `from` where it is, when `to`
// appeared meanwhile (another copy of the program starting at the same
// moment): a finished database is never replaced.
bool MoveIntoPlace(const fs::path& from, const fs::path& to) {
#if defined(_WIN32)
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    throw EZynError("Cannot create the database file " + Quoted(to) + ": error " +
                    std::to_string(error));
#else
    // A hard link fails when the name exists, which rename would not.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // File systems without hard links.
    std::error_code ec;
    if (fs::exists(to, ec)) return false;
    fs::rename(from, to, ec);
    if (ec) throw EZynError("Cannot create the database file " + Quoted(to) + ": " + ec.message());
    return true;
#endif
}

// Copies the seed to `target`; false when another start of the program put
// its copy there meanwhile (complete, as a copy takes the name only then).
bool CopySeed(const fs::path& seedFile, const fs::path& target) {
    std::error_code ec;
    if (!fs::is_regular_file(seedFile, ec)) {
        throw EZynError("The delivered database " + Quoted(seedFile) +
                        " is missing; please reinstall Zyn Duvessa");
    }
    const fs::path folder = target.parent_path();
    const bool createdFolder = !fs::exists(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) {
        throw EZynError("Cannot create the database folder " + Quoted(folder) + ": " +
                        ec.message());
    }
    const fs::path temp = UniqueTempName(target);
    try {
        {
            SqliteConnection seed(seedFile, SqliteConnection::Mode::ReadOnly);
            SqliteConnection copy(temp, SqliteConnection::Mode::Create);
            sqlite3_backup* backup =
                sqlite3_backup_init(copy.Handle(), "main", seed.Handle(), "main");
            if (!backup) copy.Fail("Cannot start the copy");
            sqlite3_backup_step(backup, -1);
            const int rc = sqlite3_backup_finish(backup);
            if (rc != SQLITE_OK) throw EZynError(sqlite3_errstr(rc));
            // The copy must be usable before it takes the user's name; this
            // is the one full check of the file.
            CheckDatabase(copy, TDatabaseCheck::Full);
        }
        if (MoveIntoPlace(temp, target)) return true;
        RemoveQuietly(temp);
        return false;
    } catch (const std::exception& e) {
        RemoveQuietly(temp);
        if (createdFolder) fs::remove(folder, ec); // only when still empty
        throw EZynError("Cannot create the database " + Quoted(target) + " from the delivered " +
                        Quoted(seedFile) + ": " + e.what());
    }
}

} // namespace

int ReadSchemaVersion(SqliteConnection& connection) {
    SqliteStatement read = connection.Prepare(sql::kReadUserVersion);
    return read.Step() ? static_cast<int>(read.Int(0)) : 0;
}

void MigrateSchema(SqliteConnection& connection, std::span<const TMigrationStep> steps) {
    const int target = static_cast<int>(steps.size()) + 1;
    const int version = ReadSchemaVersion(connection);
    if (version == target) return;
    if (version < 1 || version > target) {
        Unusable(connection.File(), "its schema version " + std::to_string(version) +
                                        " is not one this version of Zyn Duvessa can read");
    }
    connection.Exec(std::string(sql::kBegin));
    try {
        for (int v = version; v < target; ++v) {
            steps[static_cast<std::size_t>(v - 1)](connection);
            connection.Exec(sql::WriteUserVersion(v + 1));
        }
        connection.Exec(std::string(sql::kCommit));
    } catch (...) {
        try {
            connection.Exec(std::string(sql::kRollback));
        } catch (const EZynError&) {
            // The failure being reported matters more.
        }
        throw;
    }
}

TZynDatabase::TZynDatabase(const fs::path& file, SqliteConnection::Mode mode)
    : connection_(file, mode) {}

TZynDatabase::~TZynDatabase() = default;

std::unique_ptr<TZynDatabase> TZynDatabase::Connect(const fs::path& userDataFolder,
                                                    const fs::path& seedFile,
                                                    TDatabaseCheck check) {
    const fs::path folder = FindFileIgnoringCase(userDataFolder, kDatabaseFolderName)
                                .value_or(userDataFolder / kDatabaseFolderName);
    RemoveStaleCopies(folder);
    const auto existing = FindFileIgnoringCase(folder, kDatabaseFileName);
    if (existing) return Open(*existing, check);
    const fs::path file = folder / kDatabaseFileName;
    // Our own copy had its full check; another start's copy gets the one asked for.
    const bool copied = CopySeed(seedFile, file);
    return Open(file, copied ? TDatabaseCheck::Quick : check);
}

std::unique_ptr<TZynDatabase> TZynDatabase::Open(const fs::path& file, TDatabaseCheck check) {
    return OpenExisting(file, SqliteConnection::Mode::ReadWrite, check);
}

std::unique_ptr<TZynDatabase> TZynDatabase::OpenReadOnly(const fs::path& file,
                                                         TDatabaseCheck check) {
    return OpenExisting(file, SqliteConnection::Mode::ReadOnly, check);
}

std::unique_ptr<TZynDatabase> TZynDatabase::OpenExisting(const fs::path& file,
                                                         SqliteConnection::Mode mode,
                                                         TDatabaseCheck check) {
    std::error_code ec;
    if (!fs::exists(file, ec)) Unusable(file, "it does not exist");
    if (!fs::is_regular_file(file, ec)) Unusable(file, "it is not a file");
    std::unique_ptr<TZynDatabase> db(new TZynDatabase(file, mode));
    const int version = CheckDatabase(db->connection_, check);
    if (mode != SqliteConnection::Mode::ReadOnly) {
        // The file as it was stays beside it, in case the new program is not
        // kept.
        if (version >= 1 && version < kSchemaVersion) MakeAutomaticBackup(*db);
        MigrateSchema(db->connection_, MigrationSteps());
    } else if (version < kSchemaVersion) {
        Unusable(file, "it was written by an older version of Zyn Duvessa; start the program "
                       "once to bring it up to date");
    }
    return db;
}

std::unique_ptr<TZynDatabase> TZynDatabase::Create(const fs::path& file,
                                                   const std::vector<std::string>& languageCodes) {
    std::error_code ec;
    if (fs::exists(file, ec)) {
        throw EZynError("Will not create the database " + Quoted(file) + ": the file exists");
    }
    for (const std::string& code : languageCodes) {
        RequireLanguageCode(code);
    }
    std::unique_ptr<TZynDatabase> db(new TZynDatabase(file, SqliteConnection::Mode::Create));
    Transaction transaction(*db);
    for (const TTableDef& def : AllTables()) {
        if (!def.perLanguage) db->CreateTable(def, def.baseName);
    }
    for (const std::string& code : languageCodes) db->CreateLanguageTables(code);
    db->connection_.Exec(sql::WriteUserVersion(kSchemaVersion));
    transaction.Commit();
    return db;
}

void TZynDatabase::CreateTable(const TTableDef& def, std::string_view tableName) {
    for (const std::string& statement : sql::CreateTable(def, tableName)) {
        connection_.Exec(statement);
    }
}

void TZynDatabase::CreateLanguageTables(std::string_view languageCode) {
    RequireLanguageCode(languageCode);
    for (const TTableDef& def : AllTables()) {
        if (!def.perLanguage) continue;
        const std::string name = TableNameFor(def, languageCode);
        if (!HasTable(name)) CreateTable(def, name);
    }
}

bool TZynDatabase::HasTable(std::string_view tableName) {
    Query query = Prepare(std::string(sql::kTableExists));
    query->Bind(1, tableName);
    return query->Step();
}

void TZynDatabase::RequireTable(std::string_view tableName) {
    if (!HasTable(tableName)) {
        throw EZynError("Table \"" + std::string(tableName) + "\": is missing from the database (" +
                        File().string() + ")");
    }
}

std::vector<std::string> TZynDatabase::TableNames() {
    Query query = Prepare(std::string(sql::kTableNames));
    std::vector<std::string> names;
    while (query->Step()) names.push_back(query->Text(0));
    return names;
}

TZynDatabase::Query TZynDatabase::Prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        it = statements_.emplace(sql, CachedStatement{connection_.Prepare(sql)}).first;
    }
    if (it->second.inUse) return Query(connection_.Prepare(sql));
    it->second.inUse = true;
    return Query(&it->second.statement, &it->second.inUse);
}

TZynDatabase::Query::Query(SqliteStatement owned)
    : owned_(std::make_unique<SqliteStatement>(std::move(owned)))
    , stmt_(owned_.get()) {}

TZynDatabase::Query::~Query() {
    stmt_->Reset();
    if (inUse_) *inUse_ = false;
}

TZynDatabase::Transaction::Transaction(TZynDatabase& db)
    : db_(db)
    , nested_(sqlite3_get_autocommit(db.connection_.Handle()) == 0) {
    db_.connection_.Exec(nested_ ? "SAVEPOINT zyn_nested" : std::string(sql::kBegin));
}

TZynDatabase::Transaction::~Transaction() {
    if (done_) return;
    try {
        if (nested_) {
            db_.connection_.Exec("ROLLBACK TO zyn_nested");
            db_.connection_.Exec("RELEASE zyn_nested");
        } else {
            db_.connection_.Exec(std::string(sql::kRollback));
        }
    } catch (const EZynError&) {
        // Nothing more can be done while unwinding.
    }
}

void TZynDatabase::Transaction::Commit() {
    db_.connection_.Exec(nested_ ? "RELEASE zyn_nested" : std::string(sql::kCommit));
    done_ = true;
}

} // namespace zyn
