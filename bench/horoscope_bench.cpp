#include "calc/horoscope.h"

#include <benchmark/benchmark.h>

#include <exception>

namespace {

// One full recalculation of a chart linked to a partner: times, Placidus
// cusps, the ephemeris read, the aspects within the chart and both
// inter-chart lists.
void BM_ChartRecalculation(benchmark::State& state) {
    try {
        zyn::OpenEphemeris();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    zyn::THoroscope a, b;
    for (zyn::THoroscope* c : {&a, &b}) {
        c->SetLatitude(51.3000L);
        c->SetLongitude(0.0800L);
    }
    a.SetBirthDate(1948.1114L);
    b.SetBirthDate(1961.0701L);
    a.SetPartner(&b);
    b.SetPartner(&a);
    a.SetActive(true);
    b.SetActive(true);
    zyn::PackedHM time = 0;
    for (auto _ : state) {
        // A new birth time each round: every step is pending.
        time = time < 23 ? time + 0.01L : 0.0L;
        a.SetBirthTime(time);
        benchmark::DoNotOptimize(a.AspectCount());
    }
}
BENCHMARK(BM_ChartRecalculation);

} // namespace

BENCHMARK_MAIN();
