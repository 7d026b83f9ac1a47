// zyn-cli: casts charts and pairs from birth data given on the command line.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/resources.h"
#include "calc/timecalc.h"
#include "cli/birthargs.h"
#include "cli/chartio.h"
#include "cli/wheelcmd.h"
#include "data/database.h"
#include "data/datacollection.h"

namespace {

using namespace zyn;
using namespace zyn::cli;

constexpr int kBadInput = 2;

// Where the program keeps the user's data (the desktop program's per-user
// folder: organisation "Orvanta", application "Duvessa").
std::filesystem::path DefaultUserFolder() {
    const auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::filesystem::path(v ? v : "");
    };
#if defined(_WIN32)
    return env("LOCALAPPDATA") / "Orvanta" / "Duvessa";
#elif defined(__APPLE__)
    return env("HOME") / "Library" / "Application Support" / "Orvanta" / "Duvessa";
#else
    const auto xdg = env("XDG_DATA_HOME");
    return (xdg.empty() ? env("HOME") / ".local" / "share" : xdg) / "Orvanta" / "Duvessa";
#endif
}

const char* const kConventions =
    "Coordinates: 52N31, 52:31N, 52:31:20N, 52.5N, or signed decimal degrees with north\n"
    "and east positive (52.5, 13.4, -74.0). Offsets: 1E, 5W30, or signed hours east of\n"
    "Greenwich (+1, -5, +5:30). The chart itself counts longitudes and offsets positive\n"
    "west, as the program's database does. --place \"Country|Town\" takes coordinates and\n"
    "the zone and summer time in force at the birth moment from the atlas; options given\n"
    "as well override it. --person \"First Last\" takes a person stored with the program\n"
    "(from the user's database; --user-folder names another folder); options given as\n"
    "well override the stored birth data.";

struct BirthOptions {
    std::string name, date, time, lat, lon, zone, summer, house = "placidus", place, person;
    std::filesystem::path userFolder;
    std::string orbSet = "Synastry";
    bool unknownTime = false;
};

void AddBirthOptions(CLI::App& app, BirthOptions& o) {
    app.add_option("--name", o.name, "\"First Last\" (the last word is the last name)");
    app.add_option("--person", o.person, "\"First Last\" of a person stored with the program");
    app.add_option("--user-folder", o.userFolder,
                   "the program's per-user folder (default: " + DefaultUserFolder().string() + ")");
    app.add_option("--date", o.date, "birth date YYYY-MM-DD (local calendar date)");
    app.add_option("--time", o.time, "local clock time HH:MM[:SS]");
    app.add_flag("--unknown-time", o.unknownTime, "the birth time is not known");
    app.add_option("--place", o.place, "\"Country|Town\" from the atlas (English names)");
    app.add_option("--lat", o.lat, "latitude of the birth place");
    app.add_option("--lon", o.lon, "longitude of the birth place");
    app.add_option("--zone", o.zone, "standard-time offset in force at birth");
    app.add_option("--summer", o.summer,
                   "summer time in force at birth, written like --zone: +1 or 1E when the "
                   "clocks ran one hour ahead (default 0)");
    app.add_option("--house", o.house, "house system")
        ->check(CLI::IsMember({"placidus", "koch", "equal"}));
    app.add_option("--orb-set", o.orbSet, "orb set (built in: Synastry)");
    app.footer(kConventions);
}

// Thrown with the one line that explains a bad value.
struct BadInput {
    std::string message;
};

template <typename T>
T Require(const Parsed<T>& p, const char* option) {
    if (!p) throw BadInput{std::string(option) + ": " + p.error};
    return *p.value;
}

// The user's stored persons: <user folder>/Data/ZYN32.db, never created here.
std::optional<TBirthData> StoredPerson(const BirthOptions& o) {
    const std::filesystem::path folder = o.userFolder.empty() ? DefaultUserFolder() : o.userFolder;
    const auto file = FindFileIgnoringCase(folder, "Data/ZYN32.db");
    if (!file) throw BadInput{"--person: no database of the program in " + folder.string()};
    auto db = TZynDatabase::Open(*file);
    TDataCollection data(*db, "UK");
    data.SetTablesActive(true);
    std::string first, last;
    SplitName(o.person, first, last);
    return data.LoadPerson(first, last);
}

