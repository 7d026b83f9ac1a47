// A small RAII layer over the SQLite C API: one connection, prepared
// statements with typed binding and column access. Errors become ESqliteError
// with SQLite's own message and the database file's name; when SQLite finds
// the file damaged, the message names the first problem of the file instead.
#pragma once

#include "calc/errors.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zyn {

using TBlob = std::vector<unsigned char>;

// One stored value: NULL, integer, real, text (UTF-8) or bytes.
using TFieldValue = std::variant<std::monostate, std::int64_t, double, std::string, TBlob>;

class SqliteStatement;

// A failure reported by SQLite, with its extended result code.
class ESqliteError : public EZynError {
public:
    ESqliteError(const std::string& message, int code)
        : EZynError(message)
        , code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// True for the result codes by which SQLite reports a damaged file.
bool IsDamageCode(int code);

class SqliteConnection {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    // Opens (Create: creates when missing) the file. Registers the program's
    // collation on the connection. Raises EZynError naming the file.
    SqliteConnection(const std::filesystem::path& file, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    const std::filesystem::path& File() const { return file_; }
    sqlite3* Handle() const { return db_; }

    // Runs statements that take no parameters and return no rows.
    void Exec(const std::string& sql);
    SqliteStatement Prepare(std::string_view sql) const;
    std::int64_t LastInsertRowid() const;

    // "<what>: <SQLite message> (<file>)"; for a damaged file (SQLITE_CORRUPT,
    // SQLITE_NOTADB) the message of DamagedFileMessage instead.
    [[noreturn]] void Fail(std::string_view what) const;
    [[noreturn]] void Fail(std::string_view what, int code) const;

    // The first problem that SQLite's structure check finds, on one line and
    // cut to a readable length; empty when it finds none. Reads the whole
    // file: for failures and for an explicit check, never for a normal open.
    std::string FirstProblem() const;
    // "The database file "<file>" cannot be used: it is damaged (<first
    // problem>)", for a failure with that result code.
    std::string DamagedFileMessage(int code) const;

private:
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(const SqliteConnection& connection, sqlite3_stmt* stmt);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1.
    SqliteStatement& Bind(int index, const TFieldValue& value);
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view value);
    SqliteStatement& BindNull(int index);

    // Advances to the next row: true while there is one. Raises on errors.
    bool Step();
    // Ready for new bindings and a fresh run.
    void Reset();

    // Columns are numbered from 0. NULL reads as 0 or the empty text.
    int ColumnCount() const;
    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    TFieldValue Value(int column) const;

private:
    const SqliteConnection* connection_;
    sqlite3_stmt* stmt_;
};

} // namespace zyn
