// Importing a collection of 10,000 persons from an AAF file into a fresh user
// folder (a copy of the delivered database): with "#B93" lines, as programs
// write them, and without, so that every record's place, zone and summer time
// come from the atlas. The folder's creation is not timed.
#include "data/database.h"
#include "data/exchange.h"
#include "data/import.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using namespace zyn;

// Sizes the generated collection and is also the count the import must report as added.
constexpr int kRecords = 10000;

// Only the #A93 line draws from the seed-7 generator, so both variants hold the same persons in
// the same order; six places repeat in turn.
std::string Collection(bool withB93) {
    const char* places[][4] = {
        {"Denmark", "Copenhagen", "55n41", "12e34"},
        {"Germany", "Berlin", "52n31", "13e24"},
        {"United States", "New York City", "40n43", "74w00"},
        {"India", "Mumbai", "19n04", "72e52"},
        {"Brazil", "São Paulo", "23s33", "46w38"},
        {"Australia", "Sydney", "33s52", "151e12"},
    };
    std::mt19937 rng(7);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string text;
    for (int i = 0; i < kRecords; ++i) {
        const auto& p = places[i % 6];
        // Sex alternates by parity, and days stay within 1..28 so every drawn date exists in each
        // month.
        text += "#A93:Person " + std::to_string(i) + ",Test," + (i % 2 ? "f" : "m") + "," +
                std::to_string(pick(1, 28)) + "." + std::to_string(pick(1, 12)) + "." +
                std::to_string(pick(1900, 2020)) + "," + std::to_string(pick(0, 23)) + ":" +
                std::to_string(pick(10, 59)) + "," + p[1] + "," + p[0] + "\n";
        if (withB93) text += std::string("#B93:*,") + p[2] + "," + p[3] + ",1he00,0\n";
        // Every tenth record also carries a #COM line.
        if (i % 10 == 0) text += "#COM:a note\n";
    }
    return text;
}

void BM_ImportAaf(benchmark::State& state) {
    const std::string text = Collection(state.range(0) != 0);
    const fs::path root =
        fs::temp_directory_path() / ("zyn-import-bench-" + std::to_string(::getpid()));
    int run = 0;
    for (auto _ : state) {
        // Each run gets a new folder named by its run index, and connecting it is kept out of the
        // timing, so every import goes into a fresh copy of the delivered database.
        state.PauseTiming();
        const fs::path folder = root / std::to_string(run++);
        auto db = TZynDatabase::Connect(folder, fs::path(ZYN_BUILD_RESOURCES_DIR) / kSeedFileName);
        TDataCollection data(*db, "UK");
        data.SetTablesActive(true);
        state.ResumeTiming();
        const TImportReport report =
            ImportPersons(data, ReadAaf(text), TImportOptions{"collection", false});
        // A short count marks the benchmark as failed rather than timing an import that lost
        // records.
        if (report.added != kRecords) state.SkipWithError("not every record went in");
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    fs::remove_all(root);
    // Counting kRecords per iteration turns the time into a per-person rate.
    state.SetItemsProcessed(state.iterations() * kRecords);
}
// Arg(1) imports with the #B93 lines, Arg(0) without them; three iterations because each one
// copies a database and imports 10 000 records.
BENCHMARK(BM_ImportAaf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
