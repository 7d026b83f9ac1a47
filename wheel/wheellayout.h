// The wheel's layout: every pixel position the drawing, the highlighting and
// the hit-testing need, computed once from the chart(s) and a rectangle, and
// the drawing that replays it onto any QPainter. No widgets here, so that the
// widget, the printer and the export share it.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

#include "wheel/chartview.h"

class QPainter;

namespace zyn {

inline const QString kWheelFontFamily = QStringLiteral("ZYN Sans Serif");

// Minimum angular gap between neighbouring glyphs (8°).
inline constexpr double kMinGlyphGap = 0.13962634;

// Ring radii as fractions of the wheel radius.
namespace ring {
inline constexpr double kOuterCircle = 0.915;
inline constexpr double kBandOuter = 0.91;
inline constexpr double kBandInner = 0.82;
inline constexpr double kSignGlyph = 0.865;
inline constexpr double kTickCircle = 0.78;
inline constexpr double kHouseBandOuter = 0.45;
inline constexpr double kHouseNumber = 0.425;
inline constexpr double kAspectDisc = 0.4;
inline constexpr double kAxisOuter = 0.94;
inline constexpr std::array<double, 4> kLevel = {0, 0.71, 0.6125, 0.515};
// Dual mode.
inline constexpr double kInnerDisc = 0.62;
inline constexpr double kOuterLeaderEnd = 0.67;
inline constexpr double kOuterGlyph = 0.7181667;
inline constexpr double kInnerCircle1 = 0.58;
inline constexpr double kInnerCircle2 = 0.6;
inline constexpr double kInnerBandOuter = 0.40;
inline constexpr double kInnerBandInner = 0.36;
inline constexpr double kInnerLeaderEnd = 0.53;
inline constexpr double kInnerGlyph = 0.48;
inline constexpr double kInnerAxisOuter = 0.635;
} // namespace ring

// A segment with its normalised line equation a·x + b·y + c = 0, so that
// |a·x + b·y + c| is the pixel distance of (x, y) from the line.
struct TSegment {
    QLineF line;
    double a = 0, b = 0, c = 0;
    double Distance(QPointF p) const;
};
TSegment MakeSegment(QPointF p1, QPointF p2);

struct TGlyphPlace {
    int slot = 0;         // position slot 1..12
    double trueAngle = 0; // screen angle of the longitude
    double angle = 0;     // screen angle of the glyph
    int level = 1;        // single mode: 1..3
    QPointF centre;       // pixel centre of the glyph
    QPointF origin;       // baseline origin that centres the glyph's ink on centre
    QLineF tick;          // tick (single) or leader (dual)
    int fontPx = 0;
    QChar glyph;
    double degree = 0; // D.MM within the sign
};

// One chart's part of the wheel.
struct TChartRing {
    bool present = false;
    bool planets = false;               // the chart is valid: glyphs are drawn
    TByIndex<double, 14> cuspAngle{};   // 1..13, increasing
    TByIndex<TSegment, 14> cusps{};     // 1..13
    TByIndex<double, 5> axisAngle{};    // 1 Asc, 2 IC, 3 Desc, 4 MC
    TByIndex<TSegment, 5> axes{};       // 1..4
    TByIndex<QPolygonF, 5> arrows{};    // arrowheads of axes 1 and 4
    TByIndex<TGlyphPlace, 13> glyphs{}; // by slot 1..12
};

struct TAspectLine {
    int number = 0;
    int first = 0, second = 0; // aspect points 1..14
    int kind = 0;
    TSegment segment;
};

struct TWheelOptions {
    bool dual = false;
    bool zeroAriesLeft = false;
    bool offScreenShapes = false; // sign sectors as pie slices
};

struct TWheelLayout {
    QRectF rect;       // the rectangle laid out for
    QPointF centre;    // pixels
    double radius = 0; // pixels per world unit
    bool dual = false;
    bool pieSectors = false;
    double offset = 0;                // screen angle − ecliptic longitude (radians)
    TByIndex<double, 14> signAngle{}; // 1..13, start of each sign, increasing
    TByIndex<QPolygonF, 13> band{};   // 1..12, outer band sectors
    TByIndex<QPolygonF, 13> innerBand{};
    TByIndex<TSegment, 13> signBoundary{}; // 1..12
    TByIndex<TSegment, 13> innerSignBoundary{};
    TByIndex<QPointF, 13> signGlyphOrigin{};
    TByIndex<QPointF, 13> signGlyphCentre{};
    std::vector<QLineF> ticks;                 // single: the outer ring; dual: the two inner rings
    TByIndex<QPointF, 13> houseNumberOrigin{}; // 1..12
    TChartRing outer, inner;
    std::vector<TAspectLine> aspects;
    int houseFontPx = 0, signFontPx = 0, planetFontPx = 0, nodeFontPx = 0, innerFontPx = 0,
        innerNodeFontPx = 0, degreeFontPx = 0;

    QPointF At(double r, double angle) const; // pixel point of radius r (fraction) and angle
    double Px(double r) const { return r * radius; }
};

// Fills the layout for `rect`: `outer` is the wheel's chart, `inner` the
// relation wheel's chart in dual mode (ignored otherwise).
void ComputeLayout(TWheelLayout& layout, const QRectF& rect, const TChartView& outer,
                   const TChartView& inner, const TWheelOptions& options);

// What the selection highlight draws over the wheel.
struct TSelection {
    std::vector<int> planets; // slots, at most 13
    int sign = -1, house = -1, cusp = -1, axis = -1, aspect = -1;
    bool Empty() const {
        return planets.empty() && sign < 0 && house < 0 && cusp < 0 && axis < 0 && aspect < 0;
    }
    void Clear() { *this = TSelection{}; }
    void AddPlanet(int slot) {
        if (planets.size() < 13) planets.push_back(slot);
    }
};

struct TDrawOptions {
    bool bw = false;
    bool showAspects = false; // effective: single mode only
    bool pictureMode = false; // printing and export: wider lines, degree texts
    bool showPosition = false;
    bool opaque = false;
    QColor color = Qt::white;
    bool altAspectColors = false;
    bool innerHit = false;    // the last hit was on the inner chart
    bool textAsPaths = false; // glyphs and numbers as outlines (files read without our fonts)
};

QColor SignColour(int sign, bool bw); // sign 1..12
QColor AspectColour(int kind, bool alt, bool bw);

// The whole wheel.
void DrawWheel(QPainter& p, const TWheelLayout& l, const TDrawOptions& o);

// The selected elements again, in black (dark phase), white (light phase) or
// their own colours (`restore`).
enum class TBlink { Dark, Light, Restore };
void DrawSelection(QPainter& p, const TWheelLayout& l, const TDrawOptions& o,
                   const TSelection& outerSel, const TSelection& innerSel, TBlink phase);

// Adds the symbol fonts of the resources folder once per run; false when a
// file could not be added.
bool EnsureWheelFonts();

} // namespace zyn
