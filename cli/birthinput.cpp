#include "cli/birthinput.h"

#include "calc/resources.h"
#include "calc/timecalc.h"
#include "cli/birthargs.h"
#include "data/atlassearch.h"
#include "data/collation.h"
#include "data/encodings.h"
#include "data/orbstore.h"
#include "data/timecheck.h"
#include "data/userfolder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zyn::cli {
namespace {

// Where the calendar changed first (Rome and most Catholic countries): the
// usual convention for dates given without a place.
constexpr PackedDate kUsualGregorianStart = 1582.1015L;

// Offsets in minutes east of Greenwich that clocks have been set to.
constexpr int kMostWest = -12 * 60;
constexpr int kMostEast = 14 * 60;
constexpr int kMaxPartMinutes = 12 * 60; // each of zone and summer time

template <typename T>
T Require(const Parsed<T>& p, const char* option) {
    if (!p) throw BadInput{std::string(option) + ": " + p.error};
    return *p.value;
}

void RequireUtf8(const std::string& text, const char* option) {
    if (!IsValidUtf8(text))
        throw BadInput{std::string(option) + ": \"" + Shown(text) + "\" is not valid UTF-8 text"};
}

int Minutes(PackedHM hm) {
    return static_cast<int>(std::lround(static_cast<double>(SexaToDec(hm) * 60)));
}

std::string UtcText(int minutesEast) {
    return fmt::format("UTC{}{:02}:{:02}", minutesEast < 0 ? '-' : '+', std::abs(minutesEast) / 60,
                       std::abs(minutesEast) % 60);
}

// Coordinates, offsets in force and the calendar of "Country|Town".
// A place found through another country name, a former name or a region
// written with the town is said in `warnings`.
TPlace ApplyPlace(const std::string& text, TBirthData& b, TDataCollection& atlas,
                  std::vector<std::string>& warnings) {
    const auto bar = text.find('|');
    if (bar == std::string::npos)
        throw BadInput{"--place: write the country and the town as \"Country|Town\""};
    const std::string state = text.substr(0, bar), town = text.substr(bar + 1);
    const auto found = FindBirthPlace(atlas, state, town);
    if (!found)
        throw BadInput{"--place: the atlas has no \"" + Shown(town) + "\" in \"" + Shown(state) +
                       "\""};
    const TPlace* place = &found->place;
    const std::string& matched = found->candidate.matched;
    for (const char* rule : {"country alias", "former country", "former name", "region hint",
                             "city of the district"}) {
        if (matched.find(rule) != std::string::npos) {
            warnings.push_back("--place \"" + Shown(text) + "\" was found as " + place->placeName +
                               ", " + place->stateName + " by " + matched +
                               (found->candidate.note.empty() ? "" : ": " + found->candidate.note));
            break;
        }
    }
    b.stateName = place->stateName;
    b.placeName = place->placeName;
    b.latitude = place->latitude;
    b.longitude = place->longitude;
    const TPlaceMoment moment = PlaceMomentAt(atlas, *place, b.birthDate, b.birthTime);
    b.zoneTime = moment.zoneTime;
    b.summerTime = moment.summerTime;
    b.gregorianStart = moment.gregorianStart;
    return *place;
}

// --date takes every 29 February of a year divisible by four, as the Julian
// calendar has them; whether the place already kept the Gregorian calendar,
// which has no 29 February 1700, 1800 or 1900, is known only now.
void CheckLeapDay(const std::string& text, const TBirthData& b) {
    const DateParts d = UnpackDate(b.birthDate);
    const bool gregorianLeap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
    if (d.month == 2 && d.day == 29 && !gregorianLeap &&
        !IsJulianDate(b.birthDate, b.gregorianStart))
        throw BadInput{"--date: " + Shown(text) +
                       " does not exist in the Gregorian calendar of the place"};
}

// Each part within ±12 hours, as the chart holds them, and the clock they give
// within the offsets any place has used.
void CheckOffsets(const BirthOptions& o, const TBirthData& b) {
    const int zoneEast = -Minutes(b.zoneTime), summer = Minutes(b.summerTime);
    if (!o.zone.empty() && std::abs(zoneEast) > kMaxPartMinutes)
        throw BadInput{"--zone must lie between -12 and +12 hours; use --summer for the rest"};
    if (!o.summer.empty() && std::abs(summer) > kMaxPartMinutes)
        throw BadInput{"--summer must lie between -12 and +12 hours"};
    const int total = zoneEast + summer;
    if (total < kMostWest || total > kMostEast)
        throw BadInput{"--zone and --summer together give " + UtcText(total) +
                       "; local clocks lie between UTC-12:00 and UTC+14:00"};
}

} // namespace

