/*
 * Turns activation, the enabled flag and destruction into lifecycle callbacks, and hands
 * coroutines and delayed calls to the World under this component as owner. Both SetEnabled and
 * HandleActivation end in Enter or Leave, where live_ keeps OnEnable and OnDisable strictly
 * alternating. Awake comes before either and runs once, at the first activation, even if the
 * component is disabled.
 */
#include "core/Behaviour.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"

namespace carspa {

Behaviour::Behaviour() {
    behaviour_ = this;
    hearsContacts_ = true;
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake or on an inactive object only the flag changes; HandleActivation reads it at
    // the next activation.
    if (!awoken_ || !gameObject().activeInHierarchy()) return;
    if (value)
        Enter();
    else
        Leave();
}

void Behaviour::HandleActivation(bool active) {
    if (active) {
        if (!awoken_) {
            // Set before the call, so an activation triggered inside Awake cannot run it twice.
            awoken_ = true;
            Awake();
            // Awake may have deactivated the object or disabled us.
            if (!gameObject().activeInHierarchy()) return;
        }
        // If Awake toggled enabled off and on, Enter has already run and live_ makes this call a
        // no-op.
        if (enabled_) Enter();
    } else {
        // Sequences belong to the object's activity, not to `enabled`.
        world().StopSequences(*this);
        if (live_) Leave();
    }
}

void Behaviour::Enter() {
    if (live_) return;
    live_ = true;
    OnEnable();
}

void Behaviour::Leave() {
    if (!live_) return;
    live_ = false;
    OnDisable();
}

void Behaviour::HandleDestroy() {
    world().StopSequences(*this);
    world().CancelCalls(*this, "");
    // OnDisable precedes OnDestroy, and a component that never awoke gets neither.
    if (live_) Leave();
    if (awoken_) OnDestroy();
    world().UnregisterBehaviour(*this);
}

SequenceId Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject().activeInHierarchy() || IsDestroyed()) {
        Log::Error("Coroutine couldn't be started because the game object '" + gameObject().Path() +
                   "' is inactive");
        return 0;
    }
    return world().StartSequence(*this, std::move(routine));
}

void Behaviour::StopCoroutine(SequenceId id) {
    world().StopSequence(*this, id);
}
void Behaviour::StopAllCoroutines() {
    world().StopSequences(*this);
}

void Behaviour::Invoke(std::string_view method, float delay) {
    InvokeRepeating(method, delay, -1);
}

void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate) {
    // The name is resolved now, not when the call falls due, so an unregistered type or a method
    // taking an argument is logged and nothing is scheduled.
    const TypeInfo* type = TypeRegistry::Global().Of(*this);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m || m->arg != ArgKind::None) {
        Log::Error("Trying to Invoke method " +
                   (type ? type->name : std::string("<unregistered type>")) + "." +
                   std::string(method) +
                   " couldn't be called (no parameterless method of that name) on '" +
                   gameObject().Path() + "'");
        return;
    }
    world().ScheduleCall(*this, *m, delay, rate);
}

void Behaviour::CancelInvoke() {
    world().CancelCalls(*this, "");
}
void Behaviour::CancelInvoke(std::string_view method) {
    if (!method.empty()) world().CancelCalls(*this, method);
}
bool Behaviour::IsInvoking(std::string_view method) const {
    return world().HasCall(*this, method);
}

}  // namespace carspa
