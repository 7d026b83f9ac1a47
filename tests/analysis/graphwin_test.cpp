// The graph windows inside the running program, on a user folder with two
// stored partners (Anna Berg and Bo Dahl): clicks on the compatibility and
// element/modality pages open the texts of the right codes, and the degree
// dial windows.
#include "analysis/ui/balancecontrol.h"
#include "analysis/ui/compatibilitycontrol.h"
#include "analysis/ui/compgraph.h"
#include "analysis/ui/degreedial.h"
#include "analysis/ui/dialcontrol.h"
#include "analysis/ui/emgraph.h"
#include "analysis/ui/interpdlg.h"
#include "analysis/ui/readmore.h"
#include "data/database.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "tests/support/modal.h"
#include "tests/support/programtest.h"
#include "wheel/ui/wheelwin.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace zyn {
namespace {

namespace fs = std::filesystem;

// What the text dialog showed while it was open.
struct Seen {
    QString caption, keyword, text;
    bool keywordRow = false, meter = false;
    int meterValue = 0;
    int helpContext = 0;
};

// Presses the left button at `at` of `w`; when a text dialog opens, reads it
// and closes it.
std::optional<Seen> Click(QWidget* w, QPoint at) {
    std::optional<Seen> seen;
    test::ModalWatch watch(
        [&seen](QWidget& modal) {
            auto* dialog = qobject_cast<TfrmInterp*>(&modal);
            seen = Seen{dialog->windowTitle(),
                        dialog->Keyword(),
                        dialog->Text(),
                        dialog->findChild<QWidget*>(QStringLiteral("Panel3"))->isVisible(),
                        dialog->findChild<QWidget*>(QStringLiteral("AspectMeter1"))->isVisible(),
                        dialog->MeterValue(),
                        dialog->property("zynHelpContext").toInt()};
            dialog->reject();
        },
        [](QWidget& modal) { return qobject_cast<TfrmInterp*>(&modal) != nullptr; });
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    return seen;
}

class GraphWindows : public test::ProgramTest {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "graph_ui_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv); // lives for the run
    }
    void SetUp() override {
        StartWithPersons("zyn-graphwin");
        if (program_) program_->resize(1200, 900);
    }
    TWheelView& View(int page) {
        QMdiSubWindow* sub = program_->OpenChildWindow(QStringLiteral("WheelView"));
        EXPECT_NE(sub, nullptr);
        sub->resize(1000, 720);
        auto& view = dynamic_cast<TWheelView&>(*sub->widget());
        view.ShowPage(page);
        QApplication::processEvents();
        return view;
    }
};

