/*
 * Casts and draws the composite or Davison chart of the partners in chart slots 1 and 2.
 * TRelationshipWin keeps its own chart_ and casts it again whenever slot 1 or 2, the partners or
 * the settings change; after each cast it sets the window title and repaints. paintEvent passes
 * chart_ to DrawRelationshipChart, or null while chart_ is inactive. DrawRelationshipChart splits
 * the rectangle into a wheel square and a table area. RegisterRelationshipWindows adds one factory
 * for each kind.
 */
#include "wheel/ui/relationwin.h"

#include "calc/relationship.h"
#include "settings/language.h"
#include "shell/texts.h"
#include "shell/tokens.h"
#include "wheel/chartview.h"
#include "wheel/ui/charttables.h"
#include "wheel/wheellayout.h"

#include <QPainter>

#include <algorithm>

namespace zyn {
namespace {

// A chart the partners' data can be cast into: both active.
bool PairReady(TAppState& state) { return state.Chart(1).Active() && state.Chart(2).Active(); }

} // namespace

void DrawRelationshipChart(QPainter& p, const QRectF& rect, const THoroscope* chart,
                           const TLanguage& language, bool bw) {
    // An inactive chart is handled as a null one, so no wheel is drawn and the tables come out
    // empty.
    if (chart != nullptr && !chart->Active()) chart = nullptr;
    EnsureWheelFonts();
    const bool wide = rect.width() >= rect.height();
    // The wheel is square and takes at most 55% of the long side. Example: a 900x560 rect is wide,
    // so side = min(560, 495) = 495, and the tables get the remaining 405x560 to the right.
    const double side = wide ? std::min(rect.height(), rect.width() * 0.55)
                             : std::min(rect.width(), rect.height() * 0.55);
    const QRectF wheel(rect.topLeft(), QSizeF(side, side));
    const QRectF tables =
        wide ? QRectF(rect.left() + side, rect.top(), rect.width() - side, rect.height())
             : QRectF(rect.left(), rect.top() + side, rect.width(), rect.height() - side);
    if (chart != nullptr) {
        TWheelLayout layout;
        // The wheel is laid out 4 px inside its square. It uses the single layout with no second
        // chart.
        ComputeLayout(layout, wheel.adjusted(4, 4, -4, -4), ReadChart(chart), {},
                      {false, false, false});
        TDrawOptions draw;
        draw.bw = bw;
        draw.showAspects = true;
        draw.opaque = true;
        draw.color = Qt::white;
        DrawWheel(p, layout, draw);
    }
    // Planets and cusps side by side above the aspect grid.
    const QRect area = tables.toAlignedRect().adjusted(4, 4, -4, -4);
    // Below 30 px in either direction no tables are drawn. A wheel drawn above stays.
    if (area.width() < 30 || area.height() < 30) return;
    // Example: for the 405x560 table strip, area is 397x552 and upperHeight = 220. Planets get
    // 397*3/5-4 = 234 px of width and cusps the rest after an 8 px gap. The aspect grid side is
    // min(397, 552-220-8) = 324.
    const int upperHeight = area.height() * 2 / 5;
    const QRect upper(area.left(), area.top(), area.width(), upperHeight);
    const QRect planets(upper.left(), upper.top(), upper.width() * 3 / 5 - 4, upper.height());
    const QRect cusps(planets.right() + 8, upper.top(), upper.right() - planets.right() - 8,
                      upper.height());
    const int gridSide = std::min(area.width(), area.height() - upperHeight - 8);
    const QRect grid(area.left(), upper.bottom() + 8, gridSide, gridSide);
    // The grey fill covers the whole table area before the three tables draw into their parts.
    p.fillRect(area, QColor(192, 192, 192));
    PaintPlanetTable(p, planets, chart);
    PaintCuspTable(p, cusps, chart, language);
    PaintAspectGrid(p, grid, chart == nullptr ? nullptr : &chart->Aspects(), language,
                    AspectGridColour(false));
}

TRelationshipWin::TRelationshipWin(TAppState& state, TRelationshipKind kind, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , kind_(kind) {
    // The object name is the section name, which is the same one used at registration.
    setObjectName(QString::fromLatin1(kind == TRelationshipKind::Composite ? kCompositeViewSection
                                                                           : kDavisonViewSection));
    // paintEvent fills the whole rect itself, so Qt does not need to erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Slot 1 and 2 are the partners, as in the wheel window's twin layout.
    connect(&state_, &TAppState::chartChanged, this, [this](int slot) {
        if (slot == 1 || slot == 2) Recast();
    });
    connect(&state_, &TAppState::partnersChanged, this, [this] { Recast(); });
    connect(&state_, &TAppState::settingsChanged, this, [this] { Recast(); });
    connect(&state_, &TAppState::languageChanged, this, [this] { ApplyTexts(); });
    resize(sizeHint());
    Recast();
}

void TRelationshipWin::Recast() {
    if (PairReady(state_)) {
        // The orbs come from slot 1's chart and are set before casting, so the cast works with
        // them.
        chart_.SetOrbs(state_.Chart(1).Orbs());
        if (kind_ == TRelationshipKind::Composite)
            CastComposite(chart_, state_.Chart(1), state_.Chart(2));
        else
            CastDavison(chart_, state_.Chart(1), state_.Chart(2));
    } else {
        // Marked inactive, chart_ is passed to drawing as null, and paintEvent shows the hint text
        // instead.
        chart_.SetActive(false);
    }
    ApplyTexts();
}

void TRelationshipWin::ApplyTexts() {
    const TLanguage& lang = state_.Language();
    const QString title =
        kind_ == TRelationshipKind::Composite
            ? TokenOr(lang, tok::kCompositeChartTitle, QStringLiteral("Composite Chart"))
            : TokenOr(lang, tok::kDavisonChartTitle, QStringLiteral("Davison Chart"));
    // The first name of the cast chart is added to the title only while it is active.
    setWindowTitle(chart_.Active()
                       ? title + QStringLiteral(": ") + QString::fromStdString(chart_.FirstName())
                       : title);
    update();
}

void TRelationshipWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawRelationshipChart(p, QRectF(rect()), chart_.Active() ? &chart_ : nullptr, state_.Language(),
                          state_.Setup().wheelBW);
    // The hint is drawn over the empty tables at the top left and wraps within an 8 px margin.
    if (!chart_.Active()) {
        p.setPen(Qt::black);
        const QString text =
            TokenOr(state_.Language(), tok::kRelationshipNeedsTwo,
                    QStringLiteral("Enter two persons to see their relationship chart."));
        p.drawText(QRectF(rect()).adjusted(8, 8, -8, -8),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}

void RegisterRelationshipWindows(TWindowRegistry& registry) {
    registry.Register(QString::fromLatin1(kCompositeViewSection), [](TAppState& s) -> QWidget* {
        return new TRelationshipWin(s, TRelationshipKind::Composite);
    });
    registry.Register(QString::fromLatin1(kDavisonViewSection), [](TAppState& s) -> QWidget* {
        return new TRelationshipWin(s, TRelationshipKind::Davison);
    });
}

} // namespace zyn
