// The printer engine's page geometry and page flow, and the line breaker.
#include "calc/resources.h"
#include "print/linebreak.h"
#include "print/printer.h"
#include "settings/language.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

namespace zyn::print {
namespace {

// One pixel per millimetre, so that margins read as pixels.
TPageGeometry Geometry(TPrintLayoutValues l, int widthPx) {
    // Builds the geometry for a page `widthPx` pixels wide and 2000 high. The last argument
    // supplies the heights that line heights scale from: MarginsAndColumns reads 20 as the title
    // height and 10 as the body height.
    return ComputeGeometry(l, widthPx, 2000, widthPx, 2000, {20, 10, 8});
}

// Each case gives requested columns and spacings, then what the geometry keeps. Columns are held
// to 1..6, so 0 becomes 1 and 9 becomes 6. Spacings below 100 rise to 100. Per the table, 250 and
// 400 fall back to 105, while 200 and 300 stand.
TEST(PageGeometry, ClampsColumnsAndSpacing) {
    struct Case {
        int columns, columnSpace, lineSpace;
        int wantColumns, wantColumnSpace, wantLineSpace;
    };
    for (const Case& c : {Case{0, 110, 110, 1, 110, 110}, Case{9, 110, 110, 6, 110, 110},
                          Case{2, 250, 110, 2, 105, 110}, Case{2, 90, 110, 2, 100, 110},
                          Case{2, 200, 300, 2, 200, 300}, Case{1, 110, 400, 1, 110, 105},
                          Case{1, 110, 50, 1, 110, 100}}) {
        TPrintLayoutValues l;
        l.columns = c.columns;
        l.columnSpace = c.columnSpace;
        l.lineSpace = c.lineSpace;
        // A page 1000 pixels wide. Width does not affect the clamping, only the positions checked
        // at the end of the loop.
        const TPageGeometry g = Geometry(l, 1000);
        EXPECT_EQ(g.columns, c.wantColumns) << c.columns;
        EXPECT_EQ(g.columnSpace, c.wantColumnSpace) << c.columnSpace;
        EXPECT_EQ(g.lineSpace, c.wantLineSpace) << c.lineSpace;
        // There is one x position per column kept after clamping, not per column requested.
        EXPECT_EQ(g.columnX.size(), static_cast<std::size_t>(c.wantColumns));
    }
}

TEST(PageGeometry, MarginsAndColumns) {
    // The default margins (noted at the end of this line) are in millimetres, which this helper
    // turns one to one into pixels.
    TPrintLayoutValues l; // left 15, right 10, header 10, top 20, bottom 20, footer 10
    l.columns = 3;
    // A text area of 1600 pixels: 1626 − 10 − 1 − 15.
    TPageGeometry g = Geometry(l, 1626);
    // rightX 1615 is 1626 − 10 − 1. The extra pixel comes off the right edge, as it does at the
    // bottom below.
    EXPECT_EQ(g.leftX, 15);
    EXPECT_EQ(g.rightX, 1615);
    EXPECT_EQ(g.headerY, 10);
    EXPECT_EQ(g.topY, 20);
    // bottomY is the height less the bottom margin of 20 and one pixel. footerY is the same, using
    // the footer margin of 10.
    EXPECT_EQ(g.bottomY, 2000 - 21);
    EXPECT_EQ(g.footerY, 2000 - 11);
    // The default column space of 110 puts a gap of a tenth of a column width between columns.
    // Three columns take 3.2 × width = 1600, so width is 500 and the gaps are 50.
    EXPECT_EQ(g.columnWidth, 500);
    // Each column starts at 15 + n × (500 + 50).
    EXPECT_EQ(g.columnX, (std::vector<int>{15, 565, 1115}));
    // The last column ends exactly on the right edge, so no pixel of the text area is lost to
    // rounding here.
    EXPECT_EQ(g.columnX.back() + g.columnWidth, g.rightX);
    // Three columns in 1000 pixels: 1000 / 3.2 = 312.5, truncated to 312.
    g = Geometry(l, 1026); // 1000 pixels wide
    EXPECT_EQ(g.columnWidth, 312);
    l.columns = 1;
    // A single column has no gap and takes the whole text area.
    EXPECT_EQ(Geometry(l, 1026).columnWidth, 1000);
    // Line heights scale with the line space and truncate.
    EXPECT_EQ(g.bodyLineHeight, 11);
    EXPECT_EQ(g.titleBoxHeight, 26); // 1.1 × 20 × 1.2 = 26.4
}

// Runs the engine against a real QPdfWriter. Painting with fonts needs a QApplication.
class EngineOnPdf : public ::testing::Test {
protected:
    // QApplication keeps references to argc and argv, so they are static to outlive the call. The
    // instance check lets another suite in the same run create it first.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "print_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) new QApplication(argc, argv); // lives for the run
    }
    // Lays out `pages` text pages of one line each; returns the physical pages.
    int Lay(int from, int to, int pages) {
        // Output goes to an in-memory buffer; only the engine's page counting is checked.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(150);
        writer.setPageSize(QPageSize(QPageSize::A4));
        TZynPrinter engine;
        engine.layout.fromPage = from;
        engine.layout.toPage = to;
        engine.pageTitle = QStringLiteral("Title");
        // Begin must succeed before any drawing call; End closes the document.
        EXPECT_TRUE(engine.Begin(writer));
        for (int i = 0; i < pages; ++i) {
            // PageNumber counts every laid-out page from 1, whether or not the range sends it.
            EXPECT_EQ(engine.PageNumber(), i + 1);
            engine.PrintTitleBox(QStringLiteral("Box %1").arg(i + 1));
            engine.PrintText(engine.Geometry().leftX, engine.CurrentY(), QStringLiteral("text"));
            engine.NextPage();
        }
        EXPECT_TRUE(engine.End());
        // SheetCount counts only the pages actually sent to the writer.
        return engine.SheetCount();
    }
};

TEST_F(EngineOnPdf, PageRangeSendsOnlyPagesInside) {
    struct Case {
        int from, to, pages, sheets;
    };
    // Cases: 2..2 of three pages sends one page. 5..9 lies past the last page and sends none. 3..1
    // is read as 3..9999, so only page 3 goes out.
    for (const Case& c : {Case{1, 9999, 3, 3}, Case{2, 2, 3, 1}, Case{2, 3, 3, 2}, Case{5, 9, 3, 0},
                          Case{3, 1, 3, 1}}) // to below from: up to 9999
        EXPECT_EQ(Lay(c.from, c.to, c.pages), c.sheets) << c.from << ".." << c.to;
}

// Two columns on one page, then a wrap onto the next page.
TEST_F(EngineOnPdf, ColumnsFlowIntoPages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    TZynPrinter engine;
    engine.layout.columns = 2;
    ASSERT_TRUE(engine.Begin(writer));
    const auto& g = engine.Geometry();
    // Moves down first, so the reset to topY on a column change is visible.
    engine.SetCurrentY(g.topY + 100);
    // From column 0, NextColumn stays on page 1 and starts column 1 at the top.
    engine.NextColumn();
    EXPECT_EQ(engine.CurrentColumn(), 1);
    EXPECT_EQ(engine.CurrentY(), g.topY);
    EXPECT_EQ(engine.PageNumber(), 1);
    // From the last column, NextColumn wraps to column 0 of a new page.
    engine.NextColumn();
    EXPECT_EQ(engine.CurrentColumn(), 0);
    EXPECT_EQ(engine.PageNumber(), 2);
    EXPECT_TRUE(engine.PagePending());
    // End closes the document that Begin opened, even though the new page holds nothing.
    engine.End();
}

// A word's width is its length plus one for the blank after it, times 10, or times 12 when bold.
// For example, "aaa" measures 40.
TEST(LineBreak, Rules) {
    // Ten pixels a character, the trailing blank included; bold is wider.
    const TMeasure measure = [](std::string_view w, bool bold, bool) {
        return static_cast<int>(w.size() + 1) * (bold ? 12 : 10);
    };
    struct Case {
        const char* block;
        int width;
        std::vector<std::string> lines; // "*" bold, "/" italic, "" blank line
    };
    // Renders each line as its text with a "*" or "/" marker, so a case can state boldness and
    // italics in one string. Bold wins over italic.
    const auto shown = [](const std::vector<TLine>& lines) {
        std::vector<std::string> out;
        for (const TLine& l : lines) out.push_back((l.bold ? "*" : l.italic ? "/" : "") + l.text);
        return out;
    };
    // "aaa bbb" measures 80 and fills width 80 exactly, while "ccc" would need 120. A word wider
    // than any line is cut into 4-character pieces of 50. A backtick run ends the line with one
    // blank line after it; leading and trailing runs add none. BoldStart opens a bold heading, a
    // bar turns the rest italic, and BoldEnd returns to plain. Carriage returns, newlines and tabs
    // count as blanks.
    for (const Case& c : std::vector<Case>{
             {"aaa bbb ccc", 80, {"aaa bbb", "ccc"}},
             {"aaa bbb ccc", 120, {"aaa bbb ccc"}},
             {"aaaaaaaaaaaa b", 50, {"aaaa", "aaaa", "aaaa", "b"}}, // too wide for any line
             {"one ` two ``` three `", 200, {"one", "", "two", "", "three"}},
             {"` ` lead", 200, {"lead"}},
             {"BoldStart Head | title words BoldEnd text", 200, {"*Head", "/title words", "text"}},
             {"plain BoldStart Head BoldEnd after", 200, {"plain", "*Head", "after"}},
             {"a|b", 200, {"a", "b"}}, // a bar outside bold only ends the line
             {"line\r\nbreaks\tare blanks", 400, {"line breaks are blanks"}},
         })
        EXPECT_EQ(shown(BreakLines(c.block, c.width, measure)), c.lines) << c.block;
}

} // namespace
} // namespace zyn::print

