#include "analysis/pairdata.h"

#include "calc/horoscope.h"

#include <array>
#include <cmath>

namespace zyn {

namespace {

// Fills the entries still unknown from a chart's inter-chart list, taking the
// first record of each pair as the chart's own lookups do. `own` is the
// side whose points are the list's first points (not transposed) or second
// points (transposed).
void FillFrom(TContactGrid& grid, const THoroscope& chart, TPlanetSet ownPoints, bool transposed) {
    // A chart without a partner answers no inter-chart question.
    if (chart.Partner() == nullptr) return;
    std::array<std::array<bool, kAnalysisPointCount + 1>, kAnalysisPointCount + 1> seen{};
    const TAspectList& list = chart.InterAspects();
    for (int n = 1; n <= list.Count(); ++n) {
        const TAspectRecord r = *list.Get(n);
        const int own = transposed ? r.second : r.first;
        const int partner = transposed ? r.first : r.second;
        if (own < 1 || own > kAnalysisPointCount || partner < 1 || partner > kAnalysisPointCount)
            continue;
        bool& first = seen[static_cast<size_t>(own)][static_cast<size_t>(partner)];
        if (first || !ownPoints.Contains(*PlanetOf(PointNumber{own}))) continue;
        first = true;
        TContactInput& c = grid[static_cast<size_t>(own)][static_cast<size_t>(partner)];
        if (c.sign != Harmony::Unknown) continue;
        c.sign = HarmonyOf(r, true);
        if (c.sign == Harmony::Unknown) continue;
        c.kind = r.kind;
        c.orbMinutes = static_cast<int>(std::lround(r.orb));
    }
}

} // namespace

// Equivalent to asking the own chart InterAspectHarmony(P, Q) and, when it
// knows none, the linked chart InterAspectHarmony(Q, P), with the orb and kind
// of the record that answered; read from the lists in one pass each.
TContactGrid GatherContacts(const THoroscope* own, TPlanetSet ownPoints) {
    TContactGrid grid{};
    if (own == nullptr) return grid;
    FillFrom(grid, *own, ownPoints, false);
    if (const THoroscope* linked = own->Partner()) FillFrom(grid, *linked, ownPoints, true);
    return grid;
}

TChartPoints GatherPoints(const THoroscope* chart) {
    TChartPoints points;
    if (chart == nullptr) return points;
    points.present = true;
    points.computed = chart->Active() && chart->PendingFlags() == 0;
    points.firstName = chart->FirstName();
    points.lastName = chart->LastName();
    for (int slot = 1; slot <= 12; ++slot)
        points.bodies[static_cast<size_t>(slot - 1)] = chart->PositionDeg(PositionSlot{slot});
    for (int cusp = 1; cusp <= kHouseCount; ++cusp)
        points.cusps[static_cast<size_t>(cusp - 1)] = chart->CuspDeg(CuspIndex{cusp});
    return points;
}

} // namespace zyn
