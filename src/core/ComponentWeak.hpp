#pragma once
// A reference to a component that knows when the component is gone: Get() is the component
// while it exists and null from the moment it is deleted (destroyed with its object, or on its
// own). Hold one wherever a pointer to a component is kept across frames by something that
// does not die with it: a service keeping a requester, a callback kept by another object.
//
//   ComponentWeak<Car> car(someCar);
//   if (Car* c = car.Get()) c->Honk();
//
// Copying is cheap; the first ComponentWeak of a component allocates its liveness token once.
#include <memory>

#include "core/Component.hpp"

namespace carspa {

template <class T>
class ComponentWeak {
  public:
    ComponentWeak() = default;
    explicit ComponentWeak(T& component)
        : life_(static_cast<const Component&>(component).LifeToken()), component_(&component) {}

    /// The component, or null once it has been deleted (or for an empty reference).
    T* Get() const { return life_.expired() ? nullptr : component_; }
    bool Alive() const { return !life_.expired(); }
    explicit operator bool() const { return Alive(); }
    void Reset() { *this = ComponentWeak(); }

  private:
    std::weak_ptr<const void> life_;
    T* component_ = nullptr;
};

}  // namespace carspa
