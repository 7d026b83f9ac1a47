#include "calc/orbs.h"

#include <cmath>
#include <cstdlib>

namespace zyn {

// Wider orbs for the lights, narrower for the slow planets and the nodes; the
// minor aspects (30°, 45°, 135°, 150°) stay within 1° to 3°.
const std::array<OrbRow, kAspectPointCount> kSynastryOrbDegrees = {{
    //  0   30  45  60  90 120 135 150 180
    {10, 2, 2, 6, 8, 8, 2, 3, 10}, // Sun
    {10, 2, 2, 6, 8, 8, 2, 3, 10}, // Moon
    {8, 2, 2, 5, 7, 7, 2, 3, 8},   // Mercury
    {8, 2, 2, 5, 7, 7, 2, 3, 8},   // Venus
    {8, 2, 2, 5, 7, 7, 2, 3, 8},   // Mars
    {7, 2, 2, 4, 6, 6, 2, 2, 7},   // Jupiter
    {7, 2, 2, 4, 6, 6, 2, 2, 7},   // Saturn
    {5, 1, 1, 3, 5, 5, 1, 2, 5},   // Uranus
    {5, 1, 1, 3, 5, 5, 1, 2, 5},   // Neptune
    {5, 1, 1, 3, 5, 5, 1, 2, 5},   // Pluto
    {4, 1, 1, 2, 3, 3, 1, 1, 4},   // North Node
    {4, 1, 1, 2, 3, 3, 1, 1, 4},   // South Node
    {8, 2, 2, 5, 7, 7, 2, 3, 8},   // Ascendant
    {8, 2, 2, 5, 7, 7, 2, 3, 8},   // Midheaven
}};

const TOrbTable& TOrbTable::Synastry() {
    static const TOrbTable table = [] {
        TOrbTable t;
        for (int point = 1; point <= kAspectPointCount; ++point) {
            const OrbRow& row = kSynastryOrbDegrees[static_cast<size_t>(point - 1)];
            for (size_t col = 0; col < kOrbColumnKinds.size(); ++col)
                t.Set(AspectSlot(kOrbColumnKinds[col]), point, row[col] * 60);
        }
        return t;
    }();
    return table;
}

// ---- Aspect list -----------------------------------------------------------

void TAspectList::Clear() {
    count_ = 0;
    for (PointIndex& p : index_) p.count = 0;
}

std::optional<TAspectRecord> TAspectList::Get(int n) const {
    if (n < 1 || n > count_) return std::nullopt;
    return records_[static_cast<size_t>(n - 1)];
}

std::span<const int> TAspectList::RecordsOf(int point) const {
    if (point < 1 || point > kAspectPointCount) return {};
    const PointIndex& p = index_[static_cast<size_t>(point)];
    return {p.records.data(), static_cast<size_t>(p.count)};
}

void TAspectList::Index(int point, int recordNumber) {
    if (point < 1 || point > kAspectPointCount) return;
    PointIndex& p = index_[static_cast<size_t>(point)];
    if (p.count < kIndexCapacity) p.records[static_cast<size_t>(p.count++)] = recordNumber;
}

bool TAspectList::Append(const TAspectRecord& r) {
    if (Full()) return false;
    records_[static_cast<size_t>(count_++)] = r;
    Index(r.first, count_);
    if (r.second != r.first) Index(r.second, count_);
    return true;
}

// ---- Search ------------------------------------------------------------------

int SeparationMinutes(Radians p, Radians q) {
    // The guard keeps a separation meant to be whole (60° between 10° and
    // 70°) from losing a minute to rounding in the radian arithmetic.
    constexpr Extended kGuard = 1e-9L;
    return static_cast<int>(std::trunc(std::fabs(p - q) / kPi * 10800.0L + kGuard));
}

namespace {

void TestKind(TAspectList& list, const TOrbTable& orbs, int a, int b, int separation, int kind,
              bool withinChart) {
    if (withinChart && kind < 0) kind = 0;
    // The deviation uses the kind before folding: kinds 13..24 stand for the
    // separations beyond 180°, whose aspect is 24 − kind.
    const int deviation = std::abs(separation - 900 * kind);
    if (kind > 12) kind = 24 - kind;
    if (!IsAspect(kind)) return;
    const int slot = AspectSlot(kind);
    if (deviation > orbs.At(slot, a) || deviation > orbs.At(slot, b)) return;
    if (withinChart &&
        (a == NumberOf(TPlanet::plNorthNode).value || a == NumberOf(TPlanet::plAsc).value))
        return;
    list.Append({a, b, kind, static_cast<Extended>(deviation)});
}

} // namespace

void TestAspectPair(TAspectList& list, const TOrbTable& orbs, int a, int b, Radians p, Radians q,
                    bool withinChart) {
    const int d = SeparationMinutes(p, q);
    const int c = d / 900;
    TestKind(list, orbs, a, b, d, c, withinChart);
    TestKind(list, orbs, a, b, d, c + 1, withinChart);
}

void FindAspectsWithinChart(TAspectList& list, const TOrbTable& orbs, const AspectPoints& points,
                            int pointCount) {
    list.Clear();
    for (int a = 1; a <= pointCount; ++a)
        for (int b = a + 1; b <= pointCount; ++b)
            TestAspectPair(list, orbs, a, b, points[static_cast<size_t>(a)],
                           points[static_cast<size_t>(b)], true);
}

void FindAspectsBetweenCharts(TAspectList& list, const TOrbTable& orbs, const AspectPoints& own,
                              int ownCount, const AspectPoints& partner, int partnerCount) {
    list.Clear();
    for (int a = 1; a <= ownCount; ++a)
        for (int b = 1; b <= partnerCount; ++b)
            TestAspectPair(list, orbs, a, b, own[static_cast<size_t>(a)],
                           partner[static_cast<size_t>(b)], false);
}

Harmony HarmonyOf(const TAspectRecord& r, bool betweenCharts) {
    if (r.kind != kConjunction)
        return betweenCharts ? KindHarmonyBetweenCharts(r.kind) : KindHarmonyWithinChart(r.kind);
    const auto a = PlanetOf(PointNumber{r.first});
    const auto b = PlanetOf(PointNumber{r.second});
    if (!a || !b) return Harmony::Unknown;
    const PointClass ca = ClassOf(*a);
    const PointClass cb = ClassOf(*b);
    if (!betweenCharts) {
        if (ca == PointClass::Harmonious) return Harmony::Plus;
        if (ca == PointClass::Tense) return Harmony::Minus;
        return Harmony::Unknown;
    }
    if (ca == PointClass::Harmonious && cb == PointClass::Harmonious) return Harmony::Plus;
    if (ca == PointClass::Tense || cb == PointClass::Tense) return Harmony::Minus;
    return Harmony::Unknown;
}

} // namespace zyn
