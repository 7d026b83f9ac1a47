// Finding places by the names people type: accents and case ignored,
// alternate names, the atlas' own name as the result.
#include "data/atlassearch.h"
#include "data/datacollection.h"
#include "data/textfold.h"
#include "fixture.h"

#include <gtest/gtest.h>

namespace zyn {
namespace {
namespace fs = std::filesystem;

// FoldText lowers ASCII case and replaces Latin accented letters with plain ones, expanding some
// of them: ß becomes "ss" and Æ becomes "ae". Cyrillic text comes back unchanged. Bytes that do
// not form valid UTF-8 also come back as they were, while the ASCII letters around them are still
// lowered, as "O\xC3" to "o\xC3" shows.
TEST(FoldText, FoldsCaseAndLatinAccentsOnly) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"São Paulo", "sao paulo"},
        {"København", "kobenhavn"},
        {"MÜNCHEN", "munchen"},
        {"Straße", "strasse"},
        {"ÆRØ", "aero"},
        {"Łódź", "lodz"},
        {"Hồ Chí Minh", "ho chi minh"},
        {"Москва", "Москва"},
        {"a\xFF"
         "b",
         "a\xFF"
         "b"},
        {"O\xC3", "o\xC3"},
    };
    // The first odd case is split into two literals after \xFF because a hex escape would
    // otherwise take the following b as one more hex digit. Each expectation streams the input
    // text, so a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(FoldText(c.text), c.folded) << c.text;
}

// Every test gets a fresh database in its own temporary directory: three states, three places in
// each, and five alternate names, four of them for Copenhagen and Rome.
class AtlasSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = test::NewDatabase(dir_ / "z.db");
        test::Load(*db_, "STATESUK",
                   "StateID\tStateName\n0208\tDenmark\n0380\tItaly\n0840\tUnited States\n");
        test::Load(*db_, "PLACESUK",
                   "StateID\tPlaceName\n"
                   "0208\tCopenhagen\n0208\tKøge\n0208\tKolding\n"
                   "0380\tRome\n0380\tRoma (Lazio)\n0380\tRovigo\n"
                   "0840\tSalem\n0840\tSalem (Massachusetts)\n0840\tSalt Lake City\n");
        // Alternate names are keyed by state and atlas place name. The Gone row gives a spelling
        // for a place that PLACESUK does not hold.
        test::Load(*db_, "PLACEALT",
                   "StateID\tPlaceName\tAltName\n"
                   "0208\tCopenhagen\tKøbenhavn\n0208\tCopenhagen\tKobenhavn\n"
                   "0380\tRome\tRoma\n0380\tRome\tRom\n0380\tGone\tGone Town\n");
        data_ = std::make_unique<TDataCollection>(*db_, "UK");
        data_->SetTablesActive(true);
        search_ = std::make_unique<TAtlasSearch>(*data_);
    }
    // Members are constructed in declaration order and destroyed in reverse. So search_ goes
    // before the collection it was built from, the collection goes before the database, and the
    // database closes before dir_ is destroyed.
    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_;
    std::unique_ptr<TDataCollection> data_;
    std::unique_ptr<TAtlasSearch> search_;
};

// The result's name is always the atlas' own name, and spelled is the spelling that matched. With
// "ro", all three Italian own names match and "Roma (Lazio)" is taken. With "rom", the alternate
// "Rom" equals the typed text, so it beats the prefix matches on "Roma (Lazio)" and "Rome". With
// "roma", the whole alternate "Roma" beats the prefix match on "Roma (Lazio)". Only "roma (" goes
// past every name of Rome. With "ko", both Køge and Kolding match once folded, and Kolding is
// expected.
TEST_F(AtlasSearchTest, CompletionTakesTheFirstOwnNameThenAlternateNames) {
    const struct {
        const char* state;
        const char* typed;
        const char* name; // "" for none
        const char* spelled;
    } cases[] = {
        {"0208", "ko", "Kolding", "Kolding"}, // list order, not folded order
        {"0208", "KOL", "Kolding", "Kolding"},
        {"0208", "kø", "Køge", "Køge"},
        {"0208", "kob", "Copenhagen", "Kobenhavn"},
        {"0208", "Københ", "Copenhagen", "København"},
        {"0380", "ro", "Roma (Lazio)", "Roma (Lazio)"}, // own names first
        {"0380", "rom", "Rome", "Rom"},                 // a whole name first
        {"0380", "roma", "Rome", "Roma"},
        {"0380", "roma (", "Roma (Lazio)", "Roma (Lazio)"},
        {"0840", "sal", "Salem", "Salem"},
        {"0840", "salt", "Salt Lake City", "Salt Lake City"},
        {"0840", "x", "", ""},
        {"0840", "", "", ""},
        {"9999", "a", "", ""},
    };
    for (const auto& c : cases) {
        const auto m = search_->CompletePlace(c.state, c.typed);
        // An empty expected name means no match. That covers typed text matching nothing, empty
        // typed text and an unknown state id; has_value must agree in every case.
        ASSERT_EQ(m.has_value(), *c.name != 0) << c.typed;
        if (m) {
            EXPECT_EQ(m->name, c.name) << c.typed;
            EXPECT_EQ(m->spelled, c.spelled) << c.typed;
        }
    }
}

