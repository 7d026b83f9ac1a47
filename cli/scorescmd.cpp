/*
 * Computes and formats the compatibility figures of two charts for the scores command: scores
 * weighted by orb level, element and modality balance for both persons, and the degree dials at
 * spans of 30, 60 and 90. Compute gathers all figures once per call. ScoresJson and ScoresText
 * walk them in the same order: orb level names, then each person's need rows with contacts,
 * balances and dials, then the overall percentages. DeliveredOrbLevels reads the orb sets the two
 * functions need from the seed database in the resources folder.
 */
#include "cli/scorescmd.h"

#include "analysis/balance.h"
#include "analysis/dial.h"
#include "analysis/orblevels.h"
#include "calc/horoscope.h"
#include "calc/resources.h"
#include "data/database.h"
#include "data/datacollection.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

namespace zyn::cli {

namespace {

// Spans in degrees; Figures::dials and both outputs index dials by position in this array.
constexpr std::array<int, 3> kDialSpans = {30, 60, 90};

// Sums are multiples of 0.2 and percentages thirds; four decimals keep them
// free of binary noise.
double Rounded(double x) { return std::round(x * 1e4) / 1e4; }

// Formats with a precision chosen at run time: Fixed(12.345, 1) gives "12.3".
std::string Fixed(double x, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return buf;
}

std::string FullName(const THoroscope& c) {
    // With no last name there is no trailing space: "Ann", not "Ann ".
    return c.LastName().empty() ? c.FirstName() : c.FirstName() + " " + c.LastName();
}

struct Figures {
    TCompatibilityScores scores;
    TBalanceScores elements, modalities;
    std::array<TDialPositions, 3> dials;
};

// Every figure for both outputs comes from this one place, so text and JSON cannot differ.
Figures Compute(const THoroscope& c1, const THoroscope& c2, const TOrbLevels& levels) {
    Figures f;
    f.scores = CalcScores(&c1, &c2, levels);
    f.elements = CalcBalance(TBalanceKind::Element, &c1, &c2);
    f.modalities = CalcBalance(TBalanceKind::Modality, &c1, &c2);
    // CalcDial gets only c1; the positions of both persons are read from its result through
    // persons[0] and persons[1].
    for (size_t i = 0; i < kDialSpans.size(); ++i) f.dials[i] = CalcDial(&c1, kDialSpans[i]);
    return f;
}

// Maps each group name of `kind` to {raw, percent} for one person. Groups are numbered from 1, so
// group g sits at index g - 1.
nlohmann::ordered_json BalanceJson(TBalanceKind kind, const TBalanceScores& s, size_t person) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (int g = 1; g <= GroupCount(kind); ++g) {
        const auto i = static_cast<size_t>(g - 1);
        j[std::string(BalanceGroup(kind, g).name)] = {{"raw", Rounded(s.raw[person][i])},
                                                      {"percent", Rounded(s.percent[person][i])}};
    }
    return j;
}

} // namespace

const char* const kScoresDescription =
    "Compatibility scores, element and modality balance and degree dials of a pair:\n"
    "  zyn-cli scores [birth options of person 1] --with [birth options of person 2] [--json]\n"
    "Contacts score 1.0, 0.8 or 0.6 times the partner point's weight when their orb lies\n"
    "within the delivered orb set \"Strong\", \"Medium\" or \"Weak\" (levels 3, 2, 1), else 0.\n"
    "JSON fields: orb_levels (level \"1\".. \"3\" to orb set name); partners[i] (person 1,\n"
    "then 2) with name, rows[j] (need rows in scoring order SU, MO, ME, VE, MA, AS, MC)\n"
    "holding point, harmony_sum, tension_sum, harmony_percent, tension_percent and\n"
    "contacts[] (code, sign \"+\" or \"-\", contribution 0..100); elements and modalities\n"
    "(group name to {raw, percent}); dials (span \"30\", \"60\", \"90\" to point code to\n"
    "degrees on the dial). overall: harmony_percent, tension_percent.";

TOrbLevels DeliveredOrbLevels() {
    const auto db = TZynDatabase::Open(ResourcePath(kSeedFileName));
    TDataCollection data(*db, "UK");
    // The tables are made active before LoadOrbLevels reads from them.
    data.SetTablesActive(true);
    return LoadOrbLevels(data, kDefaultOrbLevelSets);
}

