// Aspects between chart points: separation in whole arc minutes, the test of
// the two neighbouring aspect kinds against an orb table, the aspect lists with
// their per-point index, and the harmony sign of a found aspect.
#pragma once

#include "calc/reftypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace zyn {

// Orbs in arc minutes, indexed by aspect slot (kind + 1) and point number.
// Slots 0..14 and points 0..21 exist; slots 1..13 and points 1..14 are used.
// The one orb table type: a chart's orbs and a stored orb set alike.
class TOrbTable {
public:
    static constexpr int kSlotCount = 15;
    static constexpr int kPointCount = 22;

    static constexpr bool ValidIndex(int slot, int point) {
        return slot >= 0 && slot < kSlotCount && point >= 0 && point < kPointCount;
    }
    // Whole degrees as stored orbs: an orb beyond the half circle admits
    // everything, so the minutes stay within ±21600.
    static constexpr ArcMinutes FromDegrees(long long degrees) {
        const long long minutes = degrees * 60;
        return static_cast<ArcMinutes>(minutes < -kArcMinutesPerCircle  ? -kArcMinutesPerCircle
                                       : minutes > kArcMinutesPerCircle ? kArcMinutesPerCircle
                                                                        : minutes);
    }
    // Both indices must be valid.
    ArcMinutes At(int slot, int point) const {
        return minutes_[static_cast<size_t>(slot)][static_cast<size_t>(point)];
    }
    void Set(int slot, int point, ArcMinutes orb) {
        minutes_[static_cast<size_t>(slot)][static_cast<size_t>(point)] = orb;
    }
    friend bool operator==(const TOrbTable&, const TOrbTable&) = default;

    // The orb set delivered as "Synastry": the program's built-in default.
    static const TOrbTable& Synastry();

private:
    std::array<std::array<ArcMinutes, kPointCount>, kSlotCount> minutes_{};
};

// Whole degrees of the built-in synastry set per point number 1..14, in the
// column order of the orb-set table (kAspectKinds).
using OrbRow = std::array<int, kAspectKinds.size()>;
extern const std::array<OrbRow, kAspectPointCount> kSynastryOrbDegrees;

// One found aspect. In an inter-chart list `first` is a point of the chart
// that owns the list and `second` one of its partner.
struct TAspectRecord {
    int first = 0;  // point number 1..14
    int second = 0; // point number 1..14
    AspectKind kind = 0;
    Extended orb = 0; // deviation from the exact angle, whole arc minutes ≥ 0
    friend bool operator==(const TAspectRecord&, const TAspectRecord&) = default;
};

namespace detail {
struct AspectListWriter;
}

// At most 150 records, numbered from 1, with the record numbers of each point.
// A record is held as one packed word, as the searches find it, so that a
// search fills a list by copying words; the per-point index is built when
// first asked for. Lists are read from one thread at a time, as their chart.
class TAspectList {
public:
    static constexpr int kCapacity = 150;
    // A point meets at most 14 others twice (two kinds per pair), and in an
    // inter-chart list once as first and once as second point: 56 entries.
    static constexpr int kIndexCapacity = 4 * kAspectPointCount;

    void Clear() {
        count_ = 0;
        indexed_ = false;
    }
    int Count() const { return count_; }
    bool Full() const { return count_ == kCapacity; }
    // Record n for 1 ≤ n ≤ Count().
    std::optional<TAspectRecord> Get(int n) const;
    // Numbers of the records that involve point 1..14, in the order found;
    // empty for any other point.
    std::span<const int> RecordsOf(int point) const;
    // Appends the record, to be indexed under both points (once when they
    // are the same number). False when the list is full, or when the record
    // cannot be held: points and kind outside 0..255, an orb that is not a
    // whole number of minutes within the int range.
    bool Append(const TAspectRecord& r);

private:
    friend struct detail::AspectListWriter; // the searches fill lists in bulk
    struct PointIndex {
        int count = 0;
        std::array<int, kIndexCapacity> records{};
    };
    void BuildIndex() const;

    int count_ = 0;
    // Packed records as the searches write them (deviation in bits 0..31, kind
    // 32..39, second point 40..47, first 48..55); the first count_ are valid.
    std::array<std::uint64_t, kCapacity> words_{};
    mutable bool indexed_ = false;
    mutable std::array<PointIndex, kAspectPointCount + 1> index_{}; // by point number, 0 unused
};

// Longitudes of aspect points 1..14 (index 0 unused): 1..12 the bodies Sun to
// South Node, 13 the Ascendant (cusp 1), 14 the Midheaven (cusp 10).
using AspectPoints = std::array<Radians, kAspectPointCount + 1>;

// The separation of two longitudes in whole arc minutes, truncated: 0..21599.
int SeparationMinutes(Radians p, Radians q);

// Tests the two aspect kinds nearest to the separation of points a and b and
// appends each one within the smaller of the two points' orbs. Within one
// chart the pairs North Node–South Node, –Ascendant, –Midheaven and
// Ascendant–Midheaven are never recorded (a < b there).
void TestAspectPair(TAspectList& list, const TOrbTable& orbs, int a, int b, Radians p, Radians q,
                    bool withinChart);

// An orb table laid out for the aspect searches (the smaller orb of each
// pair of points per kind). Equal tables share one layout, so comparing two
// layouts' addresses compares their tables.
class TAspectSearchOrbs;
std::shared_ptr<const TAspectSearchOrbs> SearchOrbsOf(const TOrbTable& orbs);

// Every pair a < b of points 1..pointCount, a ascending then b ascending.
void FindAspectsWithinChart(TAspectList& list, const TOrbTable& orbs, const AspectPoints& points,
                            int pointCount);
void FindAspectsWithinChart(TAspectList& list, const TAspectSearchOrbs& orbs,
                            const AspectPoints& points, int pointCount);
// Every own point 1..ownCount against every partner point 1..partnerCount.
void FindAspectsBetweenCharts(TAspectList& list, const TOrbTable& orbs, const AspectPoints& own,
                              int ownCount, const AspectPoints& partner, int partnerCount);
void FindAspectsBetweenCharts(TAspectList& list, const TAspectSearchOrbs& orbs,
                              const AspectPoints& own, int ownCount, const AspectPoints& partner,
                              int partnerCount);

// Both lists of a chart without partner: within the chart, and between the
// chart and itself, as the two searches above would find them.
void FindAspectsOfLoneChart(TAspectList& within, TAspectList& between, const TOrbTable& orbs,
                            const AspectPoints& points, int pointCount);
void FindAspectsOfLoneChart(TAspectList& within, TAspectList& between,
                            const TAspectSearchOrbs& orbs, const AspectPoints& points,
                            int pointCount);

// One side of a pair of charts: its points, orbs and inter-chart list, and
// optionally the orbs' search layout (SearchOrbsOf(orbs)) when the caller
// keeps it.
struct TPairSide {
    const AspectPoints& points;
    int pointCount;
    const TOrbTable& orbs;
    TAspectList& list;
    const TAspectSearchOrbs* search = nullptr;
};
// Both inter-chart lists of two charts that name each other as partner, with
// each separation computed once: each list equals FindAspectsBetweenCharts
// from its own side.
void FindAspectsBetweenPartners(TPairSide a, TPairSide b);

// "+" or "-" of a found aspect. A conjunction goes by the point classes:
// within one chart by the first point's, between two charts "+" when both
// are harmonious and "-" when either is tense.
Harmony HarmonyOf(const TAspectRecord& r, bool betweenCharts);

} // namespace zyn
