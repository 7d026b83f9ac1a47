/*
 * Computes the geometry of a chart wheel once and then paints from it. ComputeLayout fills a
 * TWheelLayout with the centre, radius, rotation offset, sign-band polygons, cusp and axis
 * segments, degree ticks, planet glyph places and aspect chords. DrawWheel and DrawSelection only
 * read that layout. Angles are radians measured counter-clockwise from the right, and radii are
 * fractions of the wheel radius turned into pixels through At and Px. SinglePlanets places glyphs
 * on three staggered levels, while DualPlanets keeps one level per chart and shifts crowded glyphs
 * along it. Glyph ink is measured in the wheel font, which EnsureWheelFonts registers.
 */
#include "wheel/wheellayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "calc/reftypes.h"
#include "calc/resources.h"

namespace zyn {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kTwoPiD = 2 * kPiD;
constexpr double kDegree = kPiD / 180;

// fmod keeps the sign of a, so negatives are lifted by one turn. For example, -π/2 becomes 3π/2,
// and the result lies in [0, 2π).
double Wrap(double a) {
    a = std::fmod(a, kTwoPiD);
    return a < 0 ? a + kTwoPiD : a;
}

// The shorter way round between two angles, 0..π.
double Separation(double a, double b) {
    // Both directions round are compared. For example, a = 0.1 and b = 2π − 0.1 give Wrap(0.2 −
    // 2π) = 0.2, not 2π − 0.2.
    const double d = Wrap(a - b);
    return d > kPiD ? kTwoPiD - d : d;
}

QFont WheelFont(int px) {
    QFont f(kWheelFontFamily);
    // Layouts from tiny rectangles can round font sizes to 0 or below, so the size is clamped to 1
    // px.
    f.setPixelSize(std::max(px, 1));
    return f;
}

// The ink of a glyph (or of a house number 1..12, given as that code)
// relative to its baseline origin, cached by size and code: laying out asks
// for the same few dozen glyphs again and again.
QRectF InkOf(int px, char16_t code) {
    static std::mutex mutex;
    static QHash<quint64, QRectF> cache;
    // char16_t fits in the low 16 bits, so each non-negative size and code pair gets its own key.
    const quint64 key = (static_cast<quint64>(static_cast<unsigned>(px)) << 16) | code;
    // The cache is a shared static, so lookups and inserts happen under one lock.
    const std::lock_guard lock(mutex);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    // Codes 1..12 are measured as the digits "1".."12", not as control characters. This lets house
    // numbers share the cache with glyphs.
    const QString text = code <= 12 ? QString::number(code) : QString(QChar(code));
    // The tight box covers the drawn ink relative to the baseline origin, not the advance box.
    // This centres glyphs visually.
    const QRectF ink = QFontMetricsF(WheelFont(px)).tightBoundingRect(text);
    cache.insert(key, ink);
    return ink;
}

// Returns the baseline origin that puts the ink's centre on centre. For example, an ink centre of
// (5, −7) and a target of (100, 100) give an origin of (95, 107).
QPointF OriginCentring(QPointF centre, int px, char16_t code) {
    return centre - InkOf(px, code).center();
}

// The padded copies of these rectangles are what the overlap tests compare.
QRectF InkAt(QPointF centre, int px, QChar glyph) {
    QRectF ink = InkOf(px, glyph.unicode());
    ink.moveCenter(centre);
    return ink;
}

QChar PlanetGlyph(int slot) {
    // Slots count from 1, while TPlanet counts from 0, so slot 1 is planet 0.
    return QChar(SymbolCharacter(PointGlyph(static_cast<TPlanet>(slot - 1))));
}

// These two slots are drawn at the smaller node font sizes.
bool IsNode(int slot) { return slot == 11 || slot == 12; }

} // namespace

// Measures distance to the whole line through the segment, not to its end points. This equals the
// true Euclidean distance only because MakeSegment normalises a and b.
double TSegment::Distance(QPointF p) const { return std::abs(a * p.x() + b * p.y() + c); }

// Stores the line as a·x + b·y + c = 0, scaled to unit normal. For example, (0,0)–(1,1) gives a =
// 1, b = −1, c = 0, then ÷√2. The point (1,0) is then 0.707 away. Coincident points take the
// vertical branch.
TSegment MakeSegment(QPointF p1, QPointF p2) {
    TSegment s;
    s.line = QLineF(p1, p2);
    const double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
    if (x2 == x1) {
        s.a = 1, s.b = 0, s.c = -x1;
    } else if (y2 == y1) {
        s.a = 0, s.b = 1, s.c = -y1;
    } else {
        s.a = (y2 - y1) / (x2 - x1), s.b = -1, s.c = y1 - s.a * x1;
    }
    const double n = std::sqrt(s.a * s.a + s.b * s.b);
    s.a /= n, s.b /= n, s.c /= n;
    return s;
}

