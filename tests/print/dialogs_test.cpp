// The print dialogs inside the running program: their choices round-trip
// through the settings files, their switches follow each other, and the
// print charts dialog prints only in print mode.
#include "data/database.h"
#include "print/ui/printdialogs.h"
#include "shell/appstate.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/windowregistry.h"
#include "tests/support/modal.h"
#include "tests/support/programtest.h"
#include "tests/wheel/support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace zyn::print {
namespace {

namespace fs = std::filesystem;
using PK = PlacementKey;

class PrintDialogs : public test::ProgramTest {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        checkMessages_ = false;
        StartWithPersons("zyn-printdlg");
        if (!program_) return;
        chosen_ = 0;
        oldChooser_ = SetPrinterChooser([this](QPrinter& printer, QWidget*) {
            ++chosen_;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString((user_ / "out.pdf").string()));
            return true;
        });
    }
    void TearDown() override {
        SetPrinterChooser(oldChooser_);
        ProgramTest::TearDown();
    }
    // The settings as a new run reads them from the user's files.
    TZynSetup Reread() {
        TZynSetup setup(program_.state->Setup().Paths());
        setup.LoadSettings(setup.UserIniPath());
        return setup;
    }
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The text of the PDF the chooser wrote, page by page.
    QStringList PdfPages() {
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QString::fromStdString((user_ / "out.pdf").string()), QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000));
        return QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    }
    int LanguageItem(const std::string& code) {
        for (int i = 0; i < State().Setup().LanguageCount(); ++i)
            if (State().Setup().LanguageCode(i) == code) return i + 1;
        return 0;
    }
    int chosen_ = 0;
    TPrinterChooser oldChooser_;
};

// The percentages the compatibility graph prints in its bars.
std::vector<int> GraphPercentages(const QString& text) {
    std::vector<int> found;
    static const QRegularExpression percent(QStringLiteral("\\b(\\d{1,3})%"));
    for (auto m = percent.globalMatch(text); m.hasNext();)
        found.push_back(m.next().captured(1).toInt());
    return found;
}

TEST_F(PrintDialogs, EveryDialogIsRegistered) {
    for (const char* s : {"Printout", "PWhlDlg", "PageDlg", "PrintProgress"})
        EXPECT_TRUE(State().Windows().Has(QString::fromLatin1(s))) << s;
}

