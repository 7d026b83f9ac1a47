/*
 * Writes copies of the database and other files through a temporary file beside the target, which
 * is flushed to the disk and then renamed over the target. Plain copies use SQLite's online
 * backup. A user backup adds a table holding the settings files, and a restore reverses this.
 * Automatic copies go to a "Backups" folder under names built from the UTC time, and only the
 * newest few are kept. Every public function wraps its failure in an EZynError that names the
 * file.
 */
#include "data/backup.h"

#include "calc/errors.h"
#include "calc/resources.h"
#include "data/sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#if defined(_WIN32)
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zyn {
namespace fs = std::filesystem;
namespace {

// Automatic copies are named prefix + "YYYYMMDD-HHMMSS" + suffix, and only files matching both
// ends count as automatic copies.
constexpr std::string_view kBackupPrefix = "ZYN32-";
constexpr std::string_view kBackupSuffix = ".db";

std::string Quoted(const fs::path& file) {
    std::string quoted = "\"";
    quoted += file.string();
    quoted += '"';
    return quoted;
}

// The process id plus a counter shared by the whole process keep concurrent writers apart, for
// example "ZYN32.db.part1234-0" and then "ZYN32.db.part1234-1". Being in the same folder keeps the
// later rename on one file system.
fs::path TempBeside(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
#if defined(_WIN32)
    const long pid = static_cast<long>(::_getpid());
#else
    const long pid = static_cast<long>(::getpid());
#endif
    return file.parent_path() / (file.filename().string() + ".part" + std::to_string(pid) + "-" +
                                 std::to_string(counter++));
}

// On Windows this returns true without flushing. Elsewhere it reopens the file and fsyncs it, and
// any failure to open or sync gives false.
bool FlushToDisk(const fs::path& file) {
#if defined(_WIN32)
    (void)file;
    return true;
#else
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

// Renames the finished temporary file over the target; removes it on failure.
void MoveOver(const fs::path& temp, const fs::path& file) {
    std::error_code ec;
    // Flushing comes before the rename, so the new name never points at data still only in the
    // cache.
    if (!FlushToDisk(temp)) {
        fs::remove(temp, ec);
        throw EZynError("Cannot write " + Quoted(file) + ": flushing to the disk failed");
    }
    // The error_code form is used so that the temporary file can be removed before throwing,
    // instead of being left behind by an exception.
    fs::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw EZynError("Cannot write " + Quoted(file) + ": " + ec.message());
    }
}

// Copies every page of `from` into `to` with SQLite's online backup.
void CopyDatabase(sqlite3* from, SqliteConnection& to) {
    sqlite3_backup* backup = sqlite3_backup_init(to.Handle(), "main", from, "main");
    if (!backup) to.Fail("Cannot start the copy");
    int rc = SQLITE_OK;
    // Copies 256 pages per step. BUSY and LOCKED mean the source is in use, so stepping continues
    // until DONE or another error.
    do {
        rc = sqlite3_backup_step(backup, 256);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Finish runs before either check so the backup handle is always released. A step error is
    // reported in preference to a finish error.
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw EZynError(sqlite3_errstr(rc));
    if (finish != SQLITE_OK) throw EZynError(sqlite3_errstr(finish));
}

// The table a backup file keeps the settings files in.
constexpr std::string_view kFilesTable = "ZynBackupFiles";
// Entries are stored under these spellings, even when the file on disk differs in case.
constexpr std::string_view kSettingsFiles[] = {"ZYN.INI", "ZynPos.ini"};

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EZynError("Cannot read " + Quoted(file));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EZynError("Cannot read " + Quoted(file));
    return bytes;
}

// The settings files a backup holds: name and bytes.
std::vector<std::pair<std::string, std::string>> BackupFiles(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw EZynError(Quoted(file) + " is no file");
    std::vector<std::pair<std::string, std::string>> files;
    // An EZynError raised while opening or reading, for example a plain database without the files
    // table, is rethrown as "is no backup".
    try {
        SqliteConnection backup(file, SqliteConnection::Mode::ReadOnly);
        SqliteStatement q = backup.Prepare("SELECT \"Name\", \"Content\" FROM \"" +
                                           std::string(kFilesTable) + "\" ORDER BY rowid");
        while (q.Step()) {
            const TFieldValue v = q.Value(1);
            const auto* blob = std::get_if<TBlob>(&v);
            // A Content value that is not a blob yields empty bytes for that name.
            files.emplace_back(q.Text(0), blob ? std::string(blob->begin(), blob->end()) : "");
        }
        // The files are read first, then the version. A schema version below 1 marks a database
        // not made by the program.
        if (ReadSchemaVersion(backup) < 1) throw EZynError("it holds no database of the program");
    } catch (const EZynError& e) {
        throw EZynError(Quoted(file) + " is no backup of Zyn Duvessa: " + e.what());
    }
    return files;
}

} // namespace

void WriteUserBackup(TZynDatabase& db, const fs::path& userFolder, const fs::path& file) {
    const fs::path temp = TempBeside(file);
    try {
        {
            // This scope closes the copy's connection before MoveOver, so the rename moves a
            // finished, closed file.
            SqliteConnection copy(temp, SqliteConnection::Mode::Create);
            CopyDatabase(db.Connection().Handle(), copy);
            copy.Exec("CREATE TABLE \"" + std::string(kFilesTable) +
                      "\" (\"Name\" TEXT NOT NULL, \"Content\" BLOB NOT NULL)");
            for (std::string_view name : kSettingsFiles) {
                const auto found = FindFileIgnoringCase(userFolder, name);
                // A settings file missing from the user folder is skipped, so a backup may carry
                // zero, one or both entries.
                if (!found) continue;
                const std::string bytes = ReadWhole(*found);
                SqliteStatement insert = copy.Prepare("INSERT INTO \"" + std::string(kFilesTable) +
                                                      "\" (\"Name\", \"Content\") VALUES (?1, ?2)");
                insert.Bind(1, name);
                insert.Bind(2, TFieldValue{TBlob(bytes.begin(), bytes.end())});
                insert.Step();
            }
        }
        MoveOver(temp, file);
    } catch (const std::exception& e) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw EZynError("Cannot back up the data to " + Quoted(file) + ": " + e.what());
    }
}