// ResolvePlace accepts only a whole name, own or alternate, compared after folding. So "ROM" and
// "københavn" resolve, but "Koben" is merely the start of "Kobenhavn" and yields nothing.
// StateIdOf answers "0000" for a state name it does not know.
TEST_F(AtlasSearchTest, WholeNamesResolveToTheAtlasName) {
    EXPECT_EQ(search_->ResolvePlace("0380", "roma")->name, "Rome");
    EXPECT_EQ(search_->ResolvePlace("0380", "ROM")->name, "Rome");
    EXPECT_EQ(search_->ResolvePlace("0208", "københavn")->name, "Copenhagen");
    EXPECT_FALSE(search_->ResolvePlace("0208", "Koben").has_value());
    EXPECT_EQ(search_->StateIdOf("united states"), "0840");
    EXPECT_EQ(search_->StateIdOf("Nowhere"), "0000");
    EXPECT_EQ(search_->CompleteState("it")->name, "Italy");

    // FindPlaceByAnyName looks the state up by name and the place by any of its names. "Rom" is an
    // alternate of an Italian place, so it is not found under Denmark.
    const auto place = FindPlaceByAnyName(*data_, "denmark", "Kobenhavn");
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->stateName, "Denmark");
    EXPECT_EQ(place->placeName, "Copenhagen");
    EXPECT_FALSE(FindPlaceByAnyName(*data_, "Denmark", "Rom").has_value());
}

// Candidates keep the same order as completion: places matched by their own name first, then
// places reached only through an alternate, with each place listed once.
TEST_F(AtlasSearchTest, CandidatesListEachPlaceOnceInListOrder) {
    std::vector<std::string> names;
    for (const auto& m : search_->PlaceCandidates("0840", "sa", 10)) names.push_back(m.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Salem", "Salem (Massachusetts)", "Salt Lake City"}));
    // Three own names start with "ro", so the limit of 2 cuts the list.
    EXPECT_EQ(search_->PlaceCandidates("0380", "ro", 2).size(), 2u);
    // Rome matches "rom" by its own name and by its alternates "Roma" and "Rom", yet it appears
    // only once, giving two entries in all.
    const auto rom = search_->PlaceCandidates("0380", "rom", 10);
    ASSERT_EQ(rom.size(), 2u);
    EXPECT_EQ(rom[0].name, "Roma (Lazio)");
    EXPECT_EQ(rom[1].name, "Rome"); // by its own name, so before alternates
    const auto kob = search_->PlaceCandidates("0208", "ko", 10);
    ASSERT_EQ(kob.size(), 3u);
    EXPECT_EQ(kob[2].name, "Copenhagen"); // by an alternate name, after own names
    EXPECT_TRUE(kob[2].IsAlternate());
}

// The names people write that the delivered atlas must know.
TEST(DeliveredAtlas, FindsPlacesByTheNamesPeopleWrite) {
    test::TempDir dir;
    // The seed comes from the build's resources. The test fails, rather than skips, when the file
    // is absent.
    const fs::path seed = fs::path(ZYN_BUILD_RESOURCES_DIR) / kSeedFileName;
    ASSERT_TRUE(fs::exists(seed)) << seed;
    auto db = TZynDatabase::Connect(dir.Path(), seed);
    TDataCollection data(*db, "UK");
    data.SetTablesActive(true);
    const struct {
        const char* state;
        const char* typed;
        const char* place;
    } cases[] = {
        {"Brazil", "Sao Paulo", "São Paulo"},   {"Italy", "Roma", "Rome"},
        {"Germany", "München", "Munich"},       {"Denmark", "Kobenhavn", "Copenhagen"},
        {"Denmark", "København", "Copenhagen"}, {"Iran", "Teheran", "Tehran"},
        {"Austria", "Wien", "Vienna"},          {"Czechia", "Praha", "Prague"},
        {"Portugal", "Lisboa", "Lisbon"},       {"Russia", "Moskva", "Moscow"},
    };
    for (const auto& c : cases) {
        const auto place = FindPlaceByAnyName(data, c.state, c.typed);
        ASSERT_TRUE(place.has_value()) << c.typed;
        EXPECT_EQ(place->placeName, c.place) << c.typed;
    }
}

} // namespace
} // namespace zyn

namespace zyn {
namespace {

// A small atlas with empty region and alias tables (a database of an older
// schema migrated): the finder still finds places by name, with no region or
// population; after the atlas changes, Reset makes the finder see it.
TEST_F(AtlasSearchTest, FinderWorksWithoutRegionTablesAndSeesAnEditedAtlas) {
    // FindPlaces takes the state by its name, not by its id.
    auto found = search_->FindPlaces("Italy", "Roma", 5);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().placeName, "Roma (Lazio)"); // own name before alternate
    // Population comes out as 0 because the fixture's database has no rows in the region tables.
    EXPECT_EQ(found.front().population, 0);
    EXPECT_TRUE(search_->FindPlaces("Denmark", "Vejle", 5).empty());
    // The row goes in through raw SQL, past the collection and the search. Latitude and longitude
    // are stored in the packed degree-minute form.
    data_->Database().Connection().Exec(
        "INSERT INTO \"PLACESUK\" (\"StateID\", \"PlaceName\", \"Latitude\", \"Longitude\", "
        "\"ZoneRef\", \"SummerRef\") VALUES ('0208', 'Vejle', 5542, -932, '', '')");
    search_->Reset();
    found = search_->FindPlaces("Denmark", "Vejle", 5);
    ASSERT_EQ(found.size(), 1u);
    // A stored 5542 is read as 55 degrees 42 minutes: 55 + 42/60 = 55.7. A stored -932 gives 9 +
    // 32/60 ≈ 9.5333, and the test expects the stored sign to be reversed.
    EXPECT_NEAR(found.front().latitude, 55.7, 1e-9);
    EXPECT_NEAR(found.front().longitude, 9.5333, 1e-4);
}

} // namespace
} // namespace zyn
