// Lookups and table navigation on an atlas of realistic size: 200 000 places,
// 500 zone regions with 20 records each, 300 summer regions with 100 records.
#include "data/datacollection.h"
#include "data/encodings.h"
#include "data/tsv.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using namespace zyn;

// kStates × kPlacesPerState gives the 200 000 places; kZones and kSummers both size the tables and
// bound the ids the lookup benchmarks cycle through, so changing one changes the data and the keys
// asked for alike.
constexpr int kStates = 50;
constexpr int kPlacesPerState = 4000;
constexpr int kZones = 500;
constexpr int kSummers = 300;

// Builds a throwaway database in a temporary folder, fills every table inside one transaction,
// then opens a "UK" data collection over it; the destructor resets data before db because data was
// built on *db.
struct Atlas {
    fs::path folder;
    std::unique_ptr<TZynDatabase> db;
    std::unique_ptr<TDataCollection> data;

    Atlas() {
        // The process id keeps concurrent runs apart; remove_all clears any leftover folder of the
        // same name before it is recreated.
        folder = fs::temp_directory_path() / ("zyn-data-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        db = TZynDatabase::Create(folder / "atlas.db", {"UK"});
        TZynDatabase::Transaction transaction(*db);
        std::string zoneIds = "ZoneID\tZoneName\tGregDate\n";
        std::string zones = "ZoneID\tStartDate\tTimeDelta\n";
        for (int z = 1; z <= kZones; ++z) {
            zoneIds += std::to_string(z) + "\tZONE " + std::to_string(z) + "\t17520914\n";
            for (int r = 0; r < 20; ++r) {
                // Packed YYYYMMDD start dates step six years per record: r = 0 gives 18800101, r =
                // 10 gives 19400101 and r = 19 gives 19940101, so the 19400401 lookup falls
                // between the records for r = 10 and r = 11.
                zones += std::to_string(z) + "\t" + std::to_string(18800101 + r * 60000) + "\t" +
                         std::to_string(-100 - r) + "\n";
            }
        }
        std::string summerIds = "SummerID\tSummerName\n";
        std::string summers = "SummerID\tFromDate\tFromTime\tTimeDiff\n";
        for (int s = 1; s <= kSummers; ++s) {
            summerIds += std::to_string(s) + "\tSUMMER " + std::to_string(s) + "\n";
            for (int r = 0; r < 100; ++r) {
                // One record per year from 19200325 (r = 0) to 20190325 (r = 99); TimeDiff is 100
                // for even r and 0 for odd r, and the 19900325 lookup hits the record for r = 70
                // exactly.
                summers += std::to_string(s) + "\t" + std::to_string(19200325 + r * 10000) +
                           "\t200\t" + std::to_string(r % 2 ? 0 : 100) + "\n";
            }
        }
        std::string states = "StateID\tStateName\n";
        std::string places = "StateID\tPlaceName\tLatitude\tLongitude\tZoneRef\tSummerRef\n";
        for (int s = 1; s <= kStates; ++s) {
            const std::string id = ReferenceText(s);
            states += id + "\tSTATE " + std::to_string(s) + "\n";
            for (int p = 0; p < kPlacesPerState; ++p) {
                // Every place has the same coordinates; ZoneRef cycles through zones 1..kZones by
                // p, and the same names "PLACE p" recur in each state.
                places += id + "\tPLACE " + std::to_string(p) + "\t5130\t7\t" +
                          ReferenceText(1 + p % kZones) + "\t0001\n";
            }
        }
        LoadTsv(*db, "ZONEID", zoneIds, "ZONEID");
        LoadTsv(*db, "ZONE", zones, "ZONE");
        LoadTsv(*db, "SUMMERID", summerIds, "SUMMERID");
        LoadTsv(*db, "SUMMER", summers, "SUMMER");
        LoadTsv(*db, "STATESUK", states, "STATESUK");
        LoadTsv(*db, "PLACESUK", places, "PLACESUK");
        // One person only; BM_LoadPerson asks for this name in other letter case.
        LoadTsv(*db, "NAME",
                "FirstName\tLastName\tBirthCountry\tBirthTown\tBirthDate\n"
                "Ann\tLee\tSTATE 7\tPLACE 12\t18990101\n",
                "NAME");
        transaction.Commit();
        data = std::make_unique<TDataCollection>(*db, "UK");
        data->SetTablesActive(true);
    }
    ~Atlas() {
        data.reset();
        db.reset();
        fs::remove_all(folder);
    }
};

// A function-local static: built on the first benchmark's call, shared by all of them, and
// destroyed at exit, which removes the folder.
Atlas& Shared() {
    static Atlas atlas;
    return atlas;
}

void BM_ZoneOffsetAt(benchmark::State& state) {
    TDataCollection& data = *Shared().data;
    int z = 0;
    for (auto _ : state) {
        // Cycles 1..kZones: 0 becomes 1, and 500 wraps back to 1.
        z = z % kZones + 1;
        benchmark::DoNotOptimize(data.ZoneOffsetAt("ZONE " + std::to_string(z), 19400401));
    }
}
BENCHMARK(BM_ZoneOffsetAt);

void BM_SummerOffsetAt(benchmark::State& state) {
    TDataCollection& data = *Shared().data;
    int s = 0;
    for (auto _ : state) {
        s = s % kSummers + 1;
        benchmark::DoNotOptimize(
            data.SummerOffsetAt("SUMMER " + std::to_string(s), 19900325, 20000));
    }
}
BENCHMARK(BM_SummerOffsetAt);

void BM_GregorianStartAt(benchmark::State& state) {
    TDataCollection& data = *Shared().data;
    int p = 0;
    for (auto _ : state) {
        // 37 and 4000 share no factor, so p visits every place index once before repeating.
        p = (p + 37) % kPlacesPerState;
        benchmark::DoNotOptimize(
            data.GregorianStartAt("STATE 9", "PLACE " + std::to_string(p), 1700.0101L));
    }
}
BENCHMARK(BM_GregorianStartAt);

void BM_LoadPerson(benchmark::State& state) {
    TDataCollection& data = *Shared().data;
    for (auto _ : state) benchmark::DoNotOptimize(data.LoadPerson("ann", "LEE"));
}
BENCHMARK(BM_LoadPerson);

// One step of walking a state's places in key order (the place search list).
void BM_PlacesNext(benchmark::State& state) {
    // Each timed step is Next plus the Eof check, with a rewind to First at the end of the table.
    TZynTable& places = Shared().data->Table(TTableId::Places);
    places.First();
    for (auto _ : state) {
        places.Next();
        if (places.Eof()) places.First();
    }
}
BENCHMARK(BM_PlacesNext);

void BM_PlacesFindNearest(benchmark::State& state) {
    TZynTable& places = Shared().data->Table(TTableId::Places);
    int p = 0;
    for (auto _ : state) {
        // 101 is coprime to 4000, so every p comes up; since each state holds every "PLACE p", the
        // key pair always names a stored place.
        p = (p + 101) % kPlacesPerState;
        places.FindNearest({ReferenceText(1 + p % kStates), "PLACE " + std::to_string(p)});
    }
}
BENCHMARK(BM_PlacesFindNearest);

void BM_PlacesRecordCount(benchmark::State& state) {
    TZynTable& places = Shared().data->Table(TTableId::Places);
    for (auto _ : state) benchmark::DoNotOptimize(places.RecordCount());
}
BENCHMARK(BM_PlacesRecordCount);

// Opening an existing file with the check of every start (header, schema
// version, the tables' first pages) and with the check of every page.
void BM_OpenDatabase(benchmark::State& state) {
    // Reopens the file the shared Atlas made while the Atlas still holds it open.
    const fs::path file = Shared().db->File();
    // range(0) carries the check kind as the int passed by the two Arg calls.
    const auto check = static_cast<TDatabaseCheck>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(TZynDatabase::Open(file, check));
    // The file size in MiB lets the Full check's time be read against how much it covers.
    state.counters["MiB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenDatabase)
    ->Arg(static_cast<int>(TDatabaseCheck::Quick))
    ->Arg(static_cast<int>(TDatabaseCheck::Full))
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
