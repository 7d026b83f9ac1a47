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

#include "calc/relationship.h"
#include "cli/batch.h"
#include "cli/birthargs.h"
#include "cli/birthinput.h"
#include "cli/chartio.h"
#include "cli/commandline.h"
#include "cli/exchangecmd.h"
#include "cli/interpcmd.h"
#include "cli/output.h"
#include "cli/placescmd.h"
#include "cli/scorescmd.h"
#include "cli/sibling.h"

namespace {

using namespace zyn;
using namespace zyn::cli;

// Exit code for failed output, also used for unreadable batch input and for a failed help write.
constexpr int kWriteFailed = 1;
// Exit code for bad input, and for a batch in which any line was not cast.
constexpr int kBadInput = kBadInputExit;

// Writes the whole text to standard output; a failed write is an error.
int Emit(const std::string& text) {
    Output out(stdout);
    out.Write(text);
    if (out.Flush()) return 0;
    std::cerr << "zyn-cli: cannot write the output: " << out.Error() << "\n";
    return kWriteFailed;
}

int RunChart(std::vector<std::string> args) {
    // --json is taken out before CLI11 parses, so the parser sees only birth options.
    const bool json = TakeFlag(args, "--json");
    CLI::App app("Casts one chart. Add --json for a JSON object.", "zyn-cli chart");
    BirthCommandOptions o;
    AddBirthOptions(app, o);
    // Parse gives an exit code when parsing ends the run, such as for --help.
    if (auto code = Parse(app, args)) return *code;
    // The sources come from the user folder option; ToBirthData resolves the birth options against
    // them.
    BirthSources sources(o.userFolder);
    const BirthData birth = ToBirthData(o.birth, sources);
    THoroscope chart;
    Cast(chart, birth);
    // Warnings are printed only after the chart is cast, with the program name as prefix.
    PrintWarnings(birth, "zyn-cli: ");
    return Emit(json ? ChartJson(chart, birth).dump(2) + "\n" : ChartText(chart, birth));
}

// Casts and links the two charts of pair options: person 1's birth options,
// "--with", person 2's; warnings go to standard error. Gives an exit code
// when parsing ends the run. The birth data stay with the caller for output.
std::optional<int> CastPairOptions(const std::vector<std::string>& args, THoroscope& c1,
                                   BirthData& b1, THoroscope& c2, BirthData& b2,
                                   const std::string& command, const std::string& usage) {
    // Person 1's options are parsed before --with is required, so "zyn-cli pair --help" shows the
    // help without a second person.
    const PairArgs split = SplitAtWith(args);
    CLI::App app1(usage, "zyn-cli " + command);
    BirthCommandOptions o1, o2;
    AddBirthOptions(app1, o1);
    if (auto code = Parse(app1, split.first)) return code;
    if (!split.with) throw BadInput{command + ": give the second person after --with"};
    CLI::App app2("Birth options of person 2", "zyn-cli " + command + " ... --with");
    AddBirthOptions(app2, o2);
    if (auto code = Parse(app2, split.second)) return code;

    // One set of databases unless the second person names another folder.
    BirthSources sources1(o1.userFolder);
    std::optional<BirthSources> other;
    // A second source set is opened only when person 2 names a non-empty folder other than person
    // 1's; otherwise both persons share sources1.
    if (!o2.userFolder.empty() && o2.userFolder != o1.userFolder) other.emplace(o2.userFolder);
    b1 = ForPerson(1, [&] { return ToBirthData(o1.birth, sources1); });
    b2 = ForPerson(2, [&] { return ToBirthData(o2.birth, other ? *other : sources1); });
    // Both birth data are complete before CastPair casts and links the two charts, and each
    // person's warnings follow.
    CastPair(c1, b1, c2, b2);
    PrintWarnings(b1, "zyn-cli: person 1: ");
    PrintWarnings(b2, "zyn-cli: person 2: ");
    return std::nullopt;
}

std::optional<int> CastPairCharts(const std::vector<std::string>& args, THoroscope& c1,
                                  THoroscope& c2, const std::string& command,
                                  const std::string& usage) {
    // Adapts CastPairOptions to the PairCaster signature for the interpretation commands; the
    // birth data are dropped on return.
    BirthData b1, b2;
    return CastPairOptions(args, c1, b1, c2, b2, command, usage);
}

int RunPair(std::vector<std::string> args) {
    const bool json = TakeFlag(args, "--json");
    THoroscope c1, c2;
    BirthData b1, b2;
    if (auto code = CastPairOptions(args, c1, b1, c2, b2, "pair",
                                    "Casts two charts and the aspects between them:\n"
                                    "  zyn-cli pair [birth options of person 1] --with [birth "
                                    "options of person 2] [--json]"))
        return *code;

    if (json) {
        std::string text;
        // AppendPairJson writes JSON text, which is parsed back only to be dumped with two-space
        // indent as the other --json outputs are.
        AppendPairJson(text, c1, b1, c2, b2);
        return Emit(nlohmann::ordered_json::parse(text).dump(2) + "\n");
    }
    // Text output: both charts, then the aspects each way, read from each chart after CastPair
    // linked them.
    return Emit(ChartText(c1, b1) + "\n" + ChartText(c2, b2) + "\nAspects of chart 1 to chart 2\n" +
                InterAspectsText(c1) + "\nAspects of chart 2 to chart 1\n" + InterAspectsText(c2));
}

// `composite` and `davison`: the chart of the relationship itself, written
// as `chart` writes a chart.
int RunRelationship(std::vector<std::string> args, bool composite) {
    const bool json = TakeFlag(args, "--json");
    THoroscope c1, c2, relationship;
    BirthData b1, b2;
    const std::string command = composite ? "composite" : "davison";
    const std::string usage =
        composite ? "Casts the composite chart of two persons: every point at the shorter-arc\n"
                    "midpoint of theirs, houses from the composite Midheaven (derived ARMC)\n"
                    "at the mean latitude:\n"
                    "  zyn-cli composite [birth options of person 1] --with [birth options of "
                    "person 2] [--json]"
                  : "Casts the Davison chart of two persons: the chart of the midpoint of their\n"
                    "births in UT at the great-circle midpoint of their places:\n"
                    "  zyn-cli davison [birth options of person 1] --with [birth options of "
                    "person 2] [--json]";
    if (auto code = CastPairOptions(args, c1, b1, c2, b2, command, usage)) return *code;
    relationship.SetOrbs(c1.Orbs()); // the orb set of person 1's options
    if (composite)
        CastComposite(relationship, c1, c2);
    else
        CastDavison(relationship, c1, c2);
    // Only the house system is taken from the relationship chart; the other birth fields keep
    // their defaults.
    BirthData birth;
    birth.houseSystem = relationship.HouseSystem();
    return Emit(json ? ChartJson(relationship, birth).dump(2) + "\n"
                     : ChartText(relationship, birth));
}

int RunScores(std::vector<std::string> args) {
    const bool json = TakeFlag(args, "--json");
    THoroscope c1, c2;
    BirthData b1, b2;
    if (auto code = CastPairOptions(args, c1, b1, c2, b2, "scores", kScoresDescription))
        return *code;
    // The delivered orb levels are used for both the JSON and the text scores.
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
    app.footer(kBirthConventions);
    if (auto code = Parse(app, args)) return *code;

    // Standard input is read when FILE is empty or "-"; an opened file is closed by the unique_ptr
    // when the function returns.
    std::FILE* in = stdin;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, &std::fclose);
    if (!file.empty() && file != "-") {
        opened.reset(std::fopen(file.c_str(), "rb"));
        // A file that cannot be opened returns 1, as the help text promises for unreadable input,
        // with the system's reason.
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
    // A read error is checked before the output is flushed; either failure returns 1, whatever the
    // line counts were.
    if (std::ferror(in)) {
        std::cerr << "zyn-cli: cannot read " << (file.empty() ? "standard input" : Shown(file))
                  << "\n";
        return kWriteFailed;
    }
    if (!out.Flush()) {
        std::cerr << "zyn-cli: cannot write the output: " << out.Error() << "\n";
        return kWriteFailed;
    }
    // Exit 2 when any line could not be cast, else 0.
    return counts.failed > 0 ? kBadInput : 0;
}

void Usage(std::ostream& out) {
    out << "zyn-cli: charts and pairs from the command line\n\n"
           "  zyn-cli chart [birth options] [--json]\n"
           "  zyn-cli pair [birth options of person 1] --with [birth options of person 2] "
           "[--json]\n"
           "  zyn-cli scores [birth options of person 1] --with [birth options of person 2] "
           "[--json]\n"
           "  zyn-cli composite [pair options] [--json]\n"
           "  zyn-cli davison [pair options] [--json]\n"
           "  zyn-cli batch [FILE]    (JSON Lines in, one JSON object out per line)\n"
           "  zyn-cli entries [pair options] [--language UK|DK] [--json]\n"
           "  zyn-cli text CODE --for 1|2 [pair options] [--language UK|DK] [--json]\n"
           "  zyn-cli graphcodes [pair options] [--language UK|DK] [--json]\n"
           "  zyn-cli wheel [birth options] [--with birth options] --output FILE [wheel "
           "options]\n"
           "  zyn-cli report [pair options] --output FILE.pdf [--language UK|DK]\n"
           "  zyn-cli import FILE [--format aaf|csv] [--group NAME] [--dry-run] [--json]\n"
           "  zyn-cli export FILE [--format aaf|csv] [--group NAME] [--person \"First|Last\"]\n"
           "  zyn-cli places QUERY [--country C] [--limit N] [--json]\n\n"
           "Run 'zyn-cli chart --help' for the birth options, 'zyn-cli batch --help' for the\n"
           "batch keys.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments the usage goes to standard error and the run fails; --help or -h sends it
    // to standard output and succeeds unless that write fails.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        Usage(args.empty() ? std::cerr : std::cout);
        std::cout.flush();
        return args.empty() ? kBadInput : (std::cout ? 0 : kWriteFailed);
    }
    const std::string command = args[0];
    // The command name is removed, so each Run function sees only its own arguments.
    args.erase(args.begin());
    // The dispatch runs inside RunReportingErrors; exceptions such as BadInput from
    // CastPairOptions are not caught here and are left to it.
    return RunReportingErrors("zyn-cli", [&] {
        if (command == "chart") return RunChart(args);
        if (command == "pair") return RunPair(args);
        if (command == "scores") return RunScores(args);
        if (command == "composite") return RunRelationship(args, true);
        if (command == "davison") return RunRelationship(args, false);
        if (command == "batch") return RunBatchCommand(args);
        if (command == "places") return RunPlaces(args);
        // The interpretation commands get CastPairCharts as their caster, since they need the
        // charts but not the birth data.
        if (command == "entries") return RunEntries(args, CastPairCharts);
        if (command == "text") return RunText(args, CastPairCharts);
        if (command == "graphcodes") return RunGraphCodes(args, CastPairCharts);
        // wheel and report hand their arguments to the sibling programs named here.
        if (command == "wheel") return RunSiblingProgram("wheel", "zyn-wheel", args);
        if (command == "report") return RunSiblingProgram("report", "zyn-report", args);
        if (command == "import") return RunImport(args);
        if (command == "export") return RunExport(args);
        // Any other name is bad input; the message lists each command dispatched above.
        std::cerr << "zyn-cli: unknown command \"" << Shown(command)
                  << "\" (commands: chart, pair, scores, composite, davison, batch, entries, text, "
                     "graphcodes, wheel, report, import, export, places; see "
                     "zyn-cli --help)\n";
        return kBadInput;
    });
}
