/*
 * Finds the orb sets that stand for the three orb levels and loads them from the data store.
 * OrbLevelSetNames chooses each level's set name from the language's names, keeping the English
 * default for any left empty. LoadOrbLevels then fills levels 1 to 3 in turn through LoadOrbLevel.
 */
#include "analysis/orblevels.h"

#include "data/datacollection.h"

namespace zyn {

std::array<std::string, kOrbLevelCount>
OrbLevelSetNames(const std::array<std::string, 4>& languageLevelNames) {
    std::array<std::string, kOrbLevelCount> names = kDefaultOrbLevelSets;
    for (std::size_t level = 0; level < names.size(); ++level) {
        // The language lists its names strongest first, so level 1 reads index 2 and level 3 reads
        // index 0; index 3 is never read.
        const std::string& name = languageLevelNames[names.size() - 1 - level];
        if (!name.empty()) names[level] = name;
    }
    return names;
}

void LoadOrbLevel(TOrbLevels& levels, TDataCollection& data, int level,
                  const std::string& orbSetName) {
    levels.LoadLevel(level, data.LoadOrbSet(orbSetName), orbSetName);
}

TOrbLevels LoadOrbLevels(TDataCollection& data,
                         const std::array<std::string, kOrbLevelCount>& setNames) {
    TOrbLevels levels;
    for (int level = 1; level <= kOrbLevelCount; ++level)
        LoadOrbLevel(levels, data, level, setNames[static_cast<size_t>(level - 1)]);
    return levels;
}

} // namespace zyn
