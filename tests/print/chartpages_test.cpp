// The chart pages: placement arithmetic, and the pages of a known pair as a
// PDF rendered with pdftoppm and compared with reference pictures. To renew
// the pictures after an intended change of the drawing, run
//   ZYN_UPDATE_GOLDEN=1 build/bin/print_tests --gtest_filter='ChartPagesPdf.*'
// and look at every picture in tests/print/golden before committing it.
#include "calc/resources.h"
#include "print/chartpages.h"
#include "settings/language.h"
#include "tests/wheel/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QBuffer>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

namespace zyn::print {
namespace {

using PK = PlacementKey;

TEST(ChartPlacement, DialsMoveDownAndShrinkByThreeMillimetres) {
    EXPECT_EQ(DialBox({5, 140, 100, 30, true}), (Placement{5, 143, 100, 27, true}));
}

TEST(ChartPlacement, MiniatureTruncatesEveryTerm) {
    // A4 on a 105 × 148 pixel miniature: 0.5 and 0.4983 pixels per mm.
    const TMiniature m = MiniatureFor({105, 148}, {210, 297}, 15, 20);
    EXPECT_EQ(m.ox, 7); // 15 / 210 × 105 = 7.5
    EXPECT_EQ(m.oy, 9); // 20 / 297 × 148 = 9.97
    struct Case {
        Placement p;
        QRect want;
    };
    for (const Case& c : {Case{{20, 27, 120, 120}, QRect(17, 22, 60, 59)},
                          Case{{0, 0, 27, 225}, QRect(7, 9, 13, 112)},
                          Case{{65, 125, 11, 11}, QRect(39, 71, 5, 5)}}) {
        EXPECT_EQ(MiniatureRect(m, c.p), c.want) << c.p.x << "," << c.p.y;
        // Dragged to the rectangle's corner, the offset comes back within a
        // millimetre (pixels are coarser than millimetres).
        const QPoint mm = MiniatureOffsetMm(m, c.want.topLeft());
        EXPECT_NEAR(mm.x(), c.p.x, 2);
        EXPECT_NEAR(mm.y(), c.p.y, 2);
    }
    EXPECT_EQ(MiniatureOffsetMm(m, {7 + 50, 9 + 100}), QPoint(100, 200));
}

TEST(ChartPlacement, EditsAreClampedToThePage) {
    const QSizeF a4(210, 297);
    struct Case {
        Placement in, want;
    };
    for (const Case& c :
         {Case{{-5, 400, 5, 999}, {0, 297, 10, 297}}, Case{{300, -1, 500, 3}, {210, 0, 210, 10}},
          Case{{20, 27, 120, 120}, {20, 27, 120, 120}}})
        EXPECT_EQ(ClampToPage(c.in, a4), c.want);
}

TEST(ChartPlacement, EachPageKindHasItsOwnSlots) {
    EXPECT_TRUE(InGroup(PrintGroup::DoubleWheel, PK::AspectsD));
    EXPECT_TRUE(InGroup(PrintGroup::DoubleWheel, PK::InformationX));
    EXPECT_FALSE(InGroup(PrintGroup::DoubleWheel, PK::Aspects));
    EXPECT_TRUE(InGroup(PrintGroup::SingleWheel, PK::Aspects));
    EXPECT_TRUE(InGroup(PrintGroup::SingleWheel, PK::Symbol));
    EXPECT_FALSE(InGroup(PrintGroup::TwinWheel, PK::Wheel));
    EXPECT_TRUE(InGroup(PrintGroup::Graphs, PK::InformationXG));
    // No slot belongs to two page kinds except the shared house table.
    for (int k = 0; k < kPlacementCount; ++k) {
        int groups = 0;
        for (PrintGroup g : {PrintGroup::DoubleWheel, PrintGroup::TwinWheel,
                             PrintGroup::SingleWheel, PrintGroup::Graphs})
            groups += InGroup(g, static_cast<PK>(k)) ? 1 : 0;
        EXPECT_LE(groups, 1) << PlacementKeyName(static_cast<PK>(k));
    }
}

// ---- Layouts that fit ------------------------------------------------------------------

constexpr PrintGroup kGroups[] = {PrintGroup::DoubleWheel, PrintGroup::TwinWheel,
                                  PrintGroup::SingleWheel, PrintGroup::Graphs};

// The settings as a new user's program reads them: the delivered standards,
// then each page group (the user's saved file first, the delivered one else).
TZynSetup DeliveredSetup(const std::filesystem::path& userDir) {
    TZynSetup setup({.userDir = userDir, .programDir = ResourcesDir()});
    setup.LoadSettings(setup.StandardPath());
    for (PrintGroup g : kGroups) setup.LoadPrintGroup(g);
    return setup;
}

// Every element's rectangle on the device for one paper and orientation at
// the delivered margins: within the text area and above the footer's text,
// and no two of them sharing more than an edge.
std::vector<std::string> ProblemsOnPaper(const TZynSetup& setup, PrintGroup group,
                                         QPageSize::PageSizeId paper,
                                         QPageLayout::Orientation orientation) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(paper));
    writer.setPageOrientation(orientation);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    TZynPrinter engine;
    ApplyPrintLayout(engine, setup.printLayout);
    EXPECT_TRUE(engine.Begin(writer));
    const TPageGeometry& g = engine.Geometry();
    // The footer's text ("Page N") reaches half a header line above its line.
    const QRect area(QPoint(g.leftX, g.topY),
                     QPoint(g.rightX, std::min(g.bottomY, g.footerY - g.headerLineHeight / 2)));
    std::vector<std::string> problems;
    std::vector<std::pair<PK, QRect>> boxes;
    for (const TPlacedElement& el : PageElements(group, setup.placements)) {
        const QRect r = engine.MmBoxToDevice(el.box.x, el.box.y, el.box.width, el.box.height);
        if (!area.contains(r))
            problems.push_back(std::string(PlacementKeyName(el.key)) + " off the page");
        for (const auto& [other, o] : boxes)
            if (r.left() < o.right() && o.left() < r.right() && r.top() < o.bottom() &&
                o.top() < r.bottom())
                problems.push_back(std::string(PlacementKeyName(el.key)) + " over " +
                                   std::string(PlacementKeyName(other)));
        boxes.emplace_back(el.key, r);
    }
    if (group == PrintGroup::DoubleWheel) {
        // The relationship-chart pages, laid out by the program, on the same
        // paper (checked once per paper, with the double-wheel group).
        const TRelationshipPageBoxes b =
            RelationshipPageBoxes(g, QFontMetrics(engine.titleFont, &writer).height());
        const std::pair<const char*, QRect> parts[] = {
            {"title", b.title}, {"partners", b.partners}, {"data", b.data}, {"chart", b.chart}};
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            const QRect& r = parts[i].second;
            if (!area.contains(r) || r.isEmpty())
                problems.push_back(std::string("relationship ") + parts[i].first + " off the page");
            for (std::size_t j = 0; j < i; ++j)
                if (r.intersects(parts[j].second))
                    problems.push_back(std::string("relationship ") + parts[i].first + " over " +
                                       parts[j].first);
        }
    }
    engine.End();
    return problems;
}

