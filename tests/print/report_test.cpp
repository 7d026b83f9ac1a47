// The relationship report of a known pair: its chapters and summary in the
// PDF's text, headings kept with their text, cancellation, and the command.
#include "analysis/orblevels.h"
#include "calc/horoscope.h"
#include "calc/resources.h"
#include "cli/birthinput.h"
#include "cli/chartio.h"
#include "data/database.h"
#include "data/datacollection.h"
#include "interp/compose.h"
#include "print/reportjob.h"
#include "settings/language.h"
#include "settings/languagetexts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zyn::print {
namespace {

// The same birth data as SetUp builds, in CLI form, so command runs and in-process runs report on
// one pair.
const std::string kOne = "--name \"Albert Einstein\" --sex M --date 1879-03-14 --time 11:30 "
                         "--lat 48N24 --lon 10E00 --zone +0:40";
const std::string kTwo = "--name \"Mileva Maric\" --sex F --date 1875-12-19 --time 12:00 "
                         "--lat 45N15 --lon 19E50 --zone +1:00";

// The exit code stays −1 when the process could not be started or did not exit normally.
struct ProcessRun {
    int exit = -1;
    std::string out;
};

// popen reads only standard output; callers that want errors too add 2>&1 to the command.
ProcessRun Shell(const std::string& command) {
    ProcessRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = pclose(pipe);
    // A process killed by a signal gives −1, which no test expects.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the built CLI binary, with its error output merged into `out`.
ProcessRun Cli(const std::string& args) {
    return Shell(std::string(ZYN_CLI_PATH) + " " + args + " 2>&1");
}

// The delivered texts and the pair, as the report program reads them.
class ReportFixture : public ::testing::Test {
protected:
    // Creates the application once per run and makes sure the report fonts exist before any report
    // is laid out.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "print_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) new QApplication(argc, argv);
        EnsureReportFonts();
    }
    // Casts the pair in process from the same data as kOne and kTwo.
    void SetUp() override {
        cli::BirthSources sources;
        cli::BirthOptions a, b;
        a.name = "Albert Einstein";
        a.date = "1879-03-14";
        a.time = "11:30";
        a.lat = "48N24";
        a.lon = "10E00";
        a.zone = "+0:40";
        b.name = "Mileva Maric";
        b.date = "1875-12-19";
        b.time = "12:00";
        b.lat = "45N15";
        b.lon = "19E50";
        b.zone = "+1:00";
        // Both charts are cast together; sex is set afterwards.
        cli::CastPair(one_, cli::ToBirthData(a, sources), two_, cli::ToBirthData(b, sources));
        one_.SetSex("M");
        two_.SetSex("F");
        db_ = TZynDatabase::Open(ResourcePath(kSeedFileName));
        // UK texts, words and orb levels, as the CLI uses by default.
        texts_ = interp::TTextStore::Load(*db_, "UK");
        language_.SetCountry("UK");
        language_.SetActive(true);
        words_ = interp::TPersonalWords::FromLanguage(language_);
        interpreter_ = std::make_unique<interp::TInterpreter>(texts_, words_);
        TDataCollection data(*db_, "UK");
        levels_ = LoadOrbLevels(data, kDefaultOrbLevelSets);
    }
    // Raw pointers into the fixture. They stay valid for the test that uses them.
    TReportSources Sources() { return {&one_, &two_, interpreter_.get(), levels_}; }

    THoroscope one_, two_;
    std::unique_ptr<TZynDatabase> db_;
    interp::TTextStore texts_;
    TLanguage language_{ResourcesDir()};
    interp::TPersonalWords words_;
    std::unique_ptr<interp::TInterpreter> interpreter_;
    TOrbLevels levels_;
    // The temporary directory and every PDF written into it are removed with the fixture.
    QTemporaryDir dir_;
};

// Runs the report command, then reads the PDF back as text with pdftotext.
TEST_F(ReportFixture, CommandWritesCoverAndChaptersInOrder) {
    const std::string pdf = dir_.filePath("report.pdf").toStdString();
    const ProcessRun run = Cli("report " + kOne + " --with " + kTwo + " --output " + pdf);
    ASSERT_EQ(run.exit, 0) << run.out;
    const ProcessRun text = Shell("pdftotext " + pdf + " - 2>&1");
    ASSERT_EQ(text.exit, 0) << text.out;
    // pdftotext ends each page with a form feed, so counting them counts pages.
    const auto pages = std::count(text.out.begin(), text.out.end(), '\f');
    // On success the command prints one line: the path and the page count.
    EXPECT_EQ(run.out, pdf + ": " + std::to_string(pages) + " pages\n");
    EXPECT_GT(pages, 20);
    // Cover, chapters and graph, in this order; the summary only when chosen.
    EXPECT_EQ(text.out.find("Summary of the relationship"), std::string::npos);
    std::size_t at = 0;
    // Each heading is searched for after the end of the previous match, which proves their order.
    // Tokens 973 to 976 are the chapter headings in the loaded words.
    for (const std::string& heading : {std::string("Relationship analysis for Albert and Mileva"),
                                       words_.Token(973), words_.Token(974), words_.Token(975),
                                       words_.Token(976), std::string("ALBERT EINSTEIN")}) {
        const std::size_t found = text.out.find(heading, at);
        ASSERT_NE(found, std::string::npos) << heading;
        at = found + heading.size();
    }
    // These may appear anywhere in the text.
    for (const char* name : {"Mileva's Sun in Sagittarius", "Albert's Sun in Pisces", "Page 2"})
        EXPECT_NE(text.out.find(name), std::string::npos) << name;
}

// --charts: the twin wheel, double wheel, degree dials and symbol explanation
// pages come first, numbered 1 to 4, and the report follows from page 5.
TEST_F(ReportFixture, ChartPagesComeFirst) {
    const std::string plain = dir_.filePath("plain.pdf").toStdString();
    const std::string charts = dir_.filePath("charts.pdf").toStdString();
    ASSERT_EQ(Cli("report " + kOne + " --with " + kTwo + " --output " + plain).exit, 0);
    const ProcessRun run =
        Cli("report " + kOne + " --with " + kTwo + " --charts --output " + charts);
    ASSERT_EQ(run.exit, 0) << run.out;
    const ProcessRun a = Shell("pdftotext " + plain + " - 2>&1");
    const ProcessRun b = Shell("pdftotext " + charts + " - 2>&1");
    const auto pagesA = std::count(a.out.begin(), a.out.end(), '\f');
    const auto pagesB = std::count(b.out.begin(), b.out.end(), '\f');
    // The four chart pages come on top of the same report.
    EXPECT_EQ(pagesB, pagesA + 4);
    std::size_t at = 0;
    // The marks must appear in this order: chart pages numbered 1 to 4 before the report heading.
    for (const std::string& mark :
         {std::string("Page 1"), std::string("Person 1"), std::string("Albert Einstein"),
          std::string("Page 2"), std::string("Page 3"), std::string("Symbol Explanation"),
          std::string("Retrograde"), std::string("Page 4"),
          std::string("Relationship analysis for Albert and Mileva")}) {
        const std::size_t found = b.out.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark;
        at = found + mark.size();
    }
}

// --composite-page and --davison-page: a page each after the degree dials,
// before the symbol explanation; alone, the composite page opens the job.
TEST_F(ReportFixture, RelationshipChartPages) {
    const std::string plain = dir_.filePath("plain.pdf").toStdString();
    const std::string both = dir_.filePath("both.pdf").toStdString();
    const std::string one = dir_.filePath("one.pdf").toStdString();
    const std::string pair = "report " + kOne + " --with " + kTwo;
    ASSERT_EQ(Cli(pair + " --output " + plain).exit, 0);
    ASSERT_EQ(Cli(pair + " --charts --composite-page --davison-page --output " + both).exit, 0);
    ASSERT_EQ(Cli(pair + " --composite-page --output " + one).exit, 0);
    const auto pages = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\f');
    };
    const ProcessRun a = Shell("pdftotext " + plain + " - 2>&1");
    const ProcessRun b = Shell("pdftotext " + both + " - 2>&1");
    const ProcessRun c = Shell("pdftotext " + one + " - 2>&1");
    // With --charts, four chart pages plus one each for composite and Davison make six. The
    // composite page alone adds one.
    EXPECT_EQ(pages(b.out), pages(a.out) + 6);
    EXPECT_EQ(pages(c.out), pages(a.out) + 1);
    std::size_t at = 0;
    // The composite and Davison pages are pages 3 and 4, after the dials, and the symbol
    // explanation moves to page 5.
    for (const std::string& mark :
         {std::string("Page 3"), std::string("Composite Chart: Albert and Mileva"),
          std::string("Page 4"), std::string("Davison Chart: Albert and Mileva"),
          std::string("Page 5"), std::string("Symbol Explanation"), std::string("Page 6"),
          std::string("Relationship analysis for Albert and Mileva")}) {
        const std::size_t found = b.out.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark;
        at = found + mark.size();
    }
    // The text up to the first form feed is the first page.
    const std::string firstPage = c.out.substr(0, c.out.find('\f'));
    EXPECT_NE(firstPage.find("Composite Chart: Albert and Mileva"), std::string::npos);
    EXPECT_NE(firstPage.find("Page 1"), std::string::npos);
    EXPECT_EQ(c.out.find("Davison Chart"), std::string::npos);
}

