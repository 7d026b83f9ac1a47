// Temporary folders and databases for the data store tests: each test builds
// the few records it needs from TSV text.
#pragma once

#include "data/database.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zyn::test {

// A fresh folder below the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A new database file with the schema and the per-language tables of `codes`.
std::unique_ptr<TZynDatabase> NewDatabase(const std::filesystem::path& file,
                                          const std::vector<std::string>& codes = {"UK"});

// Loads TSV text (header line first) into a table, all or nothing.
void Load(TZynDatabase& db, std::string_view table, std::string_view tsv);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// The regular files below a folder (recursively), for "nothing was left" checks.
std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder);

} // namespace zyn::test