QPointF TWheelLayout::At(double r, double angle) const {
    // Screen y grows downward, so the sine is subtracted. Angle 0 is right, π/2 is up and π is
    // left.
    return {centre.x() + r * radius * std::cos(angle), centre.y() - r * radius * std::sin(angle)};
}

namespace {

// Fills 13 cusp angles, where the 13th closes house 12, and 4 axis angles, all rotated by offset.
// An invalid chart gets twelve equal houses starting at the left, and no planets.
void AngleSetUp(TChartRing& ring, const TChartView& v, double offset) {
    ring.present = true;
    ring.planets = v.valid;
    if (!v.valid) {
        for (int i = 1; i <= 13; ++i) ring.cuspAngle[i] = kPiD + (i - 1) * kPiD / 6;
        for (int k = 1; k <= 4; ++k) ring.axisAngle[k] = kPiD + (k - 1) * kPiD / 2;
        return;
    }
    for (int i = 1; i <= 13; ++i) {
        ring.cuspAngle[i] = v.cuspRad[i] + offset;
        if (i == 1)
            ring.cuspAngle[1] = kPiD + Wrap(ring.cuspAngle[1] - kPiD);
        else
            while (ring.cuspAngle[i] < ring.cuspAngle[i - 1]) ring.cuspAngle[i] += kTwoPiD;
    }
    const double asc = ring.cuspAngle[1];
    ring.axisAngle[1] = asc;
    ring.axisAngle[3] = asc + kPiD;
    // With equal houses the second and fourth axes stand square to the Ascendant instead of
    // following the fourth and tenth cusps.
    ring.axisAngle[2] = v.equalHouses ? asc + kPiD / 2 : v.cuspRad[4] + offset;
    ring.axisAngle[4] = v.equalHouses ? asc - kPiD / 2 : v.cuspRad[10] + offset;
}

void Segments(const TWheelLayout& l, TChartRing& ring, double cuspOuter, double cuspInner,
              double axisInner, double axisOuter) {
    // Cusps run from cuspOuter in to cuspInner, and axes from axisInner out to axisOuter. The
    // arrow tips of the axes therefore sit at the outer end.
    for (int i = 1; i <= 13; ++i)
        ring.cusps[i] =
            MakeSegment(l.At(cuspOuter, ring.cuspAngle[i]), l.At(cuspInner, ring.cuspAngle[i]));
    for (int k = 1; k <= 4; ++k) {
        const double a = ring.axisAngle[k];
        ring.axes[k] = MakeSegment(l.At(axisInner, a), l.At(axisOuter, a));
        // Only axes 1 and 4 get barbs. The others keep an empty polygon, which DrawAxes and
        // DrawSelection skip.
        if (k == 1 || k == 4) {
            // Two barbs reaching one fifth of the axis back from its tip.
            const double back = axisOuter - (axisOuter - axisInner) / 5;
            // Dividing by the radius keeps the barb's sideways reach about 0.03 of the wheel
            // radius, since arc length is r·θ. For example, axisOuter 1 and axisInner 0.5 give
            // back 0.9 and spread ≈ 0.033 rad.
            const double spread = 0.03 / back;
            ring.arrows[k] =
                QPolygonF({l.At(back, a - spread), l.At(axisOuter, a), l.At(back, a + spread)});
        }
    }
}

// Single mode: the level rule (one level further in while a planet follows
// its predecessor within the minimum gap), but a glyph never lands on
// another glyph of its level: it takes a free level, or else moves forward
// along its level until it is clear.
void SinglePlanets(const TWheelLayout& l, TChartRing& ring, const TChartView& v) {
    // Indexed by level 1..3; index 0 is unused.
    std::array<std::vector<QRectF>, 4> placed;
    auto clear = [&](int level, QRectF ink) {
        for (const QRectF& r : placed[static_cast<std::size_t>(level)])
            if (r.intersects(ink)) return false;
        return true;
    };
    int prevLevel = 0;
    double prevAngle = 0;
    for (int rank = 1; rank <= 12; ++rank) {
        const int slot = v.order[rank];
        // Ranks whose slot lies outside 1..12 are skipped.
        if (slot < 1 || slot > 12) continue;
        TGlyphPlace& g = ring.glyphs[slot];
        g.slot = slot;
        g.trueAngle = v.positionRad[slot] + l.offset;
        g.degree = v.positionDeg[slot];
        g.glyph = PlanetGlyph(slot);
        g.fontPx = IsNode(slot) ? l.nodeFontPx : l.planetFontPx;
        // A glyph takes level 1 unless it is within kMinGlyphGap of its predecessor. It then
        // prefers the next level in the cycle, 1→2→3→1.
        const int preferred = prevLevel == 0 || Separation(g.trueAngle, prevAngle) > kMinGlyphGap
                                  ? 1
                                  : prevLevel % 3 + 1;
        int level = 0;
        for (int k = 0; k < 3 && level == 0; ++k) {
            // The preferred level is tried first, then the other two in cyclic order. Boxes are
            // padded by 1 px so glyphs do not touch.
            const int candidate = (preferred - 1 + k) % 3 + 1;
            const QPointF c = l.At(ring::kLevel[static_cast<std::size_t>(candidate)], g.trueAngle);
            if (clear(candidate, InkAt(c, g.fontPx, g.glyph).adjusted(-1, -1, 1, 1)))
                level = candidate;
        }
        g.angle = g.trueAngle;
        if (level == 0) {
            level = preferred;
            const double r = ring::kLevel[static_cast<std::size_t>(level)];
            // 630 steps of 0.01 rad sweep just over one full turn (2π ≈ 6.283). If nothing is
            // clear, the glyph keeps the last angle tried.
            for (int step = 0; step < 630; ++step) {
                g.angle += 0.01;
                if (clear(level, InkAt(l.At(r, g.angle), g.fontPx, g.glyph).adjusted(-1, -1, 1, 1)))
                    break;
            }
        }
        g.level = level;
        g.centre = l.At(ring::kLevel[static_cast<std::size_t>(level)], g.angle);
        g.origin = OriginCentring(g.centre, g.fontPx, g.glyph.unicode());
        // The tick marks the true position, whatever the glyph's displacement.
        g.tick = QLineF(l.At(0.79, g.trueAngle), l.At(0.775, g.trueAngle));
        placed[static_cast<std::size_t>(level)].push_back(
            InkAt(g.centre, g.fontPx, g.glyph).adjusted(-1, -1, 1, 1));
        prevLevel = level;
        // The true angle, not the displaced one, feeds the next glyph's level choice.
        prevAngle = g.trueAngle;
    }
}

// The inner leader ends nearer the glyph the further the glyph was pushed,
// but never inside the glyph's own circle.
double InnerLeaderEnd(double pushed) {
    // For example, a push of 0.3 rad brings the end 0.02 closer to the glyph than kInnerLeaderEnd,
    // but never below 0.525.
    return std::max(ring::kInnerLeaderEnd - std::abs(pushed) / 15, 0.525);
}

// Dual mode: one ring per chart, glyphs pushed forward past a close
// predecessor or pulled back before a close follower; a glyph that would
// still touch its predecessor moves on until it is clear.
void DualPlanets(const TWheelLayout& l, TChartRing& ring, const TChartView& v, bool inner) {
    const double G = kMinGlyphGap;
    const double glyphR = inner ? ring::kInnerGlyph : ring::kOuterGlyph;
    // L is the angle at which the previous glyph was finally placed.
    double L = 0;
    std::vector<QRectF> placed;
    bool first = true;
    for (int rank = 1; rank <= 12; ++rank) {
        const int slot = v.order[rank];
        if (slot < 1 || slot > 12) continue;
        TGlyphPlace& g = ring.glyphs[slot];
        g.slot = slot;
        g.trueAngle = v.positionRad[slot] + l.offset;
        g.degree = v.positionDeg[slot];
        g.glyph = PlanetGlyph(slot);
        g.fontPx = inner ? (IsNode(slot) ? l.innerNodeFontPx : l.innerFontPx)
                         : (IsNode(slot) ? l.nodeFontPx : l.planetFontPx);
        // The follower wraps from rank 12 to rank 1, so the last glyph is compared with the first.
        const int nextSlot = v.order[rank == 12 ? 1 : rank + 1];
        const double nextTrue = v.positionRad[nextSlot] + l.offset;
        // Longitude order makes the unwrapped true angles increase along the ranks.
        double o = first ? 12 : g.trueAngle - L;
        if (o > kPiD) o = std::abs(o - kTwoPiD);
        const double B = std::abs(g.trueAngle - nextTrue);
        double w = 0;
        // Close to the predecessor, the glyph goes G past it (1.15·G in the inner ring), but only
        // if the follower is also close or the predecessor is within G/2. Otherwise a follower
        // within 2G/3 pulls the glyph back by G/3.
        if (o < G)
            w = (B <= G || o <= G / 2) ? (inner ? 1.15 * G : G) : 0;
        else
            w = B <= 2 * G / 3 ? -G / 3 : 0;
        double leaderAngle = 0;
        double leaderR = inner ? ring::kInnerLeaderEnd : ring::kOuterLeaderEnd;
        if (w > 0) {
            g.angle = L + w;
            // The outer leader aims halfway into the push; the inner leader aims at the glyph
            // itself.
            leaderAngle = inner ? g.angle : L + w / 2;
        } else {
            g.angle = g.trueAngle + w;
            leaderAngle = inner ? g.trueAngle + 1.5 * w : g.trueAngle + w / 2;
        }
        if (inner && w > 0) leaderR = InnerLeaderEnd(g.angle - g.trueAngle);
        if (!first) {
            // Never behind the glyph before, and clear of every glyph placed.
            const double planned = g.angle;
            // A pull-back can never land behind the previous glyph. The forward search then runs
            // at most 630 steps of 0.01 rad.
            g.angle = std::max(g.angle, L);
            const auto clear = [&] {
                const QRectF ink =
                    InkAt(l.At(glyphR, g.angle), g.fontPx, g.glyph).adjusted(-1, -1, 1, 1);
                return std::none_of(placed.begin(), placed.end(),
                                    [&](const QRectF& r) { return r.intersects(ink); });
            };
            for (int step = 0; step < 630 && !clear(); ++step) g.angle += 0.01;
            // When the search moved the glyph, its leader is re-aimed at the new angle.
            if (g.angle != planned) {
                if (inner) {
                    leaderAngle = g.angle;
                    leaderR = InnerLeaderEnd(g.angle - g.trueAngle);
                } else {
                    leaderAngle = (g.angle + g.trueAngle) / 2;
                }
            }
        }
        L = g.angle;
        g.level = 1;
        g.centre = l.At(glyphR, g.angle);
        g.origin = OriginCentring(g.centre, g.fontPx, g.glyph.unicode());
        // The tick runs from the ring circle at the true longitude to the leader end near the
        // glyph.
        g.tick = QLineF(l.At(inner ? ring::kInnerCircle1 : ring::kInnerDisc, g.trueAngle),
                        l.At(leaderR, leaderAngle));
        placed.push_back(InkAt(g.centre, g.fontPx, g.glyph).adjusted(-1, -1, 1, 1));
        first = false;
    }
}

void Band(TWheelLayout& l, TByIndex<QPolygonF, 13>& band, TByIndex<TSegment, 13>& bounds,
          double outerR, double innerR) {
    // Each sign is a 62-point ring sector. Points 0..30 follow the outer arc in 1° steps, since a
    // sign spans 30°, and points 61..31 follow the inner arc at the same angles.
    const double ro = l.Px(outerR), ri = l.Px(innerR);
    for (int s = 1; s <= 12; ++s) {
        const double a0 = l.signAngle[s], a1 = l.signAngle[s + 1];
        QPolygonF& poly = band[s];
        // resize reuses the existing storage when the layout is recomputed, and every point is
        // overwritten below.
        poly.resize(62); // kept from the last layout: no allocation
        for (int k = 0; k <= 30; ++k) {
            const double a = a0 + (a1 - a0) * k / 30;
            const QPointF u(std::cos(a), -std::sin(a));
            poly[k] = l.centre + ro * u;
            poly[61 - k] = l.centre + ri * u;
        }
        // The boundary joins the outer and inner points at the sign's start angle.
        bounds[s] = MakeSegment(poly[0], poly[61]);
    }
}

} // namespace

