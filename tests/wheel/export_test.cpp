// zyn-cli wheel as a whole command: files of each kind, and bad options.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "support.h"

namespace {

// Result of one command run; exitCode stays -1 when the pipe cannot be opened or the program does
// not end through a normal exit, so it never passes for 0, 1 or 2.
struct CliRun {
    int exitCode = -1;
    std::string err;
};

CliRun RunCli(const std::string& args) {
    CliRun r;
    // The order of the redirections matters: 2>&1 first points stderr at the pipe, then >/dev/null
    // drops stdout, so err holds only the error output; swapped, both would go to /dev/null.
    const std::string command = std::string(ZYN_CLI_PATH) + " " + args + " 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.err.append(buf.data(), n);
    const int status = pclose(pipe);
    // A program killed by a signal has no exit status, so it also reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The quoted name keeps its space through the shell, and the zone takes hours and minutes.
const std::string kEinstein =
    "--name \"Albert Einstein\" --date 1879-03-14 --time 11:30 --lat 48N24 --lon 10E00 "
    "--zone +0:40";
const std::string kLanding = "--date 1969-07-20 --time 22:56 --lat 40N43 --lon 74W00 --zone -5 "
                             "--summer +1";

// Each case must exit with 0, begin with the signature of its picture type and, for PNGs, have the
// expected size; the twin case expects two wheels of the given size side by side, e.g. --size 400
// giving 800 by 400, and one.PDF expects an upper-case extension to still give a PDF.
TEST(WheelExport, WritesPngSvgAndPdf) {
    zyn::test::EnsureApplication();
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    struct Case {
        std::string args, file;
        QSize png;         // expected size of a PNG
        const char* start; // first bytes of the file
    } cases[] = {
        {"wheel " + kEinstein, "one.png", {800, 800}, "\x89PNG"},
        {"wheel " + kEinstein + " --size 300 --bw --aspects --zero-aries-left",
         "small.png",
         {300, 300},
         "\x89PNG"},
        {"wheel " + kEinstein + " --with " + kLanding + " --size 400",
         "pair.png",
         {400, 400},
         "\x89PNG"},
        {"wheel " + kEinstein + " --with " + kLanding + " --layout single --size 400",
         "twin.png",
         {800, 400},
         "\x89PNG"},
        {"wheel " + kEinstein + " --with " + kLanding, "pair.svg", {}, "<?xml"},
        {"wheel " + kEinstein + " --size 500", "one.PDF", {}, "%PDF"},
    };
    for (const Case& c : cases) {
        const std::string path = base + "/" + c.file;
        const CliRun r = RunCli(c.args + " --output " + path);
        ASSERT_EQ(r.exitCode, 0) << c.args << "\n" << r.err;
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        // Eight bytes cover the longest signature, the five of "<?xml".
        EXPECT_TRUE(f.read(8).startsWith(c.start)) << path;
        // A default QSize is invalid, so the SVG and PDF cases skip the size check.
        if (c.png.isValid()) {
            EXPECT_EQ(QImage(QString::fromStdString(path)).size(), c.png);
        }
    }
}

// The SVG carries its glyphs as outlines, so that it shows the same wheel as
// the PNG where the symbol fonts are not installed.
TEST(WheelExport, SvgShowsWhatThePngShows) {
    zyn::test::EnsureApplication();
    QTemporaryDir dir;
    // Both files share this stem, so they differ only in extension.
    const std::string base = dir.path().toStdString() + "/w";
    for (const char* ext : {".png", ".svg"}) {
        const CliRun r =
            RunCli("wheel " + kEinstein + " --aspects --size 400 --output " + base + ext);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    QFile svgFile(QString::fromStdString(base + ".svg"));
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svg = svgFile.readAll();
    // Text elements would depend on the fonts installed where the SVG is shown.
    EXPECT_FALSE(svg.contains("<text"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(400, 400, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter p(&drawn);
    renderer.render(&p);
    p.end();
    const QImage png =
        QImage(QString::fromStdString(base + ".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), drawn.size());
    int differing = 0, glyphInk = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const QRgb a = png.pixel(x, y), b = drawn.pixel(x, y);
            // A gray difference above 96 of 255 is a clear difference, not antialiasing.
            if (std::abs(qGray(a) - qGray(b)) > 96) ++differing;
            // Counts strongly blue pixels in the PNG, so the comparison is made on a wheel that
            // really shows its glyphs.
            if (qBlue(a) > 200 && qRed(a) < 60 && qGreen(a) < 60) ++glyphInk; // blue planet glyphs
        }
    EXPECT_GT(glyphInk, 500);
    // 400 * 4 is 1600 pixels, one percent of the 160000, enough only for edges drawn slightly
    // differently.
    EXPECT_LT(differing, 400 * 4); // edges only
}

TEST(WheelExport, BadOptionsGiveOneLineAndExitCodeTwo) {
    QTemporaryDir dir;
    const std::string out = " --output " + dir.path().toStdString() + "/w.png";
    const std::string cases[] = {
        "wheel " + kEinstein,                            // no --output
        "wheel " + kEinstein + " --output w.gif",        // unknown picture type
        "wheel " + kEinstein + out + " --size abc",      // not a number
        "wheel " + kEinstein + out + " --size 20",       // too small
        "wheel " + kEinstein + out + " --layout triple", // no such layout
        "wheel " + kEinstein + out + " --layout double", // double needs a partner
        "wheel --date 1879-02-30 --time 11:30 --lat 48N24 --lon 10E00 --zone 0" + out,
        "wheel " + kEinstein + out + " --with --date 1969-07-20", // partner incomplete
        "wheel " + kEinstein + out + " --colour red",             // unknown option
        "wheel " + kEinstein + out + " --size 4001",              // beyond what prints well
        "wheel " + kEinstein + out + " --layout \"\"",            // empty
        "wheel " + kEinstein + out + " --output other.png",       // twice
        "wheel " + kEinstein + out + " --size 300 --size=400",    // twice
    };
    for (const std::string& args : cases) {
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.err;
        // Exactly one newline in the error output means one line of message for each bad input.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
    }
    // None of the bad cases may write the picture, even those that name a valid output.
    EXPECT_FALSE(QFile::exists(dir.path() + "/w.png"));

    // A file that cannot be written: one line, and no exit code of bad input.
    const CliRun r = RunCli("wheel " + kEinstein + " --output " + dir.path().toStdString() +
                            "/no/such/folder/w.png");
    // An output that cannot be written exits with 1, not with 2, which the cases above give for
    // bad options.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

} // namespace
