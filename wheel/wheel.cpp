/*
 * Draws one chart, or in dual mode the relation wheel's chart as an inner ring, and turns mouse
 * presses into hits on its elements. Rebuild reads the chart(s) into views, computes the layout
 * for the widget's rectangle, repaints and then calls OnChange; two dual wheels that point at each
 * other rebuild each other once, guarded by a file-level counter. A press runs HitTest, which
 * picks one test by the ring band the point falls in. That test fills the outer or inner
 * selection, sets innerHit_ and reports through OnMouseHit. A hit starts a highlight that a 500 ms
 * timer blinks until the next press or rebuild.
 */
#include "wheel/wheel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <limits>

#include "calc/errors.h"

namespace zyn {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kTwoPiD = 2 * kPiD;

// Guards the mutual rebuild of two wheels showing each other's charts.
int mutualRebuilds = 0;

} // namespace

TWheel::TWheel(QWidget* parent)
    : QWidget(parent) {
    // The initial size gives Rebuild a non-empty rectangle for the first layout.
    resize(65, 65);
    Rebuild();
}

TWheel::~TWheel() = default;

void TWheel::SetHoroscope(THoroscope* chart) {
    chart_ = chart;
    // Every chart event rebuilds; a destroyed chart is dropped first, so Rebuild reads null
    // instead of a dangling pointer.
    watch_.Watch(chart, [this](TChartWatch::Event e) { ChartEvent(e); });
    Rebuild();
}

void TWheel::ChartEvent(TChartWatch::Event event) {
    if (event == TChartWatch::Event::Destroyed) chart_ = nullptr;
    Rebuild();
}

void TWheel::SetShowAspects(bool value) {
    if (value == showAspects_) return;
    showAspects_ = value;
    // Stopping the highlight clears both selections, so no aspect stays selected once aspect lines
    // are shown or hidden.
    SetHighlight(false);
    update();
}

void TWheel::SetBW(bool value) {
    if (value == bw_) return;
    bw_ = value;
    update();
}

void TWheel::SetOffScreen(bool value) {
    if (value == offScreen_) return;
    offScreen_ = value;
    // An empty rectangle never equals rect(), so the next paintEvent lays the wheel out again.
    layout_.rect = QRectF(); // the sector shapes change with it
    update();
}

void TWheel::SetOpaque(bool value) {
    if (value == opaque_) return;
    opaque_ = value;
    setAttribute(Qt::WA_OpaquePaintEvent, value);
    update();
}

void TWheel::SetColor(const QColor& value) {
    if (value == color_) return;
    color_ = value;
    update();
}

void TWheel::SetZeroAriesLeft(bool value) {
    if (value == zeroAriesLeft_) return;
    zeroAriesLeft_ = value;
    ComputeLayout(QRectF(rect()));
    update();
}

void TWheel::SetAltAspectColors(bool value) {
    if (value == altAspectColors_) return;
    altAspectColors_ = value;
    update();
}

void TWheel::SetRelationWheel(TWheel* wheel) {
    relation_ = wheel;
    if (dualMode_) Rebuild();
}

void TWheel::SetDualMode(bool value) {
    // The check comes before the equality test, so asking for dual mode throws even if the flag is
    // still set after the QPointer relation wheel was destroyed.
    if (value && relation_.isNull())
        throw EZynError("Cannot set Dual Mode active when RelationWheel property is nil!");
    if (value == dualMode_) return;
    dualMode_ = value;
    Rebuild();
}

TWheelOptions TWheel::LayoutOptions() const {
    return {dualMode_ && !relation_.isNull(), zeroAriesLeft_, offScreen_};
}

TDrawOptions TWheel::DrawOptions(bool pictureMode) const {
    TDrawOptions o;
    o.bw = bw_;
    // Aspect lines are drawn only on a wheel with no relation wheel, whether or not it is in dual
    // mode.
    o.showAspects = showAspects_ && relation_.isNull();
    o.pictureMode = pictureMode;
    o.showPosition = showPosition_;
    o.opaque = opaque_;
    o.color = color_;
    o.altAspectColors = altAspectColors_;
    o.innerHit = innerHit_;
    return o;
}

