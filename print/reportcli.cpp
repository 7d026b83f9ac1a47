// zyn-report: writes the relationship report of a pair as a PDF file.
// `zyn-cli report` runs it; it takes the pair options of `zyn-cli pair`
// (with --sex M|F within each person's options) and needs no display.
#include <CLI/CLI.hpp>

#include <QApplication>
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
#include "calc/errors.h"
#include "calc/resources.h"
#include "cli/birthinput.h"
#include "cli/chartio.h"
#include "data/database.h"
#include "data/datacollection.h"
#include "data/userfolder.h"
#include "interp/compose.h"
#include "print/reportjob.h"
#include "settings/language.h"
#include "settings/languagetexts.h"

namespace {

using namespace zyn;
using namespace zyn::cli;

constexpr int kBadInput = 2;

struct PersonOptions {
    BirthOptions birth;
    std::filesystem::path userFolder;
    std::string sex;
};

void AddBirthOptions(CLI::App& app, PersonOptions& c) {
    BirthOptions& o = c.birth;
    app.add_option("--name", o.name, "\"First Last\" (the last word is the last name)");
    app.add_option("--person", o.person, "\"First Last\" of a person stored with the program");
    app.add_option("--user-folder", c.userFolder,
                   "the program's per-user folder (default: " + UserDataFolder().string() + ")");
    app.add_option("--date", o.date, "birth date YYYY-MM-DD (local calendar date)");
    app.add_option("--time", o.time, "local clock time HH:MM[:SS]");
    app.add_flag("--unknown-time", o.unknownTime, "the birth time is not known");
    app.add_option("--place", o.place, "\"Country|Town\" from the atlas (English names)");
    app.add_option("--lat", o.lat, "latitude of the birth place");
    app.add_option("--lon", o.lon, "longitude of the birth place");
    app.add_option("--zone", o.zone, "standard-time offset in force at birth, -12 to +12 hours");
    app.add_option("--summer", o.summer, "summer time in force at birth, written like --zone");
    app.add_option("--gregorian-start", o.gregorianStart,
                   "first Gregorian date YYYY-MM-DD at the place");
    app.add_option("--house", o.house, "house system")
        ->check(CLI::IsMember({"placidus", "koch", "equal"}));
    app.add_option("--orb-set", o.orbSet, "orb set (built in: Synastry)");
    app.add_option("--sex", c.sex, "M or F")->check(CLI::IsMember({"M", "F"}));
}

BirthData Read(const PersonOptions& c) {
    BirthSources sources(c.userFolder.empty() ? UserDataFolder() : c.userFolder);
    BirthData birth = ToBirthData(c.birth, sources);
    for (const std::string& w : birth.warnings)
        std::cerr << "zyn-cli report: warning: " << w << "\n";
    return birth;
}

struct ReportOptions {
    std::string output, printer, language = "UK";
    bool summaryOnly = false, noContacts = false, noGraph = false;
};

// Takes the report's own options out of args (they may stand anywhere).
std::vector<std::string> TakeReportOptions(std::vector<std::string>& args, ReportOptions& r) {
    std::vector<std::string> rest;
    const auto value = [&](std::size_t& i, const std::string& option) {
        const std::string& a = args[i];
        if (a.size() > option.size() && a.compare(0, option.size() + 1, option + "=") == 0)
            return a.substr(option.size() + 1);
        if (i + 1 >= args.size()) throw BadInput{option + ": give a value"};
        return args[++i];
    };
    const auto is = [](const std::string& a, const std::string& option) {
        return a == option || a.rfind(option + "=", 0) == 0;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (is(a, "--output"))
            r.output = value(i, "--output");
        else if (is(a, "--printer"))
            r.printer = value(i, "--printer");
        else if (is(a, "--language"))
            r.language = value(i, "--language");
        else if (a == "--summary-only")
            r.summaryOnly = true;
        else if (a == "--no-contacts")
            r.noContacts = true;
        else if (a == "--no-graph")
            r.noGraph = true;
        else
            rest.push_back(a);
    }
    return rest;
}

std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<const char*> argv{app.get_name().c_str()};
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string text = e.what();
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        std::cerr << "zyn-cli report: " << text << "\n";
        return kBadInput;
    }
    return std::nullopt;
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
    "Each person's options may hold --sex M|F. The birth options are those of\n"
    "'zyn-cli chart' (see zyn-cli chart --help). Prints the page count when done.\n";

