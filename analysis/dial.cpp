/*
 * Folds each chart's thirteen dial points onto a 30°, 60° or 90° scale and works out where to draw
 * them. CalcDial gathers person 1's points and, only when those are shown, the linked chart's
 * points. FoldPerson reduces each longitude modulo the span and orders the indices by the result.
 * LayOutDial derives the scale geometry from a pixel rectangle, spreads each person's symbols with
 * SpreadSymbols so that crowded ones separate, and computes a leader from each symbol back to its
 * exact position.
 */
#include "analysis/dial.h"

#include "calc/horoscope.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace zyn {

TPlanet DialPoint(int index) {
    if (index == 11) return TPlanet::plAsc;
    if (index == 12) return TPlanet::plMc;
    // Indices 0..10 are read as body ordinals, Sun to North Node.
    return *PlanetFromOrdinal(index);
}

bool IsValidDialSpan(int spanDeg) { return spanDeg == 30 || spanDeg == 60 || spanDeg == 90; }

// Spans 30, 60 and 90 give gaps of 2, 4 and 6 degrees.
double DialGap(int spanDeg) { return spanDeg / 15.0; }

double DialPosition(PackedDM longitude, int spanDeg) {
    // Longitudes come as D.MM; the dial measures in degrees so that the
    // scale and the spreading gaps are true to the arc.
    const double deg = static_cast<double>(SexaToDec(longitude));
    // Remainder of the span, e.g. 145.5° on a 60° dial: trunc(2.425) = 2, leaving 25.5.
    return deg - std::trunc(deg / spanDeg) * spanDeg;
}

TDialPerson FoldPerson(const TChartPoints& chart, int spanDeg) {
    TDialPerson person;
    // An identity order keeps a valid permutation even when the chart is not shown.
    std::iota(person.order.begin(), person.order.end(), 0);
    if (!chart.present || !chart.computed) return person;
    person.shown = true;
    for (int i = 0; i < kDialPointCount; ++i) {
        const PackedDM lon =
            i < 11 ? chart.bodies[static_cast<size_t>(i)] : chart.cusps[i == 11 ? 0u : 9u];
        person.position[static_cast<size_t>(i)] = DialPosition(lon, spanDeg);
    }
    // A stable sort keeps equal positions in index order.
    std::stable_sort(person.order.begin(), person.order.end(), [&](int a, int b) {
        return person.position[static_cast<size_t>(a)] < person.position[static_cast<size_t>(b)];
    });
    return person;
}

TDialPositions CalcDial(const THoroscope* horoscope, int spanDeg) {
    TDialPositions d;
    d.spanDeg = spanDeg;
    d.persons[0] = FoldPerson(GatherPoints(horoscope), spanDeg);
    // The partner is folded only when person 1 is shown.
    if (horoscope != nullptr && d.persons[0].shown)
        d.persons[1] = FoldPerson(GatherPoints(horoscope->Partner()), spanDeg);
    return d;
}

std::array<double, kDialPointCount> SpreadSymbols(const TDialPerson& person, int spanDeg) {
    std::array<double, kDialPointCount> placed{};
    const double gap = DialGap(spanDeg);
    const auto pos = [&](int rank) {
        return person.position[static_cast<size_t>(person.order[static_cast<size_t>(rank)])];
    };
    double g = pos(0); // where the previous symbol stands
    // 18 exceeds every gap, so the first point always takes the wide branch.
    double h = 18;     // distance from it; the first point has none
    for (int rank = 0; rank < kDialPointCount; ++rank) {
        const double p = pos(rank);
        if (rank > 0) {
            h = p - g;
            if (h > 180) h = std::fabs(h - 360);
        }
        // The last point compares with the first.
        const double u = std::fabs(p - pos((rank + 1) % kDialPointCount));
        double shift = 0;
        // With room behind it, a symbol steps back a third of a gap if its next neighbour is
        // close; when crowded, it is pushed three quarters of a gap past the previous placed
        // symbol.
        if (h >= gap)
            shift = u <= 2 * gap / 3 ? -gap / 3 : 0;
        else
            shift = u <= gap || h <= gap / 2 ? 3 * gap / 4 : 0;
        // A positive shift counts from the previous placed symbol, any other from the point
        // itself. E.g. gap 4, points at 10 and 10.5, and the next point far away: the first moves
        // to 8.67, and the second, 1.83 from it, goes to 11.67.
        g = shift > 0 ? g + shift : p + shift;
        placed[static_cast<size_t>(person.order[static_cast<size_t>(rank)])] = g;
    }
    return placed;
}

TDialLayout LayOutDial(const TDialPositions& dial, const TDialRect& rect) {
    TDialLayout l;
    l.rect = rect;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // An invalid span is drawn as 60.
    const int span = IsValidDialSpan(dial.spanDeg) ? dial.spanDeg : 60;
    l.x0 = rect.left + w / 14;
    l.length = w - w / 7;
    l.scaleTop = rect.top + h / 3;
    l.scaleBottom = rect.top + 2 * (h / 3 + 3) + 7;
    l.tickLength = (h / 3 + 3) / 4;
    l.symbolUnit = std::abs(l.length / 12);

    // Ticks fall every 5°, excluding both ends, so 90° yields 17 ticks and fills the ticks array.
    const int steps = span / 5;
    l.tickCount = steps - 1;
    for (int k = 1; k < steps; ++k) {
        TDialLayout::Tick& t = l.ticks[static_cast<size_t>(k - 1)];
        t.x = l.x0 + k * (l.length / steps);
        t.label = 5 * k;
        t.labelX = t.x - 8 + (k == 1 ? 4 : 0);
    }
    const int scaleHeight = l.scaleBottom - l.scaleTop;
    l.labelY = l.scaleTop + 2 * scaleHeight / 5;
    // 0 selects the default size when the scale is 40 pixels tall or less.
    l.labelFontHeight = scaleHeight > 40 ? scaleHeight / 4 : 0;

    const double pxPerDeg = static_cast<double>(l.length) / span;
    const int lead = l.symbolUnit / 4 + 2;
    for (size_t p = 0; p < 2; ++p) {
        const TDialPerson& person = dial.persons[p];
        if (!person.shown) continue;
        const auto placed = SpreadSymbols(person, span);
        // Person 1's symbols sit two thirds of the way up into the space above the scale, and
        // person 2's sit in the space below it.
        const int y = p == 0 ? rect.top + 2 * (l.scaleTop - rect.top) / 3
                             : rect.bottom - 2 * (rect.bottom - l.scaleBottom) / 3;
        const int yEnd = p == 0 ? l.scaleTop : l.scaleBottom - 1;
        const int yStart = p == 0 ? y + lead : y - lead;
        for (size_t i = 0; i < kDialPointCount; ++i) {
            TDialSymbol& s = l.symbols[p][i];
            s.placedDeg = placed[i];
            s.x = l.x0 + static_cast<int>(std::trunc(pxPerDeg * placed[i]));
            s.y = y;
            const int xExact = l.x0 + static_cast<int>(std::trunc(pxPerDeg * person.position[i]));
            // The leader starts on the line from the exact position towards
            // the symbol, at the symbol's edge nearest the scale.
            const double t = yEnd == y ? 1.0 : static_cast<double>(yEnd - yStart) / (yEnd - y);
            s.lineX1 = xExact + static_cast<int>(std::lround((s.x - xExact) * t));
            s.lineY1 = yStart;
            s.lineX2 = xExact;
            s.lineY2 = yEnd;
        }
    }
    return l;
}

} // namespace zyn
