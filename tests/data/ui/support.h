// What the data window tests share: the application object, a user folder of
// their own and a program state over it as start-up leaves it.
#pragma once

#include "shell/appstate.h"
#include "shell/programdata.h"

#include <QApplication>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace zyn::test {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "data_ui_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv); // lives for the run
}

// A fresh folder under the temporary folder, removed with its contents.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix) {
        std::random_device r;
        path_ = std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(r()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A program state over the user folder: database connected, tables open, the
// English tokens active, every message answered by `responder`.
inline std::unique_ptr<TAppState> StartDataState(const std::filesystem::path& user,
                                                 MessageResponder responder) {
    auto state = std::make_unique<TAppState>(
        ProgramFolders{user, std::filesystem::path(ZYN_BUILD_RESOURCES_DIR)});
    state->Connect(ConnectProgramData);
    ProgramData& db = *state->Data();
    db.SetLanguage("UK");
    db.SetTablesActive(true);
    TLanguage& language = state->Language();
    language.SetHelpTable([&db](std::string_view code) { return db.TokenText(code); });
    language.SetCountry("UK");
    language.SetActive(true);
    state->SetMessageResponder(std::move(responder));
    return state;
}

} // namespace zyn::test
