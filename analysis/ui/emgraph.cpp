/*
 * Shows the modality and element balance graphs of two partners, each with a read-more bar and a
 * help box. RefreshGraph points both graphs at charts 1 and 2 and computes their balances,
 * ApplyTexts loads captions and help texts, and LayOut stacks graphs and bars to the page's size.
 * A bar click turns the graph's scores into text codes and opens an interpretation dialog; any
 * click on the page or a graph hides the help boxes. The destructor detaches the charts from both
 * graphs.
 */
#include "analysis/ui/emgraph.h"

#include "analysis/ui/balancecontrol.h"
#include "analysis/ui/interpdlg.h"
#include "analysis/ui/readmore.h"
#include "interp/graphcodes.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/messages.h"
#include "shell/texts.h"

#include <QMouseEvent>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>

namespace zyn {
namespace {

constexpr int kCaption = 1250;
constexpr int kModalityReadMore = 1260;
constexpr int kElementReadMore = 1261;
constexpr int kNoText = 1006;
constexpr const char* kModalityHelp = "Q53";
constexpr const char* kElementHelp = "Q54";

} // namespace

TEMGraph::TEMGraph(TAppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , texts_(state)
    , modality_(new TModality(this))
    , panel1_(new TReadMoreBar(QStringLiteral("Panel1"), QStringLiteral("BitBtn2"), this))
    , element_(new TElement(this))
    , panel2_(new TReadMoreBar(QStringLiteral("Panel2"), QStringLiteral("BitBtn1"), this))
    , memo2_(MakeHelpBox(QStringLiteral("Memo2"), this))
    , memo1_(MakeHelpBox(QStringLiteral("Memo1"), this)) {
    setObjectName(QStringLiteral("EMGraph"));
    setProperty("zynHelpContext", kHelpContext);
    modality_->setObjectName(QStringLiteral("Modality1"));
    element_->setObjectName(QStringLiteral("Element1"));
    // Both graphs get the same handlers; the graph reference passed to BarClick tells modality
    // from element.
    for (TBalanceGraph* graph :
         {static_cast<TBalanceGraph*>(modality_), static_cast<TBalanceGraph*>(element_)}) {
        graph->onBarClick = [this](TBalanceGraph& g, int user, int group, int score) {
            BarClick(g, user, group, score);
        };
        graph->OnMouseHit = [this](TBalanceGraph&, Qt::MouseButton, const QPoint&) { HideHelp(); };
    }
    // The first bar's button toggles memo2_ (modality help) and the second's toggles memo1_
    // (element help); a click on either bar hides the other bar's box.
    connect(panel1_->Button(), &QToolButton::clicked, this, &TEMGraph::ToggleModalityHelp);
    connect(panel2_->Button(), &QToolButton::clicked, this, &TEMGraph::ToggleElementHelp);
    connect(panel1_, &TReadMoreBar::clicked, memo2_, &QWidget::hide);
    connect(panel2_, &TReadMoreBar::clicked, memo1_, &QWidget::hide);
    // Calling RefreshGraph here attaches the charts and loads all texts before the page is first
    // shown.
    RefreshGraph();
}

TEMGraph::~TEMGraph() {
    // Let go of the charts before anything else ends.
    for (TBalanceGraph* graph :
         {static_cast<TBalanceGraph*>(modality_), static_cast<TBalanceGraph*>(element_)}) {
        graph->SetHoroscope1(nullptr);
        graph->SetHoroscope2(nullptr);
    }
}

QString TEMGraph::Token(int n, const char* fallback) const {
    return TokenOr(state_.Language(), n, QString::fromUtf8(fallback));
}

void TEMGraph::RefreshGraph() {
    LayOut();
    for (TBalanceGraph* graph :
         {static_cast<TBalanceGraph*>(modality_), static_cast<TBalanceGraph*>(element_)}) {
        graph->SetHoroscope1(&state_.Chart(1));
        graph->SetHoroscope2(&state_.Chart(2));
        graph->CalcBalance();
    }
    ApplyTexts();
}

void TEMGraph::ApplyTexts() {
    const TLanguage& lang = state_.Language();
    setWindowTitle(Token(kCaption, "Element"));
    // Name order is reversed in both graphs only when the language's country is "HU".
    const bool hu = lang.Country() == "HU";
    for (TBalanceGraph* graph :
         {static_cast<TBalanceGraph*>(modality_), static_cast<TBalanceGraph*>(element_)}) {
        if (lang.Active()) graph->ApplyTokens([&lang](int n) { return lang.Token(n); });
        graph->SetReverseNames(hu);
        graph->update();
    }
    panel1_->SetCaption(Token(kModalityReadMore, " Read more text here"));
    panel2_->SetCaption(Token(kElementReadMore, " Read more about the elements here"));
    memo2_->setPlainText(texts_.HelpText(kModalityHelp));
    memo1_->setPlainText(texts_.HelpText(kElementHelp));
    // Laid out again because the new captions change the width each bar needs.
    LayOut();
}

void TEMGraph::LayOut() {
    const int w = width(), h = height();
    const auto barWidth = [&](const TReadMoreBar* bar) {
        // A bar is as wide as its caption needs but at least 60% of the page and never more than w
        // − 2; for w = 500 a need of 200 gives 300, a need of 520 gives 498.
        return std::min(std::max(bar->NeededWidth(), w * 6 / 10), w - 2);
    };
    // The modality graph takes the upper half less the bar's height and a 20-pixel gap, clamped to
    // 0.
    const int modalityHeight = std::max(h / 2 - panel1_->height() - 20, 0);
    modality_->setGeometry(1, 1, w - 2, modalityHeight);
    const int w1 = barWidth(panel1_);
    panel1_->setGeometry((w - w1) / 2, 1 + modalityHeight + 5, w1, panel1_->height());
    // geometry().bottom() is the bar's last row, so the element graph starts 2 pixels below it.
    const int elementTop = panel1_->geometry().bottom() + 1 + 2;
    element_->setGeometry(1, elementTop, w - 2,
                          std::max(h - panel2_->height() - 15 - elementTop, 0));
    const int w2 = barWidth(panel2_);
    panel2_->setGeometry((w - w2) / 2, h - panel2_->height() - 5, w2, panel2_->height());
    // The help boxes reach from one bar towards the other.
    const int boxHeight =
        std::max(panel2_->geometry().top() - panel1_->geometry().bottom() - 8, 40);
    const QRect b1 = panel1_->geometry(), b2 = panel2_->geometry();
    // The modality box hangs below the first bar and the element box rises above the second, both
    // the same height.
    memo2_->setGeometry(b1.left(), b1.bottom() + 1 + 2, b1.width(), boxHeight);
    memo1_->setGeometry(b2.left(), b2.top() - 2 - boxHeight, b2.width(), boxHeight);
}

void TEMGraph::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TEMGraph::HideHelp() {
    memo1_->hide();
    memo2_->hide();
}

void TEMGraph::mousePressEvent(QMouseEvent* event) {
    HideHelp();
    QWidget::mousePressEvent(event);
}

void TEMGraph::hideEvent(QHideEvent* event) {
    HideHelp();
    QWidget::hideEvent(event);
}

void TEMGraph::ToggleModalityHelp() {
    // The other box is hidden and the layout redone before toggling, so only one box shows and it
    // fits the current size.
    memo1_->hide();
    LayOut();
    memo2_->setVisible(!memo2_->isVisible());
    memo2_->raise();
}

void TEMGraph::ToggleElementHelp() {
    memo2_->hide();
    LayOut();
    memo1_->setVisible(!memo1_->isVisible());
    memo1_->raise();
}

void TEMGraph::BarClick(TBalanceGraph& graph, int user, int group, int score) {
    HideHelp();
    const bool elements = graph.Kind() == TBalanceKind::Element;
    interp::TGraphScores scores;
    const TBalanceScores& raw = graph.Scores();
    // The graph's raw scores, truncated to int, fill the score tables of both partners.
    for (std::size_t person = 0; person < 2; ++person) {
        for (std::size_t e = 0; e < static_cast<std::size_t>(interp::kElementCount); ++e)
            scores.elementScore[person][e] = static_cast<int>(raw.raw[person][e]);
        for (std::size_t m = 0; m < static_cast<std::size_t>(interp::kModalityCount); ++m)
            scores.modalityScore[person][m] = static_cast<int>(raw.raw[person][m]);
    }
    // The clicked partner's score as the graph reported it.
    const std::size_t side = user == 2 ? 1 : 0;
    // Groups are 1-based: group 1 writes index 0, and the clicked score replaces the one copied
    // above.
    if (elements)
        scores.elementScore[side][static_cast<std::size_t>(group - 1)] = score;
    else
        scores.modalityScore[side][static_cast<std::size_t>(group - 1)] = score;
    // The codes are chosen by the graph's kind, with the group made 0-based.
    const auto codes = elements ? interp::ElementBarCodes(scores, user, group - 1)
                                : interp::ModalityBarCodes(scores, user, group - 1);
    // User 2 reads chart 2; any other user number reads chart 1.
    const THoroscope& who = state_.Chart(user == 2 ? 2 : 1);

    // With neither text there is nothing to read: say so instead of an
    // empty window.
    if (!texts_.Has(codes[0]) && !texts_.Has(codes[1])) {
        ShowInformation(state_, Token(kNoText, "There is no interpretation text for this."));
        return;
    }
    TfrmInterp dialog(state_, this);
    dialog.SetMeterVisible(false);
    // Each part only when its code has a text.
    dialog.SetKeyword(texts_.Title(codes[0], who));
    QStringList parts;
    // Parts are joined by a blank line.
    for (const std::string& code : codes)
        if (texts_.Has(code)) parts << texts_.Text(code, who);
    dialog.SetText(parts.join(QStringLiteral("\n\n")));
    // Filled before exec so the caller can still read what was shown after the modal dialog
    // closes; the record keeps both codes and the user number.
    lastShown_ = {dialog.Keyword(),      dialog.Text(),        dialog.KeywordRowShown(),
                  dialog.MeterVisible(), {codes[0], codes[1]}, user};
    dialog.exec();
}

} // namespace zyn
