/*
 * Builds the command-line pieces the programs share: CLI11 option sets for one person's birth
 * data, a parse wrapper that turns help and parse errors into exit codes, helpers that cut
 * argument lists apart, and a wrapper that maps escaping exceptions to one stderr line and an exit
 * status. Arguments can pass first through TOwnOptions::Take or SplitAtWith, then through Parse
 * with an app set up by AddBirthOptions. ReadBirth turns the filled options into BirthData and
 * prints its warnings. ForPerson and RunReportingErrors wrap that work so every message names the
 * program and, for a pair, the person.
 */
#include "cli/commandline.h"

#include <algorithm>
#include <iostream>

#include "calc/errors.h"
#include "calc/resources.h"
#include "data/userfolder.h"

namespace zyn::cli {

const char* const kBirthConventions =
    "Coordinates: 52N31, 52:31N, 52:31:20N, 52.5N, or signed decimal degrees with north\n"
    "and east positive (52.5, 13.4, -74.0). Offsets: 1E, 5W30, or signed hours east of\n"
    "Greenwich (+1, -5, +5:30); the zone lies within -12 and +12 hours and zone plus\n"
    "summer time within UTC-12:00 and UTC+14:00. The chart itself counts longitudes and\n"
    "offsets positive west, as the program's database does. --place \"Country|Town\" takes\n"
    "coordinates, the zone and summer time in force at the birth moment and the date the\n"
    "Gregorian calendar began there from the atlas; options given as well override it.\n"
    "Without a place, dates before 1582-10-15 are Julian (--gregorian-start changes that).\n"
    "--person \"First Last\" takes a person stored with the program (from the user's\n"
    "database; --user-folder names another folder); options given as well override the\n"
    "stored birth data. A birth time the clocks of the place skipped or showed twice, or a\n"
    "day its calendar reform skipped, is cast all the same with a warning on standard error.";

namespace {

// An option given with an empty value is bad input, not an option left out.
const CLI::Validator kNotEmpty(
    [](std::string& value) {
        // CLI11 takes an empty returned string as success and any other as the error message, so
        // only an empty value fails; an option left out is never handed to the validator.
        return value.empty() ? std::string("give a value, not an empty text") : std::string();
    },
    "", "not empty");

} // namespace

void AddUserFolderOption(CLI::App& app, std::filesystem::path& folder) {
    // The default shown in the help is computed when the option is added; the path itself stays
    // empty when the option is not given, and callers must treat empty as "use the default
    // folder".
    app.add_option("--user-folder", folder,
                   "the program's per-user folder (default: " + UserDataFolder().string() + ")")
        ->check(kNotEmpty);
}

void AddBirthOptions(CLI::App& app, BirthCommandOptions& c) {
    // Every option only stores its text into c.birth; dates, coordinates and offsets are checked
    // and converted later, when ToBirthData runs in ReadBirth.
    BirthOptions& o = c.birth;
    app.add_option("--name", o.name, "\"First Last\" (the last word is the last name)")
        ->check(kNotEmpty);
    app.add_option("--person", o.person, "\"First Last\" of a person stored with the program")
        ->check(kNotEmpty);
    AddUserFolderOption(app, c.userFolder);
    app.add_option("--date", o.date, "birth date YYYY-MM-DD (local calendar date)")
        ->check(kNotEmpty);
    app.add_option("--time", o.time, "local clock time HH:MM[:SS]")->check(kNotEmpty);
    app.add_flag("--unknown-time", o.unknownTime, "the birth time is not known");
    app.add_option("--place", o.place, "\"Country|Town\" from the atlas (English names)")
        ->check(kNotEmpty);
    app.add_option("--lat", o.lat, "latitude of the birth place")->check(kNotEmpty);
    app.add_option("--lon", o.lon, "longitude of the birth place")->check(kNotEmpty);
    app.add_option("--zone", o.zone, "standard-time offset in force at birth, -12 to +12 hours")
        ->check(kNotEmpty);
    app.add_option("--summer", o.summer,
                   "summer time in force at birth, written like --zone: +1 or 1E when the "
                   "clocks ran one hour ahead (default 0)")
        ->check(kNotEmpty);
    app.add_option("--gregorian-start", o.gregorianStart,
                   "first Gregorian date YYYY-MM-DD at the place (default: from the atlas with "
                   "--place, else 1582-10-15)")
        ->check(kNotEmpty);
    // Only the three lower-case names pass the membership check; IsMember as used here compares
    // case-sensitively, so "Placidus" is rejected.
    app.add_option("--house", o.house, "house system")
        ->check(kNotEmpty)
        ->check(CLI::IsMember({"placidus", "koch", "equal"}));
    app.add_option("--orb-set", o.orbSet,
                   "orb set: Synastry (built in), or one stored in the database (Strong, "
                   "Medium, Weak, or one made in the orb dialog)")
        ->check(kNotEmpty);
    app.footer(kBirthConventions);
}

// Line breaks become spaces and trailing spaces are trimmed: "bad\nvalue\n" becomes "bad value "
// and then "bad value".
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args,
                         const std::string& who) {
    // CLI11's parse(argc, argv) skips the first element as the program name, so the app name goes
    // first. The pointers point into args and the app's name and are valid only during this call.
    std::vector<const char*> argv{app.get_name().c_str()};
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        // app.exit prints the help and yields its exit code; a failed write to standard output
        // replaces that code with kWriteFailedExit.
        const int code = app.exit(e);
        return HelpWritten(who.empty() ? app.get_name() : who) ? code : kWriteFailedExit;
    } catch (const CLI::ParseError& e) {
        std::cerr << (who.empty() ? app.get_name() : who) << ": " << OneLine(e.what()) << "\n";
        return kBadInputExit;
    }
    return std::nullopt;
}

