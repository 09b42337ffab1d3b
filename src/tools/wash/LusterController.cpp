/*
 * Moves the polisher in and out with jump tweens around the polishing step. Awake shows the
 * progress object and starts the jump in; Done hides it, locks the tool and starts the jump out.
 * Each reference is checked for null, so an unset one only drops its own part.
 */
#include "tools/wash/LusterController.hpp"

#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "render/ParticleSystem.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

namespace {
constexpr float kJumpPower = 1.0f;
constexpr float kJumpTime = 0.5f;
const Vec3 kToolExitPOS{10.0f, -2.88f, 0.0f};
}  // namespace

void LusterController::Awake() {
    if (MultiProgressObj) MultiProgressObj->SetActive(true);
    if (!TOOL) return;
    GameObject& tool = TOOL->gameObject();
    tool.SetActive(true);
    // Without a target the tool jumps to the position it already has, so it hops in place.
    Vec3 to = TargetToolPOS ? TargetToolPOS->transform().LocalPosition()
                            : tool.transform().LocalPosition();
    world().Tweens().LocalJump(tool.transform(), to, kJumpPower, 1, kJumpTime);
}

void LusterController::Done() {
    if (MultiProgressObj) MultiProgressObj->SetActive(false);
    if (TOOL) {
        TOOL->StayPut();
        GameObject* tool = &TOOL->gameObject();
        // The tool is switched off from the completion, because doing it here would hide it before
        // its 0.5 s hop.
        world()
            .Tweens()
            .LocalJump(tool->transform(), kToolExitPOS, kJumpPower, 1, kJumpTime)
            .OnComplete(*this, [tool] { tool->SetActive(false); });
    }
    if (particleOnDone) particleOnDone->Play();
}

void LusterController::reflect(TypeBuilder<LusterController>& t) {
    t.Base<Behaviour>()
        .Field("TOOL", &LusterController::TOOL)
        .Required()
        .Field("TargetToolPOS", &LusterController::TargetToolPOS)
        .Field("particleOnDone", &LusterController::particleOnDone)
        .Field("MultiProgressObj", &LusterController::MultiProgressObj)
        .Method("Done", &LusterController::Done);
}

}  // namespace carspa
