// Regenerates the chart golden master (tests/calc/charts.golden) after a
// deliberate change: keeps its comments, births and pairs, and rewrites every
// expected value. Positions, angles and cusps come from Swiss Ephemeris at the
// birth's UT moment (swe_calc_ut as in the ephemeris file; swe_houses with the
// IERS 2010 sidereal time for every date); the house system is the one the
// chart ends up with after its fallbacks, and a time-unknown chart's cusps
// are turned to the Sun's sign as the chart does. Aspects come from the
// program. Prints how far the program is from each expected value.
//
//   zyn_chart_golden tests/calc/charts.golden [--output FILE]
#include "calc/ephemeris.h"
#include "calc/horoscope.h"
#include "calc/timecalc.h"
#include "tools/ephemeris/golden_format.h"
#include "tools/ephemeris/swe_source.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {
namespace fs = std::filesystem;
using zyn::golden::Aspect;

void Cast(zyn::THoroscope& chart, const zyn::golden::Birth& b) {
    chart.SetActive(false);
    chart.SetGregorianStart(b.gregorian);
    chart.SetBirthDate(b.date);
    chart.SetBirthTime(b.time);
    chart.SetZoneTime(b.zone);
    chart.SetSummerTime(b.summer);
    chart.SetLatitude(b.latitude);
    chart.SetLongitude(b.longitude);
    chart.SetHouseSystem(static_cast<zyn::HouseSystemCode>(b.houses));
    chart.SetTimeUnknown(b.unknown);
    chart.SetActive(true);
}

std::vector<Aspect> Sorted(const zyn::TAspectList& list) {
    std::vector<Aspect> out;
    for (int n = 1; n <= list.Count(); ++n) {
        const zyn::TAspectRecord r = *list.Get(n);
        out.push_back({r.first, r.second, r.kind, static_cast<int>(r.orb)});
    }
    std::sort(out.begin(), out.end());
    return out;
}

double Degrees(zyn::Radians x) { return static_cast<double>(x * (180 / zyn::kPi)); }

double ArcMinutesApart(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d) * 60;
}

// The Julian day (UT) of the birth, from the birth data alone.
double JulianDayOf(const zyn::golden::Birth& b) {
    const zyn::DateParts date = zyn::UnpackDate(b.date);
    const double hours = static_cast<double>(zyn::SexaToDec(b.time) + zyn::SexaToDec(b.zone) -
                                             zyn::SexaToDec(b.summer));
    return zyn::swe::JulianDayUt(date.year, date.month, date.day, hours, b.date >= b.gregorian);
}

void Expect(zyn::golden::Chart& expected, const zyn::THoroscope& chart,
            const zyn::swe::Source& source) {
    const zyn::golden::Birth& b = expected.birth;
    const double jd = JulianDayOf(b);
    expected.housesUsed = chart.HouseSystem();
    for (int s = 0; s < 11; ++s) {
        const zyn::swe::Position p = source.Body(s, jd, true);
        expected.bodies[static_cast<std::size_t>(s)] = p.longitude;
        const bool retrograde = s >= 2 && s <= 9 && p.speed < 0;
        // A station: the sign of the speed may differ from the file's cubic.
        expected.motion[static_cast<std::size_t>(s)] =
            retrograde != chart.IsRetrograde(zyn::PositionSlot{s + 1}) ? '?'
            : retrograde                                               ? 'R'
                                                                       : 'D';
    }
    constexpr char kSystems[] = {'P', 'K', 'E'};
    const zyn::swe::Houses h = zyn::swe::HousesAt(
        jd, static_cast<double>(zyn::DmsToDec(b.latitude)),
        -static_cast<double>(zyn::DmsToDec(b.longitude)), kSystems[expected.housesUsed]);
    expected.asc = h.ascendant;
    expected.mc = h.cusp[10];
    const double sunSign = std::floor(expected.bodies[0] / 30) * 30;
    for (std::size_t k = 1; k <= 12; ++k)
        expected.cusps[k - 1] =
            b.unknown ? std::fmod(sunSign + 30.0 * static_cast<double>(k - 1), 360.0) : h.cusp[k];
    expected.aspects = Sorted(chart.Aspects());
}

void Report(const zyn::golden::Chart& e, const zyn::THoroscope& chart) {
    double bodies = 0, cusps = 0;
    for (int s = 1; s <= 11; ++s)
        bodies = std::max(bodies, ArcMinutesApart(Degrees(chart.PositionRad(zyn::PositionSlot{s})),
                                                  e.bodies[static_cast<std::size_t>(s - 1)]));
    for (int k = 1; k <= 12; ++k)
        cusps = std::max(cusps, ArcMinutesApart(Degrees(chart.CuspRad(zyn::CuspIndex{k})),
                                                e.cusps[static_cast<std::size_t>(k - 1)]));
    std::printf(
        "%-12s houses %d  bodies %6.3f'  asc %6.4f'  mc %6.4f'  cusps %6.4f'  aspects %zu\n",
        e.name.c_str(), e.housesUsed, bodies,
        ArcMinutesApart(Degrees(chart.PositionRad(zyn::PositionSlot{16})), e.asc),
        ArcMinutesApart(Degrees(chart.PositionRad(zyn::PositionSlot{13})), e.mc), cusps,
        e.aspects.size());
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Regenerates the chart golden master from Swiss Ephemeris and the program"};
    std::string input;
    std::string output;
    app.add_option("file", input, "golden-master file to read (and rewrite)")->required();
    app.add_option("--output", output, "write here instead of rewriting the file");
    CLI11_PARSE(app, argc, argv);
    if (output.empty()) output = input;

    try {
        std::ifstream in(input);
        if (!in) throw std::runtime_error("cannot read " + input);
        zyn::golden::File file = zyn::golden::Read(in);
        in.close();

        zyn::OpenEphemeris();
        const zyn::swe::Source source;
        zyn::swe::UseIersSiderealTimeThroughout(true);
        std::printf("program vs Swiss Ephemeris %s (largest differences)\n",
                    zyn::swe::Source::Version().c_str());
        for (zyn::golden::Chart& expected : file.charts) {
            zyn::THoroscope chart;
            Cast(chart, expected.birth);
            Expect(expected, chart, source);
            Report(expected, chart);
        }
        for (zyn::golden::Pair& pair : file.pairs) {
            auto find = [&](const std::string& name) {
                for (const zyn::golden::Chart& c : file.charts)
                    if (c.name == name) return c.birth;
                throw std::runtime_error("pair names an unknown chart: " + name);
            };
            zyn::THoroscope first, second;
            Cast(first, find(pair.first));
            Cast(second, find(pair.second));
            first.SetPartner(&second);
            second.SetPartner(&first);
            pair.inter = Sorted(first.InterAspects());
            std::printf("pair %s %s: %zu inter-chart aspects\n", pair.first.c_str(),
                        pair.second.c_str(), pair.inter.size());
        }
        zyn::swe::UseIersSiderealTimeThroughout(false);
        zyn::CloseEphemeris();

        // Beside the target, then renamed: a failed write leaves the old file.
        const fs::path partial = output + ".partial";
        {
            std::ofstream out(partial, std::ios::trunc);
            zyn::golden::Write(out, file);
            out.close();
            if (!out) throw std::runtime_error("cannot write " + partial.string());
        }
        fs::rename(partial, output);
        std::printf("wrote %s: %zu charts, %zu pairs\n", output.c_str(), file.charts.size(),
                    file.pairs.size());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zyn_chart_golden: %s\n", e.what());
        return 1;
    }
}
