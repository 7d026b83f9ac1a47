// Copies of the user's database and files written whole or not at all.
#pragma once

#include "data/database.h"

#include <filesystem>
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

} // namespace zyn
