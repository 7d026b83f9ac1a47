// zyn-report: writes the relationship report of a pair as a PDF file.
// `zyn-cli report` runs it; it takes the pair options of `zyn-cli pair`
// (with --sex M|F within each person's options) and needs no display.
#include <CLI/CLI.hpp>

#include <QApplication>
#include <QBuffer>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/orblevels.h"
#include "calc/resources.h"
#include "cli/birthargs.h"
#include "cli/birthinput.h"
#include "cli/chartio.h"
#include "cli/commandline.h"
#include "cli/outputfile.h"
#include "data/database.h"
#include "data/datacollection.h"
#include "interp/compose.h"
#include "print/chartpages.h"
#include "print/reportjob.h"
#include "settings/language.h"
#include "settings/languagetexts.h"
#include "settings/zynsetup.h"

namespace {

using namespace zyn;
using namespace zyn::cli;

// Every message and help page from this tool begins with this name, and Parse and WriteHelp also
// receive it as the command's name.
constexpr int kBadInput = kBadInputExit;
const std::string kWho = "zyn-cli report";
// The help record holding the symbol explanation.
constexpr std::int64_t kSymbolHelpRecord = 11001;

// Each person's birth options may hold "--sex M|F".
struct PersonOptions {
    BirthCommandOptions options;
    // Empty means --sex was not given, and the chart keeps the sex it was cast with.
    std::string sex;
};

void AddPersonOptions(CLI::App& app, PersonOptions& p) {
    AddBirthOptions(app, p.options);
    // The check accepts only the exact strings "M" and "F", so a lowercase "m" is rejected while
    // parsing.
    app.add_option("--sex", p.sex, "M or F")->check(CLI::IsMember({"M", "F"}));
}

struct ReportOptions {
    // Output and printer both start empty; Run requires exactly one of them to be given.
    std::string output, printer, language = "UK";
    bool summaryOnly = false, noContacts = false, noGraph = false, charts = false;
    bool compositePage = false, davisonPage = false;
};

// Takes the report's own options out of args (they may stand anywhere).
std::vector<std::string> TakeReportOptions(const std::vector<std::string>& args, ReportOptions& r) {
    TOwnOptions own;
    own.Value("--output", r.output);
    own.Value("--printer", r.printer);
    own.Value("--language", r.language);
    own.Flag("--summary-only", r.summaryOnly);
    own.Flag("--no-contacts", r.noContacts);
    own.Flag("--no-graph", r.noGraph);
    own.Flag("--charts", r.charts);
    own.Flag("--composite-page", r.compositePage);
    own.Flag("--davison-page", r.davisonPage);
    return own.Take(args);
}

const char* const kHelp =
    "Writes the relationship report of a pair as a PDF file:\n"
    "  zyn-cli report [birth options] --with [birth options] --output FILE.pdf [options]\n"
    "Options:\n"
    "  --output FILE.pdf  the report; written completely or not at all\n"
    "  --printer NAME     print on this system printer instead of writing a file\n"
    "  --language UK|DK   the language of the texts (default UK)\n"
    "  --summary-only     the summary of grades and the graph, without cover and chapters\n"
    "  --no-contacts      leave out the contacts between the two charts\n"
    "  --no-graph         leave out the compatibility graph\n"
    "  --charts           begin with the chart pages: twin wheel, double wheel, degree\n"
    "                     dials and the symbol explanation, at the delivered placements\n"
    "  --composite-page   add a page with the pair's composite chart (after the\n"
    "                     degree dials when --charts is given)\n"
    "  --davison-page     add a page with the pair's Davison chart (after the\n"
    "                     composite chart page)\n"
    "Each person's options may hold --sex M|F. The birth options are those of\n"
    "'zyn-cli chart' (see zyn-cli chart --help). Prints the page count when done.\n";

// The steps run in a fixed order: check the options, cast both charts, load texts and orb levels
// from the seed database, start Qt, then render to a printer or to a buffer.
int Run(std::vector<std::string> args) {
    if (AsksForHelp(args)) return WriteHelp(kWho, kHelp);
    ReportOptions r;
    args = TakeReportOptions(args, r);
    // The two sides are equal when both are empty or both are given, so for example "--output
    // a.pdf --printer P" is refused just like giving neither.
    if (r.output.empty() == r.printer.empty())
        throw BadInput{"--output: give the report file (.pdf), or --printer NAME"};
    std::string ext = std::filesystem::path(r.output).extension().string();
    // The cast to unsigned char keeps std::tolower defined for bytes above 127. Lowercasing lets
    // "Report.PDF" pass the test below.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!r.output.empty() && ext != ".pdf")
        throw BadInput{"--output: \"" + Shown(r.output) + "\" is not a .pdf file"};
    // From here on the returned code is used for texts, words, keys and data, never the raw
    // argument.
    const std::optional<std::string> delivered = DeliveredLanguage(r.language);
    if (!delivered)
        throw BadInput{"--language: no language \"" + Shown(r.language) +
                       "\" is delivered (UK, DK)"};
    const std::string& code = *delivered;

    const PairArgs split = SplitAtWith(args);
    // Everything before --with belongs to person 1 and everything after it to person 2, and each
    // part gets its own parser.
    if (!split.with) throw BadInput{"give the second person's birth options after --with"};
    CLI::App app1("Birth options", "zyn-cli report");
    CLI::App app2("Birth options of person 2", "zyn-cli report ... --with");
    PersonOptions o1, o2;
    AddPersonOptions(app1, o1);
    AddPersonOptions(app2, o2);
    // When Parse returns a value, that value becomes the exit code and the run stops before any
    // chart is cast.
    if (auto exit = Parse(app1, split.first, kWho)) return *exit;
    if (auto exit = Parse(app2, split.second, kWho)) return *exit;
    const BirthData b1 =
        ForPerson(1, [&] { return ReadBirth(o1.options, kWho + ": " + PersonPrefix(1)); });
    const BirthData b2 =
        ForPerson(2, [&] { return ReadBirth(o2.options, kWho + ": " + PersonPrefix(2)); });
    THoroscope c1, c2;
    // The sex is applied after casting, and only when it was given.
    CastPair(c1, b1, c2, b2);
    if (!o1.sex.empty()) c1.SetSex(o1.sex);
    if (!o2.sex.empty()) c2.SetSex(o2.sex);

    // The opened database feeds both the text store and the data collection below.
    const auto db = TZynDatabase::Open(ResourcePath(kSeedFileName));
    const interp::TTextStore texts = interp::TTextStore::Load(*db, code);
    TLanguage language{ResourcesDir()};
    language.SetCountry(code);
    language.SetActive(true);
    const interp::TPersonalWords words = interp::TPersonalWords::FromLanguage(language);
    LanguageTexts keys;
    keys.Open(ResourcesDir(), code);
    // The interpreter keeps a pointer to keys. Because keys is declared earlier in the same scope,
    // it is destroyed after the interpreter.
    const interp::TInterpreter interpreter(texts, words, &keys);
    // The orb levels by the names the language gives them in its own tables.
    TDataCollection data(*db, code);
    const TOrbLevels levels = LoadOrbLevels(data, OrbLevelSetNames(language.OrbLevelNames()));
    std::string symbolHelp;
    // The help text is read only for the chart pages, and a missing record becomes an empty text.
    if (r.charts) symbolHelp = data.HelpText(kSymbolHelpRecord).value_or("");

    // Drawing needs no display; Qt's own notes would spoil one-line messages.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only critical and fatal Qt messages reach stderr, on one prefixed line; all other Qt output
    // is dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "zyn-cli report: " << text.toStdString() << "\n";
    });
    // QApplication keeps argc by reference and uses argv, so both must outlive app. The name is a
    // writable array because argv holds char pointers.
    int argc = 1;
    char name[] = "zyn-report";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    print::EnsureReportFonts();

    print::TZynPrinter engine;
    print::SetProgressTexts(engine, language);
    print::TReportOptions options;
    options.summary = r.summaryOnly;
    options.relationshipAnalysis = !r.noContacts;
    options.compatibilityGraph = !r.noGraph;
    // The chart pages at the delivered placements and look.
    std::unique_ptr<print::TChartPages> pages;
    // Composite or Davison pages can be asked for without --charts, and then only those pages come
    // before the report.
    if (r.charts || r.compositePage || r.davisonPage) {
        pages = std::make_unique<print::TChartPages>(language);
        // The delivered standards and page groups, as a new user's program
        // reads them.
        TZynSetup setup({.userDir = ResourcesDir(), .programDir = ResourcesDir()});
        setup.LoadSettings(setup.StandardPath());
        // Only these three page groups are loaded into the setup before the placements are read
        // from it.
        for (PrintGroup g : {PrintGroup::TwinWheel, PrintGroup::DoubleWheel, PrintGroup::Graphs})
            setup.LoadPrintGroup(g);
        print::LoadPlacements(*pages, setup);
        pages->SetCharts(&c1, &c2);
        pages->symbolHelpText = symbolHelp;
        pages->orbSetName = language.Token(1014);
        // The lambda captures pages and r by reference. That holds because both live until Run
        // returns, and the job ends inside Run.
        options.chartPages = [&pages, &r](print::TPrintJobParts& parts) {
            print::AddChartPages(parts, *pages,
                                 {.twinWheel = r.charts,
                                  .doubleWheel = r.charts,
                                  .degreeDials = r.charts,
                                  .symbolExplanation = r.charts,
                                  .compositePage = r.compositePage,
                                  .davisonPage = r.davisonPage});
        };
    }
    // The charts and the interpreter are only borrowed here, while the orb levels are stored by
    // value in the sources.
    const print::TReportSources sources{&c1, &c2, &interpreter, levels};
    print::TJobResult result;
    if (!r.printer.empty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(r.printer));
        if (info.isNull()) {
            std::string names;
            // The names are joined with ", ", and "none" is shown when the system has no printers
            // at all.
            for (const QString& n : QPrinterInfo::availablePrinterNames())
                names += (names.empty() ? "" : ", ") + n.toStdString();
            throw BadInput{"--printer: no printer named \"" + r.printer +
                           "\" (printers: " + (names.empty() ? std::string("none") : names) + ")"};
        }
        QPrinter printer(info, QPrinter::HighResolution);
        result = print::PrintReportOn(printer, engine, sources, options);
    } else {
        // Made whole in memory, then written under the name exactly as given
        // (its bytes need not be UTF-8), completely or not at all.
        QByteArray bytes;
        // The PDF is built entirely in the buffer, so no file is touched until rendering has
        // succeeded.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        result = print::RenderReportPdf(buffer, engine, sources, options);
        buffer.close();
        if (result.ok) {
            const std::string failed =
                WriteOutputFile(r.output, std::string_view(bytes.constData(),
                                                           static_cast<std::size_t>(bytes.size())));
            // An empty result from WriteOutputFile means success; anything else is the reason the
            // write failed.
            if (!failed.empty()) {
                std::cerr << kWho << ": cannot write " << Shown(r.output) << ": " << failed << "\n";
                return 1;
            }
        }
    }
    // On this path no file has been written, because writing happens only when result.ok is true.
    if (!result.ok) {
        std::cerr << "zyn-cli report: " << result.error.toStdString() << "\n";
        return 1;
    }
    // For example "pair.pdf: 12 pages", or "P: 1 page" when a printer was used.
    std::cout << (r.printer.empty() ? r.output : r.printer) << ": " << result.pages
              << (result.pages == 1 ? " page" : " pages") << "\n";
    std::cout.flush();
    // The exit code is 1 when writing to standard output failed, even though the report itself
    // succeeded.
    return std::cout ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Skipping argv[0] leaves only the user's arguments. BadInput exceptions thrown in Run
    // propagate out through this wrapper.
    return RunReportingErrors(kWho,
                              [&] { return Run(std::vector<std::string>(argv + 1, argv + argc)); });
}