std::vector<std::string> Problems(const TZynSetup& setup, PrintGroup group) {
    std::vector<std::string> all;
    for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter})
        for (QPageLayout::Orientation o : {QPageLayout::Portrait, QPageLayout::Landscape})
            for (const std::string& p : ProblemsOnPaper(setup, group, paper, o))
                all.push_back(std::string(paper == QPageSize::A4 ? "A4 " : "Letter ") +
                              (o == QPageLayout::Portrait ? "portrait: " : "landscape: ") + p);
    return all;
}

TEST(ChartPlacement, DeliveredLayoutsFitEveryPaper) {
    test::EnsureApplication();
    QTemporaryDir user;
    const TZynSetup setup = DeliveredSetup(user.path().toStdString());
    for (PrintGroup g : kGroups) {
        EXPECT_TRUE(OverlappingElements(PageElements(g, setup.placements)).empty())
            << PrintGroupFileName(g);
        for (const std::string& p : Problems(setup, g))
            ADD_FAILURE() << PrintGroupFileName(g) << ": " << p;
    }
    // The standards and the page group files deliver the same placements.
    TZynSetup standards({.userDir = user.path().toStdString(), .programDir = ResourcesDir()});
    standards.LoadSettings(standards.StandardPath());
    EXPECT_EQ(standards.placements, setup.placements);
}

