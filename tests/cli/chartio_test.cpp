/*
 * Tests the chart writers. The text header keeps a long multi-byte name whole, and
 * AppendJsonString output parses back to the exact original bytes. ChartJson's house numbers and
 * degree texts for the first 14 points must agree with the chart's own HouseOf and DegreeText
 * across latitudes, house systems, hours and an unknown birth time.
 */
#include "cli/chartio.h"

#include "calc/timecalc.h"

#include <gtest/gtest.h>

namespace zyn::cli {
namespace {

TEST(ChartText, LongNamesKeepTheWholeHeader) {
    THoroscope chart;
    std::string han;
    // 48 characters of three bytes each make 144 bytes per name.
    for (int i = 0; i < 48; ++i) han += "\xE6\xBC\xA2"; // 漢, three bytes each
    chart.SetFirstName(han);
    chart.SetLastName(han);
    const std::string text = ChartText(chart, BirthData{});
    // rfind at position 0 checks that the text begins with both names and the birth line. A
    // default BirthData gives 1900-01-01 00:00 UT.
    EXPECT_EQ(text.rfind(han + " " + han + "\nBorn 1900-01-01 (1900-01-01 00:00 UT)", 0), 0u)
        << text.substr(0, 400);
}

TEST(ChartJson, StringsReadBackAsWritten) {
    for (const std::string& text :
         {std::string("plain"), std::string("\"quoted\" \\ back"), std::string("tab\tnew\nline"),
          std::string("\x01\x1F\x7F", 3), std::string("\xC3\xB8 \xE6\xBC\xA2 \xF0\x9F\x98\x80"),
          std::string("nul\0inside", 10)}) {
        std::string out;
        AppendJsonString(out, text);
        EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text) << out;
    }
}

// The JSON writer finds houses and degree texts its own quicker way; they must
// be the chart's.
TEST(ChartJson, HousesAndDegreesAreTheCharts) {
    const struct {
        PackedDMS latitude;
        HouseSystemCode system;
        bool timeUnknown;
    } cases[] = {{52.31L, kPlacidus, false},
                 {-33.52L, kKoch, false},
                 {66.00L, kEqualHouses, false},
                 {70.00L, kPlacidus, false},
                 {0.0L, kPlacidus, true}};
    for (const auto& c : cases) {
        for (int hour = 0; hour < 24; hour += 5) {
            BirthData birth;
            birth.person.latitude = c.latitude;
            birth.person.longitude = -13.24L;
            birth.person.birthDate = 1987.0621L;
            birth.person.birthTime = static_cast<PackedHM>(hour) + 0.17L;
            birth.person.timeUnknown = c.timeUnknown;
            birth.houseSystem = c.system;
            THoroscope chart;
            Cast(chart, birth);
            const auto j = ChartJson(chart, birth);
            for (int n = 0; n < 14; ++n) {
                // Points are numbered from 1, so JSON index n maps to point n + 1 and then to its
                // chart slot.
                const PositionSlot slot = *SlotOf(*PlanetOf(PointNumber{n + 1}));
                const PackedDM position = chart.PositionDeg(slot);
                EXPECT_EQ(j["points"][n]["house"], chart.HouseOf(position)) << n << " " << hour;
                EXPECT_EQ(j["points"][n]["dmm"], DegreeText(SignAndDegree(position).degree))
                    << n << " " << hour;
            }
        }
    }
}

} // namespace
} // namespace zyn::cli
