/*
 * Sets up the shared debris sensor for branches: five pieces, no finish delay, and a
 * BranchesController as the piece to clear. The base does the counting and calls OnCleared after
 * each cut, which plays the cutter's "move" state and has it return to "idle" 0.1 s later.
 */
#include "tools/repair/BranchDetection.hpp"

#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "render/Animator.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/repair/BranchesController.hpp"

namespace carspa {

namespace {
constexpr int kBranches = 5;
constexpr float kSnapTime = 0.1f;
}  // namespace

BranchDetection::BranchDetection() : DebrisSensor(ContactTags::Branch, kBranches, 0) {}

DebrisItem* BranchDetection::DebrisOn(GameObject& object) const {
    // A tagged object without a BranchesController gives null here, and the base then counts
    // nothing for it.
    return object.GetComponent<BranchesController>();
}

void BranchDetection::OnCleared() {
    if (BD && BD->animator) {
        BD->animator->Play("move");
        // Called by name, so this string has to match the one registered in reflect.
        Invoke("StopAnimator", kSnapTime);
    }
}

void BranchDetection::StopAnimator() {
    if (BD && BD->animator) BD->animator->Play("idle");
}

void BranchDetection::reflect(TypeBuilder<BranchDetection>& t) {
    t.Base<Behaviour>();
    ReflectSensor(t, "totalBranches", "branchesDone", "branchesCompleted");
    t.Method("StopAnimator", &BranchDetection::StopAnimator);
}

}  // namespace carspa
