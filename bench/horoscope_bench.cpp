#include "bench/births.h"
#include "calc/horoscope.h"

#include <benchmark/benchmark.h>

#include <exception>

namespace {

using zyn::bench::Cast;
using zyn::bench::RandomBirths;

constexpr int kBirths = 1024; // a power of two: the index wraps with a mask

bool OpenOrSkip(benchmark::State& state) {
    try {
        zyn::OpenEphemeris();
        return true;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
}

// Two partner charts, both given new birth data each round: times, Placidus
// cusps and the ephemeris read of each chart, both in-chart aspect lists and
// the pair's two inter-chart lists.
void BM_PairRecalculation(benchmark::State& state) {
    if (!OpenOrSkip(state)) return;
    const auto births = RandomBirths(kBirths);
    zyn::THoroscope a, b;
    a.SetPartner(&b);
    b.SetPartner(&a);
    size_t i = 0;
    for (auto _ : state) {
        Cast(a, births[i]);
        Cast(b, births[(i + 1) & (kBirths - 1)]);
        i = (i + 2) & (kBirths - 1);
        benchmark::DoNotOptimize(a.InterAspectCount() + b.InterAspectCount());
    }
}
BENCHMARK(BM_PairRecalculation);

// One chart of a pair given new birth data; the partner stays.
void BM_PartnerChartRecalculation(benchmark::State& state) {
    if (!OpenOrSkip(state)) return;
    const auto births = RandomBirths(kBirths);
    zyn::THoroscope a, b;
    a.SetPartner(&b);
    b.SetPartner(&a);
    Cast(b, births[0]);
    size_t i = 1;
    for (auto _ : state) {
        Cast(a, births[i]);
        i = (i + 1) & (kBirths - 1);
        benchmark::DoNotOptimize(a.InterAspectCount());
    }
}
BENCHMARK(BM_PartnerChartRecalculation);

// The aspect work of one such change on its own: the in-chart search and
// both partners' inter-chart lists, on the positions of random charts.
void BM_AspectStep(benchmark::State& state) {
    if (!OpenOrSkip(state)) return;
    const auto births = RandomBirths(kBirths);
    std::vector<zyn::AspectPoints> points(kBirths);
    zyn::THoroscope c;
    for (size_t i = 0; i < births.size(); ++i) {
        Cast(c, births[i]);
        for (int n = 1; n <= zyn::kAspectPointCount; ++n)
            points[i][static_cast<size_t>(n)] = c.AspectPointPosition(zyn::PointNumber{n});
    }
    const zyn::TOrbTable& orbs = zyn::TOrbTable::Synastry();
    const auto search = zyn::SearchOrbsOf(orbs); // as a chart keeps it
    zyn::TAspectList in, inter, partnerInter;
    size_t i = 0;
    for (auto _ : state) {
        const zyn::AspectPoints& own = points[i];
        const zyn::AspectPoints& other = points[(i + 1) & (kBirths - 1)];
        zyn::FindAspectsWithinChart(in, *search, own, zyn::kAspectPointCount);
        zyn::FindAspectsBetweenPartners(
            {own, zyn::kAspectPointCount, orbs, inter, search.get()},
            {other, zyn::kAspectPointCount, orbs, partnerInter, search.get()});
        i = (i + 1) & (kBirths - 1);
        benchmark::DoNotOptimize(in.Count() + inter.Count() + partnerInter.Count());
    }
}
BENCHMARK(BM_AspectStep);

} // namespace

BENCHMARK_MAIN();