void TWheel::Rebuild() {
    SetHighlight(false);
    outerView_ = ReadChart(chart_);
    const bool dual = dualMode_ && !relation_.isNull();
    // Outside dual mode the inner view is empty, so the layout gets no inner ring.
    innerView_ = dual ? ReadChart(relation_->Horoscope()) : TChartView{};
    ComputeLayout(QRectF(rect()));
    update();
    // The partner must be rebuilt because it shows this chart inside. The counter stops the
    // recursion: for wheels A and B, A raises it to 1 and rebuilds B, B sees 1 and stops, then A
    // lowers it back to 0.
    if (!relation_.isNull() && relation_->dualMode_ && relation_->relation_ == this &&
        mutualRebuilds == 0) {
        ++mutualRebuilds;
        try {
            relation_->Rebuild();
        } catch (...) {
            // Lowered before rethrowing, so a failed rebuild does not block every later mutual
            // rebuild.
            --mutualRebuilds;
            throw;
        }
        --mutualRebuilds;
    }
    if (OnChange) OnChange(*this);
}

void TWheel::ComputeLayout(const QRectF& r) {
    zyn::ComputeLayout(layout_, r, outerView_, innerView_, LayoutOptions());
}

void TWheel::DrawOn(QPainter& painter, bool pictureMode) const {
    DrawWheel(painter, layout_, DrawOptions(pictureMode));
}

void TWheelPicture::Draw(QPainter& painter, const QRectF& rect) {
    // This replaces the widget's own layout; paintEvent restores it because the stored rectangle
    // no longer matches rect().
    wheel_.ComputeLayout(rect);
    wheel_.DrawOn(painter, true);
}

void TWheel::paintEvent(QPaintEvent*) {
    if (layout_.rect != QRectF(rect())) ComputeLayout(QRectF(rect()));
    QPainter screen(this);
    bool direct = !offScreen_;
    if (offScreen_) {
        // Drawn at the device pixel ratio, so a HiDPI screen gets sharp lines.
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap(size() * ratio);
        // A null pixmap, for instance from a zero-sized widget, switches off-screen drawing off
        // for good and falls back to direct drawing.
        if (pixmap.isNull()) {
            offScreen_ = false;
            QApplication::beep();
            direct = true;
        } else {
            pixmap.setDevicePixelRatio(ratio);
            // The transparent fill lets a non-opaque wheel show what lies behind it.
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            DrawOn(p, false);
            p.end();
            screen.drawPixmap(0, 0, pixmap);
        }
    }
    if (direct) DrawOn(screen, false);
    // The blinking selection goes straight onto the screen after the wheel, so it is never part of
    // the pixmap.
    if (highlight_)
        DrawSelection(screen, layout_, DrawOptions(false), outerSel_, innerSel_,
                      dark_ ? TBlink::Dark : TBlink::Light);
}

// ---- Highlight ----------------------------------------------------------------

void TWheel::SetHighlight(bool on) {
    if (on == highlight_) return;
    highlight_ = on;
    if (on) {
        dark_ = true;
        // Each start creates a new timer with dark_ true; stopping destroys it along with its
        // connection.
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(500);
        QObject::connect(timer_.get(), &QTimer::timeout, this, [this] {
            dark_ = !dark_;
            if (isVisible()) update();
        });
        timer_->start();
    } else {
        outerSel_.Clear();
        innerSel_.Clear();
        timer_.reset();
    }
    update();
}

void TWheel::Highlight(bool stopFirst, int type, int reference) {
    // In dual mode this highlights the inner ring.
    HighlightIn(stopFirst, type, dualMode_, reference);
}

void TWheel::HighlightIn(bool stopFirst, int type, bool inner, int reference) {
    if (stopFirst) SetHighlight(false);
    TSelection& sel = inner ? innerSel_ : outerSel_;
    bool selected = true;
    switch (type) {
    case 0:
        sel.AddPlanet(reference);
        break;
    case 1:
        sel.sign = reference;
        break;
    case 2:
        sel.house = reference;
        break;
    case 3:
        sel.cusp = reference;
        break;
    case 4: {
        selected = false;
        // These are the same conditions under which aspects are drawn; otherwise nothing is
        // selected and no highlight starts.
        if (!showAspects_ || !relation_.isNull()) break;
        // Every record with this number is added, not only the first.
        for (const TAspectLine& a : layout_.aspects) {
            if (a.number != reference) continue;
            for (int point : {a.first, a.second}) {
                // Endpoint 13 selects axis 1 and endpoint 14 selects axis 4; every other endpoint
                // is a planet slot.
                if (point == 13)
                    sel.axis = 1;
                else if (point == 14)
                    sel.axis = 4;
                else
                    sel.AddPlanet(point);
            }
            sel.aspect = reference;
            selected = true;
        }
        break;
    }
    case 5:
        sel.axis = reference;
        break;
    default:
        selected = false;
    }
    // Without stopFirst, new selections add to the current ones.
    if (selected) {
        SetHighlight(true);
        update();
    }
}

