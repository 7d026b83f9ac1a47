// zyn-cli batch, one line at a time and by its parts: reading the options,
// casting the chart, writing its JSON.
#include "cli/batch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace zyn;
using namespace zyn::cli;

// Fixed options for one birth: latitude and longitude in degree-letter-minute form and a +0:40
// zone. Every benchmark here starts from these.
BirthOptions Einstein() {
    BirthOptions o;
    o.name = "Albert Einstein";
    o.date = "1879-03-14";
    o.time = "11:30";
    o.lat = "48N24";
    o.lon = "10E00";
    o.zone = "+0:40";
    return o;
}

void BM_ReadOptions(benchmark::State& state) {
    BirthSources sources;
    const BirthOptions o = Einstein();
    for (auto _ : state) benchmark::DoNotOptimize(ToBirthData(o, sources));
}
BENCHMARK(BM_ReadOptions);

void BM_Cast(benchmark::State& state) {
    BirthSources sources;
    BirthData birth = ToBirthData(Einstein(), sources);
    THoroscope chart;
    // A first cast runs outside the timed loop. If it throws, the benchmark is skipped with the
    // message instead of failing mid-measurement.
    try {
        Cast(chart, birth);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        // Another minute each round: every step is pending.
        birth.person.birthTime = birth.person.birthTime < 23 ? birth.person.birthTime + 0.01L : 0;
        Cast(chart, birth);
        benchmark::DoNotOptimize(chart.AspectCount());
    }
}
BENCHMARK(BM_Cast);

void BM_ChartJson(benchmark::State& state) {
    BirthSources sources;
    const BirthData birth = ToBirthData(Einstein(), sources);
    THoroscope chart;
    try {
        Cast(chart, birth);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    std::string out;
    for (auto _ : state) {
        // clear keeps the string's capacity, so later rounds measure the appending and not the
        // buffer's growth.
        out.clear();
        AppendChartJson(out, chart, birth);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ChartJson);

// Whole lines through RunBatch, from memory to /dev/null.
void BM_BatchLine(benchmark::State& state) {
    std::string lines;
    // Minutes run 10 + i % 50, i.e. 10 to 59: i = 0 gives 11:10, i = 49 gives 11:59 and i = 50
    // gives 11:10 again.
    for (int i = 0; i < 1000; ++i)
        lines += R"({"name":"Albert Einstein","date":"1879-03-14","time":"11:)" +
                 std::to_string(10 + i % 50) +
                 R"(","lat":"48N24","lon":"10E00","zone":"+0:40"})"
                 "\n";
    BirthSources sources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    Output out(sink);
    for (auto _ : state) {
        // The same buffer is reopened each round so that every iteration reads all 1000 lines from
        // the start.
        std::FILE* in = fmemopen(lines.data(), lines.size(), "r");
        benchmark::DoNotOptimize(RunBatch(in, out, sources, sink).failed);
        std::fclose(in);
    }
    // Buffered output is flushed before the sink it writes to is closed.
    out.Flush();
    std::fclose(sink);
    // Counting 1000 items per iteration makes the report give a rate per line.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BatchLine)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
