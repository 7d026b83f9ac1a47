// Element and modality balance: how strongly each element (Air, Fire, Water,
// Earth) and each modality (Cardinal, Fixed, Mutable) is occupied in each of
// two charts, by the bodies in its signs and the Ascendant and Midheaven.
#pragma once

#include "analysis/pairdata.h"

#include <array>
#include <string_view>

namespace zyn {

class THoroscope;

enum class TBalanceKind { Element, Modality };

struct TBalanceGroup {
    std::string_view name; // default label, also the name in zyn-cli output
    int labelToken;
    std::array<int, 4> signs;           // sign ordinals 0..11; −1 pads modality groups
    std::array<std::uint8_t, 3> colour; // bar colour, RGB
};

// Groups 1..4 (Air, Fire, Water, Earth) or 1..3 (Cardinal, Fixed, Mutable).
int GroupCount(TBalanceKind kind);
const TBalanceGroup& BalanceGroup(TBalanceKind kind, int group);
// Bonus for cusp 1 (10) and cusp 10 (5 for elements, 4 for modalities).
int AscendantBonus(TBalanceKind kind);
int MidheavenBonus(TBalanceKind kind);

struct TBalanceScores {
    // [person 0..1][group 0..3]; modalities use groups 0..2.
    std::array<std::array<double, 4>, 2> raw{};
    std::array<std::array<double, 4>, 2> percent{}; // raw × 100 / 50, at most 100
};

// The raw score of one chart and group: the weights of the bodies (Sun to
// South Node) in the group's signs, a sign holding 30·s ≤ x < 30·s + 30, plus
// the Ascendant and Midheaven bonuses when cusp 1 or cusp 10 lies in one of
// them, a cusp holding 30·s ≤ x ≤ 30·s + 30 (a cusp on a boundary belongs to
// both signs).
double BalanceRaw(TBalanceKind kind, const TChartPoints& chart, int group);

// Both persons; everything 0 unless both charts are present.
TBalanceScores CalcBalance(TBalanceKind kind, const TChartPoints& person1,
                           const TChartPoints& person2);
TBalanceScores CalcBalance(TBalanceKind kind, const THoroscope* horoscope1,
                           const THoroscope* horoscope2);

} // namespace zyn
