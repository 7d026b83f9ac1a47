// The chart against Swiss Ephemeris on the same random births, in one run:
// our whole chart (times, Placidus cusps, the eleven longitudes with their
// retrograde flags, the longitude order and the aspects) against
// swe_calc_ut for Sun .. Pluto and the mean node (with speeds, for the
// retrograde flags) plus swe_houses. Prints how many times faster we are.
#include "bench/births.h"
#include "calc/horoscope.h"

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <array>
#include <cstdio>
#include <exception>
#include <map>
#include <string>

namespace {

using zyn::bench::Birth;
using zyn::bench::Cast;
using zyn::bench::RandomBirths;

constexpr int kBirths = 1024; // a power of two: the index wraps with a mask

// What Swiss Ephemeris needs of a birth: the UT moment as calendar parts and
// the place in its sign convention (east and north positive, decimal).
struct SweBirth {
    int year, month, day;
    double hourUt;
    double latitude, longitudeEast;
};

double Decimal(zyn::Extended packed) { return static_cast<double>(zyn::DmsToDec(packed)); }

SweBirth ToSwe(const Birth& b) {
    const zyn::DateParts d = zyn::UnpackDate(b.date);
    // Zone offsets are positive west: UT = local + zone.
    const double hour = static_cast<double>(zyn::SexaToDec(b.time) + zyn::SexaToDec(b.zone));
    return {d.year, d.month, d.day, hour, Decimal(b.latitude), -Decimal(b.longitude)};
}

void BM_ZynChart(benchmark::State& state) {
    try {
        zyn::OpenEphemeris();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const auto births = RandomBirths(kBirths);
    zyn::THoroscope chart;
    size_t i = 0;
    for (auto _ : state) {
        Cast(chart, births[i]);
        i = (i + 1) & (kBirths - 1);
        benchmark::DoNotOptimize(chart.AspectCount());
    }
}
BENCHMARK(BM_ZynChart);

void BM_SwissEphemeris(benchmark::State& state) {
    swe_set_ephe_path(const_cast<char*>(ZYN_SWE_EPHE_DIR));
    std::array<SweBirth, kBirths> births{};
    const auto random = RandomBirths(kBirths);
    for (size_t i = 0; i < births.size(); ++i) births[i] = ToSwe(random[i]);
    constexpr std::array kBodies = {SE_SUN,     SE_MOON,    SE_MERCURY,  SE_VENUS,
                                    SE_MARS,    SE_JUPITER, SE_SATURN,   SE_URANUS,
                                    SE_NEPTUNE, SE_PLUTO,   SE_MEAN_NODE};
    std::array<double, 6> out{};
    std::array<double, 13> cusps{};
    std::array<double, 10> ascmc{};
    char error[AS_MAXCH];
    size_t i = 0;
    for (auto _ : state) {
        const SweBirth& b = births[i];
        const double jd = swe_julday(b.year, b.month, b.day, b.hourUt, SE_GREG_CAL);
        for (int body : kBodies) {
            if (swe_calc_ut(jd, body, SEFLG_SWIEPH | SEFLG_SPEED, out.data(), error) < 0) {
                state.SkipWithError(error);
                return;
            }
            benchmark::DoNotOptimize(out);
        }
        swe_houses(jd, b.latitude, b.longitudeEast, 'P', cusps.data(), ascmc.data());
        benchmark::DoNotOptimize(cusps);
        i = (i + 1) & (kBirths - 1);
    }
    swe_close();
}
BENCHMARK(BM_SwissEphemeris);

// The console report, then the ratio of the two CPU times (the medians when
// repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Single runs, or the median of repetitions.
        for (const Run& r : runs)
            if (!r.error_occurred && (r.aggregate_name.empty() || r.aggregate_name == "median"))
                cpu_[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio() const {
        const auto ours = cpu_.find("BM_ZynChart");
        const auto swiss = cpu_.find("BM_SwissEphemeris");
        if (ours == cpu_.end() || swiss == cpu_.end() || ours->second <= 0) return;
        std::printf("Swiss Ephemeris takes %.1f times as long as the whole chart\n",
                    swiss->second / ours->second);
    }

private:
    std::map<std::string, double> cpu_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
