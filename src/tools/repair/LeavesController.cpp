/*
 * Supplies the leaf pile's two animator states to the DebrisItem base: "idle" from Awake and
 * "move" from LeaveCar.
 */
#include "tools/repair/LeavesController.hpp"

#include "core/Collider2D.hpp"
#include "render/Animator.hpp"

namespace carspa {

void LeavesController::Awake() {
    // The override replaces the base's Awake, so it has to be called here.
    DebrisItem::Awake();
    if (animator) animator->Play("idle");
}

void LeavesController::LeaveCar() {
    if (animator) animator->Play("move");
}

void LeavesController::reflect(TypeBuilder<LeavesController>& t) {
    t.Base<Behaviour>().Field("animator", &LeavesController::animator);
    ReflectDebris(t, "leavesDone", "BlowLeaves");
}

}  // namespace carspa
