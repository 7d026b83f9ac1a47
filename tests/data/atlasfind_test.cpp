// The place finder against the delivered atlas: places written as birth
// records write them (country aliases and former names, a region with the
// town, saints and abbreviations, spaces for hyphens, former city names),
// and the found-rate of tests/data/fixtures/birthplaces.txt.
#include "data/atlassearch.h"
#include "data/database.h"
#include "data/datacollection.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace zyn {
namespace {
namespace fs = std::filesystem;

class AtlasFinder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        const fs::path seed = fs::path(ZYN_BUILD_RESOURCES_DIR) / kSeedFileName;
        db_ = TZynDatabase::Connect(dir_->Path(), seed).release();
        data_ = new TDataCollection(*db_, "UK");
        data_->SetTablesActive(true);
        search_ = new TAtlasSearch(*data_);
    }
    static void TearDownTestSuite() {
        delete search_;
        delete data_;
        delete db_;
        delete dir_;
    }
    static test::TempDir* dir_;
    static TZynDatabase* db_;
    static TDataCollection* data_;
    static TAtlasSearch* search_;
};
test::TempDir* AtlasFinder::dir_ = nullptr;
TZynDatabase* AtlasFinder::db_ = nullptr;
TDataCollection* AtlasFinder::data_ = nullptr;
TAtlasSearch* AtlasFinder::search_ = nullptr;

struct Written {
    const char* country;
    const char* town;
    const char* state;  // the atlas' country expected first
    const char* place;  // the atlas' place expected first
    const char* region; // its region; nullptr: not checked
    const char* rule;   // a rule `matched` must name
};

