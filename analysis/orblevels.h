// The three orb levels of the compatibility scores, read from the orb sets
// of the data store.
#pragma once

#include "analysis/compatibility.h"

#include <array>
#include <string>

namespace zyn {

class TDataCollection;

// The delivered English orb sets for levels 1 (widest), 2 and 3 (tightest),
// the texts of tokens 1016, 1015 and 1014.
inline const std::array<std::string, kOrbLevelCount> kDefaultOrbLevelSets = {"Weak", "Medium",
                                                                             "Strong"};

// The orb sets of levels 1 (widest), 2 and 3 by the names a language gives
// its orb levels (strong, medium, weak, synastry: tokens 1014 to 1017, as
// TLanguage::OrbLevelNames() lists them). Each language's delivered sets carry
// its own names ("Svag", "Middel", "Stærk" in Danish), so the levels of a
// language's tables are found only by these; a name the language lacks keeps
// the English one.
std::array<std::string, kOrbLevelCount>
OrbLevelSetNames(const std::array<std::string, 4>& languageLevelNames);

// Fills level 1..3 from the orb set of that name; a set that does not exist
// leaves the level all 0 (every contact then scores 0 at that level).
void LoadOrbLevel(TOrbLevels& levels, TDataCollection& data, int level,
                  const std::string& orbSetName);
// All three levels from the sets named, widest first.
TOrbLevels LoadOrbLevels(TDataCollection& data,
                         const std::array<std::string, kOrbLevelCount>& setNames);

} // namespace zyn
