// Start-up and the run of the program.
#pragma once

#include "shell/programdata.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace zyn {

class TMainForm;

struct StartOptions {
    std::filesystem::path userFolder;    // empty: the platform's per-user data folder
    std::filesystem::path programFolder; // empty: the delivered resources folder
    bool showTipOfDay = true;            // false: skip the tip window (tests, timing)
    std::function<void(int)> onProgress; // each value the splash bar shows
    DataConnector connect = ConnectProgramData;
};

// Organization "Orvanta", application "Duvessa": fixes the per-user folder.
void SetApplicationIdentity();
// The per-user data folder: <local application data>/Orvanta/Duvessa.
std::filesystem::path DefaultUserFolder();

// Runs start-up up to the shown main window (a QApplication must exist).
// Null when the program must end: the reason has been shown.
std::unique_ptr<TMainForm> StartProgram(const StartOptions& options);

// The whole program: start-up, the message loop, shutdown. The switch
// --quit-after-start ends the run with status 0 as soon as the main window
// is shown; --user-folder PATH replaces the per-user data folder;
// --check-database checks every page of the database before it is used.
int RunProgram(int argc, char** argv);

} // namespace zyn
