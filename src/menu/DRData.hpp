#pragma once
// One day slot of the daily-reward calendar, edited in the scene.
#include "core/Reflection.hpp"

namespace carspa {

class GameObject;

struct DR_DATA {
    GameObject* LOCK = nullptr;  ///< the slot's lock overlay, shown until the day comes due
    GameObject* DONE = nullptr;  ///< the slot's claimed mark

    static void reflect(RecordBuilder<DR_DATA>& r);
};

}  // namespace carspa
