// Start-up and the run of the program.
#pragma once

#include "shell/appstate.h"
#include "shell/mainform.h"
#include "shell/programdata.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

namespace zyn {

struct StartOptions {
    std::filesystem::path userFolder;    // empty: the platform's per-user data folder
    std::filesystem::path programFolder; // empty: the delivered resources folder
    bool showTipOfDay = true;            // false: skip the tip window (tests, timing)
    std::function<void(int)> onProgress; // each value the splash bar shows
    DataConnector connect = ConnectProgramData;
    // Answers the message windows (tests, runs without a screen).
    MessageResponder messages;
    // Registers child windows besides the program's own (tests).
    std::function<void(TWindowRegistry&)> registerWindows;
    // A backup file (File > Back Up Data...) to put in place before the
    // database is opened, when the user agrees (zyn --restore FILE).
    std::filesystem::path restoreFile;
};

// The running program: its state and the main window, which goes first.
// Empty when start-up ended the program.
struct TProgram {
    TProgram() = default;
    TProgram(TProgram&&) = default;
    // Replacing a running program ends its main window before its state: the
    // windows refer to the state until they are gone (a member-wise move
    // would free the state first).
    TProgram& operator=(TProgram&& other) noexcept {
        if (this != &other) {
            main.reset();
            state = std::move(other.state);
            main = std::move(other.main);
        }
        return *this;
    }
    ~TProgram() = default; // members end in reverse order: the main window first

    std::unique_ptr<TAppState> state;
    std::unique_ptr<TMainForm> main;
    TMainForm* operator->() const { return main.get(); }
    explicit operator bool() const { return main != nullptr; }
    friend bool operator==(const TProgram& p, std::nullptr_t) { return !p.main; }
};

// Organization "Orvanta", application "Duvessa": fixes the per-user folder.
void SetApplicationIdentity();
// The per-user data folder: <local application data>/Orvanta/Duvessa.
std::filesystem::path DefaultUserFolder();
// The child windows of the program, by their sections in "ZynPos.ini".
void RegisterProgramWindows(TWindowRegistry& registry);
// "Define Here"'s state and place lookups through the program's search dialog.
TPlaceSearch AtlasPlaceSearch(TAppState& state);

// Runs start-up up to the shown main window (a QApplication must exist).
// Empty when the program must end: the reason has been shown.
TProgram StartProgram(const StartOptions& options);

// The whole program: start-up, the message loop, shutdown. The switch
// --quit-after-start ends the run as soon as the main window is shown, with
// status 0, or 1 when any error was reported (on standard error, since no
// one is there to close a message window); --user-folder PATH replaces the
// per-user data folder; --check-database checks every page of the database
// before it is used.
int RunProgram(int argc, char** argv);

} // namespace zyn
