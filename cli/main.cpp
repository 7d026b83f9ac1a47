// zyn-cli: casts charts and pairs from birth data given on the command line,
// or many of them from JSON Lines.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "cli/batch.h"
#include "cli/birthargs.h"
#include "cli/birthinput.h"
#include "cli/chartio.h"
#include "cli/interpcmd.h"
#include "cli/output.h"
#include "cli/scorescmd.h"
#include "cli/sibling.h"
#include "data/userfolder.h"

namespace {

using namespace zyn;
using namespace zyn::cli;

constexpr int kWriteFailed = 1;
constexpr int kBadInput = 2;

const char* const kConventions =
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

struct CommandOptions {
    BirthOptions birth;
    std::filesystem::path userFolder;
};

void AddUserFolderOption(CLI::App& app, std::filesystem::path& folder) {
    app.add_option("--user-folder", folder,
                   "the program's per-user folder (default: " + UserDataFolder().string() + ")");
}

void AddBirthOptions(CLI::App& app, CommandOptions& c) {
    BirthOptions& o = c.birth;
    app.add_option("--name", o.name, "\"First Last\" (the last word is the last name)");
    app.add_option("--person", o.person, "\"First Last\" of a person stored with the program");
    AddUserFolderOption(app, c.userFolder);
    app.add_option("--date", o.date, "birth date YYYY-MM-DD (local calendar date)");
    app.add_option("--time", o.time, "local clock time HH:MM[:SS]");
    app.add_flag("--unknown-time", o.unknownTime, "the birth time is not known");
    app.add_option("--place", o.place, "\"Country|Town\" from the atlas (English names)");
    app.add_option("--lat", o.lat, "latitude of the birth place");
    app.add_option("--lon", o.lon, "longitude of the birth place");
    app.add_option("--zone", o.zone, "standard-time offset in force at birth, -12 to +12 hours");
    app.add_option("--summer", o.summer,
                   "summer time in force at birth, written like --zone: +1 or 1E when the "
                   "clocks ran one hour ahead (default 0)");
    app.add_option("--gregorian-start", o.gregorianStart,
                   "first Gregorian date YYYY-MM-DD at the place (default: from the atlas with "
                   "--place, else 1582-10-15)");
    app.add_option("--house", o.house, "house system")
        ->check(CLI::IsMember({"placidus", "koch", "equal"}));
    app.add_option("--orb-set", o.orbSet, "orb set (built in: Synastry)");
    app.footer(kConventions);
}

// Removes every "--json" and tells whether there was one.
bool TakeJsonFlag(std::vector<std::string>& args) {
    const auto before = args.size();
    std::erase(args, std::string("--json"));
    return args.size() != before;
}

// One line: CLI11 may spread a message over several.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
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
        std::cerr << app.get_name() << ": " << OneLine(e.what()) << "\n";
        return kBadInput;
    }
    return std::nullopt;
}

void PrintWarnings(const BirthData& birth, const char* who) {
    for (const std::string& w : birth.warnings)
        std::cerr << "zyn-cli: " << who << "warning: " << w << "\n";
}

// Writes the whole text to standard output; a failed write is an error.
int Emit(const std::string& text) {
    Output out(stdout);
    out.Write(text);
    if (out.Flush()) return 0;
    std::cerr << "zyn-cli: cannot write the output: " << out.Error() << "\n";
    return kWriteFailed;
}

int RunChart(std::vector<std::string> args) {
    const bool json = TakeJsonFlag(args);
    CLI::App app("Casts one chart. Add --json for a JSON object.", "zyn-cli chart");
    CommandOptions o;
    AddBirthOptions(app, o);
    if (auto code = Parse(app, args)) return *code;
    BirthSources sources(o.userFolder);
    const BirthData birth = ToBirthData(o.birth, sources);
    THoroscope chart;
    Cast(chart, birth);
    PrintWarnings(birth, "");
    return Emit(json ? ChartJson(chart, birth).dump(2) + "\n" : ChartText(chart, birth));
}

