/*
 * Implements the connection and statement wrappers over the SQLite C API. The constructor opens
 * the file with flags derived from the mode, then turns on extended result codes, a busy timeout
 * and the program's collation. Every failure funnels into Fail. For a damage code, Fail builds its
 * message through DamagedFileMessage, which runs a one-finding structure check in FirstProblem.
 * Statements are move-only and finalize their handle on destruction. Each keeps a pointer to its
 * connection for error reports, so the connection must outlive its statements.
 */
#include "data/sqlite.h"

#include "data/collation.h"

#include <sqlite3.h>

#include <climits>
#include <utility>

namespace zyn {

namespace {

// Another copy of the program may hold a write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

// Only Create adds SQLITE_OPEN_CREATE, so ReadOnly and ReadWrite fail on a missing file; a value
// outside the enum falls through to read-only.
int OpenFlags(SqliteConnection::Mode mode) {
    switch (mode) {
    case SqliteConnection::Mode::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case SqliteConnection::Mode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    case SqliteConnection::Mode::Create:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    }
    return SQLITE_OPEN_READONLY;
}

// What a damage report quotes of the structure check's first finding.
constexpr std::size_t kProblemCharacters = 160;

// One line of at most `limit` bytes, cut on a UTF-8 character boundary.
std::string OneLine(std::string text, std::size_t limit) {
    // Tabs and line breaks become spaces before the length check, so the quoted finding stays on
    // one line.
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    if (text.size() <= limit) return text;
    // Backs off over continuation bytes (10xxxxxx) so the cut lands on a character's first byte:
    // with limit 160 and a two-byte character at bytes 159 and 160, cut becomes 159 and 159 bytes
    // plus "..." are returned.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

} // namespace

bool IsDamageCode(int code) {
    // The low byte of an extended result code is its primary code, so every extended variant of
    // SQLITE_CORRUPT or SQLITE_NOTADB counts as damage.
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file, Mode mode)
    : file_(file) {
    // SQLite takes UTF-8 names; no URI names and no shared cache, so the path
    // is taken literally.
    const std::u8string name = file.u8string();
    // SQLITE_OPEN_NOMUTEX drops the per-connection lock, so one connection and its statements must
    // not be used from two threads at once.
    const int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db_,
                                   OpenFlags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails; its message is read from it when
        // present, and it is closed before the throw (closing a null handle does nothing).
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw EZynError("Cannot open the database file " + file.string() + ": " + message);
    }
    // Extended codes let Fail and IsDamageCode see detailed codes; the busy timeout retries a
    // locked file for up to kBusyTimeoutMs before giving SQLITE_BUSY.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    RegisterCaseCollation(db_);
}

// sqlite3_close_v2 defers the close until open statements are finalized, but statements still hold
// a raw pointer to this object, so they must be destroyed first.
SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

// Reads the connection's latest extended code, so it must be called right after the failing call,
// before another call replaces it.
void SqliteConnection::Fail(std::string_view what) const {
    Fail(what, sqlite3_extended_errcode(db_));
}

void SqliteConnection::Fail(std::string_view what, int code) const {
    if (IsDamageCode(code)) throw ESqliteError(DamagedFileMessage(code), code);
    std::string message(what);
    message += ": ";
    // sqlite3_errmsg describes the connection's most recent failure, which may not be this code;
    // when the codes differ, SQLite's generic text for the code is used.
    message += (code == sqlite3_extended_errcode(db_)) ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    message += " (" + file_.string() + ")";
    throw ESqliteError(message, code);
}

std::string SqliteConnection::FirstProblem() const {
    // One finding is enough to name the damage; a full list can run to
    // hundreds of lines.
    sqlite3_stmt* stmt = nullptr;
    std::string verdict;
    // quick_check(1) stops after one finding and returns the single row "ok" for a sound file; if
    // preparing or stepping fails, the connection's error message becomes the verdict.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        verdict = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(stmt);
    if (verdict == "ok") return {};
    // A single database needs no heading of which one it is.
    constexpr std::string_view kHeading = "*** in database main ***";
    // "*** in database main ***\n<finding>" becomes "<finding>" once the heading and the leading
    // newlines and spaces are removed.
    if (verdict.starts_with(kHeading)) verdict.erase(0, kHeading.size());
    while (!verdict.empty() && (verdict.front() == '\n' || verdict.front() == ' '))
        verdict.erase(0, 1);
    return OneLine(verdict, kProblemCharacters);
}

std::string SqliteConnection::DamagedFileMessage(int code) const {
    std::string problem = FirstProblem();
    // When the check reports ok, SQLite's generic text for the code is quoted instead.
    if (problem.empty()) problem = sqlite3_errstr(code);
    const bool foreign = (code & 0xFF) == SQLITE_NOTADB;
    return "The database file \"" + file_.string() + "\" cannot be used: it is damaged" +
           (foreign ? " or is not a database" : "") + " (" + problem + ")";
}

void SqliteConnection::Exec(const std::string& sql) {
    char* error = nullptr;
    // The error text is allocated by SQLite and freed with sqlite3_free on both failure paths
    // before throwing.
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        if (IsDamageCode(rc)) {
            sqlite3_free(error);
            throw ESqliteError(DamagedFileMessage(rc), rc);
        }
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw ESqliteError("Database error: " + message + " (" + file_.string() + ")", rc);
    }
}

SqliteStatement SqliteConnection::Prepare(std::string_view sql) const {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed so the view need not be NUL-terminated; SQLITE_PREPARE_PERSISTENT tells
    // SQLite the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail("Database error", rc);
    return SqliteStatement(*this, stmt);
}

std::int64_t SqliteConnection::LastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

SqliteStatement::SqliteStatement(const SqliteConnection& connection, sqlite3_stmt* stmt)
    : connection_(&connection)
    , stmt_(stmt) {}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : connection_(other.connection_)
    , stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // The self check keeps a self-move from finalizing the statement it would keep.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        connection_ = other.connection_;
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy text and bytes, so the value may be destroyed right after the
// call.
SqliteStatement& SqliteStatement::Bind(int index, const TFieldValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt_, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt_, index, *d);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        rc = sqlite3_bind_text64(stmt_, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* b = std::get_if<TBlob>(&value)) {
        // A zero-length blob still has to be a blob, not NULL.
        rc = b->empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                        : sqlite3_bind_blob64(stmt_, index, b->data(), b->size(), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) connection_->Fail("Database error", rc);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) connection_->Fail("Database error", rc);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    // The text is copied at once, so the viewed characters need not outlive the call.
    const int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
    if (rc != SQLITE_OK) connection_->Fail("Database error", rc);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) connection_->Fail("Database error", rc);
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Leave the statement reusable before reporting.
    sqlite3_reset(stmt_);
    connection_->Fail("Database error", rc);
}

void SqliteStatement::Reset() {
    // Bindings are cleared too, so a parameter not bound again before the next run is NULL.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::ColumnCount() const { return sqlite3_column_count(stmt_); }

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string SqliteStatement::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    if (!text) return {};
    // The byte count is asked after the text pointer so it counts the UTF-8 form; text with
    // embedded NUL bytes is copied whole.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

TFieldValue SqliteStatement::Value(int column) const {
    // Chosen by the storage type of the value in the current row, not by a declared column type;
    // SQLITE_NULL falls to the default.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt_, column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_TEXT:
        return Text(column);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
        // A zero-length blob yields a null pointer, read as an empty TBlob.
        return bytes ? TBlob(bytes, bytes + size) : TBlob{};
    }
    default:
        return std::monostate{};
    }
}

} // namespace zyn
