#include "analysis/balance.h"
#include "analysis/compatibility.h"
#include "analysis/dial.h"
#include "calc/horoscope.h"

#include <benchmark/benchmark.h>

#include <exception>

namespace {

zyn::TOrbTable Flat(int degrees) {
    zyn::TOrbTable t;
    for (int s = 0; s < zyn::TOrbTable::kSlotCount; ++s)
        for (int p = 0; p < zyn::TOrbTable::kPointCount; ++p)
            t.Set(s, p, zyn::TOrbTable::FromDegrees(degrees));
    return t;
}

// A pair as the graph windows hold it: two computed charts linked to each
// other, orb levels as delivered (Weak, Medium, Strong for the Sun's row).
struct Pair {
    zyn::THoroscope a, b;
    zyn::TOrbLevels levels;
    Pair() {
        a.SetLatitude(51.3000L);
        a.SetLongitude(0.0800L);
        a.SetBirthDate(1948.1114L);
        a.SetBirthTime(21.14L);
        b.SetLatitude(52.5000L);
        b.SetLongitude(-0.3000L);
        b.SetBirthDate(1961.0701L);
        b.SetBirthTime(18.45L);
        a.SetPartner(&b);
        b.SetPartner(&a);
        a.SetActive(true);
        b.SetActive(true);
        levels.LoadLevel(1, Flat(10), "Weak");
        levels.LoadLevel(2, Flat(6), "Medium");
        levels.LoadLevel(3, Flat(3), "Strong");
    }
};

bool Open(benchmark::State& state) {
    try {
        zyn::OpenEphemeris();
        return true;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
}

// Everything the three controls and zyn-cli scores compute for one pair:
// the compatibility scores with their contact lists, the element and the
// modality balance, and the dials of all three spans.
void BM_AllAnalyses(benchmark::State& state) {
    if (!Open(state)) return;
    const Pair pair;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zyn::CalcScores(&pair.a, &pair.b, pair.levels));
        benchmark::DoNotOptimize(zyn::CalcBalance(zyn::TBalanceKind::Element, &pair.a, &pair.b));
        benchmark::DoNotOptimize(zyn::CalcBalance(zyn::TBalanceKind::Modality, &pair.a, &pair.b));
        for (int span : {30, 60, 90}) benchmark::DoNotOptimize(zyn::CalcDial(&pair.a, span));
    }
}
BENCHMARK(BM_AllAnalyses);

void BM_Scores(benchmark::State& state) {
    if (!Open(state)) return;
    const Pair pair;
    for (auto _ : state) benchmark::DoNotOptimize(zyn::CalcScores(&pair.a, &pair.b, pair.levels));
}
BENCHMARK(BM_Scores);

void BM_BalanceAndDial(benchmark::State& state) {
    if (!Open(state)) return;
    const Pair pair;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zyn::CalcBalance(zyn::TBalanceKind::Element, &pair.a, &pair.b));
        benchmark::DoNotOptimize(zyn::CalcDial(&pair.a, 60));
    }
}
BENCHMARK(BM_BalanceAndDial);

} // namespace

BENCHMARK_MAIN();
