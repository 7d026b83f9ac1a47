#include "calc/orbs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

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

namespace {
// An aspect as a search finds it and a list holds it, packed into one word
// so that a search writes it with a single store: the deviation (an int) in
// bits 0..31, the folded kind in 32..39, the second point in 40..47 and the
// first in 48..55.
using Found = std::uint64_t;
constexpr int kKindShift = 32;
constexpr int kSecondShift = 40;
constexpr int kFirstShift = 48;

constexpr Found PairBits(int a, int b) {
    return static_cast<Found>(a) << kFirstShift | static_cast<Found>(b) << kSecondShift;
}
constexpr Found Pack(int a, int b, AspectKind kind, int deviation) {
    return PairBits(a, b) | static_cast<Found>(kind) << kKindShift |
           static_cast<std::uint32_t>(deviation);
}
constexpr int FirstOf(Found f) { return static_cast<int>(f >> kFirstShift & 0xFF); }
constexpr int SecondOf(Found f) { return static_cast<int>(f >> kSecondShift & 0xFF); }
constexpr AspectKind KindOf(Found f) { return static_cast<AspectKind>(f >> kKindShift & 0xFF); }
constexpr int DeviationOf(Found f) { return static_cast<int>(static_cast<std::uint32_t>(f)); }
// The same aspect seen from the partner's side.
constexpr Found Swapped(Found f) {
    return PairBits(SecondOf(f), FirstOf(f)) | (f & ((Found{1} << kSecondShift) - 1));
}

} // namespace

std::optional<TAspectRecord> TAspectList::Get(int n) const {
    if (n < 1 || n > count_) return std::nullopt;
    const Found f = words_[static_cast<size_t>(n - 1)];
    return TAspectRecord{FirstOf(f), SecondOf(f), KindOf(f), static_cast<Extended>(DeviationOf(f))};
}

bool TAspectList::Append(const TAspectRecord& r) {
    if (Full()) return false;
    const auto fits = [](int v) { return v >= 0 && v <= 0xFF; };
    if (!fits(r.first) || !fits(r.second) || !fits(r.kind)) return false;
    // Written so that a NaN fails too.
    if (!(r.orb >= std::numeric_limits<int>::min() && r.orb <= std::numeric_limits<int>::max()))
        return false;
    const int orb = static_cast<int>(r.orb);
    if (static_cast<Extended>(orb) != r.orb) return false;
    words_[static_cast<size_t>(count_++)] = Pack(r.first, r.second, r.kind, orb);
    indexed_ = false;
    return true;
}

std::span<const int> TAspectList::RecordsOf(int point) const {
    if (point < 1 || point > kAspectPointCount) return {};
    if (!indexed_) BuildIndex();
    const PointIndex& p = index_[static_cast<size_t>(point)];
    return {p.records.data(), static_cast<size_t>(p.count)};
}

void TAspectList::BuildIndex() const {
    for (PointIndex& p : index_) p.count = 0;
    const auto add = [this](int point, int recordNumber) {
        if (point < 1 || point > kAspectPointCount) return;
        PointIndex& p = index_[static_cast<size_t>(point)];
        if (p.count < kIndexCapacity) p.records[static_cast<size_t>(p.count++)] = recordNumber;
    };
    for (int i = 0; i < count_; ++i) {
        const Found f = words_[static_cast<size_t>(i)];
        add(FirstOf(f), i + 1);
        if (SecondOf(f) != FirstOf(f)) add(SecondOf(f), i + 1);
    }
    indexed_ = true;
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

// At most two per pair of points, plus one that a writer may fill and drop.
using FoundBuffer = std::array<Found, 2 * kAspectPointCount * kAspectPointCount + 1>;

// Writes the aspect at `out` and moves past it only when `keep`: no branch
// to mispredict. The cursor lives in the caller's loop, in a register.
[[gnu::always_inline]] inline Found* Put(Found* out, Found f, bool keep) {
    *out = f;
    return out + (keep ? 1 : 0);
}

} // namespace