nlohmann::ordered_json ScoresJson(const THoroscope& chart1, const THoroscope& chart2,
                                  const TOrbLevels& levels) {
    const Figures f = Compute(chart1, chart2, levels);
    nlohmann::ordered_json j;
    // Levels 1 to kOrbLevelCount map to setNames[0] onward, keyed as text: {"1": ..., "2": ...,
    // "3": ...}.
    for (int level = 1; level <= kOrbLevelCount; ++level)
        j["orb_levels"][std::to_string(level)] = levels.setNames[static_cast<size_t>(level - 1)];
    const std::array<const THoroscope*, 2> charts = {&chart1, &chart2};
    for (size_t p = 0; p < 2; ++p) {
        nlohmann::ordered_json partner;
        partner["name"] = FullName(*charts[p]);
        for (size_t r = 0; r < kNeedRows.size(); ++r) {
            const TRowScore& row = f.scores.rows[p][r];
            nlohmann::ordered_json jr;
            jr["point"] = PointCode(kNeedRows[r].point);
            jr["harmony_sum"] = Rounded(row.harmonySum);
            jr["tension_sum"] = Rounded(row.tensionSum);
            jr["harmony_percent"] = Rounded(row.harmonyPercent);
            jr["tension_percent"] = Rounded(row.tensionPercent);
            jr["contacts"] = nlohmann::ordered_json::array();
            // Plus contacts before minus ones. The sign is the Harmony enumerator's value read as
            // a character.
            for (Harmony sign : {Harmony::Plus, Harmony::Minus})
                for (const TScoreContact& c : row.Contacts(sign))
                    jr["contacts"].push_back({{"code", c.code},
                                              {"sign", std::string(1, static_cast<char>(sign))},
                                              {"contribution", c.contribution}});
            // push_back on a null JSON value turns it into an array, so "rows" and "partners" need
            // no set-up.
            partner["rows"].push_back(std::move(jr));
        }
        partner["elements"] = BalanceJson(TBalanceKind::Element, f.elements, p);
        partner["modalities"] = BalanceJson(TBalanceKind::Modality, f.modalities, p);
        for (size_t d = 0; d < kDialSpans.size(); ++d) {
            nlohmann::ordered_json span = nlohmann::ordered_json::object();
            const TDialPerson& person = f.dials[d].persons[p];
            for (int i = 0; i < kDialPointCount; ++i)
                span[std::string(PointCode(DialPoint(i)))] =
                    Rounded(person.position[static_cast<size_t>(i)]);
            // Keyed by span as text, e.g. dials["30"], each holding point code to position.
            partner["dials"][std::to_string(kDialSpans[d])] = std::move(span);
        }
        j["partners"].push_back(std::move(partner));
    }
    // Whole-pair percentages after both partners, once per pair.
    j["overall"] = {{"harmony_percent", Rounded(f.scores.overallHarmonyPercent)},
                    {"tension_percent", Rounded(f.scores.overallTensionPercent)}};
    return j;
}

std::string ScoresText(const THoroscope& chart1, const THoroscope& chart2,
                       const TOrbLevels& levels) {
    const Figures f = Compute(chart1, chart2, levels);
    // Reads setNames[0] to [2] directly, so the text names exactly three orb levels.
    std::string out = "Orb levels: 1 " + levels.setNames[0] + ", 2 " + levels.setNames[1] + ", 3 " +
                      levels.setNames[2] + " (delivered orb sets)\n";
    const std::array<const THoroscope*, 2> charts = {&chart1, &chart2};
    for (size_t p = 0; p < 2; ++p) {
        out += "\nPerson " + std::to_string(p + 1) + ": " + FullName(*charts[p]) + "\n";
        for (size_t r = 0; r < kNeedRows.size(); ++r) {
            const TRowScore& row = f.scores.rows[p][r];
            out += "  " + std::string(PointCode(kNeedRows[r].point)) + "  harmony " +
                   Fixed(row.harmonySum, 1) + " = " + Fixed(row.harmonyPercent, 1) + "%  tension " +
                   Fixed(row.tensionSum, 1) + " = " + Fixed(row.tensionPercent, 1) + "%\n";
            for (Harmony sign : {Harmony::Plus, Harmony::Minus}) {
                // A sign with no contacts prints no line, so a row has zero, one or two contact
                // lines.
                if (row.Contacts(sign).empty()) continue;
                out += "      ";
                for (const TScoreContact& c : row.Contacts(sign))
                    out += " " + c.code + " " + std::to_string(c.contribution);
                out += "\n";
            }
        }
        for (TBalanceKind kind : {TBalanceKind::Element, TBalanceKind::Modality}) {
            const TBalanceScores& s = kind == TBalanceKind::Element ? f.elements : f.modalities;
            // Both labels take 13 characters with their indent, so the group lists line up.
            out += kind == TBalanceKind::Element ? "  elements:  " : "  modalities:";
            for (int g = 1; g <= GroupCount(kind); ++g) {
                const auto i = static_cast<size_t>(g - 1);
                // Raw balance without decimals, percentage with one, e.g. " Fire 3 = 25.0%".
                out += fmt::format(" {} {} = {}%", BalanceGroup(kind, g).name,
                                   Fixed(s.raw[p][i], 0), Fixed(s.percent[p][i], 1));
            }
            out += "\n";
        }
        for (size_t d = 0; d < kDialSpans.size(); ++d) {
            out += fmt::format("  dial {}:", kDialSpans[d]);
            for (int i = 0; i < kDialPointCount; ++i)
                out +=
                    fmt::format(" {} {}", PointCode(DialPoint(i)),
                                Fixed(f.dials[d].persons[p].position[static_cast<size_t>(i)], 2));
            out += "\n";
        }
    }
    // The same overall figures as the JSON's "overall".
    out += "\nOverall: harmony " + Fixed(f.scores.overallHarmonyPercent, 1) + "%  tension " +
           Fixed(f.scores.overallTensionPercent, 1) + "%\n";
    return out;
}

} // namespace zyn::cli