// The test finds what is wrong: the placements the program once delivered
// (the wheels of the twin-wheel page over each other and over a table), and a
// user's saved layout whose graphs lie over each other.
TEST(ChartPlacement, OverlapsAndElementsOffThePageAreFound) {
    test::EnsureApplication();
    std::array<Placement, kPlacementCount> old{};
    for (int k = 0; k < kPlacementCount; ++k)
        old[static_cast<std::size_t>(k)] = DefaultPlacement(static_cast<PK>(k));
    const auto twin = OverlappingElements(PageElements(PrintGroup::TwinWheel, old));
    EXPECT_NE(std::find(twin.begin(), twin.end(), std::pair{PK::WheelT, PK::WheelX}), twin.end());
    EXPECT_NE(std::find(twin.begin(), twin.end(), std::pair{PK::WheelX, PK::PlanetsT}), twin.end());

    QTemporaryDir user;
    std::ofstream(QDir(user.path()).filePath(QStringLiteral("ZYN24.INI")).toStdString())
        << "[PrintOptions]\nGPHBW=0\nContact=0,34,94,32,1\nHarmony=96,34,94,32,1\n"
           "Tension=48,70,94,32,1\nMode=0,106,94,47,1\nElement=50,150,94,70,1\n"
           "InformationG=0,0,66,30,1\nInformationXG=124,0,66,30,1\n";
    const TZynSetup setup = DeliveredSetup(user.path().toStdString());
    EXPECT_EQ(OverlappingElements(PageElements(PrintGroup::Graphs, setup.placements)),
              (std::vector{std::pair{PK::Mode, PK::Element}}));
    const std::vector<std::string> found = Problems(setup, PrintGroup::Graphs);
    EXPECT_NE(std::find(found.begin(), found.end(), "A4 landscape: Element off the page"),
              found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), "A4 portrait: Element over Mode"), found.end());
    // A box that ends where the next begins does not overlap it.
    EXPECT_FALSE(BoxesOverlap({0, 0, 10, 10, true}, {10, 0, 10, 10, true}));
    EXPECT_TRUE(BoxesOverlap({0, 0, 10, 10, true}, {9, 9, 10, 10, true}));
}

// ---- The pages of Einstein and the Moon landing --------------------------------------

int ClearlyDifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > 48) ++n;
        }
    return n;
}

class ChartPagesPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        test::CastInto(one_, test::kEinstein);
        test::CastInto(two_, test::kMoonLanding);
        one_.SetPartner(&two_);
        two_.SetPartner(&one_);
        language_.SetCountry("UK");
        language_.SetActive(true);
    }
    // Writes the job to a PDF at 100 dots per inch; the number of pages.
    // With `layout` the margins and fonts are those settings' (else the
    // engine's own).
    int Write(const QString& file, TChartPages& pages, const TChartJob& job,
              const PrintLayout* layout = nullptr) {
        QPdfWriter writer(file);
        writer.setResolution(100);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        TZynPrinter engine;
        if (layout != nullptr) ApplyPrintLayout(engine, *layout);
        TPrintJobParts parts;
        AddChartPages(parts, pages, job);
        EXPECT_TRUE(engine.RunPrintJob(writer, parts));
        return engine.SheetCount();
    }
    // Page `page` of the PDF as pdftoppm renders it at 40 dots per inch.
    static QImage Render(const QString& pdf, int page) {
        const QString base = pdf + QStringLiteral("-page");
        const int rc = QProcess::execute(QStringLiteral("pdftoppm"),
                                         {QStringLiteral("-r"), QStringLiteral("40"),
                                          QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                          QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, base});
        EXPECT_EQ(rc, 0) << "pdftoppm failed";
        return QImage(base + QStringLiteral(".png"));
    }
    THoroscope one_, two_;
    TLanguage language_{ResourcesDir()};
    QTemporaryDir dir_;
};