std::vector<std::string> UserBackupContents(const fs::path& file) {
    std::vector<std::string> names;
    for (auto& [name, bytes] : BackupFiles(file)) names.push_back(name);
    return names;
}

void RestoreUserBackup(const fs::path& file, const fs::path& userFolder) {
    // The backup is validated and its settings are read before anything in the user folder
    // changes.
    const auto files = BackupFiles(file);
    const fs::path dataFolder = userFolder / "Data";
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    if (ec) throw EZynError("Cannot create the folder " + Quoted(dataFolder) + ": " + ec.message());
    // An existing database found in any case spelling is reused, otherwise the default path
    // "Data/ZYN32.db" is used.
    const fs::path target =
        FindFileIgnoringCase(userFolder, "Data/ZYN32.db").value_or(dataFolder / "ZYN32.db");
    // The database of the backup, without the settings table, under a
    // temporary name; checked as the program opens a database.
    const fs::path temp = TempBeside(target);
    try {
        {
            SqliteConnection from(file, SqliteConnection::Mode::ReadOnly);
            SqliteConnection copy(temp, SqliteConnection::Mode::Create);
            CopyDatabase(from.Handle(), copy);
            // The settings table exists only in backups, so it is dropped and VACUUM reclaims its
            // pages before the file becomes the database.
            copy.Exec("DROP TABLE \"" + std::string(kFilesTable) + "\"");
            copy.Exec("VACUUM");
        }
        // Checked page by page, and brought to the current schema when older.
        TZynDatabase::Open(temp, TDatabaseCheck::Full);
        // Only an existing database is copied into the automatic backups, through a read-only
        // open, so the restore can be undone.
        if (fs::exists(target, ec)) {
            auto current = TZynDatabase::OpenReadOnly(target);
            MakeAutomaticBackup(*current);
        }
        MoveOver(temp, target);
    } catch (const std::exception& e) {
        fs::remove(temp, ec);
        throw EZynError("Cannot restore the database from " + Quoted(file) + ": " + e.what());
    }
    // Settings are written only after the database has moved into place, each one through
    // WriteFileWhole.
    for (const auto& [name, bytes] : files) {
        const fs::path settings =
            FindFileIgnoringCase(userFolder, name).value_or(userFolder / name);
        WriteFileWhole(settings, bytes);
    }
}