// --summary-only prints the summary and the graph, nothing of the chapters;
// in Danish the contacts score by the Danish orb sets, so the graph shows the
// figures of the English report, not all 0.
TEST_F(ReportFixture, SummaryOnlyScoresInEitherLanguage) {
    // Collects each number written directly before a percent sign: "45%" gives 45. A percent sign
    // with no digits before it is skipped.
    const auto percentages = [](const std::string& text) {
        std::vector<int> found;
        for (std::size_t at = text.find('%'); at != std::string::npos;
             at = text.find('%', at + 1)) {
            std::size_t start = at;
            while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
            if (start < at) found.push_back(std::stoi(text.substr(start, at - start)));
        }
        return found;
    };
    std::vector<int> english;
    // UK runs first, so `english` is filled before the Danish figures are compared with it.
    for (const std::string language : {"UK", "DK"}) {
        const std::string pdf =
            dir_.filePath(QString::fromStdString(language + ".pdf")).toStdString();
        const ProcessRun run = Cli("report " + kOne + " --with " + kTwo +
                                   " --summary-only --language " + language + " --output " + pdf);
        ASSERT_EQ(run.exit, 0) << run.out;
        const ProcessRun text = Shell("pdftotext " + pdf + " - 2>&1");
        // Neither the English nor the Danish chapter text may appear in a summary-only report.
        EXPECT_EQ(text.out.find(words_.Token(973)), std::string::npos) << language;
        EXPECT_EQ(text.out.find("Generel baggrund"), std::string::npos) << language;
        const std::vector<int> found = percentages(text.out);
        ASSERT_FALSE(found.empty()) << language;
        // At least one percentage above zero shows that contacts were scored at all.
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](int p) { return p > 0; }))
            << language;
        if (language == "UK")
            english = found;
        else
            EXPECT_EQ(found, english);
    }
}

