/*
 * Helpers for the data store tests: a temporary folder per use, a new database, TSV loading inside
 * one transaction, and whole-file byte reading, writing and listing. TempDir builds its folder
 * name from the running test's suite and name, the process id and a counter. Its destructor adds
 * the owner's rights back before removing the folder, so a folder whose rights a test took away
 * can still be deleted.
 */
#include "fixture.h"

#include "data/tsv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace zyn::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    // Shared by every TempDir of the process, so two TempDirs in one test still get distinct
    // names.
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "zyn-data-";
    if (info) name += std::string(info->test_suite_name()) + "-" + info->name() + "-";
    // A slash, as in value-parameterized test names, would otherwise make nested folders.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    path_ = fs::temp_directory_path() /
            (name + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears anything left over under the same name before the folder is created.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::unique_ptr<TZynDatabase> NewDatabase(const fs::path& file,
                                          const std::vector<std::string>& codes) {
    return TZynDatabase::Create(file, codes);
}

void Load(TZynDatabase& db, std::string_view table, std::string_view tsv) {
    // One transaction: fast, and a failing load leaves the table as it was.
    TZynDatabase::Transaction transaction(db);
    LoadTsv(db, table, tsv, std::string(table) + ".tsv");
    transaction.Commit();
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> FilesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder gives an empty list instead of an iterator error.
    if (!fs::exists(folder, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.push_back(entry.path());
    }
    return files;
}

} // namespace zyn::test