// A folder at the target path is refused up front, because the final rename would otherwise try to
// replace it.
void WriteFileWhole(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    if (fs::is_directory(file, ec))
        throw EZynError("Cannot write " + Quoted(file) + ": it is a folder");
    const fs::path temp = TempBeside(file);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw EZynError("Cannot write " + Quoted(file) + ": " + std::strerror(errno));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before testing the stream catches failures from flushing the buffer, not just
        // from the write call.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            throw EZynError("Cannot write " + Quoted(file) + ": the write failed (disk full?)");
        }
    }
    MoveOver(temp, file);
}

void BackupDatabase(TZynDatabase& db, const fs::path& file) {
    const fs::path temp = TempBeside(file);
    try {
        {
            SqliteConnection copy(temp, SqliteConnection::Mode::Create);
            CopyDatabase(db.Connection().Handle(), copy);
        }
        // MoveOver runs after the connection scope has closed the copy.
        MoveOver(temp, file);
    } catch (const std::exception& e) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw EZynError("Cannot copy the database " + Quoted(db.File()) + " to " + Quoted(file) +
                        ": " + e.what());
    }
}

fs::path AutomaticBackupFolder(const TZynDatabase& db) {
    return db.File().parent_path() / "Backups";
}

std::vector<fs::path> AutomaticBackups(const TZynDatabase& db) {
    std::vector<fs::path> found;
    std::error_code ec;
    // An unreadable or missing folder ends the scan quietly, so the result is then empty.
    for (fs::directory_iterator it(AutomaticBackupFolder(db), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kBackupPrefix) && name.ends_with(kBackupSuffix) &&
            it->is_regular_file(ec))
            found.push_back(it->path());
    }
    // The names hold the time, so their order is the age.
    std::sort(found.begin(), found.end());
    return found;
}

fs::path MakeAutomaticBackup(TZynDatabase& db, int keep) {
    const fs::path folder = AutomaticBackupFolder(db);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw EZynError("Cannot create the folder " + Quoted(folder) + ": " + ec.message());
    const auto clock = std::chrono::system_clock::now();
    const std::time_t now = std::chrono::system_clock::to_time_t(clock);
    // UTC keeps the name order equal to the time order, whatever the local zone or summer time.
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = std::string(kBackupPrefix) + stamp;
    // The newest copy has the greatest name: a copy within the same second as
    // the last one (or after the clock went back) takes the last one's name
    // and a letter, which sorts after it.
    const std::vector<fs::path> before = AutomaticBackups(db);
    fs::path file = folder / (std::string(kBackupPrefix) + stamp + std::string(kBackupSuffix));
    // If the stamp does not sort after the newest copy, "a" is appended to that copy's stem.
    // Repeats within one second give "...a.db", then "...aa.db", each sorting after the previous
    // one.
    if (!before.empty() && file <= before.back()) {
        const std::string last = before.back().filename().string();
        file = folder / (last.substr(0, last.size() - kBackupSuffix.size()) + "a" +
                         std::string(kBackupSuffix));
    }
    BackupDatabase(db, file);
    std::vector<fs::path> all = AutomaticBackups(db);
    // At least one copy is always kept. With five copies and keep = 3, indices 0 and 1 (the
    // oldest) are removed, and failures to remove are ignored.
    for (std::size_t i = 0; i + static_cast<std::size_t>(std::max(keep, 1)) < all.size(); ++i)
        fs::remove(all[i], ec);
    return file;
}

} // namespace zyn