// The delivered atlas: the seed database in the resources folder, opened once.
TDataCollection& Atlas() {
    static std::unique_ptr<TZynDatabase> db;
    static std::unique_ptr<TDataCollection> data;
    if (!data) {
        db = TZynDatabase::Open(ResourcePath(kSeedFileName));
        data = std::make_unique<TDataCollection>(*db, "UK");
        data->SetTablesActive(true);
    }
    return *data;
}

// Coordinates, offsets in force and the calendar of "Country|Town".
void ApplyPlace(const std::string& text, TBirthData& b) {
    const auto bar = text.find('|');
    if (bar == std::string::npos)
        throw BadInput{"--place: write the country and the town as \"Country|Town\""};
    const std::string state = text.substr(0, bar), town = text.substr(bar + 1);
    TDataCollection& atlas = Atlas();
    const auto place = atlas.FindPlace(state, town);
    if (!place) throw BadInput{"--place: the atlas has no \"" + town + "\" in \"" + state + "\""};
    b.stateName = place->stateName;
    b.placeName = place->placeName;
    b.latitude = place->latitude;
    b.longitude = place->longitude;
    const auto dateNumber = static_cast<std::int64_t>(Int(b.birthDate * 10000 + 0.5L));
    const auto clock = static_cast<std::int64_t>(Int(b.birthTime * 10000 + 0.5L));
    b.zoneTime = atlas.ZoneOffsetAt(place->zoneName, dateNumber);
    b.summerTime = atlas.SummerOffsetAt(place->summerName, dateNumber, clock);
    b.gregorianStart = atlas.GregorianStartAt(place->stateName, place->placeName, b.birthDate);
}

// The options given, over the birth data that b already holds.
void ApplyOptions(const BirthOptions& o, TBirthData& b) {
    if (!o.name.empty()) SplitName(o.name, b.firstName, b.lastName);
    if (!o.date.empty()) b.birthDate = Require(ParseDate(o.date), "--date");
    if (!o.time.empty()) b.birthTime = Require(ParseClockTime(o.time), "--time");
    if (o.unknownTime) b.timeUnknown = true;
    if (!o.place.empty()) ApplyPlace(o.place, b);
    if (!o.lat.empty()) b.latitude = Require(ParseAngle(o.lat, Axis::Latitude), "--lat");
    if (!o.lon.empty()) b.longitude = Require(ParseAngle(o.lon, Axis::Longitude), "--lon");
    if (!o.zone.empty()) b.zoneTime = Require(ParseOffset(o.zone), "--zone");
    // Summer time counts the hours the clocks run ahead (east): +1 is the
    // usual daylight-saving hour, which the chart subtracts.
    if (!o.summer.empty()) b.summerTime = -Require(ParseOffset(o.summer), "--summer");
}

// --date takes every 29 February of a year divisible by four, as the Julian
// calendar has them; whether the place already kept the Gregorian calendar,
// which has no 29 February 1700, 1800 or 1900, is known only now.
void CheckLeapDay(const std::string& text, const TBirthData& b) {
    const DateParts d = UnpackDate(b.birthDate);
    const bool gregorianLeap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
    if (d.month == 2 && d.day == 29 && !gregorianLeap &&
        !IsJulianDate(b.birthDate, b.gregorianStart))
        throw BadInput{"--date: " + text +
                       " does not exist in the Gregorian calendar of the place"};
}

BirthData ToBirthData(const BirthOptions& o) {
    BirthData birth;
    TBirthData& b = birth.person;
    if (!o.person.empty()) {
        const auto stored = StoredPerson(o);
        if (!stored) throw BadInput{"--person: no stored person \"" + o.person + "\""};
        b = *stored;
    } else {
        if (o.date.empty()) throw BadInput{"--date: give the birth date (or --person)"};
        if (o.time.empty() && !o.unknownTime)
            throw BadInput{"--time: give the birth time, or --unknown-time when it is not known"};
        b.birthTime = 12.00L; // stands in for an unknown time
        for (const auto& [value, option] :
             {std::pair{&o.lat, "--lat"}, {&o.lon, "--lon"}, {&o.zone, "--zone"}}) {
            if (value->empty() && o.place.empty())
                throw BadInput{std::string(option) + ": required unless --place is given"};
        }
    }
    ApplyOptions(o, b);
    if (!o.date.empty()) CheckLeapDay(o.date, b);
    birth.houseSystem = o.house == "koch" ? kKoch : o.house == "equal" ? kEqualHouses : kPlacidus;
    if (o.orbSet != "Synastry")
        throw BadInput{"--orb-set: unknown orb set \"" + o.orbSet + "\" (built in: Synastry)"};
    return birth;
}