TEST_F(GraphWindows, CompatibilityClicksOpenTheTextsOfTheirCodes) {
    TCompGraph& page = *View(1).CompatibilityPage();
    TCompatibility* graph = page.Graph();
    const TCompatibilityLayout l = LayOutCompatibility(graph->rect());

    // Overall bars: 144.4 of 270 harmony (53 %, B), 83.6 tension (31 %, D).
    // Neither keyword row nor meter.
    auto seen = Click(graph, l.overallHarmony.center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(page.LastShown().code, "8PB");
    EXPECT_EQ(seen->caption, "Interpretation");
    EXPECT_FALSE(seen->keywordRow);
    EXPECT_FALSE(seen->meter);
    EXPECT_FALSE(seen->text.isEmpty());
    EXPECT_EQ(seen->helpContext, 22);
    seen = Click(graph, l.overallTension.center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(page.LastShown().code, "8ND");

    // The label button of the Sun (display position 3): Gemini and Scorpio.
    seen = Click(graph, l.labelButton[2].center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(page.LastShown().code, "SUGE/SUSC");
    EXPECT_EQ(page.LastShown().subject, 1);

    // Anna's Venus symbol: harmony 18.7 %, tension 55.3 %, mean 37 (D); the
    // groups 01 and 23; then one line per contact whose pair has a line
    // (Venus–Midheaven has none).
    seen = Click(graph, l.symbolButton[0][0].center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(page.LastShown().code, "4XD");
    EXPECT_FALSE(seen->meter);
    const QStringList lines = seen->text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^  \\* "))).size(), 4)
        << seen->text.toStdString();

    // A stripe opens the menu of its contacts with a titled text: Anna's
    // Mars harmony (Bo's Moon, Mercury, Saturn, Pluto, Ascendant).
    EXPECT_FALSE(Click(graph, l.harmonyStripe[0][1].center()));
    QMenu* menu = page.ContactMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().front()->data().toString(), "MAX+MOZ");
    EXPECT_EQ(graph->OpenedPerson(), 1);
    EXPECT_EQ(graph->OpenedBar(), 2);
    seen = Click(menu, menu->actionGeometry(menu->actions().front()).center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(page.LastShown().code, "MAX+MOZ");
    EXPECT_TRUE(seen->keywordRow);
    EXPECT_EQ(seen->keyword, "Mars to Moon: protective passion");
    EXPECT_TRUE(seen->meter);
    EXPECT_EQ(seen->meterValue, 100);
    EXPECT_EQ(graph->OpenedBar(), 0); // closed when the text opened

    // Anna's Moon has no contacts at all.
    EXPECT_FALSE(Click(graph, l.harmonyStripe[0][4].center()));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.front(), "There are no contacts in this bar.");
    messages_.clear();
}

TEST_F(GraphWindows, ALabelStoredTheOtherWayRoundSpeaksOfPersonTwo) {
    TWheelView& view = View(0);
    view.WheelWin()->SwitchNames(); // Bo first, Anna second
    view.ShowPage(1);
    QApplication::processEvents();
    TCompGraph& page = *view.CompatibilityPage();
    const TCompatibilityLayout l = LayOutCompatibility(page.Graph()->rect());
    const auto seen = Click(page.Graph(), l.labelButton[2].center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(page.LastShown().code, "SUGE/SUSC");
    EXPECT_EQ(page.LastShown().subject, 2);
}

TEST_F(GraphWindows, ACodeWithoutTextSaysSoAndOpensNothing) {
    {
        auto db = TZynDatabase::Open(user_ / "Data" / "ZYN32.db");
        db->Connection().Exec("DELETE FROM \"bkrlatUK\" WHERE Code IN ('8PB', 'XAB', 'XABZB', "
                              "'MAX+MOZ', 'SUGE/SUSC', 'SUSC/SUGE')");
    }
    TWheelView& view = View(1);
    TCompGraph& page = *view.CompatibilityPage();
    const TCompatibilityLayout l = LayOutCompatibility(page.Graph()->rect());
    const std::string noText = "There is no interpretation text for this.";
    EXPECT_FALSE(Click(page.Graph(), l.overallHarmony.center()));
    // A label whose signs have a text in neither order.
    EXPECT_FALSE(Click(page.Graph(), l.labelButton[2].center()));
    // A contact without a titled text is not offered: Mercury comes first.
    EXPECT_FALSE(Click(page.Graph(), l.harmonyStripe[0][1].center()));
    ASSERT_NE(page.ContactMenu(), nullptr);
    EXPECT_EQ(page.ContactMenu()->actions().front()->data().toString(), "MAX+MEZ");
    const auto seen =
        Click(page.ContactMenu(),
              page.ContactMenu()->actionGeometry(page.ContactMenu()->actions().front()).center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->meterValue, 60);
    // An element bar with neither of its two texts.
    view.ShowPage(2);
    QApplication::processEvents();
    TEMGraph& em = *view.ElementPage();
    const TBalanceLayout el = LayOutBalance(TBalanceKind::Element, em.Element()->rect());
    EXPECT_FALSE(Click(em.Element(), el.bar[0][0].center()));
    EXPECT_EQ(messages_, std::vector<std::string>(3, noText));
    messages_.clear();
}

TEST_F(GraphWindows, ElementAndModalityBarsOpenBothPartnersTexts) {
    TEMGraph& page = *View(2).ElementPage();
    // Anna's Air 30 (B) against Bo's 25 (B).
    const TBalanceLayout el = LayOutBalance(TBalanceKind::Element, page.Element()->rect());
    auto seen = Click(page.Element(), el.bar[0][0].center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(page.LastShown().codes[0], "XAB");
    EXPECT_EQ(page.LastShown().codes[1], "XABZB");
    EXPECT_FALSE(seen->meter);
    EXPECT_TRUE(seen->keywordRow);
    EXPECT_TRUE(seen->text.contains(QStringLiteral("\n\n"))); // both texts
    EXPECT_EQ(seen->helpContext, 52);
    // Bo's Fixed 30 (B) against Anna's 19 (D), about Bo.
    const TBalanceLayout mo = LayOutBalance(TBalanceKind::Modality, page.Modality()->rect());
    seen = Click(page.Modality(), mo.bar[1][1].center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(page.LastShown().codes[0], "XSB");
    EXPECT_EQ(page.LastShown().codes[1], "XSBZD");
    EXPECT_EQ(page.LastShown().subject, 2);

    // The help boxes: the element help opens above its bar; the modality
    // button then closes it and opens its own under the modality bar.
    QTextBrowser* elementHelp = page.ElementHelp();
    QTextBrowser* modalityHelp = page.ModalityHelp();
    EXPECT_FALSE(elementHelp->isVisible());
    QTest::mouseClick(page.ElementBar()->Button(), Qt::LeftButton);
    EXPECT_TRUE(elementHelp->isVisible());
    EXPECT_EQ(elementHelp->geometry().bottom() + 1 + 2, page.ElementBar()->geometry().top());
    EXPECT_TRUE(elementHelp->toPlainText().startsWith("The element graph"));
    QTest::mouseClick(page.ModalityBar()->Button(), Qt::LeftButton);
    EXPECT_FALSE(elementHelp->isVisible());
    EXPECT_TRUE(modalityHelp->isVisible());
    EXPECT_EQ(modalityHelp->geometry().top(), page.ModalityBar()->geometry().bottom() + 1 + 2);
    // A press on a graph closes it.
    QTest::mouseClick(page.Element(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_FALSE(modalityHelp->isVisible());
}

TEST_F(GraphWindows, TheViewWindowsHelpFollowsThePageAndTheLanguage) {
    TWheelView& view = View(0);
    EXPECT_EQ(view.property("zynHelpContext").toInt(), 1502);
    view.ShowPage(1);
    EXPECT_EQ(view.property("zynHelpContext").toInt(), 22);
    view.ShowPage(2);
    EXPECT_EQ(view.property("zynHelpContext").toInt(), 52);

    TCompGraph& page = *view.CompatibilityPage();
    QTest::mouseClick(page.ReadMoreBar()->Button(), Qt::LeftButton);
    EXPECT_TRUE(page.HelpBox()->isVisibleTo(&page));
    EXPECT_EQ(page.HelpBox()->geometry().bottom() + 1 + 2, page.ReadMoreBar()->geometry().top());
    EXPECT_EQ(page.ReadMoreBar()->Caption(), " Read more about the Compatibility Graph here");
    State().SwitchLanguage(2); // Danish
    EXPECT_EQ(page.ReadMoreBar()->Caption(),
              QString::fromUtf8(" Læs mere om kompatibilitetsgrafen her"));
    EXPECT_EQ(view.ElementPage()->ElementBar()->Caption(),
              QString::fromUtf8(" Læs mere om elementerne her"));
    EXPECT_EQ(view.Tabs()->tabText(1), "Kompatibilitet");
}

TEST_F(GraphWindows, DegreeDialWindowsOnePerSpan) {
    QMdiSubWindow* first = program_->OpenChildWindow(QStringLiteral("DegreeDial60"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(program_->OpenChildWindow(QStringLiteral("DegreeDial60")), first);
    auto& dial60 = dynamic_cast<TDegreeDial&>(*first->widget());
    EXPECT_EQ(dial60.Span(), 60);
    EXPECT_EQ(dial60.Dial()->Angle(), 60);
    EXPECT_EQ(dial60.windowTitle(), "Degree Dial: Harmony");
    EXPECT_EQ(dial60.property("zynHelpContext").toInt(), 46);
    EXPECT_EQ(dial60.Dial()->Horoscope(), &State().Chart(1));

    QMdiSubWindow* other = program_->OpenChildWindow(QStringLiteral("DegreeDial90"));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(dynamic_cast<TDegreeDial&>(*other->widget()).windowTitle(), "Degree Dial: Tension");

    // Never smaller than 550 × 250; the dial keeps its margins.
    dial60.resize(400, 200);
    EXPECT_EQ(dial60.size(), QSize(550, 250));
    EXPECT_EQ(dial60.Dial()->geometry(), QRect(10, 5, 515, 205));
    State().SwitchLanguage(2);
    EXPECT_EQ(dial60.windowTitle(), "Gradskive: Harmoni");
}

} // namespace
} // namespace zyn
