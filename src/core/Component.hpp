#pragma once
// Base of everything attached to a game object.
//
// A callback a component leaves behind (a tween's completion, a listener, a service's
// answer) is bound to it through ComponentWeak / OwnedCallback and never runs after the
// component has been deleted.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/LifeToken.hpp"
#include "core/Math.hpp"
#include "core/Reflection.hpp"

namespace carspa {

class Behaviour;
class Collider2D;
class GameObject;
class Transform;
class World;

class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    /// True once Destroy() was called on it or its object (it goes at the end of the frame).
    bool IsDestroyed() const { return destroyPending_; }

    template <class T>
    T* GetComponent() const;

    /// This component as a behaviour, or null: one pointer read where a dynamic_cast would
    /// walk the type tree (contacts and presses ask it of every component they pass).
    Behaviour* AsBehaviour() const { return behaviour_; }
    /// Whether its type has a trigger-contact hook of its own (OnTriggerEnter2D, Stay or
    /// Exit). Contacts between two objects none of whose components has one are not worked
    /// out at all: nothing could react to them (dirt patches over one another, bubbles).
    bool HearsContacts() const { return hearsContacts_; }

    static void reflect(TypeBuilder<Component>&) {}

    /// Checks for --validate beyond what the loader sees (a component whose content can be
    /// loaded but can never work): one "Type.field: what" line per problem. Runs on objects
    /// that are loaded but not awake.
    virtual void CheckContent(std::vector<std::string>& /*problems*/) const {}
    /// A scene built beside the one in play is laid out asleep so its art can be made before
    /// it wakes: a component that shapes what the scene shows when it wakes (a camera fitted
    /// to the screen) does that here for a screen of `screen` px. Runs on objects not awake.
    virtual void FitScreen(Vec2 /*screen*/) {}
    /// Adds to `soon` the objects, off now, that this component is about to switch on as the
    /// scene starts (the level a scene starts a moment in, the car a menu rolls in): their art
    /// is made while the scene loads, with the rest of what the scene shows first. Anywhere in
    /// the scene; asked of the components of the scene's top objects, awake or not.
    virtual void ShowsSoon(std::vector<GameObject*>& /*soon*/) const {}
    /// Starts work this component will need when it wakes that can be done elsewhere
    /// meanwhile (the art pixels a paint surface reads as it wakes, rasterised in the
    /// background). Asked of every component of a scene or prefab copy as it goes in, awake or
    /// not (a paint step's canvas wakes with its step); what it starts must not change what
    /// the component does, only how soon.
    virtual void MakeAhead() const {}

  protected:
    Behaviour* behaviour_ = nullptr;  ///< set by Behaviour's constructor
    /// True from Behaviour's constructor (to be safe), then set exactly by MakeComponent.
    bool hearsContacts_ = false;

    /// The object's active-in-hierarchy state changed (also the first activation).
    virtual void HandleActivation(bool /*active*/) {}
    /// Called once, just before the component is deleted.
    virtual void HandleDestroy() {}

  private:
    friend class GameObject;
    friend class World;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);
    template <class>
    friend class ComponentWeak;
    /// What ComponentWeak watches; expires when this is deleted.
    LifeToken life_;
    GameObject* gameObject_ = nullptr;
    bool destroyPending_ = false;
};

namespace detail {
/// True when T, or a class between it and Behaviour, overrides a trigger-contact hook: the
/// hook's member pointer then names that class instead of Behaviour.
template <class T>
constexpr bool DeclaresContactHook() {
    if constexpr (requires { &T::OnTriggerEnter2D; }) {
        using Inherited = void (Behaviour::*)(Collider2D&);
        return !std::is_same_v<decltype(&T::OnTriggerEnter2D), Inherited> ||
               !std::is_same_v<decltype(&T::OnTriggerStay2D), Inherited> ||
               !std::is_same_v<decltype(&T::OnTriggerExit2D), Inherited>;
    } else {
        return false;
    }
}
}  // namespace detail

/// Makes a component of type T (AddComponent and the scene loader both do), noting whether it
/// hears trigger contacts.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->hearsContacts_ = detail::DeclaresContactHook<T>();
    return c;
}

}  // namespace carspa
