/*
 * Hosts the compatibility graph page: two charts of its own copied from the program's partners,
 * the graph control, a read-more bar and a help box. RefreshGraph refills those charts with the
 * widest orb set, sets the graph's orb levels and recomputes. A click on the graph comes back
 * through BarClick, which stores the clicked person, bar, stripe and portion in members and builds
 * interpretation codes from the scores. Stripes go through a popup menu of contacts, and other
 * portions go straight to ShowGraphText, which opens the modal interpretation dialog and closes
 * the bar.
 */
#include "analysis/ui/compgraph.h"

#include "analysis/orblevels.h"
#include "analysis/ui/compatibilitycontrol.h"
#include "analysis/ui/interpdlg.h"
#include "analysis/ui/readmore.h"
#include "interp/graphcodes.h"
#include "shell/appstate.h"
#include "shell/messages.h"
#include "shell/texts.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

namespace zyn {
namespace {

// Language tokens for the caption, the read-more caption and the no-contacts and no-text messages;
// kHelpCode names the help text shown in the box.
constexpr int kCaption = 1270;
constexpr int kReadMore = 1280;
constexpr int kNoContacts = 1200;
constexpr int kNoText = 1006;
constexpr const char* kHelpCode = "Q52";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The scores as the code builders read them.
interp::TGraphScores GraphScoresOf(const TCompatibilityScores& s) {
    // Copies percentages and contact codes per person and scoring row; the innermost index is 0
    // for harmony contacts and 1 for tension, in the order the scores list them.
    interp::TGraphScores g;
    for (std::size_t person = 0; person < 2; ++person)
        for (std::size_t row = 0; row < static_cast<std::size_t>(interp::kGraphRows); ++row) {
            const TRowScore& r = s.rows[person][row];
            g.harmonyPercent[person][row] = r.harmonyPercent;
            g.tensionPercent[person][row] = r.tensionPercent;
            for (std::size_t sign = 0; sign < 2; ++sign)
                for (const TScoreContact& c : sign == 0 ? r.harmony : r.tension)
                    g.contacts[person][row][sign].push_back(c.code);
        }
    g.overallHarmonyPercent = s.overallHarmonyPercent;
    g.overallTensionPercent = s.overallTensionPercent;
    return g;
}

} // namespace

TCompGraph::TCompGraph(TAppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , texts_(state)
    , chart1_(std::make_unique<THoroscope>())
    , chart2_(std::make_unique<THoroscope>())
    , graph_(new TCompatibility(this))
    , panel1_(new TReadMoreBar(QStringLiteral("Panel1"), QStringLiteral("BitBtn1"), this))
    , memo1_(MakeHelpBox(QStringLiteral("Memo1"), this)) {
    setObjectName(QStringLiteral("CompGraph"));
    setProperty("zynHelpContext", kHelpContext);
    graph_->setObjectName(QStringLiteral("Compatibility1"));
    // Each chart names the other as its partner.
    chart1_->SetPartner(chart2_.get());
    chart2_->SetPartner(chart1_.get());

    // The graph argument is dropped; all later click state lives in this page.
    graph_->onBarClick = [this](TCompatibility&, int user, int bar, int sec, const QString& portion,
                                const QPoint& at) { BarClick(user, bar, sec, portion, at); };
    // Any press on the graph hides the help box before the click is handled.
    graph_->OnMouseHit = [this](TCompatibility&, Qt::MouseButton, const QPoint&) {
        memo1_->hide();
    };
    connect(panel1_->Button(), &QToolButton::clicked, this, &TCompGraph::ToggleHelp);
    // The bar's own clicked signal hides the box, while its button toggles it.
    connect(panel1_, &TReadMoreBar::clicked, memo1_, &QWidget::hide);
    RefreshGraph();
}

TCompGraph::~TCompGraph() {
    // The graph lets its charts go before they end.
    graph_->SetHoroscope1(nullptr);
    // Member charts are destroyed before the QWidget base deletes the child graph, so the pair is
    // emptied here first; each Set with null recomputes once.
    graph_->SetHoroscope2(nullptr);
}

QString TCompGraph::Token(int n, const char* fallback) const {
    return TokenOr(state_.Language(), n, QString::fromUtf8(fallback));
}

void TCompGraph::RefreshGraph() {
    ApplyTexts();
    LayOut();
    // The page's own charts: the partners' birth data with the widest orb
    // set, so the scores do not depend on the orb level chosen for the wheels.
    const auto levelNames = state_.Language().OrbLevelNames(); // strong, medium, weak
    // Set names built from the three level names, used for the graph's levels below.
    const auto names = OrbLevelSetNames(levelNames);
    try {
        for (int person = 1; person <= 2; ++person) {
            THoroscope& own = Chart(person);
            // Orbs first, on the inactive chart: one recalculation below.
            own.SetActive(false);
            // Only with data present and a non-empty name for the widest level; otherwise the
            // chart keeps the orbs it had.
            if (ProgramData* db = state_.Data(); db && !levelNames[2].empty())
                db->LoadOrbSet(levelNames[2], own);
            // Active exactly when the program's chart of that person is.
            CopyPerson(state_.Chart(person), own);
        }
        // Levels are set only when the data holds a collection.
        if (TDataCollection* tables = state_.Data() ? state_.Data()->Collection() : nullptr)
            graph_->SetOrbLevels(LoadOrbLevels(*tables, names));
    } catch (const std::exception& e) {
        // A failure shows a message and stops the filling, yet the graph is still bound and
        // recomputed below with what was reached.
        MessageOk(state_, Q(e.what()), kProductTitle);
    }
    // Binding the same charts again does nothing in the watched pair, so the explicit CalcScores
    // is what recomputes on a refresh.
    graph_->SetHoroscope1(chart1_.get());
    graph_->SetHoroscope2(chart2_.get());
    graph_->CalcScores();
    graph_->update();
    memo1_->setPlainText(texts_.HelpText(kHelpCode));
}

void TCompGraph::ApplyTexts() {
    const TLanguage& lang = state_.Language();
    setWindowTitle(Token(kCaption, "Compatibility"));
    // Graph texts follow the language only when it is active; otherwise the graph keeps its
    // labels.
    if (lang.Active()) graph_->ApplyTokens([&lang](int n) { return lang.Token(n); });
    // Country code "HU" puts last names first in the panel headers.
    graph_->SetReverseNames(lang.Country() == "HU");
    panel1_->SetCaption(Token(kReadMore, " Read more about the Compatibility Graph here"));
    memo1_->setPlainText(texts_.HelpText(kHelpCode));
    LayOut();
    graph_->update();
}

void TCompGraph::LayOut() {
    const int w = width(), h = height();
    // At least the width the bar's text needs or 60 percent of the page, capped at the width less
    // 2, and centred: on a 500-pixel page needing 200 it is 300 wide at x 100.
    const int barWidth = std::min(std::max(panel1_->NeededWidth(), w * 6 / 10), w - 2);
    // The graph fills the rest with a one-pixel margin and ends 3 pixels above the bar, which sits
    // 5 pixels above the bottom.
    graph_->setGeometry(1, 1, w - 2, h - panel1_->height() - 9);
    panel1_->setGeometry((w - barWidth) / 2, h - panel1_->height() - 5, barWidth,
                         panel1_->height());
}

void TCompGraph::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
    // The box is hidden because its geometry came from the bar's old position.
    memo1_->setPlainText(texts_.HelpText(kHelpCode));
    memo1_->hide();
}

void TCompGraph::mousePressEvent(QMouseEvent* event) {
    memo1_->hide();
    QWidget::mousePressEvent(event);
}

void TCompGraph::hideEvent(QHideEvent* event) {
    memo1_->hide();
    QWidget::hideEvent(event);
}

void TCompGraph::ToggleHelp() {
    if (memo1_->isVisible()) {
        memo1_->hide();
        return;
    }
    // Directly above the bar, as wide as it, its bottom 2 pixels above it.
    const QRect bar = panel1_->geometry();
    // 45 percent of the page, at least 80 pixels, but capped so its top never goes above y 1: on a
    // 400-pixel page with the bar at 370, the box is 180 high and starts at 188.
    const int boxHeight = std::min(std::max(height() * 45 / 100, 80), bar.top() - 3);
    memo1_->setGeometry(bar.left(), bar.top() - 2 - boxHeight, bar.width(), boxHeight);
    memo1_->show();
    // Raised so it lies over the graph.
    memo1_->raise();
}

void TCompGraph::BarClick(int user, int bar, int sec, const QString& portion, const QPoint& at) {
    memo1_->hide();
    // Click state goes into members because menu actions call ShowGraphText later, after this
    // returns.
    userNum_ = user;
    barNum_ = bar;
    secNum_ = sec;
    portion_ = portion;
    // Keyword row and meter are used only for stripe contacts; other portions switch them off
    // below.
    keywordOn_ = meterOn_ = true;
    mainCode_.clear();
    altCode_.clear();
    bandCode_.clear();
    const TCompatibilityScores& scores = graph_->Scores();
    const interp::TGraphScores codes = GraphScoresOf(scores);
    if (portion == QLatin1String("Graph")) {
        const int row = interp::RowOfDisplayPosition(bar);
        // Row 0 means the position has no row; the click is dropped.
        if (row == 0) return;
        // Tension contacts when the tension stripe (2) was clicked, harmony otherwise.
        const auto& contacts =
            scores.rows[static_cast<std::size_t>(user - 1)][static_cast<std::size_t>(row - 1)]
                .Contacts(sec == 2 ? Harmony::Minus : Harmony::Plus);
        if (contacts.empty()) {
            MessageOk(state_, Token(kNoContacts, "There are no contacts in this bar."),
                      kProductTitle);
            graph_->CloseBar();
            return;
        }
        delete menu_;
        menu_ = new QMenu(this);
        menu_->setObjectName(QStringLiteral("ContactMenu"));
        // Contacts without a titled text get no entry, but each entry keeps its index in the full
        // list, which ShowGraphText looks up again.
        for (std::size_t i = 0; i < contacts.size(); ++i) {
            const interp::TTextRecord* r = texts_.Find(contacts[i].code);
            if (r == nullptr || r->title.empty()) continue;
            QAction* entry = menu_->addAction(texts_.Title(contacts[i].code, Chart(user)));
            entry->setData(Q(contacts[i].code));
            connect(entry, &QAction::triggered, this,
                    [this, i] { ShowGraphText(static_cast<int>(i)); });
        }
        // Hiding the menu, whether a contact was chosen or not, closes the bar.
        connect(menu_, &QMenu::aboutToHide, this, [this] { graph_->CloseBar(); });
        // popup does not block; a choice arrives later through the action's signal.
        menu_->popup(graph_->mapToGlobal(at));
        return;
    }
    keywordOn_ = meterOn_ = false;
    if (portion == QLatin1String("Harmony")) {
        mainCode_ = interp::OverallHarmonyCode(codes);
    } else if (portion == QLatin1String("Tension")) {
        mainCode_ = interp::OverallTensionCode(codes);
    } else if (portion == QLatin1String("Center Button")) {
        // The point's code with each chart's sign, joined both ways: for point X with signs A and
        // B, XA/XB and the alternate XB/XA, which ShowGraphText tries when the first has no text.
        const std::string point(interp::PointOfDisplayPosition(bar));
        const std::string s1(chart1_->SignCodeOf(point)), s2(chart2_->SignCodeOf(point));
        mainCode_ = point + s1 + "/" + point + s2;
        altCode_ = point + s2 + "/" + point + s1;
    } else if (portion == QLatin1String("Planet Symbol")) {
        // Symbol buttons use a band code and a groups code for that person and position.
        const interp::TSymbolCodes symbol = interp::SymbolButtonCodes(codes, user, bar);
        mainCode_ = symbol.band;
        bandCode_ = symbol.groups;
    } else {
        // Any other portion shows nothing.
        return;
    }
    ShowGraphText(-1);
}

void TCompGraph::ShowGraphText(int contact) {
    const bool stripe = portion_ == QLatin1String("Graph");
    int meterValue = 0;
    if (stripe) {
        const int row = interp::RowOfDisplayPosition(barNum_);
        const auto& contacts =
            graph_->Scores()
                .rows[static_cast<std::size_t>(userNum_ - 1)][static_cast<std::size_t>(row - 1)]
                .Contacts(secNum_ == 2 ? Harmony::Minus : Harmony::Plus);
        // The contacts are read again from the current scores; an index outside them shows
        // nothing.
        if (contact < 0 || static_cast<std::size_t>(contact) >= contacts.size()) return;
        mainCode_ = contacts[static_cast<std::size_t>(contact)].code;
        // The meter shows that contact's contribution; other portions leave it at 0.
        meterValue = contacts[static_cast<std::size_t>(contact)].contribution;
    }
    int subject = userNum_;
    if (!texts_.Has(mainCode_)) {
        // A point's pair of signs is stored once, in either order.
        if (portion_ != QLatin1String("Center Button") || !texts_.Has(altCode_)) {
            ShowInformation(state_, Token(kNoText, "There is no interpretation text for this."));
            graph_->CloseBar();
            return;
        }
        mainCode_ = altCode_;
        // The alternate order reads its text for person 2, and userNum_ becomes 2 as well.
        subject = userNum_ = 2;
    }
    const THoroscope& who = Chart(subject);
    QString text = texts_.Text(mainCode_, who);
    // A symbol's text gets its band text, when there is one, and one line per pair contact of that
    // person and position.
    if (portion_ == QLatin1String("Planet Symbol")) {
        if (!bandCode_.empty() && texts_.Has(bandCode_))
            text += QStringLiteral("\n\n") + texts_.Text(bandCode_, who);
        for (const QString& line : AddPairLines(barNum_, userNum_))
            text += QStringLiteral("\n\n") + line;
    }
    TfrmInterp dialog(state_, this);
    dialog.SetKeywordWanted(keywordOn_);
    dialog.SetMeterVisible(meterOn_);
    dialog.SetMeterValue(meterValue);
    dialog.SetKeyword(texts_.Title(mainCode_, who));
    dialog.SetText(text);
    // lastShown_ records what the dialog holds before it runs.
    lastShown_ = {dialog.Keyword(),
                  dialog.Text(),
                  dialog.KeywordRowShown(),
                  dialog.MeterVisible(),
                  dialog.MeterValue(),
                  mainCode_,
                  subject};
    // The bar closes before the modal dialog runs, so the graph is redrawn closed behind it.
    graph_->CloseBar();
    dialog.exec();
}

QStringList TCompGraph::AddPairLines(int bar, int user) {
    QStringList lines;
    const int row = interp::RowOfDisplayPosition(bar);
    // An unknown position or a person outside 1..2 gives no lines.
    if (row == 0 || user < 1 || user > 2) return lines;
    const TRowScore& scores =
        graph_->Scores()
            .rows[static_cast<std::size_t>(user - 1)][static_cast<std::size_t>(row - 1)];
    const THoroscope& who = Chart(user);
    // Harmony contacts first, then tension; contacts without a pair line are skipped.
    for (const auto* list : {&scores.harmony, &scores.tension})
        for (const TScoreContact& c : *list) {
            const auto line = interp::PairLine(texts_.Store(), c.code);
            if (!line) continue;
            // A line stored from the partner point's side is set apart.
            const QString prefix =
                line->partnerSide ? QStringLiteral("*    ") : QStringLiteral("  * ");
            // Only the first line of each pair text is added.
            lines << prefix + texts_.Text(line->code, who).section(QLatin1Char('\n'), 0, 0);
        }
    return lines;
}

} // namespace zyn