void ComputeLayout(TWheelLayout& l, const QRectF& rect, const TChartView& outer,
                   const TChartView& inner, const TWheelOptions& options) {
    // 1. The largest centred square, odd sides reduced by one.
    l.rect = rect;
    // Sides are floored and made even so the centre falls on a whole pixel. For example, a rect of
    // 801×600 gives w 800 and h 600, so side is 600, radius 300 and the centre is (left + 400, top
    // + 300).
    double w = std::floor(rect.width()), h = std::floor(rect.height());
    if (static_cast<long long>(w) % 2 != 0) w -= 1;
    if (static_cast<long long>(h) % 2 != 0) h -= 1;
    const double side = std::max(0.0, std::min(w, h));
    l.radius = side / 2;
    l.centre = QPointF(rect.left() + w / 2, rect.top() + h / 2);
    l.dual = options.dual;
    l.pieSectors = options.offScreenShapes;

    if (outer.valid) {
        const double q = options.zeroAriesLeft ? outer.cuspRad[1] + 0.000001 : 0;
        // The offset rotates the Ascendant to π, the left side. With zeroAriesLeft the Ascendant
        // terms cancel and the offset becomes π + 10⁻⁶, so longitude 0 sits at the left. An
        // invalid chart also puts 0 at the left.
        l.offset = kPiD - outer.cuspRad[1] + q;
    } else {
        l.offset = kPiD;
    }
    l.signAngle[1] = Wrap(l.offset);
    // signAngle[13] closes sign 12 one full turn after signAngle[1].
    for (int s = 2; s <= 13; ++s) l.signAngle[s] = l.signAngle[1] + (s - 1) * kPiD / 6;

    // Font heights.
    const auto round = [](double x) { return static_cast<int>(std::lround(x)); };
    l.houseFontPx = round(0.85 * l.Px(0.05));
    l.signFontPx = round(0.85 * l.Px(0.09));
    l.planetFontPx = round(1.1 * l.Px(0.1083333));
    // The divisions are integer divisions. For example, a planetFontPx of 47 gives node sizes of
    // 35 and a degreeFontPx of 10.
    l.nodeFontPx = l.planetFontPx * 9 / 12;
    l.innerFontPx = l.planetFontPx - 4;
    l.innerNodeFontPx = l.planetFontPx * 9 / 12;
    l.degreeFontPx = l.planetFontPx / 5 + 1;

    // The rings restart empty, so glyphs left from a previous chart do not remain. DrawPlanets
    // skips glyph places whose slot is still 0.
    l.outer = TChartRing{};
    l.inner = TChartRing{};
    AngleSetUp(l.outer, outer, l.offset);
    if (l.dual) AngleSetUp(l.inner, inner, l.offset);

    // Cusps and axes.
    if (l.dual) {
        Segments(l, l.outer, ring::kBandInner, ring::kInnerDisc, ring::kInnerDisc,
                 ring::kAxisOuter);
        Segments(l, l.inner, ring::kInnerCircle1, ring::kInnerBandInner, ring::kInnerBandOuter,
                 ring::kInnerAxisOuter);
    } else {
        Segments(l, l.outer, ring::kBandInner, ring::kAspectDisc, ring::kAspectDisc,
                 ring::kAxisOuter);
    }
    for (int n = 1; n <= 12; ++n) {
        // House n is centred between cusps n and n+1; cusp 13 closes house 12. This works because
        // AngleSetUp made the angles increase.
        const QPointF c =
            l.At(ring::kHouseNumber, (l.outer.cuspAngle[n] + l.outer.cuspAngle[n + 1]) / 2);
        l.houseNumberOrigin[n] = OriginCentring(c, l.houseFontPx, static_cast<char16_t>(n));
    }

    // Degree ticks.
    // One sine and cosine per degree serves every ring.
    l.ticks.clear();
    l.ticks.reserve(l.dual ? 720 : 360);
    std::array<QPointF, 360> unit;
    for (int d = 0; d < 360; ++d) {
        const double a = l.offset + d * kDegree;
        unit[static_cast<std::size_t>(d)] = QPointF(std::cos(a), -std::sin(a));
    }
    // Every fifth degree starts its tick at fifth instead of from, making it longer. For example,
    // in single mode a normal tick spans 0.81–0.82 and a fifth-degree tick spans 0.79–0.82.
    const auto tickRing = [&](double from, double fifth, double to) {
        for (int d = 0; d < 360; ++d) {
            const QPointF u = unit[static_cast<std::size_t>(d)];
            const double r1 = l.Px(d % 5 == 0 ? fifth : from), r2 = l.Px(to);
            l.ticks.emplace_back(l.centre + r1 * u, l.centre + r2 * u);
        }
    };
    if (l.dual) {
        tickRing(0.6, 0.58, 0.62);
        // The inner ring's ticks point inward: they run from 0.41, or 0.43 at a fifth degree, down
        // to 0.40.
        tickRing(0.41, 0.43, 0.40);
    } else {
        tickRing(0.81, 0.79, 0.82);
    }

    // Planets.
    if (l.dual) {
        if (outer.valid) DualPlanets(l, l.outer, outer, false);
        if (inner.valid) DualPlanets(l, l.inner, inner, true);
    } else if (outer.valid) {
        SinglePlanets(l, l.outer, outer);
    }

    // Sign band.
    Band(l, l.band, l.signBoundary, ring::kBandOuter, ring::kBandInner);
    for (int s = 1; s <= 12; ++s) {
        const QPointF c = l.At(ring::kSignGlyph, (l.signAngle[s] + l.signAngle[s + 1]) / 2);
        l.signGlyphCentre[s] = c;
        l.signGlyphOrigin[s] =
            OriginCentring(c, l.signFontPx, SymbolCharacter(SignGlyph(SignFromOrdinal(s - 1))));
    }
    if (l.dual)
        Band(l, l.innerBand, l.innerSignBoundary, ring::kInnerBandOuter, ring::kInnerBandInner);

    // Aspect chords.
    l.aspects.clear();
    // Aspect chords exist only for a single valid wheel. Both ends sit on the aspect disc at the
    // rotated longitudes.
    if (!l.dual && outer.valid) {
        l.aspects.reserve(outer.aspects.size());
        for (const auto& a : outer.aspects)
            l.aspects.push_back({a.number, a.first, a.second, a.kind,
                                 MakeSegment(l.At(ring::kAspectDisc, a.firstRad + l.offset),
                                             l.At(ring::kAspectDisc, a.secondRad + l.offset))});
    }
}

