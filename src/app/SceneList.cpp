#include "app/SceneList.hpp"

#include <cassert>

#include "app/TitleScreen.hpp"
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

namespace {
// The levels of content/prefabs/levels/ that the gameplay scene lists.
constexpr int kCarsInGameplayScene = 4;
}  // namespace

SceneList SceneList::Game(std::function<bool(int)> available) {
    SceneList list;
    // Until the menu scene exists, the title screen stands in for it at build index 1 (the
    // splash loads it; Home and the end of a level come back to it): its Play button leads
    // into the gameplay scene with the newest unlocked car.
    if (!(available && available(1))) {
        list.Add(1, "title (menu to come)", [available](World& world) {
            TitleScreen& t = TitleScreen::Build(world);
            if (available && available(2)) {
                t.nextScene = 2;
                t.carsInGame = kCarsInGameplayScene;
            }
        });
    }
    return list;
}

}  // namespace carspa
