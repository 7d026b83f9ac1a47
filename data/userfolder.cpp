#include "data/userfolder.h"

#include <cstdlib>
#include <string>

namespace zyn {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Qt takes the root folder when HOME is empty.
std::filesystem::path Home() {
    const std::string home = Env("HOME");
    return home.empty() ? std::filesystem::path("/") : std::filesystem::path(home);
}

} // namespace

std::filesystem::path UserDataFolder() {
#if defined(_WIN32)
    const std::filesystem::path base = Env("LOCALAPPDATA");
#elif defined(__APPLE__)
    const std::filesystem::path base = Home() / "Library" / "Application Support";
#else
    // Taken as it is, also when relative: Qt 6 does the same.
    const std::string xdg = Env("XDG_DATA_HOME");
    const std::filesystem::path base =
        !xdg.empty() ? std::filesystem::path(xdg) : Home() / ".local" / "share";
#endif
    return (base / "Orvanta" / "Duvessa").lexically_normal();
}

} // namespace zyn