namespace zyn::print {
namespace {

// Each part writes its name and the page number it was given.
TEST_F(EngineOnPdf, JobRunsItsPartsInTheirFixedOrder) {
    // Each flag fills one part of the job. `want` is the log of part names with the page number
    // each saw.
    struct Case {
        bool twin, dual, dials, symbols, report;
        std::string want;
    };
    // Per the table, the twin wheel is on page 1 when present; without it the first part sees page
    // 2. The report sees the same number as the part before it.
    for (const Case& c : std::vector<Case>{
             {true, true, true, true, true, "twin1 dual2 dials3 symbols4 report4"},
             {false, true, false, false, false, "dual2"},
             {false, false, false, true, false, "symbols2"},
             {false, false, true, false, true, "dials2 report2"},
         }) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        TZynPrinter engine;
        std::string log;
        // The inner lambda copies `name`, because the outer call that received it has returned by
        // the time the part runs. `log` is shared by reference.
        const auto part = [&](const char* name) {
            return [&log, name](TZynPrinter& e) {
                log +=
                    (log.empty() ? "" : " ") + std::string(name) + std::to_string(e.PageNumber());
                // Each part draws something, so its page is not empty.
                e.PrintText(e.Geometry().leftX, e.CurrentY(), QString::fromLatin1(name));
            };
        };
        TPrintJobParts parts;
        if (c.twin) parts.twinWheelPage = part("twin");
        if (c.dual) parts.doubleWheelPage = part("dual");
        if (c.dials) parts.degreeDialsPage = part("dials");
        if (c.symbols) parts.symbolExplanation = part("symbols");
        // The report part returns success. Its log entry always starts with a blank, since in each
        // case another part runs before it.
        if (c.report)
            parts.report = [&](TZynPrinter& e) {
                log += " report" + std::to_string(e.PageNumber());
                return true;
            };
        EXPECT_TRUE(engine.RunPrintJob(writer, parts));
        EXPECT_EQ(log, c.want);
    }
}

// The progress line speaks the language of the job: the page being printed
// (tokens 101 and 100) and the end of the job (token 516), in the job and on
// the test page.
TEST_F(EngineOnPdf, ProgressTextsInTheLanguage) {
    // Danish texts, read from the resources, must be active before their tokens can be looked up.
    TLanguage danish{ResourcesDir()};
    danish.SetCountry("DK");
    danish.SetActive(true);
    // The page number follows these two tokens in each page status.
    const QString printing = QString::fromStdString(danish.Token(101) + danish.Token(100));
    const QString wait = QString::fromStdString(danish.Token(516));
    // Without these checks, empty tokens would let the contains test below pass vacuously.
    ASSERT_FALSE(printing.trimmed().isEmpty());
    ASSERT_FALSE(wait.isEmpty());
    for (bool testPage : {false, true}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        TZynPrinter engine;
        // Copies the language's progress texts into the engine. Without this the engine would
        // report in its own wording.
        SetProgressTexts(engine, danish);
        QStringList shown;
        engine.onStatus = [&](const QString& text) { shown << text; };
        if (testPage) {
            EXPECT_TRUE(engine.PrintTestPage(writer));
        } else {
            TPrintJobParts parts;
            parts.doubleWheelPage = [](TZynPrinter& e) {
                e.PrintText(e.Geometry().leftX, e.CurrentY(), QStringLiteral("x"));
            };
            EXPECT_TRUE(engine.RunPrintJob(writer, parts));
        }
        ASSERT_GE(shown.size(), 2) << testPage;
        // A double wheel alone prints as page 2 (see the part order test); the test page is page
        // 1.
        EXPECT_TRUE(shown.contains(printing + (testPage ? "1" : "2")))
            << shown.join('|').toStdString();
        // The end-of-job text is always the last status shown.
        EXPECT_EQ(shown.back(), wait);
    }
}

TEST_F(EngineOnPdf, CancelledJobStopsBeforeTheNextPartAndEndsTheDocument) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    TZynPrinter engine;
    bool cancel = false;
    // The engine polls this check. The first part sets the flag, so the job must stop before the
    // second.
    engine.SetCancelCheck([&] { return cancel; });
    std::string log;
    TPrintJobParts parts;
    parts.twinWheelPage = [&](TZynPrinter&) {
        log += "twin";
        cancel = true;
    };
    parts.doubleWheelPage = [&](TZynPrinter&) { log += " dual"; };
    // A cancelled job reports failure, yet still ends the document: the engine is no longer
    // active.
    EXPECT_FALSE(engine.RunPrintJob(writer, parts));
    EXPECT_EQ(log, "twin");
    EXPECT_FALSE(engine.Active());
}

} // namespace
} // namespace zyn::print

