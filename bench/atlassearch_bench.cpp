// Completion while typing and the automatic correction of the name dialog,
// over the delivered atlas (about 200,000 places and 126,000 alternate names).
#include "data/atlassearch.h"
#include "data/datacollection.h"
#include "data/timecheck.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using namespace zyn;

struct Seed {
    fs::path folder;
    std::unique_ptr<TZynDatabase> db;
    std::unique_ptr<TDataCollection> data;
    Seed() {
        folder = fs::temp_directory_path() / ("zyn-atlas-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        db = TZynDatabase::Connect(folder, fs::path(ZYN_BUILD_RESOURCES_DIR) / kSeedFileName);
        data = std::make_unique<TDataCollection>(*db, "UK");
        data->SetTablesActive(true);
    }
    ~Seed() {
        data.reset();
        db.reset();
        fs::remove_all(folder);
    }
};

Seed& TheSeed() {
    static Seed seed;
    return seed;
}

// One keystroke in the town field: the texts a user types on the way to a
// name, in the country with the most places (the United States, 0840).
void BM_CompletePlaceKeystroke(benchmark::State& state) {
    TAtlasSearch search(*TheSeed().data);
    search.PlaceNames("0840"); // read when the town field is entered
    const char* typed[] = {"s", "sa", "sal", "sale", "spr", "springf", "new y", "new york c"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search.CompletePlace("0840", typed[i++ % std::size(typed)]));
    }
}
BENCHMARK(BM_CompletePlaceKeystroke)->Unit(benchmark::kMicrosecond);

// Alternate names and folded spellings: Germany, "münch", "munch", "munich".
void BM_CompleteAlternateName(benchmark::State& state) {
    TAtlasSearch search(*TheSeed().data);
    const std::string germany = search.StateIdOf("Germany");
    search.PlaceNames(germany);
    const char* typed[] = {"münch", "munch", "köl", "koln", "nürnb"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search.CompletePlace(germany, typed[i++ % std::size(typed)]));
    }
}
BENCHMARK(BM_CompleteAlternateName)->Unit(benchmark::kMicrosecond);

void BM_CompleteStateKeystroke(benchmark::State& state) {
    TAtlasSearch search(*TheSeed().data);
    const char* typed[] = {"d", "de", "den", "u", "united s"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search.CompleteState(typed[i++ % std::size(typed)]));
    }
}
BENCHMARK(BM_CompleteStateKeystroke)->Unit(benchmark::kMicrosecond);

// Reading a country's places and alternate names when its town field is
// entered: the United States, the largest.
void BM_LoadLargestCountry(benchmark::State& state) {
    for (auto _ : state) {
        TAtlasSearch search(*TheSeed().data);
        benchmark::DoNotOptimize(search.PlaceNames("0840").size());
    }
}
BENCHMARK(BM_LoadLargestCountry)->Unit(benchmark::kMillisecond);

// The automatic correction for one place and moment, as the dialog runs it:
// the place, zone and summer offsets, the clock-time and calendar checks.
void BM_AutoCorrect(benchmark::State& state) {
    TDataCollection& data = *TheSeed().data;
    for (auto _ : state) {
        const auto place = data.FindPlace("Denmark", "Copenhagen");
        const std::int64_t date = 19450512, clock = 100000;
        const PackedHM zone = data.ZoneOffsetAt(place->zoneName, date);
        const PackedHM summer = data.SummerOffsetAt(place->summerName, date, clock);
        const auto check = CheckClockTime(data, place->zoneName, place->summerName, date, clock);
        const PackedDate start = data.GregorianStartAt("Denmark", "Copenhagen", 1945.0512L);
        benchmark::DoNotOptimize(zone + summer + start);
        benchmark::DoNotOptimize(check);
    }
}
BENCHMARK(BM_AutoCorrect)->Unit(benchmark::kMicrosecond);

// The place finder per keystroke in the largest country, with the forms
// birth records use (a region after a comma, an abbreviation, a former
// country name), once its index is read.
void BM_FindPlacesKeystroke(benchmark::State& state) {
    TAtlasSearch search(*TheSeed().data);
    search.FindPlaces("United States", "x", 1); // read when the town field is entered
    const char* typed[] = {"s",
                           "sp",
                           "springfield",
                           "springfield, il",
                           "springfield, illinois",
                           "ft. lauderdale",
                           "st. louis, missouri",
                           "new york"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            search.FindPlaces("United States", typed[i++ % std::size(typed)], 10));
    }
}
BENCHMARK(BM_FindPlacesKeystroke)->Unit(benchmark::kMicrosecond);

// The same through a country alias, as zyn-cli --place "USA|..." runs it.
void BM_FindPlacesCountryAlias(benchmark::State& state) {
    TAtlasSearch search(*TheSeed().data);
    search.FindPlaces("USA", "x", 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(search.FindPlaces("USA", "springfield, illinois", 10));
    }
}
BENCHMARK(BM_FindPlacesCountryAlias)->Unit(benchmark::kMicrosecond);

// Reading the finder's index of the largest country (spellings, region,
// population) when its town field is entered.
void BM_FindPlacesLoadLargestCountry(benchmark::State& state) {
    for (auto _ : state) {
        TAtlasSearch search(*TheSeed().data);
        benchmark::DoNotOptimize(search.FindPlaces("United States", "x", 1));
    }
}
BENCHMARK(BM_FindPlacesLoadLargestCountry)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
