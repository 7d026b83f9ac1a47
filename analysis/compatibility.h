// Compatibility scores of two linked charts: for each person, how far the
// partner's points meet the needs of seven of the person's own points, split
// into harmony and tension, and the overall harmony and tension of the pair.
#pragma once

#include "analysis/pairdata.h"
#include "calc/orbs.h"
#include "calc/reftypes.h"

#include <array>
#include <string>
#include <vector>

namespace zyn {

class THoroscope;

// ---- Orb levels --------------------------------------------------------------

// Three tables of whole-degree orb limits by aspect slot 1..13 and point
// number 1..14. Level 3 holds the tightest set (factor 1.0), level 1 the
// widest (factor 0.6).
inline constexpr int kOrbLevelCount = 3;
inline constexpr int kOrbLevelSlots = 14;  // slots 1..13; 0 unused
inline constexpr int kOrbLevelPoints = 15; // points 1..14; 0 unused
using TOrbLevelTable = std::array<std::array<int, kOrbLevelPoints>, kOrbLevelSlots>;

struct TOrbLevels {
    std::array<TOrbLevelTable, kOrbLevelCount> levels{};
    std::array<std::string, kOrbLevelCount> setNames; // the orb set each level came from

    // The limit in whole degrees; 0 for a level other than 1..3 or an index
    // outside slots 1..13 and points 1..14.
    int OrbLimit(int level, int slot, int pointNumber) const;
    // Clears the level, then takes the whole degrees of slots 1..13 and
    // points 1..14 from the orb set; slots 2, 6, 8 and 12 (no aspect) stay 0.
    // A level other than 1..3 changes nothing.
    void LoadLevel(int level, const TOrbTable& set, std::string name);
};

// ---- Need rows -----------------------------------------------------------------

inline constexpr int kNeedRowCount = 7;

struct TNeedRow {
    TPlanet point;  // the row's own point
    int displayPos; // 1..7, top to bottom
};
// Rows in scoring order: Sun, Moon, Mercury, Venus, Mars, Ascendant, Midheaven.
extern const std::array<TNeedRow, kNeedRowCount> kNeedRows;
// The row (1..7) shown at display position 1..7: 4, 5, 1, 3, 2, 6, 7.
int RowAtDisplayPosition(int displayPos);

// The partner points in the order they feed a row, with their weights (the
// South Node stands in the order but never counts).
struct TPartnerWeight {
    TPlanet point;
    int weight;
};
extern const std::array<TPartnerWeight, kAnalysisPointCount> kPartnerWeights;

// ---- Scores --------------------------------------------------------------------

struct TScoreContact {
    std::string code;     // own + "X" + sign + partner + "Z", e.g. "VEX+MAZ"
    int contribution = 0; // round(weight × factor × 10), 0..100
};

struct TRowScore {
    double harmonySum = 0, tensionSum = 0;
    double harmonyPercent = 0, tensionPercent = 0; // 0..100
    std::vector<TScoreContact> harmony, tension;   // in partner order
    const std::vector<TScoreContact>& Contacts(Harmony sign) const {
        return sign == Harmony::Minus ? tension : harmony;
    }
};

struct TCompatibilityScores {
    // rows[person 0..1][row 0..6] in scoring order.
    std::array<std::array<TRowScore, kNeedRowCount>, 2> rows;
    double harmonyTotal = 0, tensionTotal = 0;
    double overallHarmonyPercent = 0, overallTensionPercent = 0; // 0..100
};

// The factor of a contact: 1.0, 0.8 or 0.6 when the orb lies within the limit
// of level 3, 2 or 1 for the aspect kind and own point (limits inclusive),
// else 0.
double ContactFactor(const TOrbLevels& levels, AspectKind kind, int ownPointNumber, int orbMinutes);

// Scores from the contacts of each person's own points with the partner; a
// missing person (nullptr) leaves everything 0.
TCompatibilityScores CalcScores(const TContactGrid* person1, const TContactGrid* person2,
                                const TOrbLevels& levels);
// The same from two charts, each read with the chart linked to it.
TCompatibilityScores CalcScores(const THoroscope* horoscope1, const THoroscope* horoscope2,
                                const TOrbLevels& levels);

// The own points of the need rows, for GatherContacts.
TPlanetSet NeedPoints();

} // namespace zyn