namespace detail {
struct AspectListWriter {
    // Replaces the list's records by the found ones, as far as they fit.
    static void Fill(TAspectList& list, const Found* first, const Found* last) {
        const auto n =
            static_cast<int>(std::min<std::ptrdiff_t>(last - first, TAspectList::kCapacity));
        std::copy_n(first, n, list.words_.begin());
        list.count_ = n;
        list.indexed_ = false;
    }
};
} // namespace detail

namespace {
constexpr auto& Fill = detail::AspectListWriter::Fill;
} // namespace

// An orb table laid out for the searches: for each pair of points and each
// unfolded kind 0..24 (kinds 13..24 are the separations beyond 180°, aspect
// 24 − kind) the smaller of the two points' orbs, −1 where the kind is no
// aspect, so that no deviation (≥ 0) passes. One load decides a kind.
class TAspectSearchOrbs {
public:
    static constexpr int kKinds = 25;
    struct Key {}; // only SearchOrbsOf makes layouts: equal tables share one

    TAspectSearchOrbs(Key /*unused*/, const TOrbTable& orbs)
        : table_(orbs) {
        for (int kind = 0; kind < kKinds; ++kind) {
            const int aspect = kind > 12 ? 24 - kind : kind;
            kindBits_[static_cast<size_t>(kind)] = static_cast<Found>(aspect) << kKindShift;
            for (int a = 0; a <= kAspectPointCount; ++a)
                for (int b = 0; b <= kAspectPointCount; ++b) {
                    std::int16_t orb = -1;
                    if (IsAspect(aspect)) {
                        const int slot = AspectSlot(aspect);
                        // Stored orbs lie within ±21600 (FromDegrees).
                        orb = static_cast<std::int16_t>(
                            std::clamp(std::min(orbs.At(slot, a), orbs.At(slot, b)),
                                       -kArcMinutesPerCircle, kArcMinutesPerCircle));
                    }
                    pair_[static_cast<size_t>(a)][static_cast<size_t>(b)]
                         [static_cast<size_t>(kind)] = orb;
                }
        }
    }

    const TOrbTable& Table() const { return table_; }

    // TestSeparation between two charts for points a and b (pair = PairBits
    // of the two): the aspects go to `out`; the result is the cursor after
    // them. Without branches: most pairs make no aspect, but which is random.
    [[gnu::always_inline]] Found* Test(Found* out, Found pair, int a, int b, int d) const {
        const auto ud = static_cast<unsigned>(d);
        if (ud >= static_cast<unsigned>(kArcMinutesPerCircle)) [[unlikely]]
            return TestOutside(out, a, b, d);
        const unsigned c = ud / 900;
        const auto low = static_cast<int>(ud - 900 * c);
        const int high = 900 - low;
        const auto& orb = pair_[static_cast<size_t>(a)][static_cast<size_t>(b)];
        const bool keepLow = low <= orb[c];
        const bool keepHigh = high <= orb[c + 1];
        const Found lowFound = pair | kindBits_[c] | static_cast<unsigned>(low);
        const Found highFound = pair | kindBits_[c + 1] | static_cast<unsigned>(high);
        out = Put(out, lowFound, keepLow);
        return Put(out, highFound, keepHigh);
    }

private:
    // A separation no two longitudes in [0, 2π] have: the rule of TestKind.
    [[gnu::noinline]] Found* TestOutside(Found* out, int a, int b, int d) const {
        for (int kind : {d / 900, d / 900 + 1}) {
            const int deviation = std::abs(d - 900 * kind);
            const int aspect = kind > 12 ? 24 - kind : kind;
            if (!IsAspect(aspect)) continue;
            const int slot = AspectSlot(aspect);
            out = Put(out, Pack(a, b, aspect, deviation),
                      deviation <= table_.At(slot, a) && deviation <= table_.At(slot, b));
        }
        return out;
    }

