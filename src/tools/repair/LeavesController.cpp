#include "tools/repair/LeavesController.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/Animator.hpp"

namespace carspa {

void LeavesController::Awake() {
    if (animator) animator->Play("idle");
    SelfCollider = GetComponent<Collider2D>();
}

void LeavesController::BlowLeaves() {
    if (leavesDone) return;
    leavesDone = true;
    if (Indicator) Indicator->SetActive(false);
    if (animator) animator->Play("move");
    if (SelfCollider) {
        world().Destroy(*SelfCollider);
        SelfCollider = nullptr;
    }
}

void LeavesController::reflect(TypeBuilder<LeavesController>& t) {
    t.Base<Behaviour>()
        .Field("animator", &LeavesController::animator)
        .Field("Indicator", &LeavesController::Indicator)
        .Field("leavesDone", &LeavesController::leavesDone)
        .Field("SelfCollider", &LeavesController::SelfCollider)
        .Method("BlowLeaves", &LeavesController::BlowLeaves);
}

}  // namespace carspa
