#pragma once
// A scene event: listeners configured in the scene (a target object or component, a method
// name, an optional argument), invoked in order, plus listeners added by code. A failing
// listener (unknown method, wrong argument, an exception) is logged and the rest still run.
// A listener added by code belongs to a component and is skipped once that is deleted.
#include <functional>
#include <string>
#include <vector>

#include "core/OwnedCallback.hpp"
#include "core/Reflection.hpp"

namespace carspa {

class GameObject;
class Component;

struct SceneEventListener {
    GameObject* targetObject = nullptr;    ///< the object; its components are searched for `method`
    Component* targetComponent = nullptr;  ///< or a component directly
    std::string method;
    MethodArg arg;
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
