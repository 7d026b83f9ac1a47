/*
 * Times the interpretation of one fixed pair of charts: building the entry list, composing every
 * entry's texts, and loading the text store. A Fixture opens the ephemeris, sets two partnered
 * charts, opens the seed database, loads the "UK" texts and language and derives the personal
 * words from that language. Each benchmark makes its own fixture through MakeFixture, which turns
 * any exception during setup into a skipped benchmark. THoroscopeFacts built from the two charts
 * form the pair a TInterpreter works on.
 */
#include "calc/horoscope.h"
#include "calc/resources.h"
#include "data/database.h"
#include "interp/compose.h"
#include "settings/language.h"
#include "settings/languagetexts.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>

namespace {

using namespace zyn;
using namespace zyn::interp;

// Charles and Diana with the delivered English texts.
struct Fixture {
    THoroscope a, b;
    std::unique_ptr<TZynDatabase> db;
    TTextStore texts;
    TLanguage language{ResourcesDir()};
    TPersonalWords words;
    LanguageTexts keys;

    Fixture() {
        // The ephemeris is opened before any chart is activated, and all birth data and the
        // partner links are set before either SetActive(true).
        OpenEphemeris();
        a.SetFirstName("Charles");
        a.SetSex("M");
        a.SetLatitude(51.3000L);
        a.SetLongitude(0.0800L);
        a.SetBirthDate(1948.1114L);
        a.SetBirthTime(21.14L);
        b.SetFirstName("Diana");
        b.SetSex("F");
        b.SetLatitude(52.5000L);
        b.SetLongitude(-0.3000L);
        b.SetBirthDate(1961.0701L);
        b.SetBirthTime(18.45L);
        a.SetPartner(&b);
        b.SetPartner(&a);
        a.SetActive(true);
        b.SetActive(true);
        db = TZynDatabase::Open(ResourcePath(kSeedFileName));
        texts = TTextStore::Load(*db, "UK");
        language.SetCountry("UK");
        language.SetActive(true);
        // Built only after the language has its country and is active.
        words = TPersonalWords::FromLanguage(language);
        keys.Open(ResourcesDir(), "UK");
    }
};

std::unique_ptr<Fixture> MakeFixture(benchmark::State& state) {
    try {
        return std::make_unique<Fixture>();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// The entry list of a pair alone.
void BM_EntryList(benchmark::State& state) {
    // A null fixture means the setup failed and the benchmark is already marked skipped.
    const auto f = MakeFixture(state);
    if (!f) return;
    // The facts and interpreter are made once outside the loop, so only BuildEntries is timed.
    const THoroscopeFacts fa(f->a), fb(f->b);
    const TInterpreter interp(f->texts, f->words, &f->keys);
    for (auto _ : state) benchmark::DoNotOptimize(interp.BuildEntries({&fa, &fb}).Size());
}
BENCHMARK(BM_EntryList)->Unit(benchmark::kMicrosecond);

// The entry list, every subtitle and every entry's composed text (owner's
// pane, mirror and mutual texts), as the window and the report need them.
void BM_EntryListComposed(benchmark::State& state) {
    const auto f = MakeFixture(state);
    if (!f) return;
    const THoroscopeFacts fa(f->a), fb(f->b);
    const TChartPair pair{&fa, &fb};
    const TInterpreter interp(f->texts, f->words, &f->keys);
    std::size_t entries = 0;
    for (auto _ : state) {
        const TEntryList list = interp.BuildEntries(pair);
        // The subtitle and paragraph sizes are summed so that none of the composed text can be
        // optimised away.
        std::size_t chars = 0;
        for (const TEntry& e : list.Entries()) {
            chars += interp.Subtitle(pair, e).size();
            const TComposedEntry c = interp.Compose(pair, e);
            for (const TPane* pane : {&c.own, &c.partner, &c.mutual})
                for (const TParagraph& p : pane->paragraphs) chars += p.text.size();
        }
        entries = list.Size();
        benchmark::DoNotOptimize(chars);
    }
    // The entry count of the last iteration, reported next to the time.
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_EntryListComposed)->Unit(benchmark::kMicrosecond);

// Loading the English texts from the database once.
void BM_LoadTexts(benchmark::State& state) {
    const auto f = MakeFixture(state);
    if (!f) return;
    // Reloads the whole text store from the fixture's database on every iteration.
    for (auto _ : state) benchmark::DoNotOptimize(TTextStore::Load(*f->db, "UK").Size());
}
BENCHMARK(BM_LoadTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
