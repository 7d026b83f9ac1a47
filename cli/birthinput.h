// Birth data as zyn-cli takes it, from command-line options or from one line of
// a batch, checked and completed from the atlas or the user's stored persons.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/chartio.h"
#include "data/database.h"
#include "data/datacollection.h"

namespace zyn::cli {

// Thrown with the one line that explains a bad value.
struct BadInput {
    std::string message;
};

// The birth options as written, before they are read. A batch line's keys
// are the option names without the dashes.
struct BirthOptions {
    std::string name, date, time, lat, lon, zone, summer, house = "placidus", place, person;
    std::string orbSet = "Synastry", gregorianStart;
    bool unknownTime = false;
};

// The databases birth data may need, each opened on first use and then kept:
// the atlas (the user's database when there is one, since it holds the places
// the user added; the delivered seed otherwise) and the user's stored persons.
class BirthSources {
public:
    explicit BirthSources(std::filesystem::path userFolder = {});
    ~BirthSources();
    BirthSources(const BirthSources&) = delete;
    BirthSources& operator=(const BirthSources&) = delete;

    TDataCollection& Atlas();
    // BadInput when the folder has no database of the program.
    TDataCollection& UserData();
    const std::filesystem::path& UserFolder() const { return userFolder_; }

private:
    std::filesystem::path userFolder_;
    std::unique_ptr<TZynDatabase> atlasDb_, userDb_;
    std::unique_ptr<TDataCollection> atlas_, user_;
    bool atlasChosen_ = false;
};

// Reads and checks the options (BadInput with a one-line message otherwise).
BirthData ToBirthData(const BirthOptions& options, BirthSources& sources);

// The options of a batch line's object (BadInput for unknown keys or values
// of the wrong type); `with` is not read here.
BirthOptions OptionsOfJson(const nlohmann::json& object);

} // namespace zyn::cli
