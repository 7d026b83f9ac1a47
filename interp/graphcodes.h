// The codes the graph windows look texts up by, built from the scores of the
// compatibility, element and modality graphs. The scores arrive in a plain
// structure so that any scoring code can fill it.
#pragma once

#include "interp/textstore.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn::interp {

inline constexpr int kGraphRows = 7;     // Sun, Moon, Mercury, Venus, Mars, Ascendant, Midheaven
inline constexpr int kElementCount = 4;  // Air, Fire, Water, Earth
inline constexpr int kModalityCount = 3; // Cardinal, Fixed, Mutable

struct TGraphScores {
    // [partner 0 = person 1, 1 = person 2][row 0..6 in scoring order], 0..100.
    std::array<std::array<double, kGraphRows>, 2> harmonyPercent{};
    std::array<std::array<double, kGraphRows>, 2> tensionPercent{};
    double overallHarmonyPercent = 0;
    double overallTensionPercent = 0;
    // Contact codes ("VEX+MAZ") per [partner][row][0 "+", 1 "-"].
    std::array<std::array<std::array<std::vector<std::string>, 2>, kGraphRows>, 2> contacts;
    // Raw scores per [partner] in the order Air, Fire, Water, Earth and
    // Cardinal, Fixed, Mutable.
    std::array<std::array<int, kElementCount>, 2> elementScore{};
    std::array<std::array<int, kModalityCount>, 2> modalityScore{};
};

// Band letter "A" (high) .. "E" (low) of a percentage, rounded half away from
// zero: 0–25 E, 26–40 D, 41–50 C, 51–65 B, 66–100 A.
char PercentBand(double percent);
// Element score: 0–7 E, 8–15 D, 16–23 C, 24–31 B, 32 and more A.
char ElementBand(int score);
// Modality score: 0–9 E, 10–19 D, 20–29 C, 30–39 B, 40 and more A.
char ModalityBand(int score);
// "01" below 35, "23" for 35–67, "45" from 68 (rounded percentage).
std::string PercentGroup(double percent);

// Display position 1..7 (Venus, Mars, Sun, Mercury, Moon, Ascendant,
// Midheaven from the top) to scoring row 1..7 and to its point code.
int RowOfDisplayPosition(int position);
std::string_view PointOfDisplayPosition(int position);

// The overall bars: "8P" / "8N" + band.
std::string OverallHarmonyCode(const TGraphScores& scores);
std::string OverallTensionCode(const TGraphScores& scores);

// A bar stripe of partner 1|2, display position, sign '+' or '-': the
// contacts that have a text with a keyword line, offered by that line.
struct TMenuItem {
    std::string code;
    std::string title;
};
std::vector<TMenuItem> StripeMenu(const TGraphScores& scores, const TTextStore& texts, int partner,
                                  int position, char sign);

// A symbol button of partner 1|2 at a display position: the row's band text,
// the harmony/tension group text and one line per contact of the row.
struct TSymbolCodes {
    std::string band;               // row + "X" + band of the mean of both percentages
    std::string groups;             // harmony group + tension group
    std::vector<std::string> lines; // contact code + "/G", "+" contacts first
};
TSymbolCodes SymbolButtonCodes(const TGraphScores& scores, int partner, int position);

// The short line a symbol button lists for one contact of its row
// ("VEX+MAZ"): the contact's "/G" text, or the same contact stored from the
// partner point's side ("MAX+VEZ/G"). A pair has no line when the partner
// point is an angle ("AS", "MC", "DS"), the South Node or the own point, or
// when it comes before the own point in the order VE, MA, SU, MO, ME, JU
// (such a pair's line is listed under that point). Nothing when neither text
// exists.
struct TPairLine {
    std::string code;
    bool partnerSide = false; // found as partner point + "X" + sign + own point + "Z/G"
};
std::optional<TPairLine> PairLine(const TTextStore& texts, std::string_view contact);

// Element bar (0 Air, 1 Fire, 2 Water, 3 Earth) or modality bar (0 Cardinal,
// 1 Fixed, 2 Mutable) of partner 1|2: "X" + letter + band, and that code +
// "Z" + the other partner's band.
std::array<std::string, 2> ElementBarCodes(const TGraphScores& scores, int partner, int element);
std::array<std::string, 2> ModalityBarCodes(const TGraphScores& scores, int partner, int modality);

// A point's signs in both charts: the text stored for the pair, which holds
// each pair of signs once. `subject` is the person the text speaks of: 1 for
// point+sign1/point+sign2, 2 when found the other way round.
struct TSignPairText {
    std::string code;
    int subject = 1;
};
std::optional<TSignPairText> FindSignPair(const TTextStore& texts, std::string_view point,
                                          std::string_view sign1, std::string_view sign2);

} // namespace zyn::interp
