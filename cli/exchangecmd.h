// zyn-cli import and export: persons in AAF and CSV files, to and from the
// user's database.
#pragma once

#include <string>
#include <vector>

namespace zyn::cli {

// zyn-cli import FILE [--format aaf|csv] [--group NAME] [--dry-run] [--json]
int RunImport(const std::vector<std::string>& args);
// zyn-cli export FILE [--format aaf|csv] [--group NAME] [--person "First|Last"]
int RunExport(const std::vector<std::string>& args);

} // namespace zyn::cli
