#include "tools/repair/LeavesDetection.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/repair/LeavesController.hpp"

namespace carspa {

namespace {
constexpr float kFinishDelay = 1.0f;
}

void LeavesDetection::Awake() {
    leavesDone = 0;
    leavesCompleted = false;
}

void LeavesDetection::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(ContactTags::Leaves) || leavesCompleted) return;
    LeavesController* pile = other.gameObject().GetComponent<LeavesController>();
    if (pile && !pile->leavesDone) {
        ++leavesDone;
        pile->BlowLeaves();
    }
    if (leavesDone >= totalLeaves) {
        leavesCompleted = true;
        Invoke("Done", kFinishDelay);
        if (!BD) return;
        BD->StayPut();
    }
}

void LeavesDetection::Done() {
    OnComplete.Invoke();
}

void LeavesDetection::reflect(TypeBuilder<LeavesDetection>& t) {
    t.Base<Behaviour>()
        .Field("BD", &LeavesDetection::BD)
        .Field("totalLeaves", &LeavesDetection::totalLeaves)
        .Field("leavesDone", &LeavesDetection::leavesDone)
        .Field("leavesCompleted", &LeavesDetection::leavesCompleted)
        .Field("OnComplete", &LeavesDetection::OnComplete)
        .Method("Done", &LeavesDetection::Done);
}

}  // namespace carspa
