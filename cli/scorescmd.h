// zyn-cli scores: the compatibility scores, element and modality balance and
// degree dials of a pair, as text or JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "analysis/compatibility.h"

namespace zyn {
class THoroscope;
}

namespace zyn::cli {

// What `zyn-cli scores --help` says above the birth options: the command
// line and the JSON field names.
extern const char* const kScoresDescription;

// The orb levels from the delivered orb sets (the seed database in the
// resources folder); EZynError when it cannot be opened.
TOrbLevels DeliveredOrbLevels();

// Two charts linked to each other, person 1 first.
nlohmann::ordered_json ScoresJson(const THoroscope& chart1, const THoroscope& chart2,
                                  const TOrbLevels& levels);
std::string ScoresText(const THoroscope& chart1, const THoroscope& chart2,
                       const TOrbLevels& levels);

} // namespace zyn::cli
