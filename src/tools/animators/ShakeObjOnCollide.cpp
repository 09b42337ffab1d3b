#include "tools/animators/ShakeObjOnCollide.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "level/ContactTags.hpp"

namespace carspa {

namespace {
constexpr float kShakeTime = 0.3f;
constexpr float kStrength = 0.02f;
constexpr int kVibrato = 5;
constexpr float kRandomness = 1.0f;
}  // namespace

void ShakeObjOnCollide::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(ContactTags::Bubble)) return;
    Transform& bubble = other.gameObject().transform();
    // A shake puts the object back where that shake found it; one started mid-shake would find
    // it displaced and leave it there, so a bubble rubbed often would wander off its spot.
    if (world().Tweens().IsTweening(bubble)) return;
    world().Tweens().ShakePosition(bubble, kShakeTime, kStrength, kVibrato, kRandomness, true);
}

}  // namespace carspa