BirthSources::BirthSources(std::filesystem::path userFolder)
    : userFolder_(std::move(userFolder)) {
    if (userFolder_.empty()) userFolder_ = UserDataFolder();
}

BirthSources::~BirthSources() = default;

TDataCollection& BirthSources::Atlas() {
    // The user's own database holds the places added in the program's atlas
    // dialog; without one, the delivered atlas.
    if (!atlasChosen_) {
        atlasChosen_ = true;
        if (FindFileIgnoringCase(userFolder_, "Data/ZYN32.db")) UserData();
    }
    if (user_) return *user_;
    if (!atlas_) {
        atlasDb_ = TZynDatabase::OpenReadOnly(ResourcePath(kSeedFileName));
        atlas_ = std::make_unique<TDataCollection>(*atlasDb_, "UK");
        atlas_->SetTablesActive(true);
    }
    return *atlas_;
}

TDataCollection& BirthSources::UserData() {
    if (!user_) {
        // <user folder>/Data/ZYN32.db, never created here.
        const auto file = FindFileIgnoringCase(userFolder_, "Data/ZYN32.db");
        if (!file)
            throw BadInput{"--person: no database of the program in " + userFolder_.string()};
        userDb_ = TZynDatabase::OpenReadOnly(*file);
        user_ = std::make_unique<TDataCollection>(*userDb_, "UK");
        user_->SetTablesActive(true);
    }
    return *user_;
}

