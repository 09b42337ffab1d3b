#include "app/SceneList.hpp"

#include <cassert>

#include "core/Log.hpp"
#include "core/World.hpp"

namespace carspa {

void SceneList::Add(int index, std::string name, Builder builder) {
    assert(index >= 0 && "scene build indexes start at 0");
    if (static_cast<size_t>(index) >= scenes_.size())
        scenes_.resize(static_cast<size_t>(index) + 1);
    scenes_[static_cast<size_t>(index)] = {std::move(name), std::move(builder)};
}

bool SceneList::Has(int index) const {
    return index >= 0 && static_cast<size_t>(index) < scenes_.size() &&
           static_cast<bool>(scenes_[static_cast<size_t>(index)].builder);
}

const std::string& SceneList::Name(int index) const {
    static const std::string none = "(none)";
    return Has(index) ? scenes_[static_cast<size_t>(index)].name : none;
}

void SceneList::Build(World& world, int index) const {
    if (!Has(index)) {
        Log::Error("scene " + std::to_string(index) + " does not exist");
        return;
    }
    Log::Info("scene " + std::to_string(index) + ": " + Name(index));
    scenes_[static_cast<size_t>(index)].builder(world);
}

SceneList SceneList::Game(std::function<bool(int)> /*available*/) {
    // Every scene of the build list has its file now (splash, menu, gameplay); a scene built
    // in code would be registered here by its build index.
    return {};
}

}  // namespace carspa
