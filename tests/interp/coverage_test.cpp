// Many random pairs of real charts against the delivered English and Danish
// texts: every entry the list offers has a text, and no composed text keeps a
// placeholder.
#include "calc/ephemeris.h"
#include "calc/errors.h"
#include "calc/horoscope.h"
#include "data/database.h"
#include "interp/compose.h"
#include "settings/language.h"
#include "settings/languagetexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <regex>

namespace zyn::interp {
namespace {

namespace fs = std::filesystem;

// A birth drawn from 1920..2030 anywhere between 60° south and north.
void RandomBirth(std::mt19937& rng, THoroscope& c, const std::string& name) {
    // Each call builds a fresh distribution over the inclusive range lo..hi but draws from the one
    // seeded engine, so the same seed always gives the same charts.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The chart stays inactive while its fields are set; the test activates it only after both
    // partners are linked.
    c.SetActive(false);
    c.SetFirstName(name);
    c.SetLastName("Example");
    c.SetSex(pick(0, 1) == 0 ? "M" : "F");
    const int lon = pick(-179, 179);
    // Packed as degrees plus minutes/100, with minutes 0..59: 51 and 30 give 51.30.
    c.SetLatitude(pick(-60, 60) + pick(0, 59) / 100.0L);
    c.SetLongitude(lon + pick(0, 59) / 100.0L);
    // Integer division truncates toward zero: longitude 100 gives zone 6, and -179 gives -11.
    c.SetZoneTime(std::clamp(lon / 15, -12, 12));
    // Packed as year + month/100 + day/10000: 1948, 11 and 14 give 1948.1114. Days stop at 28 so
    // every month has the day.
    c.SetBirthDate(pick(1920, 2030) + pick(1, 12) / 100.0L + pick(1, 28) / 10000.0L);
    c.SetBirthTime(pick(0, 23) + pick(0, 59) / 100.0L);
}

std::string Text(const TPane& pane) { return pane.PlainText(); }

class TextCoverage : public testing::TestWithParam<const char*> {};

TEST_P(TextCoverage, RandomPairsHaveTextsForEveryEntry) {
    const std::string languageCode = GetParam();
    OpenEphemerisFile(fs::path(ZYN_RESOURCES_DIR) / "ZYN.LNG");
    const auto db = TZynDatabase::Open(fs::path(ZYN_BUILD_RESOURCES_DIR) / "ZYN32.seed");
    const TTextStore texts = TTextStore::Load(*db, languageCode);
    // A store this size shows the language really loaded, so full coverage cannot pass on a
    // near-empty store.
    ASSERT_GT(texts.Size(), 1000u);
    TLanguage language(ZYN_RESOURCES_DIR);
    language.SetCountry(languageCode);
    language.SetActive(true);
    const TPersonalWords words = TPersonalWords::FromLanguage(language);
    LanguageTexts keys;
    keys.Open(ZYN_RESOURCES_DIR, languageCode);
    // keys is handed over by address; declaring it before interp keeps it alive for as long as the
    // interpreter exists.
    const TInterpreter interp(texts, words, &keys);

    // The pattern is unanchored, so a form with a digit such as %Z3 or %X5 matches by its prefix,
    // and "% Z" with a space counts too; "100% sure" does not match.
    const std::regex placeholder("%( ?Z|X|PS|DR)");
    // A fixed seed makes a failing pair reproducible.
    std::mt19937 rng(20);
    std::size_t entries = 0, withText = 0;
    std::map<std::string, int> missing;
    std::vector<std::string> leftovers;
    const int kPairs = 300;
    for (int n = 0; n < kPairs; ++n) {
        THoroscope a, b;
        RandomBirth(rng, a, "Tom");
        RandomBirth(rng, b, "Anna");
        a.SetPartner(&b);
        b.SetPartner(&a);
        a.SetActive(true);
        b.SetActive(true);
        const THoroscopeFacts fa(a), fb(b);
        const TChartPair pair{&fa, &fb};
        const TEntryList list = interp.BuildEntries(pair);
        ASSERT_GT(list.Count(1), 0u);
        for (const TEntry& e : list.Entries()) {
            ++entries;
            const TComposedEntry c = interp.Compose(pair, e);
            if (c.found)
                ++withText;
            else
                ++missing[e.code];
            for (const std::string& s : {interp.Subtitle(pair, e), c.keywords, Text(c.own),
                                         Text(c.partner), Text(c.mutual)}) {
                // At most ten leftovers are kept, and only the first is printed.
                if (std::regex_search(s, placeholder) && leftovers.size() < 10)
                    leftovers.push_back(e.code + ": " + s);
            }
            if (c.found) {
                EXPECT_FALSE(c.own.Empty()) << e.code;
            }
        }
    }
    CloseEphemeris();
    // entries is never zero here, because every pair asserted a non-empty section 1.
    const double share = 100.0 * static_cast<double>(withText) / static_cast<double>(entries);
    std::string missingCodes;
    for (const auto& [code, count] : missing) missingCodes += code + " ";
    RecordProperty("entries", static_cast<int>(entries));
    std::printf("%zu entries in %d pairs, %.2f %% with a text in %s\n", entries, kPairs, share,
                languageCode.c_str());
    EXPECT_EQ(withText, entries) << "without text: " << missingCodes;
    // The streamed message is evaluated only when the expectation fails, so front() is called only
    // on a non-empty vector.
    EXPECT_TRUE(leftovers.empty()) << leftovers.front();
}

INSTANTIATE_TEST_SUITE_P(DeliveredLanguages, TextCoverage, testing::Values("UK", "DK"));

TEST(TextStore, LoadsOneLanguageAndNamesWhatIsMissing) {
    const auto db = TZynDatabase::Open(fs::path(ZYN_BUILD_RESOURCES_DIR) / "ZYN32.seed");
    const TTextStore uk = TTextStore::Load(*db, "UK");
    const TTextRecord* r = uk.Find("SUAR");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mtitle, "%X5 Sun in Aries");
    // Lookup is case-sensitive: the lower-case form of a stored code is not found.
    EXPECT_FALSE(uk.Has("suar"));
    const TTextStore dk = TTextStore::Load(*db, "DK");
    ASSERT_NE(dk.Find("SUAR"), nullptr);
    EXPECT_EQ(dk.Find("SUAR")->mtitle, "%X5 Sol i Vædderen");
    // An unknown language, a stray apostrophe, an over-long code and an empty one must each throw
    // an EZynError whose message contains the code.
    for (const char* code : {"FR", "U'", "UKX", ""}) {
        try {
            TTextStore::Load(*db, code);
            ADD_FAILURE() << code;
        } catch (const EZynError& e) {
            EXPECT_NE(std::string(e.what()).find(code), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace zyn::interp
