// Interpretation codes: the short keys by which texts are looked up, built
// from point, sign and house abbreviations ("SUAR", "SU05", "SU+MO",
// "VEX+MAZ", "SUX07Z"), and their parts.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zyn::interp {

// Norm: a point in a sign or house ("SUAR", "SU05", "VE07/D").
// Asps: an aspect within one chart ("SU+MO").
// Cross: the owner's point against the partner's point or house
// ("VEX+MAZ", "SUX07Z").
enum class TCodeKind { Norm, Asps, Cross };

struct TParsedCode {
    TCodeKind kind = TCodeKind::Norm;
    std::string own;   // the owner's point
    std::string mark;  // "+", "-", or "IN" for a point in a sign or house
    std::string other; // the partner's point, or a sign or house
    // A cross contact whose partner part is a point, not a house number.
    bool PartnerIsPoint() const;
};

// Splits a code into its parts. A code that contains "X" is Cross; with a
// sign mark ("+" or "-") it is an aspect between the charts, else a point in
// the partner's house. Otherwise a code with a sign mark is Asps and any
// other code Norm.
TParsedCode ParseCode(std::string_view code);

inline constexpr std::string_view kSignMarkWord = "IN";

// The point orders of the entry list.
inline constexpr std::array<std::string_view, 11> kNatalPartners = {
    "SU", "MO", "ME", "VE", "MA", "JU", "SA", "UR", "NE", "PL", "NN"};
inline constexpr std::array<std::string_view, 16> kContactPartners = {
    "SU", "MO", "ME", "VE", "MA", "JU", "SA", "UR", "NE", "PL", "NN", "SN", "AS", "MC", "DS", "IC"};
inline constexpr std::array<std::string_view, 12> kSeventhHousePoints = {
    "SU", "MO", "ME", "VE", "MA", "JU", "SA", "UR", "NE", "PL", "NN", "SN"};

// Pairs listed from the other point's side, within a chart and between
// charts (Mercury does not list Venus, Mars, Sun, Moon; ...).
bool SkipNatalPair(std::string_view p, std::string_view q);
// Between the charts Jupiter also leaves Venus, Mars, Sun, Moon and Mercury
// to those points.
bool SkipContactPair(std::string_view p, std::string_view q);

// Strength 0..100 of an aspect of the kind (orb in degrees), for the markers
// and the aspect meter; kinds without a divisor give 0.
int ContactStrength(int aspectKind, double orbDegrees);
// Number of harmony icons shown for a strength: 1 below 50, 2 below 75, else 3.
int IconCount(int strength);
// The points that have marker icons and sounds.
bool HasMarkers(std::string_view point);

} // namespace zyn::interp
