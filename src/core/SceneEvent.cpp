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
    if (l.targetComponent) {
        if (!fits(*l.targetComponent)) {
            const TypeInfo* t = TypeRegistry::Global().Of(*l.targetComponent);
            why = "no method '" + l.method + "' on " +
                  (t ? t->name : std::string("an unregistered component"));
            return false;
        }
    } else if (l.targetObject) {
        for (size_t i = 0; i < l.targetObject->ComponentCount() && !component; ++i)
            fits(l.targetObject->ComponentAt(i));
        if (!component) {
            why =
                "no component of '" + l.targetObject->Path() + "' has a method '" + l.method + "'";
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

}  // namespace

std::string SceneEvent::Check(const SceneEventListener& l) {
    if (l.targetObject && !l.targetComponent && l.method == "SetActive")
        return l.arg.kind == ArgKind::Bool ? "" : "SetActive takes a bool";
    Component* c;
    const MethodInfo* m;
    std::string why;
    return Resolve(l, c, m, why) ? "" : why;
}

void SceneEvent::Invoke() const {
    for (const SceneEventListener& l : listeners) {
        try {
            if (l.targetObject && !l.targetComponent && l.method == "SetActive" &&
                l.arg.kind == ArgKind::Bool) {
                l.targetObject->SetActive(l.arg.b);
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
