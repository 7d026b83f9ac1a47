// What the main window needs from the database, as one small interface: the
// data library stays out of the window code and tests can count on one seam.
#pragma once

#include "calc/horoscope.h"
#include "interp/textstore.h"
#include "shell/tips.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zyn {

class TDataCollection;

class ProgramData {
public:
    virtual ~ProgramData() = default;

    // Opens or closes every table.
    virtual void SetTablesActive(bool active) = 0;
    // Binds the per-language tables to a language code.
    virtual void SetLanguage(std::string_view code) = 0;
    // Whether the database holds the tables of a language.
    virtual bool HasLanguage(std::string_view code) = 0;
    // The token lines of a language (help record 11000); nothing when absent.
    virtual std::optional<std::string> TokenText(std::string_view code) = 0;

    // The persons of the partner slots at the last save, in slot order.
    virtual std::vector<std::pair<std::string, std::string>> CurrentNames() = 0;
    // Loads a stored person into a chart; false when there is no such person.
    virtual bool LoadPersonIntoChart(std::string_view firstName, std::string_view lastName,
                                     THoroscope& chart) = 0;
    // Replaces the persons of the partner slots kept for the next start.
    virtual void StoreCurrentNames(const std::vector<std::pair<std::string, std::string>>&) {}
    // Loads the named orb set of the bound language into a chart.
    virtual void LoadOrbSet(std::string_view name, THoroscope& chart) = 0;
    // The tips of the bound language.
    virtual TipSource& Tips() = 0;
    // The tables themselves, for the dialogs that edit persons and the atlas;
    // null when the data does not come from the database (tests).
    virtual TDataCollection* Collection() { return nullptr; }
    // The interpretation texts of a language; raises an error naming the
    // table when they cannot be read. None unless the database has them.
    virtual interp::TTextStore InterpretationTexts(std::string_view) { return {}; }
};

// Connects the database "ZYN32" in the folder "Data" below the per-user
// folder, copying the delivered seed there on the first start. Raises an
// exception whose message names the file or folder and the reason.
std::unique_ptr<ProgramData> ConnectProgramData(const std::filesystem::path& userFolder,
                                                const std::filesystem::path& programFolder);
// The same, after SQLite's check of every page of the database (the option
// --check-database): a damaged file is refused with its first problem.
std::unique_ptr<ProgramData> ConnectCheckedProgramData(const std::filesystem::path& userFolder,
                                                       const std::filesystem::path& programFolder);
using DataConnector = std::function<std::unique_ptr<ProgramData>(
    const std::filesystem::path& userFolder, const std::filesystem::path& programFolder)>;

} // namespace zyn