// Removes every "--json" and tells whether there was one.
bool TakeJsonFlag(std::vector<std::string>& args) {
    const auto before = args.size();
    std::erase(args, std::string("--json"));
    return args.size() != before;
}

// Parses args with app; returns an exit code when parsing ends the run.
std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<const char*> argv{app.get_name().c_str()};
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << app.get_name() << ": " << e.what() << "\n";
        return kBadInput;
    }
    return std::nullopt;
}

int RunChart(std::vector<std::string> args) {
    const bool json = TakeJsonFlag(args);
    CLI::App app("Casts one chart. Add --json for a JSON object.", "zyn-cli chart");
    BirthOptions o;
    AddBirthOptions(app, o);
    if (auto code = Parse(app, args)) return *code;
    const BirthData birth = ToBirthData(o);
    THoroscope chart;
    Cast(chart, birth);
    if (json)
        std::cout << ChartJson(chart).dump(2) << "\n";
    else
        std::cout << ChartText(chart);
    return 0;
}

int RunPair(std::vector<std::string> args) {
    const bool json = TakeJsonFlag(args);
    const auto with = std::find(args.begin(), args.end(), std::string("--with"));
    const std::vector<std::string> first(args.begin(), with);
    const std::vector<std::string> second(with == args.end() ? args.end() : with + 1, args.end());

    CLI::App app1("Casts two charts and the aspects between them:\n"
                  "  zyn-cli pair [birth options of person 1] --with [birth options of person 2] "
                  "[--json]",
                  "zyn-cli pair");
    BirthOptions o1, o2;
    AddBirthOptions(app1, o1);
    if (auto code = Parse(app1, first)) return *code;
    if (with == args.end()) throw BadInput{"pair: give the second person after --with"};
    CLI::App app2("Birth options of person 2", "zyn-cli pair ... --with");
    AddBirthOptions(app2, o2);
    if (auto code = Parse(app2, second)) return *code;

    const BirthData b1 = ToBirthData(o1), b2 = ToBirthData(o2);
    THoroscope c1, c2;
    Cast(c1, b1);
    Cast(c2, b2);
    c1.SetActive(false);
    c2.SetActive(false);
    c1.SetPartner(&c2);
    c2.SetPartner(&c1);
    c1.SetActive(true);
    c2.SetActive(true);

    if (json) {
        nlohmann::ordered_json j;
        j["chart1"] = ChartJson(c1);
        j["chart2"] = ChartJson(c2);
        j["inter1"] = InterAspectsJson(c1);
        j["inter2"] = InterAspectsJson(c2);
        std::cout << j.dump(2) << "\n";
    } else {
        std::cout << ChartText(c1) << "\n"
                  << ChartText(c2) << "\nAspects of chart 1 to chart 2\n"
                  << InterAspectsText(c1) << "\nAspects of chart 2 to chart 1\n"
                  << InterAspectsText(c2);
    }
    return 0;
}

void Usage(std::ostream& out) {
    out << "zyn-cli: charts and pairs from the command line\n\n"
           "  zyn-cli chart [birth options] [--json]\n"
           "  zyn-cli pair [birth options of person 1] --with [birth options of person 2] "
           "[--json]\n"
           "  zyn-cli wheel [birth options] [--with birth options] --output FILE [wheel "
           "options]\n\n"
           "Run 'zyn-cli chart --help' for the birth options.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        Usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? kBadInput : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "chart") return RunChart(args);
        if (command == "pair") return RunPair(args);
        if (command == "wheel") return RunWheelCommand(args);
        std::cerr << "zyn-cli: unknown command \"" << command
                  << "\" (commands: chart, pair, wheel; see zyn-cli --help)\n";
        return kBadInput;
    } catch (const BadInput& e) {
        std::cerr << "zyn-cli: " << e.message << "\n";
        return kBadInput;
    } catch (const EHoroscopeException& e) {
        std::cerr << "zyn-cli: " << e.what() << "\n";
        return kBadInput;
    } catch (const std::exception& e) {
        std::cerr << "zyn-cli: " << e.what() << "\n";
        return 1;
    }
}