TEST_F(AtlasFinder, FindsPlacesAsBirthRecordsWriteThem) {
    const Written cases[] = {
        // Country names in use and former ones.
        {"Czech Republic", "Prague", "Czechia", "Prague", nullptr, "country alias"},
        {"Czech Republic", "Brno", "Czechia", "Brno", nullptr, "country alias"},
        {"Democratic Republic of the Congo", "Kinshasa", "Congo, The Democratic Republic of the",
         "Kinshasa", nullptr, "country alias"},
        {"DR Congo", "Kinshasa", "Congo, The Democratic Republic of the", "Kinshasa", nullptr,
         "country alias"},
        {"Brunei", "Bandar Seri Begawan", "Brunei Darussalam", "Bandar Seri Begawan", nullptr,
         "country alias"},
        {"Hong Kong (China)", "Hong Kong", "Hong Kong", "Hong Kong", nullptr, "name"},
        {"Puerto Rico (U.S. territory)", "San Juan", "Puerto Rico", "San Juan", nullptr, "name"},
        {"Réunion (France)", "Saint-Denis", "Réunion", "Saint-Denis", nullptr, "name"},
        {"Czechoslovakia", "Bratislava", "Slovakia", "Bratislava", nullptr, "former country"},
        {"Zaire", "Kinshasa", "Congo, The Democratic Republic of the", "Kinshasa", nullptr,
         "former country"},
        {"Burma", "Mandalay", "Myanmar", "Mandalay", nullptr, "country"},
        {"USSR", "Novosibirsk", "Russia", "Novosibirsk", nullptr, "former country"},
        {"West Germany", "Gelsenkirchen", "Germany", "Gelsenkirchen", nullptr, "former country"},
        {"East Germany", "Leipzig", "Germany", "Leipzig", nullptr, "former country"},
        {"Yugoslavia", "Ljubljana", "Slovenia", "Ljubljana", nullptr, "former country"},
        {"USA", "Tupelo", "United States", "Tupelo", nullptr, "country alias"},
        // A region written with the town: brackets, slash, comma; ignored
        // when it matches no region.
        {"Argentina", "Rosario (Santa Fé)", "Argentina", "Rosario", "Santa Fe", "region hint"},
        {"Brazil", "Campinas (São Paulo)", "Brazil", "Campinas", "São Paulo", "region hint"},
        {"Germany", "Neunkirchen/Saar", "Germany", "Neunkirchen", "Saarland", "region hint"},
        {"United States", "Springfield, Illinois", "United States", "Springfield (Illinois)",
         "Illinois", "region hint"},
        {"United States", "Springfield, Massachusetts", "United States",
         "Springfield (Massachusetts)", "Massachusetts", "region hint"},
        {"Germany", "Münster/Westfalen", "Germany", "Münster", nullptr, "name"},
        {"United States", "Brooklyn (Kings County)", "United States", "Brooklyn", nullptr, ""},
        // Saints and abbreviations.
        {"Canada", "Sault Ste.Marie", "Canada", "Sault Ste. Marie", nullptr, ""},
        {"Belgium", "Woluwe St.Lambert", "Belgium", "Woluwe-Saint-Lambert", nullptr, "spelling"},
        {"Australia", "St Kilda", "Australia", "Saint Kilda", nullptr, ""},
        {"Germany", "St. Ingbert", "Germany", "Sankt Ingbert", nullptr, "spelling"},
        {"Belgium", "St. Truiden", "Belgium", "Sint-Truiden", nullptr, "spelling"},
        {"United States", "Ft Lauderdale", "United States", "Fort Lauderdale", nullptr, "spelling"},
        {"United States", "Mt. Vernon, New York", "United States", "Mount Vernon", "New York",
         "region hint"},
        // Spaces for hyphens, apostrophes.
        {"France", "Aix en Provence", "France", "Aix-en-Provence", nullptr, "spelling"},
        {"France", "Boulogne sur Mer", "France", "Boulogne-sur-Mer", nullptr, "spelling"},
        {"France", "Bois Colombes", "France", "Bois-Colombes", nullptr, "spelling"},
        {"France", "Villeneuve d Ascq", "France", "Villeneuve-d'Ascq", nullptr, "spelling"},
        // Former city names, under today's country.
        {"Germany", "Breslau", "Poland", "Wrocław", nullptr, "former name"},
        {"Germany", "Stettin", "Poland", "Szczecin", nullptr, "former name"},
        {"Germany", "Königsberg", "Russia", "Kaliningrad", nullptr, "former name"},
        {"Hungary", "Pressburg", "Slovakia", "Bratislava", nullptr, "former name"},
        {"Austria", "Lemberg", "Ukraine", "Lviv", nullptr, "former name"},
        {"Turkey", "Constantinople", "Türkiye", "Istanbul", nullptr, "former name"},
        {"USSR", "Leningrad", "Russia", "Saint Petersburg", nullptr, "former name"},
        {"India", "Bombay", "India", "Mumbai", nullptr, ""},
        {"China", "Peking", "China", "Beijing", nullptr, ""},
        // A part of a city the atlas does not hold: the city.
        {"Germany", "Essen-Rüttenscheid", "Germany", "Essen", nullptr, "city of the district"},
        {"Germany", "Berlin-Schöneberg", "Germany", "Berlin", nullptr, "city of the district"},
    };
    for (const Written& w : cases) {
        SCOPED_TRACE(std::string(w.country) + "|" + w.town);
        const auto found = search_->FindPlaces(w.country, w.town, 5);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front().stateName, w.state);
        EXPECT_EQ(found.front().placeName, w.place);
        if (w.region) {
            EXPECT_EQ(found.front().region, w.region);
        }
        EXPECT_NE(found.front().matched.find(w.rule), std::string::npos) << found.front().matched;
        EXPECT_NE(found.front().latitude, 0.0);
    }
}

