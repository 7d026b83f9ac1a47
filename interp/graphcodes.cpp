/*
 * Turns the numeric scores of the compatibility, element and modality graphs into the text codes
 * the graph windows look up. Percentages and raw scores are reduced to band letters E..A or to
 * two-digit groups, and display positions are mapped to scoring rows before the per-row contact
 * lists of TGraphScores are read by partner side and sign. Store lookups keep only the contacts
 * that have a keyword line, or find a pair's text under either point order. Nothing is kept
 * between calls; every function reads only its arguments.
 */
#include "interp/graphcodes.h"

#include <algorithm>
#include <cmath>

namespace zyn::interp {
namespace {

// Indexed by display position minus one, so position 1 (Venus, at the top) reads scoring row 4 and
// position 3 (Sun) reads row 1; kPointAtPosition gives the point code for the same positions.
constexpr std::array<int, kGraphRows> kRowAtPosition = {4, 5, 1, 3, 2, 6, 7};
constexpr std::array<std::string_view, kGraphRows> kPointAtPosition = {"VE", "MA", "SU", "ME",
                                                                       "MO", "DS", "MC"};
// One letter per element or modality, in the index order of elementScore and modalityScore.
constexpr std::string_view kElementLetters = "AFWE";
constexpr std::string_view kModalityLetters = "CSM";

// Partner 2 reads index 1 of every per-partner array; any other value, 1 included, reads index 0.
std::size_t Side(int partner) { return partner == 2 ? 1 : 0; }

// Negative scores count as 0, and every `width` points moves one letter up from E, capped at A:
// with width 8, a score of 17 gives step 2, 'C'; a score of 50 gives step 6, capped to 4, 'A'.
char ScoreBand(int score, int width) {
    const int step = std::max(score, 0) / width;
    return "EDCBA"[std::min(step, 4)];
}

// Element 'F' with own band 'B' and other band 'D' gives {"XFB", "XFBZD"}.
std::array<std::string, 2> BarCodes(char letter, char own, char other) {
    std::string first = std::string("X") + letter + own;
    return {first, first + "Z" + other};
}

} // namespace

char PercentBand(double percent) {
    // Rounding comes first, so 25.4 becomes 25 and is 'E', while 25.5 becomes 26 and is 'D'.
    const long p = std::lround(percent);
    if (p <= 25) return 'E';
    if (p <= 40) return 'D';
    if (p <= 50) return 'C';
    if (p <= 65) return 'B';
    return 'A';
}

char ElementBand(int score) { return ScoreBand(score, 8); }
char ModalityBand(int score) { return ScoreBand(score, 10); }

std::string PercentGroup(double percent) {
    // 34.5 rounds to 35 and gives "23"; 67.5 rounds to 68 and gives "45".
    const long p = std::lround(percent);
    return p < 35 ? "01" : p <= 67 ? "23" : "45";
}

int RowOfDisplayPosition(int position) {
    // A position outside 1..7 gives row 0, which the callers below treat as "no row" and answer
    // with empty results.
    return position >= 1 && position <= kGraphRows
               ? kRowAtPosition[static_cast<std::size_t>(position - 1)]
               : 0;
}

std::string_view PointOfDisplayPosition(int position) {
    return position >= 1 && position <= kGraphRows
               ? kPointAtPosition[static_cast<std::size_t>(position - 1)]
               : std::string_view();
}

std::string OverallHarmonyCode(const TGraphScores& scores) {
    return std::string("8P") + PercentBand(scores.overallHarmonyPercent);
}

std::string OverallTensionCode(const TGraphScores& scores) {
    return std::string("8N") + PercentBand(scores.overallTensionPercent);
}

std::vector<TMenuItem> StripeMenu(const TGraphScores& scores, const TTextStore& texts, int partner,
                                  int position, char sign) {
    std::vector<TMenuItem> menu;
    const int row = RowOfDisplayPosition(position);
    // An invalid position yields an empty menu.
    if (row == 0) return menu;
    // Any sign other than '-' reads the '+' list (index 0).
    const auto& codes =
        scores.contacts[Side(partner)][static_cast<std::size_t>(row - 1)][sign == '-' ? 1 : 0];
    for (const std::string& code : codes) {
        const TTextRecord* r = texts.Find(code);
        // A contact without a stored record, or whose record has an empty keyword line, is left
        // out; the others keep their stored order.
        if (r != nullptr && !r->title.empty()) menu.push_back({code, r->title});
    }
    return menu;
}

TSymbolCodes SymbolButtonCodes(const TGraphScores& scores, int partner, int position) {
    TSymbolCodes out;
    const int row = RowOfDisplayPosition(position);
    if (row == 0) return out;
    const std::size_t side = Side(partner), r = static_cast<std::size_t>(row - 1);
    const double harmony = scores.harmonyPercent[side][r];
    const double tension = scores.tensionPercent[side][r];
    // Row 4 with harmony 60 and tension 30 averages to 45, band 'C', giving "4XC"; the groups are
    // then "23" + "01", giving "2301".
    out.band = std::to_string(row) + "X" + PercentBand((harmony + tension) / 2);
    out.groups = PercentGroup(harmony) + PercentGroup(tension);
    // The '+' list comes before the '-' list because it sits at index 0 of each row.
    for (const auto& list : scores.contacts[side][r])
        for (const std::string& code : list) out.lines.push_back(code + "/G");
    return out;
}

std::optional<TPairLine> PairLine(const TTextStore& texts, std::string_view contact) {
    // "VEX+MAZ": own point, "X", sign, partner point, "Z".
    if (contact.size() != 7 || contact[2] != 'X' || contact[6] != 'Z') return std::nullopt;
    // For "VEX+MAZ", own is "VE", sign '+', partner "MA".
    const std::string_view own = contact.substr(0, 2), partner = contact.substr(4, 2);
    const char sign = contact[3];
    for (std::string_view none : {"AS", "MC", "DS", "SN"})
        if (partner == none) return std::nullopt;
    if (partner == own) return std::nullopt;
    constexpr std::array<std::string_view, 6> kOrder = {"VE", "MA", "SU", "MO", "ME", "JU"};
    const auto o = std::find(kOrder.begin(), kOrder.end(), own);
    const auto q = std::find(kOrder.begin(), kOrder.end(), partner);
    // An own point outside kOrder passes this test. "MAX+VEZ" stops here because VE comes before
    // MA; an unlisted partner (find returns end) is never earlier.
    if (o != kOrder.end() && q < o) return std::nullopt;
    std::string code = std::string(contact) + "/G";
    if (texts.Has(code)) return TPairLine{code, false};
    // The partner point's side: "VEX+MAZ" is tried again as "MAX+VEZ/G", flagged as partnerSide.
    code = std::string(partner) + "X" + sign + std::string(own) + "Z/G";
    if (texts.Has(code)) return TPairLine{code, true};
    return std::nullopt;
}

std::array<std::string, 2> ElementBarCodes(const TGraphScores& scores, int partner, int element) {
    // An element outside 0..3 gives two empty strings.
    if (element < 0 || element >= kElementCount) return {};
    const auto e = static_cast<std::size_t>(element);
    // The second band is read from the other partner's side (1 - side).
    return BarCodes(kElementLetters[e], ElementBand(scores.elementScore[Side(partner)][e]),
                    ElementBand(scores.elementScore[1 - Side(partner)][e]));
}

std::array<std::string, 2> ModalityBarCodes(const TGraphScores& scores, int partner, int modality) {
    if (modality < 0 || modality >= kModalityCount) return {};
    const auto m = static_cast<std::size_t>(modality);
    return BarCodes(kModalityLetters[m], ModalityBand(scores.modalityScore[Side(partner)][m]),
                    ModalityBand(scores.modalityScore[1 - Side(partner)][m]));
}

std::optional<TSignPairText> FindSignPair(const TTextStore& texts, std::string_view point,
                                          std::string_view sign1, std::string_view sign2) {
    const std::string p(point);
    // The order sign1, sign2 is tried first and speaks of subject 1; the reversed order speaks of
    // subject 2, so each pair of signs needs to be stored only once.
    std::string code = p + std::string(sign1) + "/" + p + std::string(sign2);
    if (texts.Has(code)) return TSignPairText{code, 1};
    code = p + std::string(sign2) + "/" + p + std::string(sign1);
    if (texts.Has(code)) return TSignPairText{code, 2};
    return std::nullopt;
}

} // namespace zyn::interp
