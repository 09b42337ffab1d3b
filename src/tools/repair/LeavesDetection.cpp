/*
 * Fits the shared DebrisSensor to leaves: the constructor hands it the tag, the pile count of 2
 * and the 1 s finish delay, and DebrisOn finds the pile on a touched object, null when there is no
 * LeavesController.
 */
#include "tools/repair/LeavesDetection.hpp"

#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/repair/LeavesController.hpp"

namespace carspa {

namespace {
constexpr int kPiles = 2;
constexpr float kFinishDelay = 1.0f;
}  // namespace

LeavesDetection::LeavesDetection() : DebrisSensor(ContactTags::Leaves, kPiles, kFinishDelay) {}

DebrisItem* LeavesDetection::DebrisOn(GameObject& object) const {
    return object.GetComponent<LeavesController>();
}

void LeavesDetection::reflect(TypeBuilder<LeavesDetection>& t) {
    t.Base<Behaviour>();
    ReflectSensor(t, "totalLeaves", "leavesDone", "leavesCompleted");
}

}  // namespace carspa
