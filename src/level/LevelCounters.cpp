#include "level/LevelCounters.hpp"

#include <algorithm>

#include "tools/drag/BasicDrag.hpp"

namespace carspa {

bool CountClearedItem(int& done, int total, const std::vector<BasicDrag*>& tools,
                      CountedKind kind) {
    ++done;
    if (done != std::max(total, 1)) return false;
    size_t i = static_cast<size_t>(kind);
    if (i < tools.size() && tools[i]) tools[i]->is_allowed_to_return = false;
    return true;
}

}  // namespace carspa