TEST_F(PrintDialogs, PageLayoutSavesMarginsSpacingAndFonts) {
    TPageDlg dialog(State());
    dialog.show();
    for (int i = 0; i < 6; ++i) Type(dialog.MarginEdit(i), QString::number(11 + i));
    Type(dialog.LineSpaceEdit(), QStringLiteral("125"));
    QFont body(QStringLiteral("DejaVu Serif"));
    body.setPointSize(11);
    body.setBold(true);
    dialog.SetButtonFont(2, body);
    dialog.Save();
    const PrintLayout l = Reread().printLayout;
    EXPECT_EQ((std::array{l.headerMargin, l.topMargin, l.leftMargin, l.rgtMargin, l.bottomMargin,
                          l.footerMargin}),
              (std::array{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(l.lineSpace, 125);
    EXPECT_EQ(l.bodyFont.name, "DejaVu Serif");
    EXPECT_EQ(l.bodyFont.size, 11);
    EXPECT_EQ(l.bodyFont.style, FontSetting::Bold);
    // Cancel keeps what was there.
    TPageDlg again(State());
    EXPECT_EQ(again.MarginEdit(0)->text(), QStringLiteral("11"));
    Type(again.MarginEdit(0), QStringLiteral("99"));
    again.reject();
    EXPECT_EQ(State().Setup().printLayout.headerMargin, 11);
}

TEST_F(PrintDialogs, PrintSelectionSwitchesAndSavedChoices) {
    TPrintout dialog(State());
    dialog.show();
    QTest::mouseClick(dialog.Summary(), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(dialog.Chapter(i)->isChecked()) << i;
        EXPECT_FALSE(dialog.Chapter(i)->isEnabled()) << i;
    }
    QTest::mouseClick(dialog.Full(), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(dialog.Chapter(i)->isChecked()) << i;
    dialog.Colour()->setChecked(true);
    dialog.Illustrations()->setChecked(true);
    dialog.Colour()->setChecked(false);
    EXPECT_FALSE(dialog.Illustrations()->isChecked());
    EXPECT_FALSE(dialog.Illustrations()->isEnabled());

    // The relationship-chart pages are off until chosen.
    EXPECT_FALSE(dialog.CompositePage()->isChecked());
    EXPECT_FALSE(dialog.DavisonPage()->isChecked());
    dialog.CompositePage()->setFocus();
    QTest::keyClick(dialog.CompositePage(), Qt::Key_Space);
    QTest::mouseClick(dialog.Chapter(2), Qt::LeftButton); // Love and Sex off
    dialog.Page(1)->setChecked(false);                    // no double wheel
    dialog.Symbols()->setChecked(false);
    EXPECT_EQ(dialog.ContentMask(), 2 + 4 + 16 + 32 + 128);
    dialog.Save();
    const InterpretationPrintOptions o = Reread().interpretationPrn;
    EXPECT_TRUE(o.complete);
    EXPECT_FALSE(o.loveAndSex);
    EXPECT_TRUE(o.soulMate);
    EXPECT_FALSE(o.doubleWheel);
    EXPECT_TRUE(o.twinWheel);
    EXPECT_FALSE(o.symbolExplanation);
    EXPECT_TRUE(o.compositePage);
    EXPECT_FALSE(o.davisonPage);
    TPrintout again(State());
    EXPECT_FALSE(again.Chapter(2)->isChecked());
    EXPECT_FALSE(again.Page(1)->isChecked());
    EXPECT_TRUE(again.CompositePage()->isChecked());
    EXPECT_FALSE(again.DavisonPage()->isChecked());
}

TEST_F(PrintDialogs, LayoutEditorSavesItsGroupAndPrintsOnlyInPrintMode) {
    TPWhlDlg dialog(State());
    dialog.show();
    dialog.Tabs()->setCurrentIndex(0); // double wheel
    dialog.Select(PK::WheelD);
    const TLayoutTab& tab = dialog.Tab(0);
    // The delivered layout fits; a wheel moved over the name boxes does not,
    // and the dialog says so under the miniature.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.warning->isVisible(); }, 10000));
    EXPECT_TRUE(tab.warning->text().isEmpty()) << tab.warning->text().toStdString();
    Type(tab.edits[0], QStringLiteral("30"));
    const std::string overlap = State().Language().Token(1616);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tab.warning->text().toStdString().find(overlap) != std::string::npos; },
        10000));
    EXPECT_TRUE(tab.warning->text().contains(tab.items[2].check->text().remove('&')))
        << tab.warning->text().toStdString();
    Type(tab.edits[2], QStringLiteral("500")); // clamped to the page width
    tab.items[3].check->setChecked(false);     // no aspect grid
    tab.bw->setChecked(true);
    dialog.SaveTab(0);
    TZynSetup setup(State().Setup().Paths());
    setup.LoadPrintGroup(PrintGroup::DoubleWheel);
    EXPECT_EQ(setup.placement(PK::WheelD).x, 30);
    EXPECT_EQ(setup.placement(PK::WheelD).width, 210);
    EXPECT_FALSE(setup.placement(PK::AspectsD).printed);
    // The group file also holds the black-and-white choice.
    TZynSetup group;
    group.LoadSettings(user_ / PrintGroupFileName(PrintGroup::DoubleWheel));
    EXPECT_TRUE(group.printBW);

    dialog.SetMode(TPWhlDlg::Mode::Layout, 2);
    dialog.accept();
    EXPECT_EQ(chosen_, 0);
    EXPECT_FALSE(fs::exists(user_ / "out.pdf"));
}

TEST_F(PrintDialogs, PrintChartsPrintsTheShownTabToThePdf) {
    TPWhlDlg dialog(State());
    dialog.SetMode(TPWhlDlg::Mode::Print, 2); // single wheel
    dialog.show();
    dialog.accept();
    EXPECT_EQ(chosen_, 1);
    ASSERT_TRUE(fs::exists(user_ / "out.pdf"));
    EXPECT_GT(fs::file_size(user_ / "out.pdf"), 10000u);
    // Slots of the other page kinds stay as they were in the settings.
    EXPECT_TRUE(State().Setup().placement(PK::WheelD).printed);
}

// OK of the print selection: the chosen chart pages, then the report, in one
// document on the chosen printer.
TEST_F(PrintDialogs, PrintSelectionPrintsChartPagesAndReport) {
    TPrintout dialog(State());
    dialog.show();
    dialog.Page(0)->setChecked(false); // no twin wheel
    dialog.accept();
    EXPECT_EQ(chosen_, 1);
    const fs::path pdf = user_ / "out.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    const int doubleWheel = out.indexOf(QStringLiteral("Person 2"));
    const int symbols = out.indexOf(QStringLiteral("Symbol Explanation"));
    const int report =
        out.indexOf(QStringLiteral("Relationship analysis for Anna and Bo"), symbols);
    EXPECT_GE(doubleWheel, 0);
    EXPECT_GT(symbols, doubleWheel);
    EXPECT_GT(report, symbols);
    EXPECT_GT(out.count(QLatin1Char('\f')), 10);
}

// Every print dialog prints on the program's printer, as File, Print Setup
// left it, and the layout editor's miniature page takes its paper.
TEST_F(PrintDialogs, EveryDialogPrintsOnThePrinterOfPrintSetup) {
    QPrinter& setUp = State().Printer();
    setUp.setPageSize(QPageSize(QPageSize::A5));
    setUp.setPageOrientation(QPageLayout::Landscape);
    std::vector<const QPrinter*> offered;
    SetPrinterChooser([&offered](QPrinter& printer, QWidget*) {
        offered.push_back(&printer);
        return false; // cancelled: nothing printed
    });
    TPWhlDlg charts(State());
    EXPECT_NEAR(charts.PageMm().width(), 210.0, 1.0);
    EXPECT_NEAR(charts.PageMm().height(), 148.0, 1.0);
    charts.SetMode(TPWhlDlg::Mode::Print, 2);
    charts.show();
    charts.accept();
    TPrintout selection(State());
    selection.show();
    selection.accept();
    TPageDlg layout(State());
    layout.show();
    QTest::mouseClick(layout.TestPrintButton(), Qt::LeftButton);
    EXPECT_EQ(offered, (std::vector<const QPrinter*>(3, &setUp)));
    EXPECT_EQ(setUp.pageLayout().pageSize().id(), QPageSize::A5) << "the choice is kept";
}

// "User Define Orbs" of the print selection's orb menu runs the orb dialog;
// the set chosen there becomes current and its item is checked.
TEST_F(PrintDialogs, UserDefineOrbsRunsTheOrbDialog) {
    TPrintout dialog(State());
    const QString before = QString::fromStdString(State().Setup().OrbisName());
    QString chosen;
    test::ModalWatch watch(test::ChooseAnotherOrbSet(before, chosen));
    QAction* user = dialog.OrbMenu()->findChild<QAction*>(QStringLiteral("UserDefinedOrbs"));
    ASSERT_NE(user, nullptr);
    user->trigger();
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(QString::fromStdString(State().Setup().OrbisName()), chosen);
    for (QAction* a : dialog.OrbMenu()->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_EQ(a->isChecked(), a->text().remove('&') == chosen) << a->text().toStdString();
    }
}

// "Interpretation Summary" prints the summary in place of the cover and the
// chapters, "Full Interpretation" the cover and the chapters without it. A
// Danish printout scores the contacts with the Danish orb sets: its graph
// shows the same figures as the English one, and not all of them are 0.
TEST_F(PrintDialogs, SummaryOnlyWhenChosenAndScoredInEitherLanguage) {
    // The charts find their contacts with the weak level's orb set, which
    // keeps its level (under its Danish name) across the language switch.
    State().ChooseOrbLevel(2);
    const auto print = [this](bool summary) {
        TPrintout dialog(State());
        dialog.show();
        for (int i = 0; i < 3; ++i) dialog.Page(i)->setChecked(false);
        dialog.Symbols()->setChecked(false);
        dialog.CompatibilityGraph()->setChecked(true);
        QTest::mouseClick(summary ? dialog.Summary() : dialog.Full(), Qt::LeftButton);
        dialog.accept();
        return PdfPages().join(QString());
    };
    const QString summaryTitle = QStringLiteral("Summary of the relationship between Anna and Bo");
    const QString full = print(false);
    EXPECT_TRUE(full.contains(QString::fromStdString(State().Language().Token(973))));
    EXPECT_FALSE(full.contains(summaryTitle));
    const QString english = print(true);
    EXPECT_TRUE(english.contains(summaryTitle));
    EXPECT_FALSE(english.contains(QString::fromStdString(State().Language().Token(973))));

    const int dk = LanguageItem("DK");
    ASSERT_GT(dk, 0);
    State().SwitchLanguage(dk);
    const QString danish = print(true);
    EXPECT_FALSE(danish.contains(summaryTitle));
    const std::vector<int> en = GraphPercentages(english), da = GraphPercentages(danish);
    ASSERT_FALSE(da.empty());
    EXPECT_EQ(da, en);
    EXPECT_TRUE(std::any_of(da.begin(), da.end(), [](int p) { return p > 0; }));
}

// With one person the chart pages and the symbols print; what needs two
// persons cannot be chosen and says why.
TEST_F(PrintDialogs, OnePersonPrintsChartPagesAndSymbols) {
    State().Chart(2).SetActive(false);
    TPrintout dialog(State());
    dialog.show();
    for (QWidget* w : std::initializer_list<QWidget*>{
             dialog.Page(0), dialog.CompositePage(), dialog.DavisonPage(), dialog.Relationship(),
             dialog.CompatibilityGraph(), dialog.Summary(), dialog.Full(), dialog.Chapter(0)}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(w->toolTip().toStdString(), State().Language().Token(1615));
    }
    EXPECT_TRUE(dialog.Page(1)->isEnabled());
    EXPECT_TRUE(dialog.Symbols()->isEnabled());
    // No illustrations are delivered: the choice is never open, and says why.
    EXPECT_FALSE(dialog.Illustrations()->isEnabled());
    EXPECT_FALSE(dialog.Illustrations()->toolTip().isEmpty());
    dialog.Page(1)->setChecked(true);
    dialog.Page(2)->setChecked(true);
    dialog.Symbols()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(chosen_, 1);
    const QStringList pages = PdfPages();
    const QString all = pages.join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Anna Berg")));
    EXPECT_TRUE(all.contains(QStringLiteral("Symbol Explanation")));
    EXPECT_FALSE(all.contains(QStringLiteral("Bo Dahl")));
    EXPECT_FALSE(all.contains(QStringLiteral("Relationship analysis")));
    EXPECT_EQ(pages.size() - 1, 3); // double wheel, degree dials, symbols
    // The choices stored for two persons stay as they were.
    EXPECT_TRUE(State().Setup().interpretationPrn.twinWheel);
}

// A layout saved in the print charts dialog is the one the print selection
// prints with after the program started again.
TEST_F(PrintDialogs, SavedLayoutComesBackAfterARestart) {
    {
        TPWhlDlg dialog(State());
        dialog.show();
        dialog.Tabs()->setCurrentIndex(1); // twin wheel
        dialog.Select(PK::WheelT);
        Type(dialog.Tab(1).edits[2], QStringLiteral("80"));
        dialog.Select(PK::PlanetsX);
        Type(dialog.Tab(1).edits[1], QStringLiteral("140"));
        dialog.SaveTab(1);
        dialog.Tabs()->setCurrentIndex(2); // single wheel
        dialog.Select(PK::Wheel);
        Type(dialog.Tab(2).edits[3], QStringLiteral("90"));
        dialog.SaveTab(2);
    }
    program_->close();
    program_.main.reset();
    program_.state.reset();
    program_ = Start();
    ASSERT_TRUE(program_);
    EXPECT_NE(State().Setup().placement(PK::WheelT).width, 80) << "read only when printing";
    TPrintout dialog(State());
    dialog.show();
    EXPECT_EQ(State().Setup().placement(PK::WheelT).width, 80);
    EXPECT_EQ(State().Setup().placement(PK::PlanetsX).y, 140);
    // The print charts dialog of the main window shows the single wheel as
    // saved too.
    std::unique_ptr<QWidget> charts(State().Windows().Create(QStringLiteral("PWhlDlg"), State()));
    auto* editor = dynamic_cast<TPWhlDlg*>(charts.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->placements[static_cast<std::size_t>(PK::Wheel)].height, 90);
    // The other pages keep the delivered layouts.
    TZynSetup delivered(State().Setup().Paths());
    delivered.LoadSettings(delivered.StandardPath());
    EXPECT_EQ(State().Setup().placement(PK::WheelD), delivered.placement(PK::WheelD));
}

} // namespace
} // namespace zyn::print
