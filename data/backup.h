// Copies of the user's database and files written whole or not at all.
#pragma once

#include "data/database.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// Writes the bytes into the file under a temporary name beside it, pushes
// them to the disk and renames the copy over the file: the file is then
// either the new one, whole, or the old one. Raises EZynError naming the
// file; no temporary file is left behind.
void WriteFileWhole(const std::filesystem::path& file, std::string_view bytes);

// A copy of the open database, taken with SQLite's online backup (the
// program may go on using it meanwhile) into a file written whole or not at
// all. Raises EZynError naming the file.
void BackupDatabase(TZynDatabase& db, const std::filesystem::path& file);

// The folder "Backups" beside the database file, where the automatic copies go.
std::filesystem::path AutomaticBackupFolder(const TZynDatabase& db);
// The automatic copies in that folder, oldest first.
std::vector<std::filesystem::path> AutomaticBackups(const TZynDatabase& db);
// A copy of the database as it is now, before an import or a schema
// migration changes it ("ZYN32-YYYYMMDD-HHMMSS.db"); only the newest
// `keep` copies stay. Gives the new copy's path.
std::filesystem::path MakeAutomaticBackup(TZynDatabase& db, int keep = 3);

// The user's data in one file, for File > Back Up Data... and zyn --restore:
// a copy of the database (SQLite's online backup) that also holds, in a
// table of its own, the settings "ZYN.INI" and the window positions
// "ZynPos.ini" of the user folder as they lie on the disk. Written whole or
// not at all; raises EZynError naming the file.
void WriteUserBackup(TZynDatabase& db, const std::filesystem::path& userFolder,
                     const std::filesystem::path& file);

// What a backup file holds: the file names of the settings it carries
// ("ZYN.INI", "ZynPos.ini"). Raises EZynError when the file is no backup of
// this program (a plain database included).
std::vector<std::string> UserBackupContents(const std::filesystem::path& file);

// Puts a backup's database, settings and window positions in place in the
// user folder, each file whole; the database must not be open. The database
// it replaces is kept first as an automatic copy (MakeAutomaticBackup), so
// a restore can be undone. Raises EZynError and changes nothing when the
// file is no backup of this program.
void RestoreUserBackup(const std::filesystem::path& file, const std::filesystem::path& userFolder);

} // namespace zyn
