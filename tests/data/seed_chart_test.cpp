// The delivered seed database together with the chart: what a user gets on
// first start reaches the chart with the right offsets and orbs.
#include "calc/horoscope.h"
#include "data/chartload.h"
#include "data/database.h"
#include "data/datacollection.h"
#include "data/zyntable.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zyn {
namespace {
namespace fs = std::filesystem;

// Each test connects to the built seed file through its own temporary folder, using the UK tables
// and with the tables active.
class SeedWithChart : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path seed = fs::path(ZYN_BUILD_RESOURCES_DIR) / kSeedFileName;
        // Stops the test when the build has not produced the seed file.
        ASSERT_TRUE(fs::exists(seed)) << seed;
        db_ = TZynDatabase::Connect(dir_.Path(), seed);
        data_ = std::make_unique<TDataCollection>(*db_, "UK");
        data_->SetTablesActive(true);
    }
    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_;
    std::unique_ptr<TDataCollection> data_;
};

TEST_F(SeedWithChart, SynastryOrbSetIsTheChartsBuiltInDefault) {
    // The synastry orb set has a different name in each language, and in both it must equal the
    // table the chart has built in.
    for (const char* code : {"UK", "DK"}) {
        data_->SetLanguageSuffix(code);
        THoroscope chart;
        LoadOrbSet(*data_, chart, code == std::string("UK") ? "Synastry" : "Synastri");
        EXPECT_TRUE(chart.Orbs() == TOrbTable::Synastry()) << code;
    }
}

// For every point, the strong set has a positive orb in slot 1. For each aspect kind, strong is no
// wider than medium and medium no wider than weak.
TEST_F(SeedWithChart, OrbLevelsNarrowFromWeakToStrong) {
    const TOrbTable strong = data_->LoadOrbSet("Strong");
    const TOrbTable medium = data_->LoadOrbSet("Medium");
    const TOrbTable weak = data_->LoadOrbSet("Weak");
    for (int point = 1; point <= kAspectPointCount; ++point) {
        EXPECT_GT(strong.At(1, point), 0) << point;
        for (AspectKind kind : kAspectKinds) {
            const int slot = AspectSlot(kind);
            EXPECT_LE(strong.At(slot, point), medium.At(slot, point));
            EXPECT_LE(medium.At(slot, point), weak.At(slot, point));
        }
    }
}

TEST_F(SeedWithChart, TokensComeFromHelpRecord11000) {
    for (const char* code : {"UK", "DK"}) {
        data_->SetLanguageSuffix(code);
        // The token text is per language. Each line pairs a number with a word, so "1017=" is
        // followed by the word in that language.
        const auto tokens = data_->HelpText(kTokenHelpRecord);
        ASSERT_TRUE(tokens) << code;
        const std::string& text = *tokens;
        EXPECT_NE(text.find(code == std::string("UK") ? "1017=Synastry" : "1017=Synastri"),
                  std::string::npos)
            << code;
    }
}

TEST_F(SeedWithChart, HistoricalOffsetsCastTheRightMoment) {
    // Copenhagen, 1 May 1945 at noon: standard time one hour east and German-era
    // summer time, so 10:00 UT.
    const PackedHM zone = data_->ZoneOffsetAt("Europe/Copenhagen", 19450501);
    // The clock time is passed as hhmmss.
    const PackedHM summer = data_->SummerOffsetAt("Europe/Copenhagen", 19450501, 120000);
    // Offsets are hours to add to local time to get UT, so east is negative: Copenhagen gives
    // -1.00, and New York below gives +5.00.
    EXPECT_NEAR(zone, -1.00L, 1e-9L);
    EXPECT_NEAR(summer, 1.00L, 1e-9L);
    // New York, 20 July 1969, 22:56 EDT: 02:56 UT the next day.
    const PackedHM nyZone = data_->ZoneOffsetAt("America/New_York", 19690720);
    const PackedHM nySummer = data_->SummerOffsetAt("America/New_York", 19690720, 225600);
    EXPECT_NEAR(nyZone, 5.00L, 1e-9L);
    EXPECT_NEAR(nySummer, 1.00L, 1e-9L);

    THoroscope chart;
    // Dates are packed as year.monthday and times as hours.minutes.
    chart.SetBirthDate(1969.0720L);
    chart.SetBirthTime(22.56L);
    chart.SetZoneTime(nyZone);
    chart.SetSummerTime(nySummer);
    chart.SetLatitude(40.4245L);
    chart.SetLongitude(74.0022L);
    chart.SetActive(true);
    // Local time 22:56 plus the zone's 5 hours minus the summer hour gives 26:56, which is 02:56
    // on 21 July. 2440423.5 is that day's midnight UT, and 2 h 56 min is added as a fraction of a
    // day.
    EXPECT_NEAR(chart.Times().julianDay, 2440423.5L + (2.0L + 56.0L / 60) / 24, 1e-6L);
}

TEST_F(SeedWithChart, EnglishInterpretationTextsAreDelivered) {
    // The interpretation texts are keyed by a short code; "SUAR" holds the text for the Sun in
    // Aries.
    TZynTable& texts = data_->Table(TTableId::Bkrlat);
    EXPECT_GT(texts.RecordCount(), 2000);
    ASSERT_TRUE(texts.FindKey({std::string("SUAR")}));
    EXPECT_EQ(texts.AsString("MTitle"), "%X5 Sun in Aries");
    EXPECT_NE(texts.AsString("TextK").find("%X meets life head on."), std::string::npos);
}

TEST_F(SeedWithChart, PlacesCarryTheirCoordinatesAndRegions) {
    // Both the country and the place are found without regard to case, and the stored spelling is
    // returned.
    const auto copenhagen = data_->FindPlace("DENMARK", "copenhagen");
    ASSERT_TRUE(copenhagen);
    EXPECT_EQ(copenhagen->stateName, "Denmark");
    EXPECT_EQ(copenhagen->placeName, "Copenhagen");
    EXPECT_NEAR(copenhagen->latitude, 55.41L, 1e-9L);
    EXPECT_NEAR(copenhagen->longitude, -12.34L, 1e-9L); // east is negative
    EXPECT_EQ(copenhagen->zoneName, "Europe/Copenhagen");
    EXPECT_EQ(copenhagen->summerName, "Europe/Copenhagen");
    // The same place through the Danish country name.
    data_->SetLanguageSuffix("DK");
    EXPECT_TRUE(data_->FindPlace("Danmark", "Copenhagen"));
    EXPECT_FALSE(data_->FindPlace("Denmark", "Copenhagen"));
    // A place name shaped like SQL only fails to match. The zone lookup after it shows that ZONE
    // is still there.
    EXPECT_FALSE(data_->FindPlace("Danmark", "Nowhere'; DROP TABLE ZONE; --"));
    EXPECT_NEAR(data_->ZoneOffsetAt("Europe/Copenhagen", 20000101), -1.00L, 1e-9L);
}

} // namespace
} // namespace zyn
