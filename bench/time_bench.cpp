/*
 * Times ComputeTimes on one fixed birth, advancing the birth time by 0.01 per call and wrapping to
 * 0 past 23 so inputs keep changing.
 */
#include "calc/timecalc.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ComputeTimes(benchmark::State& state) {
    zyn::TimeInputs in;
    in.birthDate = 1975.0823L;
    in.birthTime = 14.45L;
    in.zoneTime = -1.00L;
    in.longitude = -12.3456L;
    in.latitude = 55.4100L;
    for (auto _ : state) {
        in.birthTime = in.birthTime < 23 ? in.birthTime + 0.01L : 0.0L;
        benchmark::DoNotOptimize(zyn::ComputeTimes(in));
    }
}
BENCHMARK(BM_ComputeTimes);

} // namespace

BENCHMARK_MAIN();
