#pragma once
// A reference to a component (or a game object) that knows when its target is gone: Get() is
// the target while it exists and null from the moment it is deleted (a component destroyed with
// its object, or on its own). Hold one wherever a pointer to a component or an object is kept
// across frames by something that does not die with it: a service keeping a requester, a
// callback kept by another object, a scene event's listener.
//
//   ComponentWeak<Car> car(someCar);
//   if (Car* c = car.Get()) c->Honk();
//   GameObjectWeak panel(somePanel);
//
// Copying is cheap; the first reference to a target makes its liveness token, once.
#include <memory>
#include <type_traits>

#include "core/Component.hpp"

namespace carspa {

class GameObject;

template <class T>
class ComponentWeak {
  public:
    ComponentWeak() = default;
    explicit ComponentWeak(T& target) : life_(Watch(target)), target_(&target) {}

    /// The target, or null once it has been deleted (or for an empty reference).
    T* Get() const { return life_.expired() ? nullptr : target_; }
    bool Alive() const { return !life_.expired(); }
    explicit operator bool() const { return Alive(); }
    /// Never given a target (as opposed to one that has gone).
    bool Empty() const { return target_ == nullptr; }
    void Reset() { *this = ComponentWeak(); }

  private:
    static std::weak_ptr<const void> Watch(const T& target) {
        // Through the base, where the token is: a component type may use the name itself.
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<const Component&>(target).life_.Watch();
        else
            return target.life_.Watch();
    }

    std::weak_ptr<const void> life_;
    T* target_ = nullptr;
};

/// A game object that may be deleted while the reference is kept.
using GameObjectWeak = ComponentWeak<GameObject>;

}  // namespace carspa