TEST_F(ChartPagesPdf, PagesMatchTheirReferences) {
    // The delivered placements and margins.
    TChartPages pages(language_);
    const TZynSetup delivered = DeliveredSetup(dir_.path().toStdString());
    pages.placements = delivered.placements;
    pages.SetCharts(&one_, &two_);
    const QString pdf = dir_.filePath(QStringLiteral("pages.pdf"));
    ASSERT_EQ(Write(pdf, pages,
                    {.twinWheel = true,
                     .doubleWheel = true,
                     .degreeDials = true,
                     .symbolExplanation = true},
                    &delivered.printLayout),
              4);
    const bool update = qEnvironmentVariableIsSet("ZYN_UPDATE_GOLDEN");
    const char* names[] = {"twin-wheel.png", "double-wheel.png", "degree-dials.png", "symbols.png"};
    for (int page = 1; page <= 4; ++page) {
        const QImage image = Render(pdf, page);
        ASSERT_FALSE(image.isNull()) << page;
        const QString golden = QDir(ZYN_PRINT_GOLDEN_DIR).filePath(names[page - 1]);
        if (update) {
            ASSERT_TRUE(image.save(golden));
            continue;
        }
        const QImage reference(golden);
        ASSERT_FALSE(reference.isNull()) << "missing " << golden.toStdString();
        EXPECT_LE(ClearlyDifferentPixels(image, reference), 12) << names[page - 1];
    }
}

