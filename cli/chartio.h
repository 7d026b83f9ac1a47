// Casting charts from command-line birth data and writing them as text or JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/horoscope.h"
#include "data/datacollection.h"

namespace zyn::cli {

// Birth data in the chart's packed forms and conventions, as a stored person
// holds it, and the house system to cast with.
struct BirthData {
    TBirthData person;
    HouseSystemCode houseSystem = kPlacidus;
    // A stored orb set other than the built-in Synastry; nothing keeps the
    // chart's own orbs.
    std::optional<TOrbTable> orbs;
    // Times the clock or the calendar of the place never showed or showed
    // twice, resolved all the same; one line each.
    std::vector<std::string> warnings;
};

// "First Last": the last word is the last name.
void SplitName(const std::string& full, std::string& first, std::string& last);

// Assigns the birth data to an inactive chart and activates it; the chart's
// own validation messages come through as EHoroscopeException. A chart used
// for a pair before is unlinked from its partner.
void Cast(THoroscope& chart, const BirthData& birth);
// Both charts, linked as partners, with one recalculation each.
void CastPair(THoroscope& chart1, const BirthData& birth1, THoroscope& chart2,
              const BirthData& birth2);

std::string HouseSystemName(HouseSystemCode code);

// The astronomical Ascendant and Midheaven of the chart's moment and place in
// degrees [0, 360), whatever the house system and also when the birth time is
// unknown (then for the stand-in time the chart was cast with).
struct Angles {
    double ascendant = 0;
    double midheaven = 0;
};
Angles AstronomicalAngles(const THoroscope& chart);

// The chart object of the JSON output (field names are fixed for scripts;
// new ones are only ever added), appended compactly to out. The birth data
// the chart was cast from supplies the warnings.
void AppendChartJson(std::string& out, const THoroscope& chart, const BirthData& birth);
// The object of `pair --json`: chart1, chart2, inter1, inter2.
void AppendPairJson(std::string& out, const THoroscope& chart1, const BirthData& birth1,
                    const THoroscope& chart2, const BirthData& birth2);
// A JSON string literal of UTF-8 text, appended to out.
void AppendJsonString(std::string& out, std::string_view text);

nlohmann::ordered_json ChartJson(const THoroscope& chart, const BirthData& birth);
// The aspects of chart's inter-chart list (its points first, the partner's second).
nlohmann::ordered_json InterAspectsJson(const THoroscope& chart);

std::string ChartText(const THoroscope& chart, const BirthData& birth);
std::string InterAspectsText(const THoroscope& chart);

} // namespace zyn::cli
