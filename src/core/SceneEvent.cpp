#include "core/SceneEvent.hpp"

#include <exception>

#include "core/Component.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"

namespace carspa {
namespace {

// A method is found on the component named, or on the first component of the object that
// has it. "SetActive" with a bool is the object's own.
bool Resolve(const SceneEventListener& l, Component*& component, const MethodInfo*& method,
             std::string& why) {
    component = nullptr;
    method = nullptr;
    auto fits = [&](Component& c) -> bool {
        const TypeInfo* t = TypeRegistry::Global().Of(c);
        const MethodInfo* m = t ? t->FindMethod(l.method) : nullptr;
        if (!m) return false;
        component = &c;
        method = m;
        return true;
    };
    if (l.TargetGone()) {
        why = "the listener's target has been deleted";
        return false;
    }
    if (Component* target = l.targetComponent.Get()) {
        if (!fits(*target)) {
            const TypeInfo* t = TypeRegistry::Global().Of(*target);
            why = "no method '" + l.method + "' on " +
                  (t ? t->name : std::string("an unregistered component"));
            return false;
        }
    } else if (GameObject* target = l.targetObject.Get()) {
        for (size_t i = 0; i < target->ComponentCount() && !component; ++i)
            fits(target->ComponentAt(i));
        if (!component) {
            why = "no component of '" + target->Path() + "' has a method '" + l.method + "'";
            return false;
        }
    } else {
        why = "listener has no target";
        return false;
    }
    if (method->arg != l.arg.kind) {
        why = "method '" + l.method + "' takes " + ArgKindName(method->arg) + ", listener gives " +
              ArgKindName(l.arg.kind);
        return false;
    }
    return true;
}

// The object's own SetActive, for a listener on an object (not one of its components).
GameObject* SetActiveTarget(const SceneEventListener& l) {
    return l.targetComponent.Empty() && l.method == "SetActive" ? l.targetObject.Get() : nullptr;
}

}  // namespace

SceneEventListener SceneEventListener::Calling(Component& target, std::string method,
                                               MethodArg arg) {
    return {{}, ComponentWeak<Component>(target), std::move(method), arg};
}

SceneEventListener SceneEventListener::Calling(GameObject& target, std::string method,
                                               MethodArg arg) {
    return {GameObjectWeak(target), {}, std::move(method), arg};
}

std::string SceneEvent::Check(const SceneEventListener& l) {
    if (SetActiveTarget(l)) return l.arg.kind == ArgKind::Bool ? "" : "SetActive takes a bool";
    Component* c;
    const MethodInfo* m;
    std::string why;
    return Resolve(l, c, m, why) ? "" : why;
}

void SceneEvent::Invoke() const {
    for (const SceneEventListener& l : listeners) {
        // A target deleted since the scene was loaded (a spent prop, a closed panel) has
        // nothing left to call, like a code listener whose owner has gone.
        if (l.TargetGone()) continue;
        try {
            if (GameObject* object = SetActiveTarget(l); object && l.arg.kind == ArgKind::Bool) {
                object->SetActive(l.arg.b);
                continue;
            }
            Component* c;
            const MethodInfo* m;
            std::string why;
            if (!Resolve(l, c, m, why)) {
                Log::Error("Scene event listener skipped: " + why);
                continue;
            }
            m->call(*c, l.arg);
        } catch (const std::exception& e) {
            Log::Error(std::string("Scene event listener '") + l.method + "' failed: " + e.what());
        }
    }
    // By index over a copy of each: a listener may add listeners (they run from the next
    // Invoke on) or remove them all.
    const size_t count = runtime_.size();
    for (size_t i = 0; i < count && i < runtime_.size(); ++i) {
        OwnedCallback<void()> fn = runtime_[i];
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Scene event listener failed: ") + e.what());
        }
    }
}

}  // namespace carspa