int TWheel::InnerRingAt(int x, int y) const {
    if (!layout_.dual) return 1;
    const double d = std::hypot(x - layout_.centre.x(), y - layout_.centre.y());
    return d < layout_.Px(ring::kInnerDisc) ? 2 : 1;
}

// ---- Hit-testing --------------------------------------------------------------

void TWheel::Report(TWheelHitType type, int reference) {
    if (OnMouseHit) OnMouseHit(*this, type, reference);
}

void TWheel::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const QPointF p = event->position();
    mouseX_ = static_cast<int>(p.x());
    mouseY_ = static_cast<int>(p.y());
    // Each press clears the previous highlight and its selections before testing.
    SetHighlight(false);
    const bool plain = event->modifiers() == Qt::NoModifier;
    // The button and modifier sets must match exactly. A lone right button skips hit-testing and
    // only reports htRMouse.
    const bool rightAlone = plain && event->buttons() == Qt::RightButton;
    const bool leftAlone = plain && event->buttons() == Qt::LeftButton;
    if (OnMouseHit && !rightAlone) {
        if (HitTest(p)) SetHighlight(true);
        // Reported after the hit test, whether or not it found anything.
        if (layout_.dual && leftAlone) Report(TWheelHitType::htLMouse, 0);
    }
    if (rightAlone) Report(TWheelHitType::htRMouse, 0);
}

bool TWheel::HitTest(QPointF p) {
    const TWheelLayout& l = layout_;
    // Diameters are compared. At 40.7 px from the centre D is 80, and a ring of 40.2 px gives 80.4
    // > 80, so the point counts as inside it.
    const double D = 2 * std::trunc(std::hypot(p.x() - l.centre.x(), p.y() - l.centre.y()));
    const auto inside = [&](double r) { return 2 * l.Px(r) > D; };
    // Bands are tried from the centre outward; the first one containing the point chooses the
    // test.
    if (!l.dual) {
        if (inside(ring::kAspectDisc)) return showAspects_ && AspectTest(p);
        if (inside(ring::kHouseBandOuter)) return AxisTest(p) || HouseTest(p, false);
        if (inside(ring::kInnerCircle1) || inside(ring::kBandInner)) return PlanetTest(p, false);
        if (inside(ring::kOuterCircle)) return SignTest(p);
        return AxisTest(p);
    }
    if (inside(ring::kInnerBandInner)) return false; // no aspect lines in a double wheel
    if (inside(ring::kHouseBandOuter)) return AxisTest(p) || HouseTest(p, false);
    // Within inner circle 1 lie the inner chart's planets; between it and circle 2 or the inner
    // band lie the outer chart's.
    if (inside(ring::kInnerCircle1)) return PlanetTest(p, true);
    if (inside(ring::kInnerCircle2) || inside(ring::kBandInner)) return PlanetTest(p, false);
    if (inside(ring::kOuterCircle)) return SignTest(p);
    return AxisTest(p);
}

bool TWheel::AspectTest(QPointF p) {
    if (!relation_.isNull()) return false;
    const TAspectLine* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const TAspectLine& a : layout_.aspects) {
        const double d = a.segment.Distance(p);
        if (d < bestDistance) bestDistance = d, best = &a;
    }
    // There is a hit only when some line lies closer than 1.5 px; with no aspect lines, best stays
    // null.
    if (best == nullptr || bestDistance >= 1.5) return false;
    for (int point : {best->first, best->second}) {
        if (point == 13)
            outerSel_.axis = 1;
        else if (point == 14)
            outerSel_.axis = 4;
        else
            outerSel_.AddPlanet(point);
    }
    outerSel_.aspect = best->number;
    innerHit_ = false;
    Report(TWheelHitType::htAspect, best->number);
    return true;
}

