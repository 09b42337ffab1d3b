#pragma once
// One car of the menu's showcase, edited in the scene. The nodes are objects whose local
// placement the showcase moves.
#include "core/Math.hpp"
#include "core/Reflection.hpp"

namespace carspa {

class GameObject;

struct CarDataMenu {
    GameObject* Car = nullptr;           ///< the car body; rolls from startPos to TargePos
    GameObject* TireB = nullptr;         ///< back tyre, turns while the car rolls
    GameObject* TireF = nullptr;         ///< front tyre
    GameObject* Character = nullptr;     ///< the driver
    Vec3 startPos{};                     ///< local, off screen
    Vec3 TargePos{};                     ///< local, where the car comes to rest
    GameObject* Bubble = nullptr;        ///< the driver's speech bubble
    GameObject* BubbleStart = nullptr;   ///< its local position and scale before it pops out
    GameObject* BubbleTarget = nullptr;  ///< and after
    GameObject* EyeClosed = nullptr;     ///< shown while the driver blinks

    static void reflect(RecordBuilder<CarDataMenu>& r);
};

}  // namespace carspa
