/*
 * Supplies the way a branch leaves the car: DebrisItem::Clear calls LeaveCar once, and the sprite
 * node makes a single two-second jump to local y -10. Without a Branch node nothing moves, but
 * Clear still marks the piece as done.
 */
#include "tools/repair/BranchesController.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"

namespace carspa {

namespace {
const Vec3 kFallenPOS{-2.5f, -10.0f, 0.0f};
constexpr float kJumpPower = 2.0f;
constexpr float kFallTime = 2.0f;
}  // namespace

void BranchesController::LeaveCar() {
    if (Branch)
        world().Tweens().LocalJump(Branch->transform(), kFallenPOS, kJumpPower, 1, kFallTime);
}

void BranchesController::reflect(TypeBuilder<BranchesController>& t) {
    t.Base<Behaviour>().Field("Branch", &BranchesController::Branch);
    ReflectDebris(t, "branchDone", "RemoveBranch");
}

}  // namespace carspa
