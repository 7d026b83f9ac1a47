#include "calc/orbs.h"

#include <algorithm>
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
            for (size_t col = 0; col < kAspectKinds.size(); ++col)
                t.Set(AspectSlot(kAspectKinds[col]), point, row[col] * 60);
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

void TestSeparation(TAspectList& list, const TOrbTable& orbs, int a, int b, int d,
                    bool withinChart) {
    const int c = d / 900;
    TestKind(list, orbs, a, b, d, c, withinChart);
    TestKind(list, orbs, a, b, d, c + 1, withinChart);
}

// An aspect found by a search before it enters a list. Trivial, so that a
// buffer of them costs no initialisation, and with the deviation still an
// integer: the conversion waits until the record is kept.
struct Found {
    int a, b;
    AspectKind kind;
    int deviation;
};
// At most two per pair of points, plus one that a writer may fill and drop.
using FoundBuffer = std::array<Found, 2 * kAspectPointCount * kAspectPointCount + 1>;

// Writes the aspect at `out` and moves past it only when `keep`: no branch
// to mispredict. The cursor lives in the caller's loop, in a register.
[[gnu::always_inline]] inline Found* Put(Found* out, int a, int b, AspectKind kind, int deviation,
                                         bool keep) {
    *out = {a, b, kind, deviation};
    return out + (keep ? 1 : 0);
}

// Replaces the list's records by the found ones, as far as they fit.
[[gnu::always_inline]] inline void Fill(TAspectList& list, const Found* first, const Found* last) {
    list.Clear();
    for (const Found* f = first; f != last; ++f)
        if (!list.Append({f->a, f->b, f->kind, static_cast<Extended>(f->deviation)})) return;
}

// An orb table laid out for the searches: by unfolded kind 0..24 (kinds
// 13..24 are the separations beyond 180°, aspect 24 − kind) and point number;
// −1 where the kind is no aspect, so that no deviation (≥ 0) passes.
class KindOrbs {
public:
    static constexpr int kKinds = 25;
    explicit KindOrbs(const TOrbTable& orbs)
        : orbs_(orbs) {
        for (int kind = 0; kind < kKinds; ++kind) {
            const int aspect = kind > 12 ? 24 - kind : kind;
            folded_[static_cast<size_t>(kind)] = aspect;
            auto& row = orb_[static_cast<size_t>(kind)];
            if (!IsAspect(aspect)) {
                row.fill(-1);
                continue;
            }
            for (int point = 0; point <= kAspectPointCount; ++point)
                row[static_cast<size_t>(point)] = orbs.At(AspectSlot(aspect), point);
        }
    }
    // TestSeparation between two charts for points 1..14: the aspects go to
    // `out`; the result is the cursor after them.
    [[gnu::always_inline]] Found* Test(Found* out, int a, int b, int d) const {
        if (d < 0 || d >= kArcMinutesPerCircle) return TestOutside(out, a, b, d);
        const auto c = static_cast<size_t>(d / 900);
        const auto i = static_cast<size_t>(a);
        const auto j = static_cast<size_t>(b);
        const int low = d - 900 * static_cast<int>(c);
        const int high = 900 - low;
        out = Put(out, a, b, folded_[c], low, (low <= orb_[c][i]) & (low <= orb_[c][j]));
        return Put(out, a, b, folded_[c + 1], high,
                   (high <= orb_[c + 1][i]) & (high <= orb_[c + 1][j]));
    }

private:
    // A separation no two longitudes in [0, 2π] have: the rule of TestKind.
    [[gnu::noinline]] Found* TestOutside(Found* out, int a, int b, int d) const {
        for (int kind : {d / 900, d / 900 + 1}) {
            const int deviation = std::abs(d - 900 * kind);
            const int aspect = kind > 12 ? 24 - kind : kind;
            if (!IsAspect(aspect)) continue;
            const int slot = AspectSlot(aspect);
            out = Put(out, a, b, aspect, deviation,
                      deviation <= orbs_.At(slot, a) && deviation <= orbs_.At(slot, b));
        }
        return out;
    }