    TOrbTable table_;
    std::array<std::array<std::array<std::int16_t, kKinds + 1>, kAspectPointCount + 1>,
               kAspectPointCount + 1>
        pair_{};
    std::array<Found, kKinds> kindBits_{};
};

std::shared_ptr<const TAspectSearchOrbs> SearchOrbsOf(const TOrbTable& orbs) {
    using Layout = std::shared_ptr<const TAspectSearchOrbs>;
    static const Layout synastry =
        std::make_shared<const TAspectSearchOrbs>(TAspectSearchOrbs::Key{}, TOrbTable::Synastry());
    if (orbs == synastry->Table()) return synastry;
    // Other tables are shared while any chart holds them.
    static std::mutex mutex;
    static std::vector<std::weak_ptr<const TAspectSearchOrbs>> pool;
    const std::lock_guard lock(mutex);
    std::erase_if(pool, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : pool)
        if (Layout layout = weak.lock(); layout && layout->Table() == orbs) return layout;
    Layout layout = std::make_shared<const TAspectSearchOrbs>(TAspectSearchOrbs::Key{}, orbs);
    pool.push_back(layout);
    return layout;
}

namespace {

// Rows and columns of separations by point number; a row holds 16 columns
// (0 and 15 padding) so that it is computed in whole vectors.
constexpr size_t kLanes = 16;
static_assert(kLanes >= kAspectPointCount + 2);
using SeparationRow = std::array<int, kLanes>;
using SeparationMatrix = std::array<SeparationRow, kAspectPointCount + 1>;

// Longitudes of aspect points in fixed point, 2^16 units to the arc minute
// (the circle, 21600', fits an int32 with room), for many separations.
struct FixedPoints {
    static constexpr int kUnitsPerMinute = 1 << 16;
    alignas(64) std::array<std::int32_t, kLanes> units{}; // padding lanes 0
    bool usable = true; // false when a longitude lies outside [0, 2π] or is not a number
};

FixedPoints Fixed(const AspectPoints& points, int count) {
    constexpr double kUnitsPerRadian =
        static_cast<double>(10800.0L / kPi * FixedPoints::kUnitsPerMinute);
    FixedPoints f;
    for (int i = 1; i <= count; ++i) {
        const Radians p = points[static_cast<size_t>(i)];
        if (!(p >= 0 && p <= kTwoPi)) {
            f.usable = false;
            continue;
        }
        // Truncated in double: within one unit below the exact product, or
        // a few 1e-7 units above it by the double's rounding.
        f.units[static_cast<size_t>(i)] =
            static_cast<std::int32_t>(static_cast<double>(p) * kUnitsPerRadian);
    }
    return f;
}

// The lanes whose separations count: columns 1..count.
SeparationRow LaneMask(int count) {
    SeparationRow mask{};
    for (int b = 1; b <= count; ++b) mask[static_cast<size_t>(b)] = 1;
    return mask;
}

// Whether the whole minutes of a fixed-point separation may differ from
// SeparationMinutes'. Each fixed-point value lies within one unit (and a
// hair) of the exact one, so only a separation within two units of a whole
// minute (or the guard's 1e-9') can: not one below three units, whose exact
// value is below one minute either way.
[[gnu::always_inline]] inline int NearWholeMinute(std::int32_t d) {
    return (((d + 2) & (FixedPoints::kUnitsPerMinute - 1)) <= 4 ? 1 : 0) & (d > 2 ? 1 : 0);
}

[[gnu::always_inline]] inline std::int32_t FixedSeparation(std::int32_t x, std::int32_t y) {
    const std::int32_t diff = x - y;
    return diff < 0 ? -diff : diff; // both lie within 0..2^31 / 2
}

// Separations of one fixed-point longitude from a row of them, in whole
// minutes; whether any lane of the mask is near a whole minute. A plain loop
// over the whole row, which the compiler turns into vector code.
[[gnu::always_inline]] inline bool FixedRow(SeparationRow& row, std::int32_t x,
                                            const FixedPoints& y, const SeparationRow& mask) {
    int near = 0;
    for (size_t b = 0; b < kLanes; ++b) {
        const std::int32_t d = FixedSeparation(x, y.units[b]);
        row[b] = d >> 16;
        near |= NearWholeMinute(d) & mask[b];
    }
    return near != 0;
}

// Row a of separations from the points of `y` in lanes 1..count: whole
// minutes from fixed point, in extended precision where they are near a
// whole minute or a longitude is unusable.
void SeparationsRow(SeparationRow& row, const FixedPoints& x, const AspectPoints& xPoints, size_t a,
                    const FixedPoints& y, const AspectPoints& yPoints, const SeparationRow& mask) {
    const bool usable = x.usable && y.usable;
    if (!FixedRow(row, x.units[a], y, mask) && usable) [[likely]]
        return;
    for (size_t b = 1; b < kLanes; ++b)
        if (mask[b] != 0 && (!usable || NearWholeMinute(FixedSeparation(x.units[a], y.units[b]))))
            row[b] = SeparationMinutes(xPoints[a], yPoints[b]);
}

// Separations of own points 1..ownCount (rows) from partner points
// 1..partnerCount (columns).
void Separations(SeparationMatrix& m, const AspectPoints& own, int ownCount,
                 const AspectPoints& partner, int partnerCount) {
    const FixedPoints s = Fixed(own, ownCount);
    const FixedPoints t = Fixed(partner, partnerCount);
    const SeparationRow mask = LaneMask(partnerCount);
    for (size_t a = 1; a <= static_cast<size_t>(ownCount); ++a)
        SeparationsRow(m[a], s, own, a, t, partner, mask);
}

// Separations among one chart's points 1..count, the whole square (the
// diagonal 0 for every finite longitude).
void OwnSeparations(SeparationMatrix& m, const AspectPoints& points, int count) {
    const FixedPoints s = Fixed(points, count);
    const SeparationRow mask = LaneMask(count);
    for (size_t a = 1; a <= static_cast<size_t>(count); ++a)
        SeparationsRow(m[a], s, points, a, s, points, mask);
}

// The within-chart search on a chart's own separations.
Found* WithinChart(Found* out, const TAspectSearchOrbs& orbs, const SeparationMatrix& m,
                   int count) {
    for (int a = 1; a <= count; ++a) {
        // The North Node and the Ascendant, first of a pair, record nothing.
        if (a == NumberOf(TPlanet::plNorthNode).value || a == NumberOf(TPlanet::plAsc).value)
            continue;
        const auto& row = m[static_cast<size_t>(a)];
        for (int b = a + 1; b <= count; ++b)
            out = orbs.Test(out, PairBits(a, b), a, b, row[static_cast<size_t>(b)]);
    }
    return out;
}

// Every row point against every column point, rows first; kSwapped reads
// the matrix transposed (the partner's rows are its columns).
template <bool kSwapped = false>
Found* Between(Found* out, const TAspectSearchOrbs& orbs, const SeparationMatrix& m, int rows,
               int columns) {
    for (int a = 1; a <= rows; ++a) {
        const Found rowBits = PairBits(a, 0);
        for (int b = 1; b <= columns; ++b) {
            const int d = kSwapped ? m[static_cast<size_t>(b)][static_cast<size_t>(a)]
                                   : m[static_cast<size_t>(a)][static_cast<size_t>(b)];
            out = orbs.Test(out, rowBits | PairBits(0, b), a, b, d);
        }
    }
    return out;
}

} // namespace

