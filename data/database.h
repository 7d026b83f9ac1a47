// The database "ZYN32": one SQLite file in the folder "Data" below the
// per-user data folder. This class owns the connection and the prepared
// statements; the tables and the data collection borrow it.
#pragma once

#include "data/schema.h"
#include "data/sqlite.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zyn {

inline constexpr std::string_view kDatabaseFolderName = "Data";
inline constexpr std::string_view kDatabaseFileName = "ZYN32.db";
// The delivered copy that a first start copies into the user's folder; built
// from the TSV tables by tools/seed.
inline constexpr std::string_view kSeedFileName = "ZYN32.seed";

// One step of the schema history: brings a database from version n to n + 1.
using TMigrationStep = std::function<void(SqliteConnection&)>;

// How much of a database file an open reads to check it.
enum class TDatabaseCheck {
    // The header, the schema version, the program's tables and the first
    // page of each: a few pages. SQLite's atomic commit keeps a file whole
    // from one run to the next; damage that a later statement meets is
    // reported then, with the file's first problem.
    Quick,
    // Also SQLite's structure check of every page: reads the whole file.
    Full,
};

class TZynDatabase {
public:
    // The user's database <userDataFolder>/Data/ZYN32.db (folder and file names
    // matched without regard to case). When it does not exist yet it is copied
    // from the seed under a temporary name, checked in full and renamed, so it
    // either completes or leaves nothing behind; an existing file is never
    // replaced, and when another start of the program put its copy in place
    // meanwhile, that one is used. Temporary copies left by interrupted first
    // starts are removed. A file that cannot be read, is damaged or is no
    // database of this program raises EZynError naming the file and stays as
    // it was.
    static std::unique_ptr<TZynDatabase> Connect(const std::filesystem::path& userDataFolder,
                                                 const std::filesystem::path& seedFile,
                                                 TDatabaseCheck check = TDatabaseCheck::Quick);
    // An existing database file, checked as above and brought to the current
    // schema version.
    static std::unique_ptr<TZynDatabase> Open(const std::filesystem::path& file,
                                              TDatabaseCheck check = TDatabaseCheck::Quick);
    // An existing database file for reading only (the delivered seed, or a
    // user's database read by another program). A file of an older schema
    // version is refused, as it cannot be brought up to date.
    static std::unique_ptr<TZynDatabase> OpenReadOnly(const std::filesystem::path& file,
                                                      TDatabaseCheck check = TDatabaseCheck::Quick);
    // A new database holding the empty schema: the language-independent tables
    // and, for each language code, the eight per-language tables. Refuses to
    // touch an existing file.
    static std::unique_ptr<TZynDatabase> Create(const std::filesystem::path& file,
                                                const std::vector<std::string>& languageCodes);

    TZynDatabase(const TZynDatabase&) = delete;
    TZynDatabase& operator=(const TZynDatabase&) = delete;
    ~TZynDatabase();

    const std::filesystem::path& File() const { return connection_.File(); }
    SqliteConnection& Connection() { return connection_; }

    bool HasTable(std::string_view tableName);
    // Raises EZynError naming the table and the file when it is missing.
    void RequireTable(std::string_view tableName);
    std::vector<std::string> TableNames();
    // Adds the eight per-language tables for a code (used when building data).
    void CreateLanguageTables(std::string_view languageCode);

    // A cached prepared statement, reset and unbound again when the lease ends.
    class Query {
    public:
        ~Query();
        Query(Query&&) = delete;
        SqliteStatement& operator*() { return *stmt_; }
        SqliteStatement* operator->() { return stmt_; }

    private:
        friend class TZynDatabase;
        Query(SqliteStatement* cached, bool* inUse)
            : stmt_(cached)
            , inUse_(inUse) {}
        explicit Query(SqliteStatement owned);
        std::unique_ptr<SqliteStatement> owned_;
        SqliteStatement* stmt_;
        bool* inUse_ = nullptr;
    };
    Query Prepare(const std::string& sql);

    // BEGIN IMMEDIATE ... COMMIT; rolled back when destroyed uncommitted.
    // Within another transaction it is a savepoint of that one: its commit
    // keeps its changes for the outer one to commit or roll back, and its
    // rollback undoes only its own.
    class Transaction {
    public:
        explicit Transaction(TZynDatabase& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        TZynDatabase& db_;
        bool nested_ = false;
        bool done_ = false;
    };

private:
    explicit TZynDatabase(const std::filesystem::path& file, SqliteConnection::Mode mode);
    static std::unique_ptr<TZynDatabase> OpenExisting(const std::filesystem::path& file,
                                                      SqliteConnection::Mode mode,
                                                      TDatabaseCheck check);
    void CreateTable(const TTableDef& def, std::string_view tableName);

    struct CachedStatement {
        SqliteStatement statement;
        bool inUse = false;
    };
    // The cache is declared after the connection so that statements are
    // finalized before the connection closes.
    SqliteConnection connection_;
    std::unordered_map<std::string, CachedStatement> statements_;
};

// The schema version stored in an open database file.
int ReadSchemaVersion(SqliteConnection& connection);
// Runs steps[v - 1], steps[v], ... on a database of version v in one
// transaction, ending at version steps.size() + 1. A database newer than that,
// or of version 0 (not one of ours), raises EZynError; a failing step leaves
// the file as it was.
void MigrateSchema(SqliteConnection& connection, std::span<const TMigrationStep> steps);

} // namespace zyn