BirthData ToBirthData(const BirthOptions& o, BirthSources& sources) {
    BirthData birth;
    TBirthData& b = birth.person;
    RequireUtf8(o.name, "--name");
    RequireUtf8(o.person, "--person");
    RequireUtf8(o.place, "--place");
    if (!o.person.empty()) {
        std::string first, last;
        SplitName(o.person, first, last);
        const auto stored = sources.UserData().LoadPerson(first, last);
        if (!stored) throw BadInput{"--person: no stored person \"" + Shown(o.person) + "\""};
        b = *stored;
        RequireUtf8(b.firstName + " " + b.lastName + b.stateName + b.placeName, "--person");
        // A person without a known place has no calendar of its own.
        if (b.stateName.empty() || b.placeName.empty()) b.gregorianStart = kUsualGregorianStart;
    } else {
        if (o.date.empty()) throw BadInput{"--date: give the birth date (or --person)"};
        if (o.time.empty() && !o.unknownTime)
            throw BadInput{"--time: give the birth time, or --unknown-time when it is not known"};
        b.birthTime = 12.00L; // stands in for an unknown time
        b.gregorianStart = kUsualGregorianStart;
        for (const auto& [value, option] :
             {std::pair{&o.lat, "--lat"}, {&o.lon, "--lon"}, {&o.zone, "--zone"}}) {
            if (value->empty() && o.place.empty())
                throw BadInput{std::string(option) + ": required unless --place is given"};
        }
    }
    if (!o.name.empty()) SplitName(o.name, b.firstName, b.lastName);
    if (!o.date.empty()) b.birthDate = Require(ParseDate(o.date), "--date");
    if (!o.time.empty()) b.birthTime = Require(ParseClockTime(o.time), "--time");
    if (o.unknownTime) b.timeUnknown = true;
    std::optional<TPlace> place;
    if (!o.place.empty()) place = ApplyPlace(o.place, b, sources.Atlas(), birth.warnings);
    if (!o.lat.empty()) b.latitude = Require(ParseAngle(o.lat, Axis::Latitude), "--lat");
    if (!o.lon.empty()) b.longitude = Require(ParseAngle(o.lon, Axis::Longitude), "--lon");
    if (!o.zone.empty()) b.zoneTime = Require(ParseOffset(o.zone), "--zone");
    // Summer time counts the hours the clocks run ahead (east): +1 is the
    // usual daylight-saving hour, which the chart subtracts.
    if (!o.summer.empty()) b.summerTime = -Require(ParseOffset(o.summer), "--summer");
    if (!o.gregorianStart.empty())
        b.gregorianStart = Require(ParseDate(o.gregorianStart), "--gregorian-start");
    CheckOffsets(o, b);
    if (!o.date.empty()) CheckLeapDay(o.date, b);
    if (o.house == "koch")
        birth.houseSystem = kKoch;
    else if (o.house == "equal")
        birth.houseSystem = kEqualHouses;
    else if (o.house == "placidus")
        birth.houseSystem = kPlacidus;
    else
        throw BadInput{"--house: \"" + Shown(o.house) + "\" is not one of placidus, koch, equal"};
    // Synastry is the chart's own; any other set comes from the database that
    // also gives the atlas (the user's own sets when the user has a database).
    if (!EqualIgnoringCase(o.orbSet, "Synastry")) {
        RequireUtf8(o.orbSet, "--orb-set");
        TDataCollection& data = sources.Atlas();
        std::string names;
        for (const TOrbSetInfo& set : TOrbStore(data).Sets()) {
            if (EqualIgnoringCase(set.name, o.orbSet)) {
                birth.orbs = data.LoadOrbSet(set.name);
                break;
            }
            names += (names.empty() ? "" : ", ") + set.name;
        }
        if (!birth.orbs)
            throw BadInput{"--orb-set: unknown orb set \"" + Shown(o.orbSet) +
                           "\" (stored: " + names + ")"};
    }

    // The clock's history is known only for offsets taken from the atlas.
    const bool atlasClock = place && o.zone.empty() && o.summer.empty() && !b.timeUnknown;
    for (std::string& w :
         BirthWarnings(b.birthDate, b.birthTime, b.gregorianStart,
                       atlasClock ? &sources.Atlas() : nullptr, atlasClock ? &*place : nullptr))
        birth.warnings.push_back(std::move(w));
    return birth;
}

BirthOptions OptionsOfJson(const nlohmann::json& object) {
    if (!object.is_object()) throw BadInput{"expected a JSON object of birth options"};
    BirthOptions o;
    const std::pair<const char*, std::string BirthOptions::*> textKeys[] = {
        {"name", &BirthOptions::name},      {"date", &BirthOptions::date},
        {"time", &BirthOptions::time},      {"lat", &BirthOptions::lat},
        {"lon", &BirthOptions::lon},        {"zone", &BirthOptions::zone},
        {"summer", &BirthOptions::summer},  {"house", &BirthOptions::house},
        {"place", &BirthOptions::place},    {"person", &BirthOptions::person},
        {"orb-set", &BirthOptions::orbSet}, {"gregorian-start", &BirthOptions::gregorianStart},
    };
    for (const auto& [key, value] : object.items()) {
        if (key == "with") continue;
        if (key == "unknown-time") {
            if (!value.is_boolean()) throw BadInput{"\"unknown-time\": expected true or false"};
            o.unknownTime = value.get<bool>();
            continue;
        }
        bool known = false;
        for (const auto& [name, member] : textKeys) {
            if (key != name) continue;
            known = true;
            // Coordinates and offsets may be plain numbers; names, dates and
            // the rest are texts.
            const bool numeric = key == "lat" || key == "lon" || key == "zone" || key == "summer";
            if (value.is_string())
                o.*member = value.get<std::string>();
            else if (numeric && value.is_number())
                o.*member = value.dump();
            else
                throw BadInput{"\"" + key + "\": expected " +
                               (numeric ? "a text or a number" : "a text")};
        }
        if (!known) throw BadInput{"unknown key \"" + Shown(key) + "\""};
    }
    return o;
}

} // namespace zyn::cli
