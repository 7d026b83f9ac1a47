#include "analysis/orblevels.h"

#include "data/datacollection.h"

namespace zyn {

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
