/*
 * Scores a pair's compatibility from two contact grids. For each person, ScorePerson walks the
 * seven need rows and looks up each partner point of kPartnerWeights in the grid. It turns the
 * contact's orb into a level factor through ContactFactor and the loaded TOrbLevels, and adds
 * factor × weight to the row's harmony or tension sum, recording a coded contact. CalcScores then
 * totals both persons and converts row sums against 30 and totals against 270 into percentages
 * capped at 100.
 */
#include "analysis/compatibility.h"

#include <algorithm>
#include <cmath>

namespace zyn {

namespace {

using enum TPlanet;

// A row sum of 30 and the pair's total of 270 read as 100 %.
constexpr double kRowFull = 30.0;
constexpr double kOverallFull = 270.0;
// Indexed by level; index 0 is never returned, and levels 1, 2 and 3 give 0.6, 0.8 and 1.0.
constexpr std::array<double, kOrbLevelCount + 1> kLevelFactor = {0.0, 0.6, 0.8, 1.0};

// E.g. a row sum of 15 gives 50 %, and a row sum of 36 is capped at 100 %.
double Percent(double sum, double full) { return std::min(sum * 100.0 / full, 100.0); }

std::string ContactCode(TPlanet own, Harmony sign, TPlanet partner) {
    std::string code;
    code.reserve(7);
    code += PointCode(own);
    code += 'X';
    // The sign character is the Harmony enumerator's value cast to char.
    code += static_cast<char>(sign);
    code += PointCode(partner);
    code += 'Z';
    return code;
}

void ScorePerson(const TContactGrid& grid, const TOrbLevels& levels,
                 std::array<TRowScore, kNeedRowCount>& rows) {
    for (size_t j = 0; j < kNeedRows.size(); ++j) {
        const TPlanet own = kNeedRows[j].point;
        // The own point's number indexes both the grid's first dimension and the point axis of the
        // orb tables.
        const int ownNumber = NumberOf(own).value;
        TRowScore& row = rows[j];
        for (const TPartnerWeight& w : kPartnerWeights) {
            // The South Node is left out, not merely weighted 0, and a point
            // never meets itself.
            if (w.point == plSouthNode || w.point == own) continue;
            const TContactInput& c =
                grid[static_cast<size_t>(ownNumber)][static_cast<size_t>(NumberOf(w.point).value)];
            // A pair without an aspect adds nothing to either sum or list.
            if (c.sign == Harmony::Unknown) continue;
            const double factor = ContactFactor(levels, c.kind, ownNumber, c.orbMinutes);
            const double score = factor * w.weight;
            TScoreContact contact{ContactCode(own, c.sign, w.point),
                                  static_cast<int>(std::lround(score * 10.0))};
            // Every sign other than Plus, not only Minus, lands on the tension side.
            if (c.sign == Harmony::Plus) {
                row.harmonySum += score;
                row.harmony.push_back(std::move(contact));
            } else {
                row.tensionSum += score;
                row.tension.push_back(std::move(contact));
            }
        }
    }
}

} // namespace

const std::array<TNeedRow, kNeedRowCount> kNeedRows = {{
    {plSun, 3},
    {plMoon, 5},
    {plMercury, 4},
    {plVenus, 1},
    {plMars, 2},
    {plAsc, 6},
    {plMc, 7},
}};

// This order fixes the order of the contacts in each row's harmony and tension lists.
const std::array<TPartnerWeight, kAnalysisPointCount> kPartnerWeights = {{
    {plSun, 10},
    {plMoon, 10},
    {plMercury, 6},
    {plVenus, 6},
    {plMars, 6},
    {plJupiter, 4},
    {plSaturn, 4},
    {plUranus, 1},
    {plNeptune, 1},
    {plPluto, 1},
    {plNorthNode, 2},
    {plSouthNode, 0},
    {plAsc, 10},
    {plMc, 5},
}};

int RowAtDisplayPosition(int displayPos) {
    for (size_t j = 0; j < kNeedRows.size(); ++j)
        if (kNeedRows[j].displayPos == displayPos) return static_cast<int>(j) + 1;
    return 0;
}

TPlanetSet NeedPoints() {
    TPlanetSet set;
    for (const TNeedRow& r : kNeedRows) set.insert(r.point);
    return set;
}

int TOrbLevels::OrbLimit(int level, int slot, int pointNumber) const {
    if (level < 1 || level > kOrbLevelCount || slot < 1 || slot >= kOrbLevelSlots ||
        pointNumber < 1 || pointNumber >= kOrbLevelPoints)
        return 0;
    // Only the level is shifted to 0-based; slot and point index the table directly, leaving index
    // 0 unused.
    return levels[static_cast<size_t>(level - 1)][static_cast<size_t>(slot)]
                 [static_cast<size_t>(pointNumber)];
}

void TOrbLevels::LoadLevel(int level, const TOrbTable& set, std::string name) {
    if (level < 1 || level > kOrbLevelCount) return;
    TOrbLevelTable& t = levels[static_cast<size_t>(level - 1)];
    // Clearing first keeps the non-aspect slots at 0 and drops anything from a previously loaded
    // set.
    t = {};
    for (int slot = 1; slot < kOrbLevelSlots; ++slot) {
        // Slot numbers run one above the aspect kinds they hold.
        if (!IsAspect(slot - 1)) continue;
        for (int point = 1; point < kOrbLevelPoints; ++point)
            t[static_cast<size_t>(slot)][static_cast<size_t>(point)] = set.At(slot, point) / 60;
    }
    setNames[static_cast<size_t>(level - 1)] = std::move(name);
}

double ContactFactor(const TOrbLevels& levels, AspectKind kind, int ownPointNumber,
                     int orbMinutes) {
    // Limits are whole degrees and include their edge; orbs are whole arc
    // minutes, so comparing in minutes is exact.
    if (!IsAspect(kind)) return 0.0;
    // The tightest level is tried first, so the highest factor wins. E.g. with limits 2° (level 3)
    // and 5° (level 2), an orb of 250 minutes exceeds 120 but meets 300, giving 0.8. An all-zero
    // level admits only an orb of 0.
    for (int level = kOrbLevelCount; level >= 1; --level) {
        if (orbMinutes <= 60 * levels.OrbLimit(level, AspectSlot(kind), ownPointNumber))
            return kLevelFactor[static_cast<size_t>(level)];
    }
    return 0.0;
}

TCompatibilityScores CalcScores(const TContactGrid* person1, const TContactGrid* person2,
                                const TOrbLevels& levels) {
    TCompatibilityScores s;
    if (person1 == nullptr || person2 == nullptr) return s;
    const std::array<const TContactGrid*, 2> grids = {person1, person2};
    for (size_t person = 0; person < 2; ++person) {
        ScorePerson(*grids[person], levels, s.rows[person]);
        // The totals add the uncapped row sums, so a row above 30 still raises the overall figure.
        for (const TRowScore& row : s.rows[person]) {
            s.harmonyTotal += row.harmonySum;
            s.tensionTotal += row.tensionSum;
        }
    }
    for (auto& person : s.rows) {
        for (TRowScore& row : person) {
            row.harmonyPercent = Percent(row.harmonySum, kRowFull);
            row.tensionPercent = Percent(row.tensionSum, kRowFull);
        }
    }
    s.overallHarmonyPercent = Percent(s.harmonyTotal, kOverallFull);
    s.overallTensionPercent = Percent(s.tensionTotal, kOverallFull);
    return s;
}

TCompatibilityScores CalcScores(const THoroscope* horoscope1, const THoroscope* horoscope2,
                                const TOrbLevels& levels) {
    if (horoscope1 == nullptr || horoscope2 == nullptr) return {};
    // NeedPoints limits each grid to the own points of the seven rows.
    const TContactGrid g1 = GatherContacts(horoscope1, NeedPoints());
    const TContactGrid g2 = GatherContacts(horoscope2, NeedPoints());
    return CalcScores(&g1, &g2, levels);
}

} // namespace zyn
