// The print dialogs inside the running program: their choices round-trip
// through the settings files, their switches follow each other, and the
// print charts dialog prints only in print mode.
#include "data/database.h"
#include "print/ui/printdialogs.h"
#include "shell/appstate.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "tests/support/modal.h"
#include "tests/support/programtest.h"
#include "tests/wheel/support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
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
    int chosen_ = 0;
    TPrinterChooser oldChooser_;
};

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
    Type(tab.edits[0], QStringLiteral("30"));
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

} // namespace
} // namespace zyn::print
