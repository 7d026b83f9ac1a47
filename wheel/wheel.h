// TWheel, the chart wheel control: one chart, or two as a double wheel, with
// hit-testing of its elements and a blinking highlight; TWheelPicture draws
// the same wheel onto any painter and rectangle (printing, export).
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "wheel/chartview.h"
#include "wheel/wheellayout.h"

namespace zyn {

enum class TWheelHitType {
    htPlanet,
    htSign,
    htHouse,
    htCusp,
    htAspect,
    htAxis,
    htZeroAries,
    htLMouse,
    htRMouse,
    htnone,
    htSignPicture,
};

class TWheel : public QWidget {
public:
    // Reference: slot, sign, house, cusp, aspect record or axis (1 Ascendant,
    // 2 Imum Coeli, 3 Descendant, 4 Midheaven); 0 for the rest.
    using HitHandler = std::function<void(TWheel&, TWheelHitType, int)>;

    explicit TWheel(QWidget* parent = nullptr);
    ~TWheel() override;

    THoroscope* Horoscope() const { return chart_; }
    // Watches the chart (nothing for null) and rebuilds.
    void SetHoroscope(THoroscope* chart);

    bool ShowPosition() const { return showPosition_; }
    void SetShowPosition(bool value) { showPosition_ = value; }
    bool ShowAspects() const { return showAspects_; }
    void SetShowAspects(bool value);
    bool BW() const { return bw_; }
    void SetBW(bool value);
    bool OffScreen() const { return offScreen_; }
    void SetOffScreen(bool value);
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool value);
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);
    bool ZeroAriesLeft() const { return zeroAriesLeft_; }
    void SetZeroAriesLeft(bool value);
    bool AltAspectColors() const { return altAspectColors_; }
    void SetAltAspectColors(bool value);

    TWheel* RelationWheel() const { return relation_; }
    void SetRelationWheel(TWheel* wheel);
    bool DualMode() const { return dualMode_; }
    // EZynError without a relation wheel.
    void SetDualMode(bool value);

    int MouseX() const { return mouseX_; }
    int MouseY() const { return mouseY_; }

    HitHandler OnMouseHit;
    std::function<void(TWheel&)> OnChange; // after every rebuild

    // Reads the chart(s) again, lays out, repaints; stops the highlight.
    void Rebuild();
    void ComputeLayout(const QRectF& rect);
    const TWheelLayout& Layout() const { return layout_; }
    // The wheel onto any painter: used by TWheelPicture.
    void DrawOn(QPainter& painter, bool pictureMode) const;

    // ---- Highlight ------------------------------------------------------------
    bool Highlighted() const { return highlight_; }
    bool BlinkDark() const { return dark_; }
    const QTimer* BlinkTimer() const { return timer_.get(); }
    void SetHighlight(bool on);
    // Types: 0 planet, 1 sign, 2 house, 3 cusp, 4 aspect (while aspects are
    // shown), 5 axis; any other selects nothing.
    void Highlight(bool stopFirst, int type, int reference);
    void HighlightIn(bool stopFirst, int type, bool inner, int reference);
    const TSelection& Selection(bool inner) const { return inner ? innerSel_ : outerSel_; }
    bool InnerHit() const { return innerHit_; }
    // 2 inside the inner chart of a double wheel, otherwise 1.
    int InnerRingAt(int x, int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TDrawOptions DrawOptions(bool pictureMode) const;
    TWheelOptions LayoutOptions() const;
    void Report(TWheelHitType type, int reference);
    bool HitTest(QPointF p);
    bool AspectTest(QPointF p);
    bool AxisTestRing(QPointF p, bool inner);
    bool AxisTest(QPointF p);
    bool HouseTest(QPointF p, bool inner);
    bool PlanetTest(QPointF p, bool inner);
    bool SignTest(QPointF p);
    void ChartEvent(TChartWatch::Event event);

    THoroscope* chart_ = nullptr;
    TChartWatch watch_;
    TChartView outerView_, innerView_;
    TWheelLayout layout_;

    bool showPosition_ = false, showAspects_ = false, bw_ = false, offScreen_ = false,
         opaque_ = false, zeroAriesLeft_ = false, altAspectColors_ = false, dualMode_ = false;
    QColor color_ = Qt::white;
    QPointer<TWheel> relation_;
    int mouseX_ = 0, mouseY_ = 0;

    bool highlight_ = false, dark_ = false, innerHit_ = false;
    std::unique_ptr<QTimer> timer_;
    TSelection outerSel_, innerSel_;
};

// The wheel as a picture: renders the bound wheel into any rectangle with
// the printing look (wider axes, degree texts when the wheel shows them).
class TWheelPicture {
public:
    explicit TWheelPicture(TWheel& wheel)
        : wheel_(wheel) {}
    QSize Size() const { return {100, 100}; }
    void Draw(QPainter& painter, const QRectF& rect);

private:
    TWheel& wheel_;
};

} // namespace zyn
