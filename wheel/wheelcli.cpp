// zyn-wheel: draws the wheel of one chart, or of two charts, into a PNG, SVG
// or PDF file. `zyn-cli wheel` runs it; it takes the birth options of
// `zyn-cli chart` and needs no display.
#include <CLI/CLI.hpp>

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "cli/birthinput.h"
#include "cli/chartio.h"
#include "data/userfolder.h"
#include "wheel/wheelexport.h"

namespace {

using namespace zyn;
using namespace zyn::cli;

constexpr int kBadInput = 2;

// The birth options of `zyn-cli chart`, read by the same code.
struct CommandOptions {
    BirthOptions birth;
    std::filesystem::path userFolder;
};

void AddBirthOptions(CLI::App& app, CommandOptions& c) {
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
}

BirthData Read(const CommandOptions& c) {
    BirthSources sources(c.userFolder.empty() ? UserDataFolder() : c.userFolder);
    BirthData birth = ToBirthData(c.birth, sources);
    for (const std::string& w : birth.warnings)
        std::cerr << "zyn-cli wheel: warning: " << w << "\n";
    return birth;
}

struct WheelOptions {
    std::string layout, output;
    int size = 800;
    bool bw = false, aspects = false, zeroAriesLeft = false;
};

// Takes the wheel's own options out of args (they may stand anywhere).
std::vector<std::string> TakeWheelOptions(std::vector<std::string>& args, WheelOptions& w) {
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
        if (is(a, "--layout"))
            w.layout = value(i, "--layout");
        else if (is(a, "--output"))
            w.output = value(i, "--output");
        else if (is(a, "--size")) {
            const std::string text = value(i, "--size");
            std::size_t used = 0;
            int px = 0;
            try {
                px = std::stoi(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != text.size() || px < 100 || px > 10000)
                throw BadInput{"--size: give the side in pixels, 100 to 10000 (not \"" + text +
                               "\")"};
            w.size = px;
        } else if (a == "--bw")
            w.bw = true;
        else if (a == "--aspects")
            w.aspects = true;
        else if (a == "--zero-aries-left")
            w.zeroAriesLeft = true;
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
        std::string text = e.what(); // CLI11 may spread a message over several lines
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        std::cerr << "zyn-cli wheel: " << text << "\n";
        return kBadInput;
    }
    return std::nullopt;
}

const char* const kHelp =
    "Draws the chart wheel into a picture file:\n"
    "  zyn-cli wheel [birth options] [--with birth options] --output FILE [options]\n"
    "Options:\n"
    "  --output FILE      .png, .svg or .pdf (required)\n"
    "  --layout single|double  with two charts: double (default) puts the second chart\n"
    "                     inside the first, single draws two wheels side by side\n"
    "  --size PX          side of one wheel in pixels (default 800)\n"
    "  --bw               black and white\n"
    "  --aspects          aspect lines inside a single wheel\n"
    "  --zero-aries-left  0 degrees Aries on the left instead of the Ascendant\n"
    "The birth options are those of 'zyn-cli chart' (see zyn-cli chart --help).\n";

int Run(std::vector<std::string> args) {
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::cout << kHelp;
        return 0;
    }
    WheelOptions w;
    args = TakeWheelOptions(args, w);
    if (w.output.empty()) throw BadInput{"--output: give the picture file (.png, .svg or .pdf)"};
    const std::string ext = std::filesystem::path(w.output).extension().string();
    std::string lower = ext;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != ".png" && lower != ".svg" && lower != ".pdf")
        throw BadInput{"--output: " + w.output + " is not a .png, .svg or .pdf file"};
    if (!w.layout.empty() && w.layout != "single" && w.layout != "double")
        throw BadInput{"--layout: single or double (not \"" + w.layout + "\")"};

    const auto with = std::find(args.begin(), args.end(), std::string("--with"));
    const std::vector<std::string> first(args.begin(), with);
    const bool pair = with != args.end();
    CLI::App app1("Birth options", "zyn-cli wheel");
    CommandOptions o1, o2;
    AddBirthOptions(app1, o1);
    if (auto code = Parse(app1, first)) return *code;
    if (pair) {
        const std::vector<std::string> second(with + 1, args.end());
        CLI::App app2("Birth options of person 2", "zyn-cli wheel ... --with");
        AddBirthOptions(app2, o2);
        if (auto code = Parse(app2, second)) return *code;
    }
    if (!pair && w.layout == "double")
        throw BadInput{"--layout: double needs a second person after --with"};
    const BirthData b1 = Read(o1);
    const std::optional<BirthData> b2 = pair ? std::optional(Read(o2)) : std::nullopt;

    THoroscope c1, c2;
    Cast(c1, b1);
    if (b2) Cast(c2, *b2);

    TWheelExportOptions options;
    options.dual = w.layout != "single";
    options.sizePx = w.size;
    options.bw = w.bw;
    options.aspects = w.aspects;
    options.zeroAriesLeft = w.zeroAriesLeft;

    // Drawing needs no display. Qt's own notes (such as a missing runtime
    // folder) would add lines to the one-line messages scripts rely on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "zyn-cli wheel: " << text.toStdString() << "\n";
    });
    int argc = 1;
    char name[] = "zyn-wheel";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const QString error =
        WriteWheelFile(QString::fromStdString(w.output), c1, b2 ? &c2 : nullptr, options);
    if (!error.isEmpty()) {
        std::cerr << "zyn-cli wheel: " << error.toStdString() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const BadInput& e) {
        std::cerr << "zyn-cli wheel: " << e.message << "\n";
        return kBadInput;
    } catch (const EHoroscopeException& e) {
        std::cerr << "zyn-cli wheel: " << e.what() << "\n";
        return kBadInput;
    } catch (const std::exception& e) {
        std::cerr << "zyn-cli wheel: " << e.what() << "\n";
        return 1;
    }
}
