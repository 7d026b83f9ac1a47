/*
 * Measures how strongly each element or modality group is occupied in each of two charts.
 * BalanceRaw adds the weights of the bodies standing in a group's signs, plus the Ascendant and
 * Midheaven bonuses. CalcBalance runs it for both persons and every group, then scales each raw
 * sum to a capped percentage. The THoroscope overload first reduces each chart to plain positions
 * through GatherPoints.
 */
#include "analysis/balance.h"

#include <algorithm>

namespace zyn {

namespace {

// Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto,
// North Node, South Node.
constexpr std::array<int, 12> kBodyWeights = {10, 10, 6, 6, 6, 4, 4, 1, 1, 1, 2, 2};
// A raw score of 50 reads as 100 %: raw 30 gives 60 %, and raw 62 is capped at 100 %.
constexpr double kFull = 50.0;

// Each element group names three signs; its fourth entry is -1, which BalanceRaw skips.
const std::array<TBalanceGroup, 4> kElements = {{
    {"Air", 1252, {2, 6, 10, -1}, {255, 255, 92}},
    {"Fire", 1253, {0, 4, 8, -1}, {240, 0, 0}},
    {"Water", 1254, {3, 7, 11, -1}, {64, 210, 250}},
    {"Earth", 1255, {1, 5, 9, -1}, {0, 145, 72}},
}};

// The empty fourth row only gives both tables one type; BalanceGroup clamps modality groups to
// 1..3, so this row is never returned.
const std::array<TBalanceGroup, 4> kModalities = {{
    {"Cardinal", 1257, {0, 3, 6, 9}, {255, 0, 0}},
    {"Fixed", 1258, {1, 4, 7, 10}, {128, 32, 32}},
    {"Mutable", 1259, {2, 5, 8, 11}, {128, 255, 0}},
    {"", 0, {-1, -1, -1, -1}, {0, 0, 0}},
}};

// Half-open range: a body at exactly 30.00 counts for sign 1 only.
bool BodyInSign(PackedDM x, int sign) {
    const PackedDM low = 30.0L * sign;
    return low <= x && x < low + 30.0L;
}

// Closed range: a cusp at exactly 60.00 counts for both sign 1 and sign 2.
bool CuspInSign(PackedDM x, int sign) {
    const PackedDM low = 30.0L * sign;
    return low <= x && x <= low + 30.0L;
}

} // namespace

int GroupCount(TBalanceKind kind) { return kind == TBalanceKind::Element ? 4 : 3; }

const TBalanceGroup& BalanceGroup(TBalanceKind kind, int group) {
    const auto& table = kind == TBalanceKind::Element ? kElements : kModalities;
    // Out-of-range groups are clamped, so group 0 yields group 1 and modality group 4 yields group
    // 3.
    return table[static_cast<size_t>(std::clamp(group, 1, GroupCount(kind)) - 1)];
}

int AscendantBonus(TBalanceKind) { return 10; }
int MidheavenBonus(TBalanceKind kind) { return kind == TBalanceKind::Element ? 5 : 4; }

double BalanceRaw(TBalanceKind kind, const TChartPoints& chart, int group) {
    const TBalanceGroup& g = BalanceGroup(kind, group);
    const auto inGroup = [&](PackedDM x, bool cusp) {
        return std::any_of(g.signs.begin(), g.signs.end(), [&](int s) {
            return s >= 0 && (cusp ? CuspInSign(x, s) : BodyInSign(x, s));
        });
    };
    int raw = 0;
    // Body index b follows the order of kBodyWeights. E.g. Sun and Moon in sign 0 plus cusp 1 in
    // sign 4 give Fire 10 + 10 + 10 = 30.
    for (size_t b = 0; b < kBodyWeights.size(); ++b)
        if (inGroup(chart.bodies[b], false)) raw += kBodyWeights[b];
    if (inGroup(chart.cusps[0], true)) raw += AscendantBonus(kind);
    if (inGroup(chart.cusps[9], true)) raw += MidheavenBonus(kind);
    return raw;
}

TBalanceScores CalcBalance(TBalanceKind kind, const TChartPoints& person1,
                           const TChartPoints& person2) {
    TBalanceScores s;
    // Only presence is checked, not whether the charts are computed.
    if (!person1.present || !person2.present) return s;
    const std::array<const TChartPoints*, 2> charts = {&person1, &person2};
    for (size_t p = 0; p < 2; ++p) {
        for (int g = 1; g <= GroupCount(kind); ++g) {
            const double raw = BalanceRaw(kind, *charts[p], g);
            s.raw[p][static_cast<size_t>(g - 1)] = raw;
            s.percent[p][static_cast<size_t>(g - 1)] = std::min(raw * 100.0 / kFull, 100.0);
        }
    }
    return s;
}

TBalanceScores CalcBalance(TBalanceKind kind, const THoroscope* horoscope1,
                           const THoroscope* horoscope2) {
    return CalcBalance(kind, GatherPoints(horoscope1), GatherPoints(horoscope2));
}

} // namespace zyn