// Each bad call must exit with the code given (2 for wrong arguments, 1 for a file it cannot
// write) and print one line starting with the command's prefix. An empty message checks only the
// exit code, the prefix and the line count.
TEST_F(ReportFixture, CommandErrors) {
    struct Case {
        std::string args;
        int exit;
        std::string message;
    };
    const std::string pair = kOne + " --with " + kTwo;
    const std::string dir = dir_.path().toStdString();
    for (const Case& c : std::vector<Case>{
             {pair, 2, "--output"},
             {pair + " --output " + dir + "/r.png", 2, "is not a .pdf file"},
             {pair + " --output " + dir + "/r.pdf --language XX", 2, "no language \"XX\""},
             {kOne + " --output " + dir + "/r.pdf", 2, "--with"},
             {pair + " --output " + dir + "/r.pdf --date 1879-13-40", 2, ""},
             {pair + " --output " + dir + "/missing/r.pdf", 1, "cannot write"},
             {pair + " --printer NoSuchPrinter", 2, "no printer named \"NoSuchPrinter\""},
         }) {
        const ProcessRun r = Cli("report " + c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args << "\n" << r.out;
        // Exactly one line of output: the error alone, with nothing else printed.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.rfind("zyn-cli report: ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    // No failing case leaves a report file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/r.pdf"));
}

// Four footer margins shift the page breaks, so headings land at different page feet.
TEST_F(ReportFixture, HeadingsAreNeverLeftAloneAtAPageFoot) {
    // Different bottom margins move every page break.
    for (int footer : {8, 17, 29, 41}) {
        struct Drawn {
            int page, x, y;
            bool heading;
            std::string text;
        };
        std::vector<Drawn> lines;
        TReportOptions options;
        // Records every line the report draws, with its page, position and whether it is a
        // heading.
        options.onLine = [&](int page, int x, int y, const TLine& line) {
            lines.push_back({page, x, y, line.Heading(), line.text});
        };
        TZynPrinter engine;
        engine.layout.footerMargin = footer;
        const TJobResult r = WriteReportPdf(dir_.filePath("h.pdf"), engine, Sources(), options);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // A short run would pass the check below without testing much.
        ASSERT_GT(lines.size(), 500u);
        // Every heading has a text line below it on its page, in its column
        // (indents differ, columns lie on either side of the page's middle).
        const int middle = 1240; // A4 at 300 dots per inch is 2480 pixels wide
        int lowHeadings = 0;
        for (const Drawn& h : lines) {
            if (!h.heading) continue;
            // A heading counts as followed when a text line lies lower on the same page, on the
            // same side of the middle.
            const bool followed = std::any_of(lines.begin(), lines.end(), [&](const Drawn& d) {
                return d.page == h.page && !d.heading && d.y > h.y &&
                       (d.x < middle) == (h.x < middle);
            });
            if (!followed) {
                ++lowHeadings;
                ADD_FAILURE() << "page " << h.page << ": " << h.text;
            }
        }
        EXPECT_EQ(lowHeadings, 0) << "footer " << footer;
    }
}

// The job is cancelled after its 300th cancel check. This is run once with no file present and
// once with an older file at the path.
TEST_F(ReportFixture, CancelledJobLeavesNoFileAndKeepsAnOldOne) {
    const QString path = dir_.filePath("c.pdf");
    for (bool existing : {false, true}) {
        // Writes an older file, which the cancelled job must leave untouched.
        if (existing) std::ofstream(path.toStdString()) << "old";
        TZynPrinter engine;
        int checks = 0;
        engine.SetCancelCheck([&] { return ++checks > 300; });
        const TJobResult r = WriteReportPdf(path, engine, Sources(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        // More than 300 checks shows the stop came from the cancel check, not from an early
        // failure.
        EXPECT_GT(checks, 300);
        if (existing) {
            std::ifstream in(path.toStdString());
            std::stringstream s;
            s << in.rdbuf();
            EXPECT_EQ(s.str(), "old");
        } else {
            // With no older file, a cancelled job leaves nothing at the path.
            EXPECT_FALSE(std::filesystem::exists(path.toStdString()));
        }
    }
}

TEST_F(ReportFixture, OptionsLeaveOutTheirParts) {
    TReportOptions options;
    options.summary = true; // in place of the cover and the chapters
    TZynPrinter engine;
    const QString path = dir_.filePath("s.pdf");
    // The summary replaces the cover and the chapters, so no chapter heading appears and the
    // report stays under eight pages.
    const TJobResult summary = WriteReportPdf(path, engine, Sources(), options);
    ASSERT_TRUE(summary.ok);
    const ProcessRun text = Shell("pdftotext " + path.toStdString() + " - 2>&1");
    EXPECT_EQ(text.out.find(words_.Token(973)), std::string::npos);
    EXPECT_NE(text.out.find("Summary of the relationship between Albert and Mileva"),
              std::string::npos);
    EXPECT_LT(summary.pages, 8);
    // Only the pages asked for reach the file.
    TZynPrinter ranged;
    // Only pages 2 and 3 of the report are sent; `pages` counts those sent.
    ranged.layout.fromPage = 2;
    ranged.layout.toPage = 3;
    const TJobResult two = WriteReportPdf(path, ranged, Sources(), {});
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(two.pages, 2);
    const ProcessRun ranges = Shell("pdftotext " + path.toStdString() + " - 2>&1");
    EXPECT_NE(ranges.out.find("Page 2"), std::string::npos);
    EXPECT_NE(ranges.out.find("Page 3"), std::string::npos);
    EXPECT_EQ(ranges.out.find("Page 4"), std::string::npos);
}

} // namespace
} // namespace zyn::print

#include "print/progress.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zyn::print {
namespace {

// Runs the report under the progress window and clicks its Cancel button once printing has begun.
TEST_F(ReportFixture, ProgressWindowCancelStopsTheJob) {
    TPrintProgress progress;
    TZynPrinter engine;
    const QString path = dir_.filePath("p.pdf");
    // Cancel is clicked from the job's own event processing, as soon as the
    // window shows that printing has begun.
    QTimer watch;
    // A zero interval fires whenever the event loop is idle. That includes the processing the job
    // does while it runs.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &progress, [&] {
        if (!progress.StatusText().startsWith(QStringLiteral("Printing"))) return;
        // Stopping first means Cancel is clicked only once. An inactive timer afterwards proves
        // the click happened.
        watch.stop();
        QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
    });
    watch.start();
    // Run drives the given job and returns its result once the job ends.
    const TJobResult r =
        progress.Run(engine, [&] { return WriteReportPdf(path, engine, Sources(), {}); });
    EXPECT_FALSE(watch.isActive()) << "the window never showed a printing status";
    EXPECT_TRUE(r.cancelled);
    // The cancelled job leaves no file at the path.
    EXPECT_FALSE(std::filesystem::exists(path.toStdString()));
    ASSERT_FALSE(progress.ShownStatuses().isEmpty());
    EXPECT_TRUE(progress.ShownStatuses().back().startsWith(QStringLiteral("Printing")))
        << progress.ShownStatuses().join('|').toStdString();
    EXPECT_FALSE(progress.isVisible());
    // The window said so and let no second Cancel through.
    EXPECT_EQ(progress.StatusText(), QStringLiteral("Printing cancelled."));
    EXPECT_FALSE(progress.CancelButton()->isEnabled());
    // Without a click the same window sees the job through.
    const TJobResult done =
        progress.Run(engine, [&] { return WriteReportPdf(path, engine, Sources(), {}); });
    EXPECT_TRUE(done.ok);
    EXPECT_TRUE(std::filesystem::exists(path.toStdString()));
}

} // namespace
} // namespace zyn::print
