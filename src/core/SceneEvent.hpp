#pragma once
// A scene event: listeners configured in the scene (a target object or component, a method
// name, an optional argument), invoked in order, plus listeners added by code. A failing
// listener (unknown method, wrong argument, an exception) is logged and the rest still run.
// A listener added by code belongs to a component and is skipped once that is deleted; a
// listener from the scene whose target has been deleted is skipped the same way.
#include <functional>
#include <string>
#include <vector>

#include "core/ComponentWeak.hpp"
#include "core/OwnedCallback.hpp"
#include "core/Reflection.hpp"

namespace carspa {

struct SceneEventListener {
    GameObjectWeak targetObject;               ///< the object; its components are searched
    ComponentWeak<Component> targetComponent;  ///< or a component directly
    std::string method;
    MethodArg arg;

    /// A listener calling `method` on `target` (a component, or an object whose components are
    /// searched; "SetActive" with a bool is the object's own), as a scene file writes one.
    static SceneEventListener Calling(Component& target, std::string method, MethodArg arg = {});
    static SceneEventListener Calling(GameObject& target, std::string method, MethodArg arg = {});

    /// It was given a target that has been deleted since.
    bool TargetGone() const {
        return targetComponent.Empty() ? !targetObject.Empty() && !targetObject.Alive()
                                       : !targetComponent.Alive();
    }
};

class SceneEvent {
  public:
    std::vector<SceneEventListener> listeners;

    void Invoke() const;
    /// `fn` runs while `owner` (the component whose state it touches) exists.
    void AddListener(const Component& owner, std::function<void()> fn) {
        runtime_.emplace_back(owner, std::move(fn));
    }
    /// Removes the listeners added by code (scene listeners stay).
    void RemoveAllListeners() { runtime_.clear(); }
    size_t ListenerCount() const { return listeners.size() + runtime_.size(); }

    /// Checks a listener without calling it; returns "" when it would resolve, else why not.
    static std::string Check(const SceneEventListener& l);

  private:
    std::vector<OwnedCallback<void()>> runtime_;
};

}  // namespace carspa
