// What the relationship analyses read from two charts, taken in one pass so
// that the computations depend on plain values only (and tests can state a
// pair by hand). This file and pairdata.cpp are the only places in analysis/
// that query THoroscope.
#pragma once

#include "calc/reftypes.h"

#include <array>
#include <string>

namespace zyn {

class THoroscope;

// Point numbers 1..14 as used by aspects and orb tables.
inline constexpr int kAnalysisPointCount = kAspectPointCount;

// One chart's positions in D.MM (0 ≤ x < 360).
struct TChartPoints {
    bool present = false;  // a chart is assigned
    bool computed = false; // active and recalculated: the positions are current
    std::string firstName, lastName;
    std::array<PackedDM, 12> bodies{}; // Sun .. South Node
    std::array<PackedDM, 12> cusps{};  // cusps 1 .. 12
};

// An inter-chart contact as the scoring sees it.
struct TContactInput {
    Harmony sign = Harmony::Unknown; // Unknown: no aspect between the two points
    AspectKind kind = -1;
    int orbMinutes = 0; // deviation from the exact angle, whole arc minutes
};

// contacts[own point number][partner point number] for one person: the
// aspect of the own point to the partner's point, asked of the own chart and,
// when it knows none, of the linked chart the other way round.
using TContactGrid =
    std::array<std::array<TContactInput, kAnalysisPointCount + 1>, kAnalysisPointCount + 1>;

// The contacts of the own points named (any of the 14) with every point of
// the chart linked to `own`; all Unknown when the chart is missing.
TContactGrid GatherContacts(const THoroscope* own, TPlanetSet ownPoints);

TChartPoints GatherPoints(const THoroscope* chart);

} // namespace zyn
