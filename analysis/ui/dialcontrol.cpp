/*
 * Draws and maintains a degree dial of two linked charts. TDDial holds the computed positions and
 * rebuilds them in Recompute from CalcDial whenever its chart, that chart's partner or the span
 * changes, following both charts through subscriptions that drop the pointer when a chart reports
 * it is destroyed. Look gathers colour, titles and first names from the widget and charts.
 * PaintDial draws positions and look into any rectangle, so paintEvent on screen and TDDialPicture
 * for printing share one drawing path.
 */
#include "analysis/ui/dialcontrol.h"

#include <QPainter>

#include <algorithm>

#include "analysis/ui/drawing.h"
#include "calc/horoscope.h"

namespace zyn {

namespace {

const QColor kScaleGrey(150, 150, 150);
const QColor kBand(255, 255, 192);
const QColor kPerson2(128, 0, 0);
// Tick labels when the scale is too low for a font of its own.
constexpr int kSmallLabelHeight = 11;

} // namespace

void PaintDial(QPainter& p, const QRect& rect, const TDialPositions& dial, const TDialLook& look) {
    // LayOutDial takes the rectangle as edges, right and bottom one past the last pixel; every
    // coordinate below comes from that layout.
    const TDialLayout l = LayOutDial(
        dial, {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
    const int w = rect.width(), h = rect.height();
    p.save();
    // The opaque fill covers only a square of the shorter side from the top-left corner, not the
    // whole rectangle.
    if (look.opaque)
        p.fillRect(QRect(rect.left(), rect.top(), std::min(w, h), std::min(w, h)), look.color);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    // The frame's top edge is 1 pixel down, or h / 20 + 1 below the title when it must not strike
    // it; for h = 300 that is 16.
    p.drawRect(rect.adjusted(1, look.frameBelowTitle ? h / 20 + 1 : 1, -2, -2));

    const QRect scale = EdgeRect(l.x0, l.scaleTop, l.x0 + l.length, l.scaleBottom);
    const int sh = scale.height();
    p.fillRect(scale, kScaleGrey);
    // The light band covers the middle fifth of the scale, from 2/5 to 3/5 of its height; for sh =
    // 50 that is rows 20 to 29.
    p.fillRect(
        QRect(scale.left(), scale.top() + 2 * sh / 5, scale.width(), 3 * sh / 5 - 2 * sh / 5),
        kBand);
    p.drawRect(scale.adjusted(0, 0, -1, -1));
    // A layout that leaves no room for a label font gives a height of 0 or less, and the 11-pixel
    // size is used instead.
    p.setFont(AnalysisFont(l.labelFontHeight > 0 ? l.labelFontHeight : kSmallLabelHeight));
    for (int k = 0; k < l.tickCount; ++k) {
        const TDialLayout::Tick& t = l.ticks[static_cast<size_t>(k)];
        p.drawLine(t.x, l.scaleTop, t.x, l.scaleTop + l.tickLength);
        // Each tick is two segments with a gap between one and three tick lengths; the lower one
        // reaches h / 3 + 3 below the scale top.
        p.drawLine(t.x, l.scaleTop + 3 * l.tickLength, t.x, l.scaleTop + h / 3 + 3);
        p.drawText(QPoint(t.labelX, l.labelY + p.fontMetrics().ascent()), QString::number(t.label));
    }

    // Without a computed chart or a shown person 1, only frame and scale are drawn, even when
    // older positions are kept.
    if (look.chartComputed && dial.persons[0].shown) {
        p.setPen(Qt::blue);
        p.setFont(AnalysisFont(4 * l.symbolUnit / 9));
        // The heading reads " title - caption1 name1. caption2 name2".
        const QString title = " " + look.title + " - " + look.caption[0] + look.firstName[0] +
                              ". " + look.caption[1] + look.firstName[1];
        // The heading's box runs h / 20 above and below rect.top(), so its text sits across the
        // top frame line unless frameBelowTitle moves the frame down.
        p.drawText(QRect(rect.left(), rect.top() - h / 20, w, 2 * (h / 20)),
                   Qt::AlignCenter | Qt::TextDontClip, title);
        p.setFont(AnalysisFont(7 * l.symbolUnit / 12));
        for (size_t person = 0; person < 2; ++person) {
            // Person 2 is skipped when not shown, which Recompute enforces whenever there is no
            // linked chart.
            if (!dial.persons[person].shown) continue;
            for (int i = 0; i < kDialPointCount; ++i) {
                const TDialSymbol& s = l.symbols[person][static_cast<size_t>(i)];
                p.setPen(QPen(Qt::red, 1));
                p.drawLine(s.lineX1, s.lineY1, s.lineX2, s.lineY2);
                p.setPen(person == 0 ? QColor(Qt::blue) : kPerson2);
                // A 400-pixel square centred on the symbol's point keeps a large glyph from being
                // clipped.
                p.drawText(QRect(s.x - 200, s.y - 200, 400, 400), Qt::AlignCenter,
                           SymbolString(PointGlyph(DialPoint(i))));
            }
        }
    }
    // Restoring leaves the caller's pen, brush and font as they were, which a printing caller
    // relies on between pages.
    p.restore();
}

void TDDialPicture::Draw(QPainter& p, const QRect& rect) const {
    PaintDial(p, rect, control_.Positions(), control_.Look());
}

TDDial::TDDial(QWidget* parent)
    : QWidget(parent)
    , picture_(*this) {
    // The span starts at 60, so a later SetAngle(60) changes nothing and does not recompute.
    positions_.spanDeg = 60;
}

void TDDial::SetHoroscope(THoroscope* chart) {
    // The same chart again neither subscribes anew nor recomputes.
    if (chart == horoscope_) return;
    horoscope_ = chart;
    // Any event from the chart recomputes; on Destroyed the pointer and subscription are cleared
    // first, so Recompute then sees no chart.
    watch_ = chart == nullptr ? TChartSubscription()
                              : chart->Subscribe([this](THoroscope&, TChartEvent e) {
                                    if (e == TChartEvent::Destroyed) {
                                        horoscope_ = nullptr;
                                        watch_.Reset();
                                    }
                                    Recompute();
                                });
    Recompute();
}

void TDDial::WatchPartner() {
    // The partner is looked up again on every Recompute, so a link made or broken on chart 1 is
    // taken up at its next event.
    THoroscope* partner = horoscope_ != nullptr ? horoscope_->Partner() : nullptr;
    if (partner == partner_) return;
    partner_ = partner;
    watchPartner_ = partner == nullptr ? TChartSubscription()
                                       : partner->Subscribe([this](THoroscope&, TChartEvent e) {
                                             if (e == TChartEvent::Destroyed) {
                                                 partner_ = nullptr;
                                                 watchPartner_.Reset();
                                             }
                                             Recompute();
                                         });
}

void TDDial::SetAngle(int spanDeg) {
    // Spans that are invalid or unchanged return without recomputing.
    if (!IsValidDialSpan(spanDeg) || spanDeg == positions_.spanDeg) return;
    positions_.spanDeg = spanDeg;
    Recompute();
}

void TDDial::Recompute() {
    WatchPartner();
    const TDialPositions fresh = CalcDial(horoscope_, positions_.spanDeg);
    // An inactive or stale chart keeps the positions shown before.
    if (fresh.persons[0].shown || horoscope_ == nullptr) positions_ = fresh;
    // Without a linked chart there is no person 2 to show.
    if (partner_ == nullptr) positions_.persons[1] = TDialPerson{};
    // OnChange fires after every recompute, including one that kept the old positions.
    if (OnChange) OnChange(*this);
    update();
}

void TDDial::SetTitles(const std::array<QString, 3>& titles, const QString& caption1,
                       const QString& caption2) {
    titles_ = titles;
    captions_ = {caption1, caption2};
    update();
}

void TDDial::ApplyTokens(const std::function<std::string(int)>& token) {
    const auto text = [&](int n) { return QString::fromStdString(token(n)); };
    // Tokens 1001 to 1003 are the titles of the 30°, 60° and 90° dials; 1004 and 1005 are the
    // captions before each first name.
    SetTitles({text(1001), text(1002), text(1003)}, text(1004), text(1005));
}

void TDDial::SetOffScreen(bool v) {
    offScreen_ = v;
    update();
}

void TDDial::SetOpaque(bool v) {
    opaque_ = v;
    update();
}

TDialLook TDDial::Look() const {
    TDialLook look;
    look.color = palette().color(QPalette::Window);
    look.opaque = opaque_;
    // spanDeg / 30 − 1 maps 30, 60 and 90 to 0, 1 and 2; SetAngle admits only valid spans and the
    // constructor starts at 60.
    look.title = titles_[static_cast<size_t>(positions_.spanDeg / 30 - 1)];
    look.caption = captions_;
    if (horoscope_ != nullptr) {
        // A chart with pending flags counts as not computed, so its title and symbols wait until
        // the recalculation is done.
        look.chartComputed = horoscope_->Active() && horoscope_->PendingFlags() == 0;
        look.firstName[0] = QString::fromStdString(horoscope_->FirstName());
        if (const THoroscope* partner = horoscope_->Partner())
            look.firstName[1] = QString::fromStdString(partner->FirstName());
    }
    return look;
}

void TDDial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The layout rectangle starts 10 pixels down, leaving room for the heading that PaintDial
    // draws h / 20 above its top.
    PaintDial(p, QRect(0, 10, width(), height() - 10), positions_, Look());
}

} // namespace zyn
