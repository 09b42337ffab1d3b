/*
 * Creates a named root object, marks it to survive scene loads and gives it a canvas at the
 * requested order.
 */
#include "ads/GameDrawnScreen.hpp"

#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/Canvas.hpp"

namespace carspa {

GameObject& MakeScreenRoot(World& world, const char* name, int sortingOrder) {
    GameObject& root = world.CreateObject(name);
    world.DontDestroyOnLoad(root);
    root.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return root;
}

}  // namespace carspa
