// The per-user folder found without Qt is the one Qt gives the desktop program.
#include "data/userfolder.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zyn {
namespace {

// Sets or clears an environment variable for the test's lifetime.
class EnvOverride {
public:
    // The value being replaced is copied into old_ before setenv or unsetenv runs, because the
    // pointer getenv returned may not stay valid once the environment changes. A nullopt value
    // unsets the variable, which is a different case from setting it to an empty string.
    EnvOverride(const char* name, std::optional<std::string> value)
        : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        // A variable that was unset at construction is unset again here, not set to an empty
        // value.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the override. Every use here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// Qt builds this location from the organization and application names, so both are set before any
// comparison. The cases cover XDG_DATA_HOME unset, empty, absolute, with a trailing slash and
// relative, plus a home folder with non-ASCII bytes in it.
TEST(UserDataFolder, MatchesQtsAppLocalDataLocation) {
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Duvessa"));
    const struct {
        std::optional<std::string> home, xdgDataHome;
    } cases[] = {
        {"/home/ana", std::nullopt},    {"/home/ana", ""},
        {"/home/ana", "/srv/data"},     {"/home/ana", "/srv/data/"},
        {"/home/ana", "relative/data"}, {"/home/J\xC3\xB8rn Ibs\xC3\xA9n", std::nullopt},
    };
    for (const auto& c : cases) {
        const EnvOverride home("HOME", c.home);
        const EnvOverride xdg("XDG_DATA_HOME", c.xdgDataHome);
        const QString qt = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // Qt's string is normalized lexically so that a doubled or trailing separator cannot make
        // two equal folders compare unequal.
        EXPECT_EQ(UserDataFolder(), std::filesystem::path(qt.toStdString()).lexically_normal())
            << c.home.value_or("(unset)") << " " << c.xdgDataHome.value_or("(unset)");
    }
    // The last check uses a fixed expected path, so both functions cannot agree on a wrong answer
    // and still pass.
    const EnvOverride home("HOME", "/home/ana");
    const EnvOverride xdg("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(UserDataFolder(), std::filesystem::path("/home/ana/.local/share/Orvanta/Duvessa"));
}

} // namespace
} // namespace zyn
