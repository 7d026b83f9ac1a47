// The chart golden-master file: births with their expected positions, angles,
// cusps and aspects, one line per fact, read by the chart test and rewritten
// by zyn_chart_golden. Lines:
//
//   # comment                      kept as written
//   chart NAME                     starts a chart
//   birth date=1948.1114 time=21.14 zone=0 summer=0 lat=51.3000 lon=0.0800
//         gregorian=1522.0101 houses=0 unknown=0
//                                  the chart's properties in their packed forms
//   houses-used 0                  the house system after the chart's fallbacks
//   body SU 232.42255 D            slot 1..11 by code: degrees, D direct, R
//                                  retrograde, ? a station (flag not compared)
//   asc 125.40888                  slot 16, degrees
//   mc 13.30328                    slot 13 (cusp 10 of the system used), degrees
//   cusps 125.40888 … (12 values)  cusp array entries 1..12, degrees
//   aspect 1 2 8 123               first point, second point, kind, orb in '
//   pair NAME NAME                 the inter-chart aspects of the first chart
//   inter 1 2 6 157                with the second as its partner
//
// Generated lines (houses-used .. inter) follow their chart or pair line.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace zyn::golden {

struct Birth {
    long double date = 1900.0101L, time = 0, zone = 0, summer = 0, latitude = 0, longitude = 0;
    long double gregorian = 1522.0101L;
    int houses = 0;
    bool unknown = false;
    std::string text; // the line as written
};

struct Aspect {
    int first = 0, second = 0, kind = 0, orb = 0;
    friend auto operator<=>(const Aspect&, const Aspect&) = default;
};

struct Chart {
    std::string name;
    std::vector<std::string> comments; // before the chart line
    Birth birth;
    int housesUsed = -1;
    std::array<double, 11> bodies{};
    std::array<char, 11> motion{}; // 'D', 'R' or '?'
    double asc = 0, mc = 0;
    std::array<double, 12> cusps{};
    std::vector<Aspect> aspects;
};

struct Pair {
    std::string first, second;
    std::vector<std::string> comments;
    std::vector<Aspect> inter;
};

struct File {
    std::vector<std::string> header; // comments before the first chart
    std::vector<Chart> charts;
    std::vector<Pair> pairs;
    std::vector<std::string> trailer; // comments after the last block
};

// Two-letter codes of slots 1..11.
inline constexpr std::array<const char*, 11> kBodyCodes = {"SU", "MO", "ME", "VE", "MA", "JU",
                                                           "SA", "UR", "NE", "PL", "NN"};

// Throws std::runtime_error("line N: …") on a line it cannot read.
File Read(std::istream& in);
void Write(std::ostream& out, const File& file);

} // namespace zyn::golden