// Casts and links the two charts of pair options: person 1's birth options,
// "--with", person 2's; warnings go to standard error. Gives an exit code
// when parsing ends the run. The birth data stay with the caller for output.
std::optional<int> CastPairOptions(const std::vector<std::string>& args, THoroscope& c1,
                                   BirthData& b1, THoroscope& c2, BirthData& b2,
                                   const std::string& command, const std::string& usage) {
    const auto with = std::find(args.begin(), args.end(), std::string("--with"));
    const std::vector<std::string> first(args.begin(), with);
    const std::vector<std::string> second(with == args.end() ? args.end() : with + 1, args.end());

    CLI::App app1(usage, "zyn-cli " + command);
    CommandOptions o1, o2;
    AddBirthOptions(app1, o1);
    if (auto code = Parse(app1, first)) return code;
    if (with == args.end()) throw BadInput{command + ": give the second person after --with"};
    CLI::App app2("Birth options of person 2", "zyn-cli " + command + " ... --with");
    AddBirthOptions(app2, o2);
    if (auto code = Parse(app2, second)) return code;

    // One set of databases unless the second person names another folder.
    BirthSources sources1(o1.userFolder);
    std::optional<BirthSources> other;
    if (!o2.userFolder.empty() && o2.userFolder != o1.userFolder) other.emplace(o2.userFolder);
    b1 = ToBirthData(o1.birth, sources1);
    b2 = ToBirthData(o2.birth, other ? *other : sources1);
    CastPair(c1, b1, c2, b2);
    PrintWarnings(b1, "person 1: ");
    PrintWarnings(b2, "person 2: ");
    return std::nullopt;
}

std::optional<int> CastPairCharts(const std::vector<std::string>& args, THoroscope& c1,
                                  THoroscope& c2, const std::string& command,
                                  const std::string& usage) {
    BirthData b1, b2;
    return CastPairOptions(args, c1, b1, c2, b2, command, usage);
}

int RunPair(std::vector<std::string> args) {
    const bool json = TakeJsonFlag(args);
    THoroscope c1, c2;
    BirthData b1, b2;
    if (auto code = CastPairOptions(args, c1, b1, c2, b2, "pair",
                                    "Casts two charts and the aspects between them:\n"
                                    "  zyn-cli pair [birth options of person 1] --with [birth "
                                    "options of person 2] [--json]"))
        return *code;

    if (json) {
        std::string text;
        AppendPairJson(text, c1, b1, c2, b2);
        return Emit(nlohmann::ordered_json::parse(text).dump(2) + "\n");
    }
    return Emit(ChartText(c1, b1) + "\n" + ChartText(c2, b2) + "\nAspects of chart 1 to chart 2\n" +
                InterAspectsText(c1) + "\nAspects of chart 2 to chart 1\n" + InterAspectsText(c2));
}

int RunScores(std::vector<std::string> args) {
    const bool json = TakeJsonFlag(args);
    THoroscope c1, c2;
    BirthData b1, b2;
    if (auto code = CastPairOptions(args, c1, b1, c2, b2, "scores", kScoresDescription))
        return *code;
    const TOrbLevels levels = DeliveredOrbLevels();
    return Emit(json ? ScoresJson(c1, c2, levels).dump(2) + "\n" : ScoresText(c1, c2, levels));
}

