// Degree dials: the points of two linked charts folded onto a scale of 30°,
// 60° or 90°, so that points a multiple of the span apart meet, and the
// placement of their symbols above (person 1) and below (person 2) the scale.
#pragma once

#include "analysis/pairdata.h"

#include <array>
#include <string_view>

namespace zyn {

class THoroscope;

// Dial points 1..13: Sun .. North Node, Ascendant (cusp 1), Midheaven (cusp 10).
inline constexpr int kDialPointCount = 13;
TPlanet DialPoint(int index);      // index 0..12
bool IsValidDialSpan(int spanDeg); // 30, 60 or 90

struct TDialPerson {
    bool shown = false; // a computed chart stands behind the positions
    // Degrees on the dial, 0 ≤ x < span, by dial point index 0..12.
    std::array<double, kDialPointCount> position{};
    // Point indices by ascending position; equal positions keep index order.
    std::array<int, kDialPointCount> order{};
};

struct TDialPositions {
    int spanDeg = 60;
    std::array<TDialPerson, 2> persons;
};

// A longitude in D.MM folded onto the span, in decimal degrees.
double DialPosition(PackedDM longitude, int spanDeg);
// Positions and order of a chart's points; `shown` false when it is not computed.
TDialPerson FoldPerson(const TChartPoints& chart, int spanDeg);
// Person 1 and the chart linked to it.
TDialPositions CalcDial(const THoroscope* horoscope, int spanDeg);

// ---- Placement ----------------------------------------------------------------

struct TDialRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct TDialSymbol {
    double placedDeg = 0; // where the symbol stands on the scale after spreading
    int x = 0, y = 0;     // symbol centre
    int lineX1 = 0, lineY1 = 0, lineX2 = 0, lineY2 = 0; // leader, symbol end first
};

struct TDialLayout {
    TDialRect rect;
    int x0 = 0, length = 0; // scale start and length in pixels
    int scaleTop = 0, scaleBottom = 0;
    int tickLength = 0;
    int symbolUnit = 0; // |length / 12|: the font heights derive from it
    struct Tick {
        int x;
        int label;  // degrees
        int labelX; // left of the label text
    };
    std::array<Tick, 17> ticks{};
    int tickCount = 0;
    int labelY = 0;
    int labelFontHeight = 0; // 0: the default size
    std::array<std::array<TDialSymbol, kDialPointCount>, 2> symbols{};
};

// Gap in dial degrees that two neighbouring symbols need: 2, 4 or 6.
double DialGap(int spanDeg);
// Spreads crowded symbols: the placed position of each point, by index.
std::array<double, kDialPointCount> SpreadSymbols(const TDialPerson& person, int spanDeg);
TDialLayout LayOutDial(const TDialPositions& dial, const TDialRect& rect);

} // namespace zyn