bool TWheel::AxisTestRing(QPointF p, bool inner) {
    const TChartRing& ring = inner ? layout_.inner : layout_.outer;
    if (!ring.present) return false;
    const QPointF fromCentre = p - layout_.centre;
    for (int k = 1; k <= 4; ++k) {
        const TSegment& s = ring.axes[k];
        if (s.Distance(p) > 2.5) continue;
        // The axis runs out from the centre: only its own half counts.
        const QPointF direction = s.line.p2() - layout_.centre;
        // A point on the line's extension through the centre, on the far side, gives a
        // non-positive dot product and is rejected.
        if (QPointF::dotProduct(fromCentre, direction) <= 0) continue;
        (inner ? innerSel_ : outerSel_).axis = k;
        innerHit_ = inner;
        Report(TWheelHitType::htAxis, k);
        return true;
    }
    return false;
}

bool TWheel::AxisTest(QPointF p) {
    return AxisTestRing(p, false) || (layout_.dual && AxisTestRing(p, true));
}

namespace {

double ScreenAngle(const TWheelLayout& l, QPointF p) {
    return std::atan2(l.centre.y() - p.y(), p.x() - l.centre.x());
}

} // namespace

bool TWheel::HouseTest(QPointF p, bool inner) {
    const TChartRing& ring = inner ? layout_.inner : layout_.outer;
    const double first = ring.cuspAngle[1];
    double a = ScreenAngle(layout_, p);
    while (a < first) a += kTwoPiD;
    while (a >= first + kTwoPiD) a -= kTwoPiD;
    for (int n = 1; n <= 12; ++n) {
        if (ring.cuspAngle[n] <= a && a < ring.cuspAngle[n + 1]) {
            (inner ? innerSel_ : outerSel_).house = n;
            innerHit_ = inner;
            Report(TWheelHitType::htHouse, n);
            return true;
        }
    }
    return false;
}

bool TWheel::PlanetTest(QPointF p, bool inner) {
    const TChartRing& ring = inner ? layout_.inner : layout_.outer;
    TSelection& sel = inner ? innerSel_ : outerSel_;
    if (ring.planets) {
        int best = 0;
        // The nearest glyph within half the planet font size wins; with <= a later slot wins a
        // tie. Slot 0 marks an empty place.
        double bestDistance = layout_.planetFontPx / 2.0;
        for (int slot = 1; slot <= 12; ++slot) {
            const TGlyphPlace& g = ring.glyphs[slot];
            if (g.slot == 0) continue;
            const double d = std::hypot(p.x() - g.centre.x(), p.y() - g.centre.y());
            if (d <= bestDistance) bestDistance = d, best = slot;
        }
        if (best != 0) {
            sel.planets = {best};
            innerHit_ = inner;
            Report(TWheelHitType::htPlanet, best);
            return true;
        }
    }
    // A double wheel checks both rings' axes before cusps.
    if (layout_.dual && (AxisTestRing(p, true) || AxisTestRing(p, false))) return true;
    for (int n = 1; n <= 6; ++n) {
        const TSegment& s = ring.cusps[n];
        if (s.Distance(p) > 1.5) continue;
        const QPointF mid = (s.line.p1() + s.line.p2()) / 2 - layout_.centre;
        // Each of the six segments serves two cusps, and the side of the centre decides which. A
        // point near segment 3 on the side of its midpoint gives cusp 3, otherwise cusp 9.
        const int cusp = QPointF::dotProduct(p - layout_.centre, mid) > 0 ? n : n + 6;
        sel.cusp = cusp;
        innerHit_ = inner;
        Report(TWheelHitType::htCusp, cusp);
        return true;
    }
    // With no planet, axis or cusp hit, the point is tested as a house.
    return HouseTest(p, inner);
}

bool TWheel::SignTest(QPointF p) {
    // Axes take priority over signs in the zodiac band.
    if (AxisTest(p)) return true;
    double lambda = std::fmod(ScreenAngle(layout_, p) - layout_.offset, kTwoPiD);
    if (lambda < 0) lambda += kTwoPiD;
    // Within 0.05 rad of the zero point, htZeroAries is reported and nothing is selected.
    if (lambda < 0.05 || lambda > kTwoPiD - 0.05) {
        Report(TWheelHitType::htZeroAries, 0);
        return true;
    }
    // Sectors are π/6 wide: λ = 1.0 gives 1.0 / 0.5236 ≈ 1.91, so sign 2. std::min keeps the
    // result at most 12.
    const int sign = std::min(12, static_cast<int>(lambda / (kPiD / 6)) + 1);
    outerSel_.sign = sign;
    innerHit_ = false;
    Report(TWheelHitType::htSign, sign);
    return true;
}

} // namespace zyn