int RunBatchCommand(const std::vector<std::string>& args) {
    CLI::App app(
        "Casts a chart or a pair for each line of JSON Lines input: one JSON object per\n"
        "line with the birth options as keys, spelt as the options without the dashes\n"
        "(\"name\", \"date\", \"time\", \"unknown-time\": true, \"place\", \"lat\", \"lon\",\n"
        "\"zone\", \"summer\", \"gregorian-start\", \"house\", \"orb-set\", \"person\"), and\n"
        "for a pair \"with\" holding the partner's object. Writes one line per input\n"
        "line, in order: the object of 'chart --json' or 'pair --json', or\n"
        "{\"line\": N, \"error\": \"...\"} for a line that cannot be cast; blank lines are\n"
        "passed over. Exit status: 0 when every line was cast, 2 when some line was\n"
        "not, 1 when the input cannot be read or the output cannot be written.",
        "zyn-cli batch");
    std::string file;
    std::filesystem::path userFolder;
    app.add_option("file", file, "the JSON Lines file (default or \"-\": standard input)");
    AddUserFolderOption(app, userFolder);
    app.footer(kConventions);
    if (auto code = Parse(app, args)) return *code;

    std::FILE* in = stdin;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, &std::fclose);
    if (!file.empty() && file != "-") {
        opened.reset(std::fopen(file.c_str(), "rb"));
        if (!opened) {
            std::cerr << "zyn-cli: cannot read " << Shown(file) << ": " << std::strerror(errno)
                      << "\n";
            return kWriteFailed;
        }
        in = opened.get();
    }
    BirthSources sources(userFolder);
    Output out(stdout);
    const BatchCounts counts = RunBatch(in, out, sources, stderr);
    if (std::ferror(in)) {
        std::cerr << "zyn-cli: cannot read " << (file.empty() ? "standard input" : Shown(file))
                  << "\n";
        return kWriteFailed;
    }
    if (!out.Flush()) {
        std::cerr << "zyn-cli: cannot write the output: " << out.Error() << "\n";
        return kWriteFailed;
    }
    return counts.failed > 0 ? kBadInput : 0;
}

void Usage(std::ostream& out) {
    out << "zyn-cli: charts and pairs from the command line\n\n"
           "  zyn-cli chart [birth options] [--json]\n"
           "  zyn-cli pair [birth options of person 1] --with [birth options of person 2] "
           "[--json]\n"
           "  zyn-cli scores [birth options of person 1] --with [birth options of person 2] "
           "[--json]\n"
           "  zyn-cli batch [FILE]    (JSON Lines in, one JSON object out per line)\n"
           "  zyn-cli entries [pair options] [--language UK|DK] [--json]\n"
           "  zyn-cli text CODE --for 1|2 [pair options] [--language UK|DK] [--json]\n"
           "  zyn-cli wheel [birth options] [--with birth options] --output FILE [wheel "
           "options]\n"
           "  zyn-cli report [pair options] --output FILE.pdf [--language UK|DK]\n\n"
           "Run 'zyn-cli chart --help' for the birth options, 'zyn-cli batch --help' for the\n"
           "batch keys.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        Usage(args.empty() ? std::cerr : std::cout);
        std::cout.flush();
        return args.empty() ? kBadInput : (std::cout ? 0 : kWriteFailed);
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "chart") return RunChart(args);
        if (command == "pair") return RunPair(args);
        if (command == "scores") return RunScores(args);
        if (command == "batch") return RunBatchCommand(args);
        if (command == "entries") return RunEntries(args, CastPairCharts);
        if (command == "text") return RunText(args, CastPairCharts);
        if (command == "wheel") return RunSiblingProgram("wheel", "zyn-wheel", args);
        if (command == "report") return RunSiblingProgram("report", "zyn-report", args);
        std::cerr << "zyn-cli: unknown command \"" << Shown(command)
                  << "\" (commands: chart, pair, scores, batch, entries, text, wheel, report; see "
                     "zyn-cli --help)\n";
        return kBadInput;
    } catch (const BadInput& e) {
        std::cerr << "zyn-cli: " << e.message << "\n";
        return kBadInput;
    } catch (const EHoroscopeException& e) {
        std::cerr << "zyn-cli: " << e.what() << "\n";
        return kBadInput;
    } catch (const std::exception& e) {
        std::cerr << "zyn-cli: " << OneLine(e.what()) << "\n";
        return 1;
    }
}