bool HelpWritten(const std::string& who) {
    // Flushing first makes a write error still held in the buffer show up in the stream state
    // tested next.
    std::cout.flush();
    if (std::cout) return true;
    std::cerr << who << ": cannot write the output\n";
    return false;
}

int WriteHelp(const std::string& who, std::string_view text) {
    std::cout << text;
    return HelpWritten(who) ? 0 : kWriteFailedExit;
}

// Only whole arguments count: "--help=x" or a group of short flags such as "-vh" does not match.
bool AsksForHelp(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--help") != args.end() ||
           std::find(args.begin(), args.end(), "-h") != args.end();
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
    const auto before = args.size();
    // std::erase removes every occurrence, so {"--json", "a", "--json"} leaves {"a"} and gives
    // true.
    std::erase(args, name);
    return args.size() != before;
}

PairArgs SplitAtWith(const std::vector<std::string>& args) {
    // Only the first "--with" splits; any later one stays among person 2's arguments. When
    // "--with" is the last argument, with is true and second is empty.
    const auto with = std::find(args.begin(), args.end(), std::string("--with"));
    PairArgs split;
    split.first.assign(args.begin(), with);
    split.with = with != args.end();
    if (split.with) split.second.assign(with + 1, args.end());
    return split;
}

void PrintWarnings(const BirthData& birth, std::string_view prefix) {
    for (const std::string& w : birth.warnings) std::cerr << prefix << "warning: " << w << "\n";
}

BirthData ReadBirth(const BirthCommandOptions& options, std::string_view warningPrefix) {
    BirthSources sources(options.userFolder);
    BirthData birth = ToBirthData(options.birth, sources);
    // Warnings are printed before returning, so they appear even when the caller fails afterwards.
    PrintWarnings(birth, warningPrefix);
    return birth;
}

std::string PersonPrefix(int person) {
    // Person 2 gets the reminder "(after --with)"; any other number gives the plain form, e.g. 1
    // gives "person 1: ".
    return person == 2 ? "person 2 (after --with): " : "person " + std::to_string(person) + ": ";
}

// Only BadInput is rewritten with the person's prefix in front of its message; every other
// exception passes through unchanged.
BirthData ForPerson(int person, const std::function<BirthData()>& read) {
    try {
        return read();
    } catch (const BadInput& e) {
        throw BadInput{PersonPrefix(person) + e.message};
    }
}

// BadInput and EHoroscopeException both map to kBadInputExit, and their messages are printed as
// they are; any other std::exception maps to 1 and is put on one line with OneLine.
int RunReportingErrors(const std::string& who, const std::function<int()>& run) {
    try {
        return run();
    } catch (const BadInput& e) {
        std::cerr << who << ": " << e.message << "\n";
        return kBadInputExit;
    } catch (const EHoroscopeException& e) {
        std::cerr << who << ": " << e.what() << "\n";
        return kBadInputExit;
    } catch (const std::exception& e) {
        std::cerr << who << ": " << OneLine(e.what()) << "\n";
        return 1;
    }
}

// The code is upper-cased byte by byte, then accepted only as exactly two ASCII letters with a
// file "menu-XX.TXT" in the resources folder, found ignoring case. "dk" gives "DK" when
// "menu-DK.TXT" is there; "d1" or "dan" gives nothing.
std::optional<std::string> DeliveredLanguage(std::string code) {
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool letters = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
                             return c >= 'A' && c <= 'Z';
                         });
    if (!letters || !FindFileIgnoringCase(ResourcesDir(), "menu-" + code + ".TXT"))
        return std::nullopt;
    return code;
}

void TOwnOptions::Value(const std::string& name, std::function<void(const std::string&)> take) {
    // A value option has a non-empty take and a null flag; Take tells value options from flags by
    // whether take is set.
    options_.push_back({name, std::move(take), nullptr});
}

void TOwnOptions::Value(const std::string& name, std::string& target) {
    // The target is captured by reference, so it must outlive every later call to Take.
    Value(name, [&target](const std::string& v) { target = v; });
}

void TOwnOptions::Flag(const std::string& name, bool& target) {
    options_.push_back({name, {}, &target});
}

std::vector<std::string> TOwnOptions::Take(const std::vector<std::string>& args) const {
    std::vector<std::string> rest;
    std::vector<const Option*> given;
    // Repeats are spotted by the option's address in given, so each value option may appear once
    // per Take call. Flags never pass through here, so a repeated flag only sets true again.
    const auto take = [&given](const Option& o, const std::string& value) {
        if (std::find(given.begin(), given.end(), &o) != given.end())
            throw BadInput{o.name + ": given more than once"};
        if (value.empty()) throw BadInput{o.name + ": give a value, not an empty text"};
        given.push_back(&o);
        o.take(value);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto own = std::find_if(options_.begin(), options_.end(), [&](const Option& o) {
            // An argument matches an option's exact name, or for value options also "name=..."; a
            // flag written "--flag=1" matches nothing and stays in rest. When several options
            // match, the first one added wins.
            return a == o.name || (o.take && a.rfind(o.name + "=", 0) == 0);
        });
        if (own == options_.end()) {
            rest.push_back(a);
        } else if (!own->take) {
            *own->flag = true;
        } else if (a.size() > own->name.size()) {
            take(*own, a.substr(own->name.size() + 1));
        } else {
            if (i + 1 >= args.size()) throw BadInput{own->name + ": give a value"};
            // The next argument is taken as the value whatever it looks like, even when it begins
            // with "--".
            take(*own, args[++i]);
        }
    }
    return rest;
}

} // namespace zyn::cli
