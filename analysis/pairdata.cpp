#include "analysis/pairdata.h"

#include "calc/horoscope.h"

#include <cmath>

namespace zyn {

namespace {

constexpr int kCuspAscendant = 1;

TContactInput ContactFrom(const THoroscope& chart, std::string_view a, std::string_view b) {
    TContactInput c;
    c.sign = chart.InterAspectHarmony(a, b);
    if (c.sign == Harmony::Unknown) return c;
    c.kind = chart.InterAspectKindOf(a, b);
    c.orbMinutes = static_cast<int>(std::lround(chart.InterAspectOrb(a, b)));
    return c;
}

} // namespace

TContactGrid GatherContacts(const THoroscope* own, TPlanetSet ownPoints) {
    TContactGrid grid{};
    if (own == nullptr) return grid;
    const THoroscope* linked = own->Partner();
    for (int p = 1; p <= kAnalysisPointCount; ++p) {
        const TPlanet mine = *PlanetOf(PointNumber{p});
        if (!ownPoints.Contains(mine)) continue;
        const std::string_view a = PointCode(mine);
        for (int q = 1; q <= kAnalysisPointCount; ++q) {
            const std::string_view b = PointCode(*PlanetOf(PointNumber{q}));
            TContactInput c = ContactFrom(*own, a, b);
            if (c.sign == Harmony::Unknown && linked != nullptr) c = ContactFrom(*linked, b, a);
            grid[static_cast<size_t>(p)][static_cast<size_t>(q)] = c;
        }
    }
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
        points.bodies[static_cast<size_t>(slot - 1)] = chart->PositionDeg(slot);
    for (int cusp = kCuspAscendant; cusp <= kHouseCount; ++cusp)
        points.cusps[static_cast<size_t>(cusp - 1)] = chart->CuspDeg(cusp);
    return points;
}

} // namespace zyn