QColor SignColour(int sign, bool bw) {
    static const std::array<QColor, 12> colours = {
        QColor(255, 0, 0), QColor(255, 128, 0), QColor(255, 255, 0), QColor(128, 255, 0),
        QColor(0, 255, 0), QColor(0, 255, 128), QColor(0, 255, 255), QColor(0, 128, 255),
        QColor(0, 0, 255), QColor(128, 0, 255), QColor(255, 0, 255), QColor(255, 0, 128)};
    if (bw) return QColor(128, 128, 128);
    // Signs wrap modulo 12: sign 13 takes the first colour and sign 0 the last.
    return colours[static_cast<std::size_t>((sign - 1 + 12) % 12)];
}

QColor AspectColour(int kind, bool alt, bool bw) {
    // Black and white overrides every kind. Elsewhere alt swaps the pair of colours, except for
    // kind 10, which stays olive either way.
    if (bw) return Qt::black;
    const QColor darkRed(128, 0, 0), navy(0, 0, 128), red(255, 0, 0), olive(128, 128, 0);
    switch (kind) {
    case 2:
    case 4:
    case 8:
        return alt ? red : navy;
    case 10:
        return olive;
    default:
        return alt ? navy : darkRed;
    }
}

namespace {

void Circle(QPainter& p, const TWheelLayout& l, double r) {
    p.drawEllipse(l.centre, l.Px(r), l.Px(r));
}

void Disc(QPainter& p, const TWheelLayout& l, double r, const QColor& colour) {
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    Circle(p, l, r);
    // The brush is reset so the circles drawn after a disc stay outlines.
    p.setBrush(Qt::NoBrush);
}

void DrawBand(QPainter& p, const TByIndex<QPolygonF, 13>& band,
              const TByIndex<TSegment, 13>& bounds, bool bw, const QPen& boundaryPen) {
    // The sectors are filled first, then the boundaries are drawn over them, so the boundary lines
    // stay visible.
    for (int s = 1; s <= 12; ++s) {
        const QColor c = SignColour(s, bw);
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        p.drawPolygon(band[s]);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(boundaryPen);
    for (int s = 1; s <= 12; ++s) p.drawLine(bounds[s].line);
}

void DrawAxes(QPainter& p, const TChartRing& ring, const QPen& pen) {
    p.setPen(pen);
    for (int k = 1; k <= 4; ++k) {
        p.drawLine(ring.axes[k].line);
        if (!ring.arrows[k].isEmpty()) p.drawPolyline(ring.arrows[k]);
    }
}

QColor GlyphColour(const TWheelLayout& l, const TDrawOptions& o, bool inner) {
    if (o.bw) return Qt::black;
    if (!l.dual) return QColor(0, 0, 255);
    if (inner) return QColor(0, 0, 255);
    // The outer ring is dark red only in the dual mode without innerHit; all other colour cases
    // give blue.
    return o.innerHit ? QColor(0, 0, 255) : QColor(128, 0, 0);
}

// Text in the painter's font and pen colour; as outlines when the picture
// must show without the symbol fonts installed (SVG files).
void Text(QPainter& p, QPointF at, const QString& text, bool asPaths) {
    if (!asPaths) {
        p.drawText(at, text);
        return;
    }
    QPainterPath path;
    // The outline starts at the same baseline origin as drawText would. It is filled with the pen
    // colour, so both paths look alike.
    path.addText(at, p.font(), text);
    p.fillPath(path, p.pen().color());
}

void DrawGlyph(QPainter& p, const TGlyphPlace& g, const QColor& colour, const QPen& tickPen,
               bool asPaths = false) {
    // The tick is drawn first, so the glyph lies over its end.
    p.setPen(tickPen);
    p.drawLine(g.tick);
    p.setPen(colour);
    p.setFont(WheelFont(g.fontPx));
    Text(p, g.origin, QString(g.glyph), asPaths);
}

void DrawPlanets(QPainter& p, const TWheelLayout& l, const TDrawOptions& o, const TChartRing& ring,
                 bool inner) {
    if (!ring.planets) return;
    const QColor colour = GlyphColour(l, o, inner);
    // Picture files use 3-px ticks. On screen, the dual mode uses 1 px and the single mode 2 px.
    const double width = o.pictureMode ? 3 : (l.dual ? 1 : 2);
    const QPen tickPen(l.dual ? QColor(Qt::black) : colour, width);
    for (int slot = 1; slot <= 12; ++slot) {
        const TGlyphPlace& g = ring.glyphs[slot];
        if (g.slot == 0) continue;
        DrawGlyph(p, g, colour, tickPen, o.textAsPaths);
    }
    if (o.pictureMode && o.showPosition) {
        p.setPen(Qt::black);
        p.setFont(WheelFont(l.degreeFontPx));
        const QFontMetricsF fm(p.font());
        for (int slot = 1; slot <= 12; ++slot) {
            const TGlyphPlace& g = ring.glyphs[slot];
            if (g.slot == 0) continue;
            // Shows the degree within the sign. For example, 145.5 gives 25.5.
            const double within = std::fmod(g.degree, 30.0);
            // The text baseline sits half a glyph height plus one ascent below the glyph centre.
            // The text starts at the centre's x.
            Text(p, QPointF(g.centre.x(), g.centre.y() + g.fontPx / 2.0 + fm.ascent()),
                 QString::fromStdString(DegreeText(within)), o.textAsPaths);
        }
    }
}

} // namespace

// Layers are painted back to front, each covering the one before. save and restore keep the
// caller's painter state.
void DrawWheel(QPainter& p, const TWheelLayout& l, const TDrawOptions& o) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (o.opaque) p.fillRect(l.rect, o.color);
    const QColor lightYellow(255, 255, 224);
    const QPen boundaryPen = o.pictureMode && o.bw ? QPen(Qt::white, 3) : QPen(Qt::black, 1);
    if (l.pieSectors) {
        // Pie slices, then the inner disc over their points.
        for (int s = 1; s <= 12; ++s) {
            const QColor c = SignColour(s, o.bw);
            p.setPen(QPen(c, 1));
            p.setBrush(c);
            const double r = l.Px(ring::kBandOuter);
            p.drawPie(QRectF(l.centre.x() - r, l.centre.y() - r, 2 * r, 2 * r),
                      static_cast<int>(std::lround(l.signAngle[s] / kDegree * 16)), 30 * 16);
        }
        // The disc covers the slice points inside the band, leaving only the ring of colour.
        Disc(p, l, ring::kBandInner, o.bw || l.dual ? QColor(Qt::white) : lightYellow);
        p.setPen(boundaryPen);
        for (int s = 1; s <= 12; ++s) p.drawLine(l.signBoundary[s].line);
    } else {
        Disc(p, l, ring::kBandInner, o.bw || l.dual ? QColor(Qt::white) : lightYellow);
        DrawBand(p, l.band, l.signBoundary, o.bw, boundaryPen);
    }
    p.setPen(QPen(Qt::black, 1));
    Circle(p, l, ring::kOuterCircle);
    if (l.dual) {
        // In dual mode the inner disc hides the middle of the outer wheel, and the inner sign band
        // is drawn on top of it.
        Disc(p, l, ring::kInnerDisc, o.bw ? QColor(Qt::white) : lightYellow);
        DrawBand(p, l.innerBand, l.innerSignBoundary, o.bw, boundaryPen);
    } else {
        Disc(p, l, ring::kHouseBandOuter, QColor(192, 192, 192));
    }
    const double aspectDisc = l.dual ? ring::kInnerBandInner : ring::kAspectDisc;
    p.setPen(QPen(Qt::black, 1));
    Circle(p, l, aspectDisc);
    Circle(p, l, ring::kBandInner);
    if (!l.dual) {
        p.drawLines(l.ticks.data(), static_cast<int>(l.ticks.size()));
        Circle(p, l, ring::kTickCircle);
    }
    // Everything inside the aspect circle is cleared to white before cusps, glyphs and chords are
    // drawn. Its outline is then redrawn over the fill edge.
    Disc(p, l, aspectDisc, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    Circle(p, l, aspectDisc);

    // Cusps and house numbers.
    p.setPen(QPen(Qt::black, 1));
    for (int i = 1; i <= 12; ++i) p.drawLine(l.outer.cusps[i].line);
    if (l.dual)
        for (int i = 1; i <= 12; ++i) p.drawLine(l.inner.cusps[i].line);
    else {
        p.setFont(WheelFont(l.houseFontPx));
        for (int n = 1; n <= 12; ++n)
            Text(p, l.houseNumberOrigin[n], QString::number(n), o.textAsPaths);
    }

    // Sign glyphs.
    p.setPen(o.bw ? Qt::white : Qt::black);
    p.setFont(WheelFont(l.signFontPx));
    for (int s = 1; s <= 12; ++s)
        Text(p, l.signGlyphOrigin[s],
             QString(QChar(SymbolCharacter(SignGlyph(SignFromOrdinal(s - 1))))), o.textAsPaths);

    if (l.dual) {
        p.setPen(QPen(Qt::black, 1));
        // In dual mode the ticks go on after the discs, because the inner disc would cover them.
        p.drawLines(l.ticks.data(), static_cast<int>(l.ticks.size()));
        Circle(p, l, ring::kInnerCircle1);
        Circle(p, l, ring::kInnerCircle2);
    }

    // A flat cap ends each axis exactly at its computed points.
    const QPen axisPen(Qt::black, o.pictureMode ? 3 : 2, Qt::SolidLine, Qt::FlatCap);
    DrawAxes(p, l.outer, axisPen);
    if (l.dual) DrawAxes(p, l.inner, axisPen);

    DrawPlanets(p, l, o, l.outer, false);
    if (l.dual) DrawPlanets(p, l, o, l.inner, true);

    // Chords are painted last, over the glyphs, and only in single mode.
    if (o.showAspects && !l.dual) {
        for (const TAspectLine& a : l.aspects) {
            p.setPen(QPen(AspectColour(a.kind, o.altAspectColors, o.bw), 1));
            p.drawLine(a.segment.line);
        }
    }
    p.restore();
}

// Repaints only the selected items over a finished wheel, in the blink colour. A Dark phase gives
// black, a Light phase gives white, and any other phase gives the normal colour. Indices outside
// their ranges are ignored. Signs, houses and aspects apply only to the outer ring, and houses and
// aspects only to a single wheel.
void DrawSelection(QPainter& p, const TWheelLayout& l, const TDrawOptions& o,
                   const TSelection& outerSel, const TSelection& innerSel, TBlink phase) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const auto pick = [&](const QColor& normal) {
        return phase == TBlink::Dark    ? QColor(Qt::black)
               : phase == TBlink::Light ? QColor(Qt::white)
                                        : normal;
    };
    const auto one = [&](const TChartRing& ring, const TSelection& sel, bool inner) {
        if (!ring.present) return;
        const QColor glyphColour = GlyphColour(l, o, inner);
        for (int slot : sel.planets) {
            if (slot < 1 || slot > 12 || ring.glyphs[slot].slot == 0) continue;
            const QColor c = pick(glyphColour);
            DrawGlyph(p, ring.glyphs[slot], c, QPen(c, 2));
        }
        if (sel.cusp >= 1 && sel.cusp <= 12) {
            p.setPen(QPen(pick(Qt::black), 1));
            p.drawLine(ring.cusps[sel.cusp].line);
        }
        if (sel.axis >= 1 && sel.axis <= 4) {
            p.setPen(QPen(pick(Qt::black), 2));
            p.drawLine(ring.axes[sel.axis].line);
            if (!ring.arrows[sel.axis].isEmpty()) p.drawPolyline(ring.arrows[sel.axis]);
        }
        if (!inner && sel.sign >= 1 && sel.sign <= 12) {
            p.setPen(pick(o.bw ? Qt::white : Qt::black));
            p.setFont(WheelFont(l.signFontPx));
            p.drawText(l.signGlyphOrigin[sel.sign],
                       QString(QChar(SymbolCharacter(SignGlyph(SignFromOrdinal(sel.sign - 1))))));
        }
        if (!inner && !l.dual && sel.house >= 1 && sel.house <= 12) {
            p.setPen(pick(Qt::black));
            p.setFont(WheelFont(l.houseFontPx));
            p.drawText(l.houseNumberOrigin[sel.house], QString::number(sel.house));
        }
        if (!inner && !l.dual && sel.aspect >= 1) {
            for (const TAspectLine& a : l.aspects)
                if (a.number == sel.aspect) {
                    p.setPen(QPen(pick(AspectColour(a.kind, o.altAspectColors, o.bw)), 1));
                    p.drawLine(a.segment.line);
                }
        }
    };
    one(l.outer, outerSel, false);
    if (l.dual) one(l.inner, innerSel, true);
    p.restore();
}

bool EnsureWheelFonts() {
    // The function-local static runs the loading once; later calls return the stored result. ok is
    // false if either font file failed to register, and no retry follows.
    static const bool ok = [] {
        bool all = true;
        for (const char* file : {"ZYNS.TTF", "ZYNSS.TTF"}) {
            const auto path = ResourcePath(file);
            if (QFontDatabase::addApplicationFont(QString::fromStdString(path.string())) < 0)
                all = false;
        }
        return all;
    }();
    return ok;
}

} // namespace zyn