// The name as written in the region comes first; without a region the most
// populous; every candidate carries its coordinates and population.
TEST_F(AtlasFinder, RanksTheWrittenNameThenThePopulous) {
    const auto all = search_->FindPlaces("United States", "Springfield", 5);
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1].population, all[i].population) << all[i].placeName;
    EXPECT_EQ(all.front().placeName, "Springfield"); // Missouri, the largest
    EXPECT_EQ(all.front().region, "Missouri");
    EXPECT_NEAR(all.front().latitude, 37.2, 0.1);
    EXPECT_NEAR(all.front().longitude, -93.3, 0.1);
    // A region that matches nothing is ignored.
    const auto ignored = search_->FindPlaces("United States", "Springfield (Atlantis)", 1);
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_EQ(ignored.front().placeName, "Springfield");
    EXPECT_EQ(ignored.front().matched.find("region hint"), std::string::npos);
    // A former name that is also a place of the written country is that place.
    const auto salisbury = search_->FindPlaces("United Kingdom", "Salisbury", 1);
    ASSERT_EQ(salisbury.size(), 1u);
    EXPECT_EQ(salisbury.front().stateName, "United Kingdom");
    // A hyphenated name the atlas lacks is not a district of its first word.
    EXPECT_TRUE(search_->FindPlaces("France", "Collonges-au-Mont-d'Or", 5).empty());
    // Nothing for a name no atlas has.
    EXPECT_TRUE(search_->FindPlaces("Germany", "Qxzzyq", 5).empty());
    EXPECT_TRUE(search_->FindPlaces("Atlantis", "Berlin", 5).empty());
}

TEST(LoosePlaceKey, WritesSaintsAbbreviationsAndSeparatorsOneWay) {
    EXPECT_EQ(LoosePlaceKey("St.John"), LoosePlaceKey("Saint John"));
    EXPECT_EQ(LoosePlaceKey("Sankt Ingbert"), LoosePlaceKey("St. Ingbert"));
    EXPECT_EQ(LoosePlaceKey("São Paulo"), LoosePlaceKey("Sao Paulo"));
    EXPECT_EQ(LoosePlaceKey("Ft. Worth"), LoosePlaceKey("Fort Worth"));
    EXPECT_EQ(LoosePlaceKey("Mt. Vernon"), LoosePlaceKey("Mount Vernon"));
    EXPECT_EQ(LoosePlaceKey("Aix en Provence"), LoosePlaceKey("Aix-en-Provence"));
    EXPECT_EQ(LoosePlaceKey("Collonges-au-Mont-d'Or"), LoosePlaceKey("Collonges au Mont d Or"));
    // A word that is only an abbreviation at the end stays itself.
    EXPECT_NE(LoosePlaceKey("Ste"), LoosePlaceKey("Saint"));
    EXPECT_NE(LoosePlaceKey("Santander"), LoosePlaceKey("St Ander"));
}

// The found-rate of a list of birth places as biographies write them: the
// lookup of before (the country and the town by their own or alternate
// names) against the place finder. Printed; the finder must not fall back.
TEST_F(AtlasFinder, FoundRateOfBirthPlacesAsWritten) {
    std::ifstream in(fs::path(ZYN_TEST_DATA_DIR) / "fixtures" / "birthplaces.txt");
    ASSERT_TRUE(in);
    int total = 0, before = 0, after = 0;
    std::string misses;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        const std::string country = line.substr(0, bar), town = line.substr(bar + 1);
        ++total;
        const auto state = search_->ResolveState(country);
        if (data_->FindPlace(country, town) ||
            (state && search_->ResolvePlace(search_->StateIdOf(state->name), town)))
            ++before;
        if (!search_->FindPlaces(country, town, 1).empty())
            ++after;
        else
            misses += "\n  " + line;
    }
    std::printf("birth places found: %d of %d before (%.1f %%), %d after (%.1f %%)\n", before,
                total, 100.0 * before / total, after, 100.0 * after / total);
    std::printf("not found:%s\n", misses.c_str());
    EXPECT_GE(after * 100, total * 97) << misses;
}

} // namespace
} // namespace zyn