    const TOrbTable& orbs_;
    std::array<std::array<ArcMinutes, kAspectPointCount + 1>, kKinds> orb_{};
    std::array<AspectKind, kKinds> folded_{};
};

// The search layout of the last orb table seen on this thread: a chart keeps
// its orbs over many recalculations, and comparing two tables costs less than
// laying one out. Valid until the next call on the same thread.
const KindOrbs& KindOrbsOf(const TOrbTable& orbs) {
    struct Cache {
        TOrbTable table;
        std::optional<KindOrbs> kinds;
    };
    thread_local Cache cache;
    if (!cache.kinds || !(cache.table == orbs)) {
        cache.table = orbs;
        cache.kinds.emplace(cache.table);
    }
    return *cache.kinds;
}

// Longitudes of aspect points in arc minutes, in double, for many separations.
using ScaledPoints = std::array<double, kAspectPointCount + 1>;

ScaledPoints Scaled(const AspectPoints& points, int count) {
    ScaledPoints s{};
    for (int i = 1; i <= count; ++i)
        s[static_cast<size_t>(i)] =
            static_cast<double>(points[static_cast<size_t>(i)] / kPi * 10800.0L);
    return s;
}

// SeparationMinutes without extended division per pair. For longitudes in
// [0, 2π] the double difference lies within 1e-11' of the extended quotient,
// so it truncates alike unless it falls within 1e-7' of a whole minute; only
// then (and for anything not finite) is the extended form computed.
int QuickSeparation(Radians p, Radians q, double scaledP, double scaledQ) {
    constexpr double kMargin = 1e-7;
    const double y = std::fabs(scaledP - scaledQ) + 1e-9;
    if (y < 2.0 * kArcMinutesPerCircle) {
        const int whole = static_cast<int>(y);
        const double fraction = y - whole;
        if (fraction > kMargin && fraction < 1.0 - kMargin) return whole;
    }
    return SeparationMinutes(p, q);
}

using SeparationMatrix = std::array<std::array<int, kAspectPointCount + 1>, kAspectPointCount + 1>;

// Separations of own points 1..ownCount (rows) from partner points
// 1..partnerCount (columns).
void Separations(SeparationMatrix& m, const AspectPoints& own, int ownCount,
                 const AspectPoints& partner, int partnerCount) {
    const ScaledPoints s = Scaled(own, ownCount);
    const ScaledPoints t = Scaled(partner, partnerCount);
    for (size_t a = 1; a <= static_cast<size_t>(ownCount); ++a)
        for (size_t b = 1; b <= static_cast<size_t>(partnerCount); ++b)
            m[a][b] = QuickSeparation(own[a], partner[b], s[a], t[b]);
}

// Separations among one chart's points 1..count, both triangles and the
// diagonal (0 for every finite longitude).
void OwnSeparations(SeparationMatrix& m, const AspectPoints& points, int count) {
    const ScaledPoints s = Scaled(points, count);
    for (size_t a = 1; a <= static_cast<size_t>(count); ++a) {
        m[a][a] = std::isfinite(points[a]) ? 0 : SeparationMinutes(points[a], points[a]);
        for (size_t b = a + 1; b <= static_cast<size_t>(count); ++b)
            m[a][b] = m[b][a] = QuickSeparation(points[a], points[b], s[a], s[b]);
    }
}

// The within-chart search on a chart's own separations.
Found* WithinChart(Found* out, const KindOrbs& orbs, const SeparationMatrix& m, int count) {
    for (int a = 1; a <= count; ++a) {
        // The North Node and the Ascendant, first of a pair, record nothing.
        if (a == NumberOf(TPlanet::plNorthNode).value || a == NumberOf(TPlanet::plAsc).value)
            continue;
        for (int b = a + 1; b <= count; ++b)
            out = orbs.Test(out, a, b, m[static_cast<size_t>(a)][static_cast<size_t>(b)]);
    }
    return out;
}

