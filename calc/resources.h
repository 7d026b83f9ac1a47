// The delivered data folder ("program folder"): found relative to the
// executable, in the build tree and the installed tree alike.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zyn {

// The resources folder: an explicit override, else the first existing of
// <exe>/resources, <exe>/../resources, <exe>/../share/zyn-duvessa.
// Empty when none exists.
std::filesystem::path ResourcesDir();
// For tests and tools that run outside the usual tree; empty restores the search.
void SetResourcesDir(const std::filesystem::path& dir);
// Folder of the running executable.
std::filesystem::path ExecutableDir();

// A file below `base` named like `relative`, matching every component without
// regard to case; "\" separators count as "/". Nothing when no such file exists.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& base,
                                                          std::string_view relative);
// The same below the resources folder. When nothing matches, the plain joined
// path is returned so that callers can name the file they looked for.
std::filesystem::path ResourcePath(std::string_view relative);

} // namespace zyn
