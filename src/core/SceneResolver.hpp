#pragma once
// Pass 2 of a load: object, component and scene-event references are looked up by path, then
// Required() references and every event's method and argument are checked.
#include <string>
#include <string_view>
#include <vector>

#include "core/SceneFile.hpp"
#include "core/SceneLoadJob.hpp"

namespace carspa {

class Component;
class GameObject;
struct FieldInfo;
struct ValueType;

class SceneResolver {
    using PendingRef = SceneLoadJob::PendingRef;
    using PendingEvent = SceneLoadJob::PendingEvent;
    using RequiredCheck = SceneLoadJob::RequiredCheck;

  public:
    explicit SceneResolver(SceneLoadJob& job) : job_(job) {}

    /// Every reference, listener and required mark the build pass left in the job.
    void Resolve();

  private:
    /// The parent an object will have once committed (a prefab copy's root: where it goes).
    GameObject* LogicalParent(GameObject* o) const;

    GameObject* ChildNamed(GameObject* parent, std::string_view name) const;

    /// The scene's top: what this load builds, then the live scene, the persistent objects
    /// and the validator's stand-ins.
    GameObject* TopNamed(std::string_view name) const;

    /// Null with `why` set when the path leads nowhere.
    GameObject* Walk(std::string_view path, GameObject* from, std::string& why) const;

    /// `unknowable`: the path leaves a prefab checked on its own; nothing can be said about it.
    GameObject* Walk(std::string_view path, GameObject* from, std::string& why,
                     bool& unknowable) const;

    /// "Path#Type[n]" to a component of `target`; null with `why`.
    Component* ComponentOn(GameObject& target, std::string_view typeText, std::string& why) const;

    /// A "/..." path a prefab checked on its own cannot resolve.
    bool Unchecked(std::string_view text) const;

    void ResolveRef(const PendingRef& r);

    void ResolveListener(const PendingEvent& e);

    /// A required reference (every entry of an array of them) is set.
    void CheckSet(const ValueType& t, void* slot, const std::string& path,
                  const std::string& field);

    SceneLoadJob& job_;
};

}  // namespace carspa