void TestAspectPair(TAspectList& list, const TOrbTable& orbs, int a, int b, Radians p, Radians q,
                    bool withinChart) {
    TestSeparation(list, orbs, a, b, SeparationMinutes(p, q), withinChart);
}

void FindAspectsWithinChart(TAspectList& list, const TAspectSearchOrbs& orbs,
                            const AspectPoints& points, int pointCount) {
    SeparationMatrix m;
    OwnSeparations(m, points, pointCount);
    FoundBuffer found;
    Fill(list, found.data(), WithinChart(found.data(), orbs, m, pointCount));
}

void FindAspectsWithinChart(TAspectList& list, const TOrbTable& orbs, const AspectPoints& points,
                            int pointCount) {
    FindAspectsWithinChart(list, *SearchOrbsOf(orbs), points, pointCount);
}

void FindAspectsBetweenCharts(TAspectList& list, const TAspectSearchOrbs& orbs,
                              const AspectPoints& own, int ownCount, const AspectPoints& partner,
                              int partnerCount) {
    SeparationMatrix m;
    Separations(m, own, ownCount, partner, partnerCount);
    FoundBuffer found;
    Fill(list, found.data(), Between(found.data(), orbs, m, ownCount, partnerCount));
}

void FindAspectsBetweenCharts(TAspectList& list, const TOrbTable& orbs, const AspectPoints& own,
                              int ownCount, const AspectPoints& partner, int partnerCount) {
    FindAspectsBetweenCharts(list, *SearchOrbsOf(orbs), own, ownCount, partner, partnerCount);
}