// The single-wheel page of the layout editor: only its own elements, the
// single-chart planet table and aspect grid, and a disabled element leaves
// its box empty.
TEST_F(ChartPagesPdf, SingleWheelPageAndADisabledElement) {
    TChartPages pages(language_);
    pages.SetCharts(&one_, nullptr);
    for (int k = 0; k < kPlacementCount; ++k)
        pages.placements[static_cast<std::size_t>(k)].printed =
            InGroup(PrintGroup::SingleWheel, static_cast<PK>(k));
    const QString with = dir_.filePath(QStringLiteral("with.pdf"));
    ASSERT_EQ(Write(with, pages, {.chartPageOnly = true}), 1);
    pages.At(PK::Aspects).printed = false;
    const QString without = dir_.filePath(QStringLiteral("without.pdf"));
    ASSERT_EQ(Write(without, pages, {.chartPageOnly = true}), 1);
    const QImage a = Render(with, 1), b = Render(without, 1);
    ASSERT_EQ(a.size(), b.size());
    // The aspect grid's box (65, 170, 70 × 70 mm from the text area at
    // 15 mm, 20 mm) at 40 dots per inch.
    const double px = 40 / 25.4;
    const QRect grid(int((15 + 65) * px) + 2, int((20 + 170) * px) + 2, int(70 * px) - 4,
                     int(70 * px) - 4);
    int inked = 0;
    for (int y = grid.top(); y <= grid.bottom(); ++y)
        for (int x = grid.left(); x <= grid.right(); ++x)
            inked += qGray(b.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_EQ(inked, 0);
    EXPECT_GT(ClearlyDifferentPixels(a, b), 200);
}

// The relationship-chart pages: off unless chosen, each one page after the
// degree dials and before the symbol explanation, numbered on.
TEST_F(ChartPagesPdf, RelationshipPagesFollowTheDialsWhenChosen) {
    TChartPages pages(language_);
    pages.SetCharts(&one_, &two_);
    const auto text = [](const QString& pdf) {
        QProcess run;
        run.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(run.waitForFinished(60000));
        return QString::fromUtf8(run.readAllStandardOutput()).split(QChar('\f'));
    };
    const TChartJob all{
        .twinWheel = true, .doubleWheel = true, .degreeDials = true, .symbolExplanation = true};
    const QString off = dir_.filePath(QStringLiteral("off.pdf"));
    ASSERT_EQ(Write(off, pages, all), 4);
    EXPECT_FALSE(text(off).join(QString()).contains(QStringLiteral("Chart:")));

    TChartJob both = all;
    both.compositePage = both.davisonPage = true;
    const QString on = dir_.filePath(QStringLiteral("on.pdf"));
    ASSERT_EQ(Write(on, pages, both), 6);
    const QStringList sheets = text(on);
    ASSERT_GE(sheets.size(), 6);
    EXPECT_FALSE(sheets[2].contains(QStringLiteral("Chart:")));
    EXPECT_TRUE(sheets[3].contains(QStringLiteral("Composite Chart: Albert and Moon")))
        << sheets[3].toStdString();
    EXPECT_TRUE(sheets[3].contains(QStringLiteral("Page 4")));
    EXPECT_TRUE(sheets[4].contains(QStringLiteral("Davison Chart: Albert and Moon")))
        << sheets[4].toStdString();
    EXPECT_TRUE(sheets[4].contains(QStringLiteral("Page 5")));
    EXPECT_TRUE(sheets[5].contains(QStringLiteral("Page 6")));

    // Alone, the Davison page is page 1; without a partner it stays empty.
    const QString alone = dir_.filePath(QStringLiteral("alone.pdf"));
    ASSERT_EQ(Write(alone, pages, {.davisonPage = true}), 1);
    EXPECT_TRUE(text(alone)[0].contains(QStringLiteral("Page 1")));
    pages.SetCharts(&one_, nullptr);
    const QString single = dir_.filePath(QStringLiteral("single.pdf"));
    Write(single, pages, {.compositePage = true});
    EXPECT_FALSE(text(single).join(QString()).contains(QStringLiteral("Chart:")));
}

// The composite page of Einstein and the Moon landing against its picture.
TEST_F(ChartPagesPdf, CompositePageMatchesItsReference) {
    TChartPages pages(language_);
    pages.SetCharts(&one_, &two_);
    const QString pdf = dir_.filePath(QStringLiteral("composite.pdf"));
    ASSERT_EQ(Write(pdf, pages, {.compositePage = true}), 1);
    const QImage image = Render(pdf, 1);
    ASSERT_FALSE(image.isNull());
    const QString golden = QDir(ZYN_PRINT_GOLDEN_DIR).filePath(QStringLiteral("composite.png"));
    if (qEnvironmentVariableIsSet("ZYN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(image.save(golden));
        return;
    }
    const QImage reference(golden);
    ASSERT_FALSE(reference.isNull()) << "missing " << golden.toStdString();
    EXPECT_LE(ClearlyDifferentPixels(image, reference), 12);
}

TEST(SymbolExplanation, TheLanguagesListStandsInForAMissingHelpText) {
    test::EnsureApplication();
    TLanguage language{ResourcesDir()};
    language.SetCountry("DK");
    language.SetActive(true);
    TChartPages pages(language);
    const QStringList lines = QString::fromStdString(pages.SymbolExplanationText()).split('\n');
    ASSERT_EQ(lines.size(), 1 + TLanguage::kSymbolListSize);
    EXPECT_EQ(lines[0], QString::fromStdString(language.Token(1020)));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tSol"))) << lines[1].toStdString();
    pages.symbolHelpText = "Title\nA\tb";
    EXPECT_EQ(pages.SymbolExplanationText(), "Title\nA\tb");
}

} // namespace
} // namespace zyn::print
