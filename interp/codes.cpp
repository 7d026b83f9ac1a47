/*
 * Splits interpretation codes into their owner, mark and other parts by fixed character positions.
 * Also holds the fixed rules the entry list uses: which point pairs are left to the other point's
 * side, an aspect's strength from its orb, and the icon count for a strength. Every function here
 * is stateless.
 */
#include "interp/codes.h"

#include <algorithm>
#include <cmath>

namespace zyn::interp {
namespace {

// A start past the end gives an empty part instead of throwing, so short codes still parse; substr
// already clips len at the end.
std::string Part(std::string_view code, std::size_t pos, std::size_t len) {
    return pos < code.size() ? std::string(code.substr(pos, len)) : std::string();
}

bool IsSignMark(std::string_view code, std::size_t pos) {
    return pos < code.size() && (code[pos] == '+' || code[pos] == '-');
}

bool Among(std::string_view q, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), q) != list.end();
}

} // namespace

bool TParsedCode::PartnerIsPoint() const {
    return kind == TCodeKind::Cross && mark != kSignMarkWord;
}

TParsedCode ParseCode(std::string_view code) {
    TParsedCode c;
    c.own = Part(code, 0, 2);
    // An "X" anywhere makes the code Cross, and this is tested before the sign marks. "VEX+MAZ"
    // has '+' at position 3, giving mark "+" and other "MA". "SUX07Z" has '0' there, giving mark
    // "IN" and other "07". In both, the trailing "Z" falls outside the two-character part.
    if (code.find('X') != std::string_view::npos) {
        c.kind = TCodeKind::Cross;
        if (IsSignMark(code, 3)) {
            c.mark = Part(code, 3, 1);
            c.other = Part(code, 4, 2);
        } else {
            c.mark = kSignMarkWord;
            c.other = Part(code, 3, 2);
        }
    } else if (IsSignMark(code, 2)) {
        c.kind = TCodeKind::Asps;
        c.mark = Part(code, 2, 1);
        c.other = Part(code, 3, 2);
    } else {
        // In a plain code only two characters follow the point, so "VE07/D" parses as other "07"
        // and drops the "/D".
        c.kind = TCodeKind::Norm;
        c.mark = kSignMarkWord;
        c.other = Part(code, 2, 2);
    }
    return c;
}

bool SkipNatalPair(std::string_view p, std::string_view q) {
    // Each point leaves the listed earlier-placed points to their own side, so a pair such as
    // ME/VE is built only once, from Venus.
    if (p == "ME") return Among(q, {"VE", "MA", "SU", "MO"});
    if (p == "MO") return Among(q, {"VE", "MA", "SU"});
    if (p == "SU") return Among(q, {"VE", "MA"});
    if (p == "MA") return q == "VE";
    return false;
}

bool SkipContactPair(std::string_view p, std::string_view q) {
    if (p == "JU") return Among(q, {"VE", "MA", "SU", "MO", "ME"});
    return SkipNatalPair(p, q);
}

int ContactStrength(int aspectKind, double orbDegrees) {
    double divisor = 0;
    switch (aspectKind) {
    case 0:
        divisor = 14;
        break;
    case 2:
        divisor = 1.5;
        break;
    case 3:
        divisor = 3;
        break;
    case 4:
        divisor = 6;
        break;
    case 6:
        divisor = 8;
        break;
    case 8:
        divisor = 10;
        break;
    case 9:
        divisor = 3;
        break;
    case 10:
        divisor = 1.5;
        break;
    case 12:
        divisor = 12;
        break;
    default:
        return 0;
    }
    // The orb is taken as a percentage of the kind's divisor and truncated before it is subtracted
    // from 100. Kind 4 with orb -1.5 gives 1.5*100/6 = 25, so the strength is 75. An orb wider
    // than the divisor gives a negative strength, which the clamp turns into 0.
    const double strength = 100.0 - std::trunc(std::fabs(orbDegrees) * 100.0 / divisor);
    return static_cast<int>(std::clamp(strength, 0.0, 100.0));
}

// For example, 49 gives 1 icon, 50 gives 2 and 75 gives 3.
int IconCount(int strength) { return strength < 50 ? 1 : strength < 75 ? 2 : 3; }

bool HasMarkers(std::string_view point) {
    return Among(point,
                 {"SU", "MO", "ME", "MA", "VE", "AS", "MC", "JU", "PL", "SA", "UR", "NN", "NE"});
}

} // namespace zyn::interp