void FindAspectsOfLoneChart(TAspectList& within, TAspectList& between,
                            const TAspectSearchOrbs& orbs, const AspectPoints& points,
                            int pointCount) {
    SeparationMatrix m;
    OwnSeparations(m, points, pointCount);
    FoundBuffer found;
    const Found* const end = Between(found.data(), orbs, m, pointCount, pointCount);
    Fill(between, found.data(), end);
    // The in-chart search tests the same pairs with the same orbs, rows first:
    // its aspects are those above the diagonal, in the same order.
    FoundBuffer kept;
    Found* out = kept.data();
    for (const Found* f = found.data(); f != end; ++f) {
        const int a = FirstOf(*f);
        const bool skippedRow =
            a == NumberOf(TPlanet::plNorthNode).value || a == NumberOf(TPlanet::plAsc).value;
        out = Put(out, *f, SecondOf(*f) > a && !skippedRow);
    }
    Fill(within, kept.data(), out);
}

void FindAspectsOfLoneChart(TAspectList& within, TAspectList& between, const TOrbTable& orbs,
                            const AspectPoints& points, int pointCount) {
    FindAspectsOfLoneChart(within, between, *SearchOrbsOf(orbs), points, pointCount);
}

void FindAspectsBetweenPartners(TPairSide x, TPairSide y) {
    // Layouts are shared between equal tables: equal orbs, the same layout.
    std::shared_ptr<const TAspectSearchOrbs> xHeld, yHeld;
    const TAspectSearchOrbs& xOrbs =
        x.search != nullptr ? *x.search : *(xHeld = SearchOrbsOf(x.orbs));
    const TAspectSearchOrbs& yOrbs =
        y.search != nullptr ? *y.search : *(yHeld = SearchOrbsOf(y.orbs));
    SeparationMatrix m;
    Separations(m, x.points, x.pointCount, y.points, y.pointCount);
    FoundBuffer found;
    const Found* const out = Between(found.data(), xOrbs, m, x.pointCount, y.pointCount);
    Fill(x.list, found.data(), out);
    // The partner's list runs over its own points first; separations and the
    // test are symmetric, only the order and the orb table may differ.
    FoundBuffer mirrored;
    Found* mirror = mirrored.data();
    if (&xOrbs == &yOrbs) {
        // The same aspects, regrouped by the partner's point: a counting sort
        // by that point keeps its own points and kinds in search order.
        std::array<int, kAspectPointCount + 2> next{};
        for (const Found* f = found.data(); f != out; ++f)
            ++next[static_cast<size_t>(SecondOf(*f)) + 1];
        for (size_t b = 1; b < next.size(); ++b) next[b] += next[b - 1];
        for (const Found* f = found.data(); f != out; ++f)
            mirrored[static_cast<size_t>(next[static_cast<size_t>(SecondOf(*f))]++)] = Swapped(*f);
        mirror += out - found.data();
    } else {
        mirror = Between<true>(mirror, yOrbs, m, y.pointCount, x.pointCount);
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
