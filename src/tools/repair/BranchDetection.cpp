#include "tools/repair/BranchDetection.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "level/GameManager.hpp"
#include "render/Animator.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/repair/BranchesController.hpp"

namespace carspa {

namespace {
constexpr float kSnapTime = 0.1f;
}

void BranchDetection::Awake() {
    branchesDone = 0;
    branchesCompleted = false;
}

void BranchDetection::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(ContactTags::Branch) || branchesCompleted) return;
    BranchesController* branch = other.gameObject().GetComponent<BranchesController>();
    if (branch && !branch->branchDone) {
        ++branchesDone;
        branch->RemoveBranch();
        if (BD && BD->animator) {
            BD->animator->Play("move");
            Invoke("StopAnimator", kSnapTime);
        }
    }
    if (branchesDone >= totalBranches) {
        branchesCompleted = true;
        OnComplete.Invoke();
        // Without a cutter the rest of this contact is given up; the cut itself still counts.
        if (!BD) return;
        BD->StayPut();
    }
    if (audioClip && GameManager::Instance) GameManager::Instance->PlayClip(audioClip, false, -1);
}

void BranchDetection::StopAnimator() {
    if (BD && BD->animator) BD->animator->Play("idle");
}

void BranchDetection::reflect(TypeBuilder<BranchDetection>& t) {
    t.Base<Behaviour>()
        .Field("BD", &BranchDetection::BD)
        .Field("totalBranches", &BranchDetection::totalBranches)
        .Field("branchesDone", &BranchDetection::branchesDone)
        .Field("branchesCompleted", &BranchDetection::branchesCompleted)
        .Field("OnComplete", &BranchDetection::OnComplete)
        .Field("audioClip", &BranchDetection::audioClip)
        .Method("StopAnimator", &BranchDetection::StopAnimator);
}

}  // namespace carspa
