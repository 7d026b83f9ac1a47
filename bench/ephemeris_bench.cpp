#include "calc/ephemeris.h"
#include "calc/ephemeris_detail.h"

#include <benchmark/benchmark.h>

#include <exception>

namespace {

// One chart's planets step: a 320-byte read and the interpolation, at moments
// that walk through the whole file so that every call reads another window.
void BM_ReadPositions(benchmark::State& state) {
    try {
        zyn::OpenEphemeris();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const zyn::JulianSpan span = zyn::EphemerisSpan();
    zyn::BodyPositions out;
    zyn::Extended jd = span.first;
    for (auto _ : state) {
        zyn::ReadPositions(out, zyn::kAllBodies, jd);
        benchmark::DoNotOptimize(out);
        jd += 97.123L;
        if (jd >= span.end) jd -= span.end - span.first;
    }
    zyn::CloseEphemeris();
}
BENCHMARK(BM_ReadPositions);

// Opening the delivered file with the program's full check: one sequential
// pass over every record (the file stays in the page cache between runs).
void BM_OpenEphemeris(benchmark::State& state) {
    for (auto _ : state) {
        zyn::CloseEphemeris();
        try {
            zyn::OpenEphemeris();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    zyn::CloseEphemeris();
}
BENCHMARK(BM_OpenEphemeris)->Unit(benchmark::kMicrosecond);

// The same without the read: the cubic, probes, South Node and sort.
void BM_InterpolateWindow(benchmark::State& state) {
    std::array<std::uint8_t, zyn::ephemeris_detail::kWindowBytes> window{};
    for (std::size_t i = 0; i < window.size(); i += 2) window[i] = static_cast<std::uint8_t>(i);
    zyn::BodyPositions out;
    zyn::Extended x = 32;
    for (auto _ : state) {
        zyn::ephemeris_detail::InterpolateWindow(out, zyn::kAllBodies, x, window);
        zyn::ephemeris_detail::Finish(out);
        benchmark::DoNotOptimize(out);
        x = x < 63 ? x + 0.37L : 32;
    }
}
BENCHMARK(BM_InterpolateWindow);

} // namespace

BENCHMARK_MAIN();
