/*
 * Counts cleared items and reports the one that completes the total.
 */
#include "level/LevelCounters.hpp"

#include <algorithm>

#include "level/CountedStepTool.hpp"

namespace carspa {

bool CountClearedItem(int& done, int total, const std::vector<CountedStepTool*>& tools,
                      CountedKind kind) {
    ++done;
    // Equality gives one finish: with a total of 3, report 4 returns false.
    if (done != std::max(total, 1)) return false;
    size_t i = static_cast<size_t>(kind);
    if (i < tools.size() && tools[i]) tools[i]->KeepWhereReleased();
    return true;
}

}  // namespace carspa