#include "settings/zynsetup.h"

namespace zyn::print {
namespace {

// ApplyPrintLayout copies each layout number and the set fonts from the settings into the engine.
TEST(PrintLayoutSettings, CopiedIntoTheEngine) {
    PrintLayout s;
    s.columns = 3;
    s.headerMargin = 7;
    s.topMargin = 25;
    s.leftMargin = 18;
    s.rgtMargin = 12;
    s.bottomMargin = 22;
    s.footerMargin = 9;
    s.lineSpace = 120;
    s.columnSpace = 115;
    // Family, point size, an unused field, style flags, and the trailing true that marks the font
    // as set.
    s.bodyFont = {"DejaVu Sans Mono", 11, 0, FontSetting::Bold | FontSetting::Underline, true};
    s.titleFont = {"Unused", 30, 0, 0, false}; // unset: the engine keeps its own
    TZynPrinter engine;
    // Keeps the engine's own title font, so the test can show that the unset setting left it
    // alone.
    const QFont title = engine.titleFont;
    ApplyPrintLayout(engine, s);
    const TPrintLayoutValues& l = engine.layout;
    EXPECT_EQ((std::vector<int>{l.columns, l.headerMargin, l.topMargin, l.leftMargin, l.rgtMargin,
                                l.bottomMargin, l.footerMargin, l.lineSpace, l.columnSpace}),
              (std::vector<int>{3, 7, 25, 18, 12, 22, 9, 120, 115}));
    EXPECT_EQ(engine.bodyFont.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(engine.bodyFont.pointSize(), 11);
    EXPECT_TRUE(engine.bodyFont.bold());
    EXPECT_TRUE(engine.bodyFont.underline());
    EXPECT_FALSE(engine.bodyFont.italic());
    EXPECT_EQ(engine.titleFont, title);
}

} // namespace
} // namespace zyn::print