int Run(std::vector<std::string> args) {
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::cout << kHelp;
        return 0;
    }
    ReportOptions r;
    args = TakeReportOptions(args, r);
    if (r.output.empty() == r.printer.empty())
        throw BadInput{"--output: give the report file (.pdf), or --printer NAME"};
    std::string ext = std::filesystem::path(r.output).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!r.output.empty() && ext != ".pdf")
        throw BadInput{"--output: " + r.output + " is not a .pdf file"};
    std::string code = r.language;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool letters = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
                             return c >= 'A' && c <= 'Z';
                         });
    if (!letters || !FindFileIgnoringCase(ResourcesDir(), "menu-" + code + ".TXT"))
        throw BadInput{"--language: no language \"" + r.language + "\" is delivered (UK, DK)"};

    const auto with = std::find(args.begin(), args.end(), std::string("--with"));
    if (with == args.end()) throw BadInput{"give the second person's birth options after --with"};
    CLI::App app1("Birth options", "zyn-cli report");
    CLI::App app2("Birth options of person 2", "zyn-cli report ... --with");
    PersonOptions o1, o2;
    AddBirthOptions(app1, o1);
    AddBirthOptions(app2, o2);
    if (auto exit = Parse(app1, std::vector<std::string>(args.begin(), with))) return *exit;
    if (auto exit = Parse(app2, std::vector<std::string>(with + 1, args.end()))) return *exit;
    const BirthData b1 = Read(o1), b2 = Read(o2);
    THoroscope c1, c2;
    CastPair(c1, b1, c2, b2);
    if (!o1.sex.empty()) c1.SetSex(o1.sex);
    if (!o2.sex.empty()) c2.SetSex(o2.sex);

    const auto db = TZynDatabase::Open(ResourcePath(kSeedFileName));
    const interp::TTextStore texts = interp::TTextStore::Load(*db, code);
    TLanguage language{ResourcesDir()};
    language.SetCountry(code);
    language.SetActive(true);
    const interp::TPersonalWords words = interp::TPersonalWords::FromLanguage(language);
    LanguageTexts keys;
    keys.Open(ResourcesDir(), code);
    const interp::TInterpreter interpreter(texts, words, &keys);
    TOrbLevels levels;
    {
        TDataCollection data(*db, "UK");
        levels = LoadOrbLevels(data, kDefaultOrbLevelSets);
    }

    // Drawing needs no display; Qt's own notes would spoil one-line messages.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "zyn-cli report: " << text.toStdString() << "\n";
    });
    int argc = 1;
    char name[] = "zyn-report";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    print::EnsureReportFonts();

    print::TZynPrinter engine;
    engine.pageLabel = QString::fromStdString(words.Token(100));
    print::TReportOptions options;
    if (r.summaryOnly)
        options.cover = options.generalBackground = options.soulMate = options.loveAndSex =
            options.otherIssues = false;
    options.relationshipAnalysis = !r.noContacts;
    options.compatibilityGraph = !r.noGraph;
    const print::TReportSources sources{&c1, &c2, &interpreter, levels};
    print::TJobResult result;
    if (!r.printer.empty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(r.printer));
        if (info.isNull()) {
            std::string names;
            for (const QString& n : QPrinterInfo::availablePrinterNames())
                names += (names.empty() ? "" : ", ") + n.toStdString();
            throw BadInput{"--printer: no printer named \"" + r.printer +
                           "\" (printers: " + (names.empty() ? std::string("none") : names) + ")"};
        }
        QPrinter printer(info, QPrinter::HighResolution);
        result = print::PrintReportOn(printer, engine, sources, options);
    } else {
        result = print::WriteReportPdf(QString::fromStdString(r.output), engine, sources, options);
    }
    if (!result.ok) {
        std::cerr << "zyn-cli report: " << result.error.toStdString() << "\n";
        return 1;
    }
    std::cout << (r.printer.empty() ? r.output : r.printer) << ": " << result.pages
              << (result.pages == 1 ? " page" : " pages") << "\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const BadInput& e) {
        std::cerr << "zyn-cli report: " << e.message << "\n";
        return kBadInput;
    } catch (const EHoroscopeException& e) {
        std::cerr << "zyn-cli report: " << e.what() << "\n";
        return kBadInput;
    } catch (const std::exception& e) {
        std::cerr << "zyn-cli report: " << e.what() << "\n";
        return 1;
    }
}
