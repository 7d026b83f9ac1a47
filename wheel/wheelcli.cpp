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

#include "calc/relationship.h"
#include "cli/birthargs.h"
#include "cli/birthinput.h"
#include "cli/chartio.h"
#include "cli/commandline.h"
#include "cli/outputfile.h"
#include "wheel/wheelexport.h"

namespace {

using namespace zyn;
using namespace zyn::cli;

constexpr int kBadInput = kBadInputExit;
// Prefix for the help text, parse errors, birth-reading errors and the write failure message.
const std::string kWho = "zyn-cli wheel";
// Upper bound for --size, also quoted in its error message.
constexpr int kMaxSizePx = 4000;

// Filled by TakeWheelOptions. An empty layout means none was given: Run then uses dual for two
// charts and rejects it only where it conflicts. size stays 800 unless --size is accepted.
struct WheelOptions {
    std::string layout, output;
    int size = 800;
    bool bw = false, aspects = false, zeroAriesLeft = false;
    bool composite = false, davison = false;
};

// Takes the wheel's own options out of args (they may stand anywhere).
std::vector<std::string> TakeWheelOptions(const std::vector<std::string>& args, WheelOptions& w) {
    // Take removes the registered options and returns the remaining arguments. Run passes those on
    // to the birth-option parsers.
    TOwnOptions own;
    own.Value("--layout", w.layout);
    own.Value("--output", w.output);
    // stoi must consume the whole text. For example, "800px" stops after 3 of 5 characters and is
    // rejected, and "99" fails the range test.
    own.Value("--size", [&w](const std::string& text) {
        std::size_t used = 0;
        int px = 0;
        try {
            px = std::stoi(text, &used);
        } catch (const std::exception&) {
            // A non-number or an out-of-range number lands here. Setting used to 0 makes the
            // length test fail, except for an empty text, where px 0 still fails the range test.
            used = 0;
        }
        // 4000 pixels print sharply on A3 at 300 dpi; far larger sides cost
        // seconds and gigabytes for nothing a page can show.
        if (used != text.size() || px < 100 || px > kMaxSizePx)
            throw BadInput{"--size: give the side in pixels, 100 to " + std::to_string(kMaxSizePx) +
                           " (not \"" + Shown(text) + "\")"};
        w.size = px;
    });
    own.Flag("--bw", w.bw);
    own.Flag("--aspects", w.aspects);
    own.Flag("--zero-aries-left", w.zeroAriesLeft);
    own.Flag("--composite", w.composite);
    own.Flag("--davison", w.davison);
    return own.Take(args);
}

const char* const kHelp =
    "Draws the chart wheel into a picture file:\n"
    "  zyn-cli wheel [birth options] [--with birth options] --output FILE [options]\n"
    "Options:\n"
    "  --output FILE      .png, .svg or .pdf (required)\n"
    "  --layout single|double  with two charts: double (default) puts the second chart\n"
    "                     inside the first, single draws two wheels side by side\n"
    "  --size PX          side of one wheel in pixels, 100 to 4000 (default 800)\n"
    "  --bw               black and white\n"
    "  --aspects          aspect lines inside a single wheel\n"
    "  --zero-aries-left  0 degrees Aries on the left instead of the Ascendant\n"
    "  --composite        with two persons: the wheel of their composite chart\n"
    "  --davison          with two persons: the wheel of their Davison chart\n"
    "The birth options are those of 'zyn-cli chart' (see zyn-cli chart --help).\n";

int Run(std::vector<std::string> args) {
    // Help is checked first, so --help works without --output or birth options.
    if (AsksForHelp(args)) return WriteHelp(kWho, kHelp);
    WheelOptions w;
    // From here on, args holds only birth options and the --with split.
    args = TakeWheelOptions(args, w);
    if (w.output.empty()) throw BadInput{"--output: give the picture file (.png, .svg or .pdf)"};
    // Extension case is ignored: "chart.PNG" yields ".PNG", then ".png". A name with no extension
    // yields an empty string and is rejected.
    const std::string ext = std::filesystem::path(w.output).extension().string();
    std::string lower = ext;
    // Characters go through unsigned char because std::tolower on a negative char value is
    // undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != ".png" && lower != ".svg" && lower != ".pdf")
        throw BadInput{"--output: \"" + Shown(w.output) + "\" is not a .png, .svg or .pdf file"};
    if (!w.layout.empty() && w.layout != "single" && w.layout != "double")
        throw BadInput{"--layout: single or double (not \"" + Shown(w.layout) + "\")"};

    // split.with tells whether a second person follows --with. split.second holds that person's
    // arguments.
    const PairArgs split = SplitAtWith(args);
    const bool pair = split.with;
    CLI::App app1("Birth options", "zyn-cli wheel");
    BirthCommandOptions o1, o2;
    AddBirthOptions(app1, o1);
    // A returned code ends Run with that exit code before any chart is cast.
    if (auto code = Parse(app1, split.first, kWho)) return *code;
    if (pair) {
        CLI::App app2("Birth options of person 2", "zyn-cli wheel ... --with");
        AddBirthOptions(app2, o2);
        if (auto code = Parse(app2, split.second, kWho)) return *code;
    }
    // The checks run in this order, so the most specific conflict is reported.
    if (w.composite && w.davison) throw BadInput{"--composite and --davison: choose one"};
    const bool relationship = w.composite || w.davison;
    if (relationship && !pair)
        throw BadInput{std::string(w.composite ? "--composite" : "--davison") +
                       ": give the second person after --with"};
    // Even --layout single is refused here, because a composite or Davison chart is drawn as one
    // wheel.
    if (relationship && !w.layout.empty())
        throw BadInput{"--layout: a relationship chart is one wheel"};
    // --layout single with one chart is accepted; only double needs a second person.
    if (!pair && w.layout == "double")
        throw BadInput{"--layout: double needs a second person after --with"};
    // With two persons, each reading runs under ForPerson with its own prefix, so messages say
    // which person's data is wrong.
    const BirthData b1 = pair ? ForPerson(1, [&] { return ReadBirth(o1, kWho + ": person 1: "); })
                              : ReadBirth(o1, kWho + ": ");
    const std::optional<BirthData> b2 =
        pair ? std::optional(
                   ForPerson(2, [&] { return ReadBirth(o2, kWho + ": " + PersonPrefix(2)); }))
             : std::nullopt;

    // c2 stays uncast when there is no second person; it is then never passed to the encoder.
    THoroscope c1, c2;
    Cast(c1, b1);
    if (b2) Cast(c2, *b2);

    // The relationship chart alone, as a single wheel.
    THoroscope shown;
    // The relationship chart takes its orbs from the first person's chart before it is cast.
    // Without a relationship, shown is left unused.
    shown.SetOrbs(c1.Orbs());
    if (w.composite) CastComposite(shown, c1, c2);
    if (w.davison) CastDavison(shown, c1, c2);

    TWheelExportOptions options;
    // An empty layout counts as double. With one chart the flag has no effect, because CanvasSize
    // and Paint look at it only when a second chart exists.
    options.dual = w.layout != "single";
    options.sizePx = w.size;
    options.bw = w.bw;
    options.aspects = w.aspects;
    options.zeroAriesLeft = w.zeroAriesLeft;

    // Drawing needs no display. Qt's own notes (such as a missing runtime
    // folder) would add lines to the one-line messages scripts rely on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Debug, info and warning messages are dropped; critical and fatal ones become single prefixed
    // lines.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "zyn-cli wheel: " << text.toStdString() << "\n";
    });
    // QGuiApplication keeps references to argc and argv, so they must outlive app. They are locals
    // of Run for that reason.
    int argc = 1;
    char name[] = "zyn-wheel";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // Drawn whole in memory first: the file is written completely or not at
    // all, under the name exactly as given (its bytes need not be UTF-8).
    QString error;
    // The leading dot is dropped, so ".pdf" becomes "pdf", the form EncodeWheelFile expects.
    const QString format = QString::fromStdString(lower.substr(1));
    // A relationship chart is drawn alone; otherwise the second chart is passed only when one was
    // read.
    const QByteArray bytes = relationship
                                 ? EncodeWheelFile(format, shown, nullptr, options, &error)
                                 : EncodeWheelFile(format, c1, b2 ? &c2 : nullptr, options, &error);
    // An encoding error wins, and the file is written only when encoding succeeded.
    // WriteOutputFile reports failure as a non-empty text.
    std::string failed = error.toStdString();
    if (failed.empty())
        failed = WriteOutputFile(
            w.output, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!failed.empty()) {
        std::cerr << kWho << ": cannot write " << Shown(w.output) << ": " << failed << "\n";
        // A write failure exits with 1, kept apart from the input-error code.
        return 1;
    }
    return 0;
}

} // namespace

// The program name is dropped; RunReportingErrors wraps Run under the kWho prefix.
int main(int argc, char** argv) {
    return RunReportingErrors(kWho,
                              [&] { return Run(std::vector<std::string>(argv + 1, argv + argc)); });
}
