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

class TZynDatabase {
public:
    // The user's database <userDataFolder>/Data/ZYN32.db (folder and file names
    // matched without regard to case). When it does not exist yet it is copied
    // from the seed in one step that either completes or leaves nothing behind;
    // an existing file is never replaced. A file that cannot be read, is
    // damaged or is no database of this program raises EZynError naming the
    // file and stays as it was.
    static std::unique_ptr<TZynDatabase> Connect(const std::filesystem::path& userDataFolder,
                                                 const std::filesystem::path& seedFile);
    // An existing database file, checked as above and brought to the current
    // schema version.
    static std::unique_ptr<TZynDatabase> Open(const std::filesystem::path& file);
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
    class Transaction {
    public:
        explicit Transaction(TZynDatabase& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        TZynDatabase& db_;
        bool done_ = false;
    };

private:
    explicit TZynDatabase(const std::filesystem::path& file, SqliteConnection::Mode mode);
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