// Every row point against every column point, rows first.
Found* Between(Found* out, const KindOrbs& orbs, const SeparationMatrix& m, int rows, int columns) {
    for (int a = 1; a <= rows; ++a)
        for (int b = 1; b <= columns; ++b)
            out = orbs.Test(out, a, b, m[static_cast<size_t>(a)][static_cast<size_t>(b)]);
    return out;
}

} // namespace

void TestAspectPair(TAspectList& list, const TOrbTable& orbs, int a, int b, Radians p, Radians q,
                    bool withinChart) {
    TestSeparation(list, orbs, a, b, SeparationMinutes(p, q), withinChart);
}

void FindAspectsWithinChart(TAspectList& list, const TOrbTable& orbs, const AspectPoints& points,
                            int pointCount) {
    SeparationMatrix m;
    OwnSeparations(m, points, pointCount);
    FoundBuffer found;
    Fill(list, found.data(), WithinChart(found.data(), KindOrbsOf(orbs), m, pointCount));
}

void FindAspectsBetweenCharts(TAspectList& list, const TOrbTable& orbs, const AspectPoints& own,
                              int ownCount, const AspectPoints& partner, int partnerCount) {
    SeparationMatrix m;
    Separations(m, own, ownCount, partner, partnerCount);
    FoundBuffer found;
    Fill(list, found.data(), Between(found.data(), KindOrbsOf(orbs), m, ownCount, partnerCount));
}

void FindAspectsOfLoneChart(TAspectList& within, TAspectList& between, const TOrbTable& orbs,
                            const AspectPoints& points, int pointCount) {
    SeparationMatrix m;
    OwnSeparations(m, points, pointCount);
    FoundBuffer found;
    const Found* const end = Between(found.data(), KindOrbsOf(orbs), m, pointCount, pointCount);
    Fill(between, found.data(), end);
    // The in-chart search tests the same pairs with the same orbs, rows first:
    // its aspects are those above the diagonal, in the same order.
    FoundBuffer kept;
    Found* out = kept.data();
    for (const Found* f = found.data(); f != end; ++f) {
        const bool skippedRow =
            f->a == NumberOf(TPlanet::plNorthNode).value || f->a == NumberOf(TPlanet::plAsc).value;
        out = Put(out, f->a, f->b, f->kind, f->deviation, f->b > f->a && !skippedRow);
    }
    Fill(within, kept.data(), out);
}

void FindAspectsBetweenPartners(TPairSide x, TPairSide y) {
    SeparationMatrix m;
    Separations(m, x.points, x.pointCount, y.points, y.pointCount);
    FoundBuffer found;
    const Found* const out =
        Between(found.data(), KindOrbsOf(x.orbs), m, x.pointCount, y.pointCount);
    Fill(x.list, found.data(), out);
    // The partner's list runs over its own points first; separations and the
    // test are symmetric, only the order and the orb table may differ.
    FoundBuffer mirrored;
    Found* mirror = mirrored.data();
    if (&x.orbs == &y.orbs || x.orbs == y.orbs) {
        // The same aspects, regrouped by the partner's point: a counting sort
        // by that point keeps its own points and kinds in search order.
        std::array<int, kAspectPointCount + 2> next{};
        for (const Found* f = found.data(); f != out; ++f) ++next[static_cast<size_t>(f->b) + 1];
        for (size_t b = 1; b < next.size(); ++b) next[b] += next[b - 1];
        for (const Found* f = found.data(); f != out; ++f)
            mirrored[static_cast<size_t>(next[static_cast<size_t>(f->b)]++)] = {f->b, f->a, f->kind,
                                                                                f->deviation};
        mirror += out - found.data();
    } else {
        const KindOrbs yOrbs(y.orbs);
        for (int b = 1; b <= y.pointCount; ++b)
            for (int a = 1; a <= x.pointCount; ++a)
                mirror =
                    yOrbs.Test(mirror, b, a, m[static_cast<size_t>(a)][static_cast<size_t>(b)]);
    }
    Fill(y.list, mirrored.data(), mirror);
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
