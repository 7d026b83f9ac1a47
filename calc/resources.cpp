/*
 * Locates the program's data folder and resolves relative names inside it. A process-wide override
 * from SetResourcesDir wins; otherwise ResourcesDir tries folders around the executable.
 * FindFileIgnoringCase walks a relative path one component at a time, trying the exact name first
 * and then a case-insensitive directory scan. ResourcePath combines the two and falls back to a
 * plain join when nothing matches.
 */
#include "calc/resources.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace zyn {
namespace fs = std::filesystem;

namespace {

// Function-local static shared by ResourcesDir and SetResourcesDir; empty means no override.
fs::path& OverrideDir() {
    static fs::path dir;
    return dir;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // Both ranges are bounded, so names of different length never compare equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Both separators split, and empty components are dropped: "a//b\c" and "/a/b/c" give a, b, c.
std::vector<std::string> SplitPath(std::string_view relative) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : relative) {
        if (c == '/' || c == '\\') {
            if (!cur.empty()) parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

} // namespace

fs::path ExecutableDir() {
    std::error_code ec;
#if defined(_WIN32)
    wchar_t buf[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buf, 32768);
    if (n > 0) return fs::path(std::wstring(buf, n)).parent_path();
#elif defined(__APPLE__)
    char buf[4096];
    uint32_t size = sizeof buf;
    if (_NSGetExecutablePath(buf, &size) == 0) return fs::canonical(buf, ec).parent_path();
#else
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
#endif
    // Used when the platform query fails.
    return fs::current_path(ec);
}

fs::path ResourcesDir() {
    if (!OverrideDir().empty()) return OverrideDir();
    const fs::path exeDir = ExecutableDir();
    std::error_code ec;
    for (const fs::path& candidate : {exeDir / "resources", exeDir.parent_path() / "resources",
                                      exeDir.parent_path() / "share" / "zyn-duvessa"}) {
        if (fs::is_directory(candidate, ec)) return candidate;
    }
    return {};
}

void SetResourcesDir(const fs::path& dir) { OverrideDir() = dir; }

std::optional<fs::path> FindFileIgnoringCase(const fs::path& base, std::string_view relative) {
    fs::path current = base;
    std::error_code ec;
    for (const std::string& part : SplitPath(relative)) {
        const fs::path exact = current / part;
        // The exact name is tried first, which avoids a directory scan on filesystems where case
        // already matches.
        if (fs::exists(exact, ec)) {
            current = exact;
            continue;
        }
        std::optional<fs::path> match;
        // The first case-insensitive match in iteration order wins when several names differ only
        // by case; an iteration error ends the scan with no match.
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            if (EqualIgnoringCase(it->path().filename().string(), part)) {
                match = it->path();
                break;
            }
        }
        if (!match) return std::nullopt;
        current = *match;
    }
    return current;
}

fs::path ResourcePath(std::string_view relative) {
    const fs::path base = ResourcesDir();
    if (auto found = FindFileIgnoringCase(base, relative)) return *found;
    // Built from the same split components, so separators are normalised even when nothing exists.
    fs::path plain = base;
    for (const std::string& part : SplitPath(relative)) plain /= part;
    return plain;
}

} // namespace zyn
