// Casting charts from command-line birth data and writing them as text or JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "calc/horoscope.h"
#include "data/datacollection.h"

namespace zyn::cli {

// Birth data in the chart's packed forms and conventions, as a stored person
// holds it, and the house system to cast with.
struct BirthData {
    TBirthData person;
    HouseSystemCode houseSystem = kPlacidus;
};

// "First Last": the last word is the last name.
void SplitName(const std::string& full, std::string& first, std::string& last);

// Assigns the birth data to an inactive chart and activates it; the chart's
// own validation messages come through as EHoroscopeException.
void Cast(THoroscope& chart, const BirthData& birth);

std::string HouseSystemName(HouseSystemCode code);

// The chart object of the JSON output (field names are fixed for scripts).
nlohmann::ordered_json ChartJson(const THoroscope& chart);
// The aspects of chart's inter-chart list (its points first, the partner's second).
nlohmann::ordered_json InterAspectsJson(const THoroscope& chart);

std::string ChartText(const THoroscope& chart);
std::string InterAspectsText(const THoroscope& chart);

} // namespace zyn::cli
