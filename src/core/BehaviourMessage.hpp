#pragma once
// Who hears a message sent to an object (a contact, a press): every behaviour of the object
// that is awake and not destroyed, disabled behaviours too. A behaviour that a handler adds
// meanwhile hears from the next message on.
#include <cstddef>

#include "core/Behaviour.hpp"
#include "core/GameObject.hpp"

namespace carspa {

class BehaviourMessage {
  public:
    /// Calls `deliver(behaviour)` for each behaviour of `object` that hears messages, in
    /// component order.
    template <class F>
    static void Send(GameObject& object, F&& deliver) {
        size_t n = object.ComponentCount();
        for (size_t i = 0; i < n && i < object.ComponentCount(); ++i) {
            Component& c = object.ComponentAt(i);
            if (c.IsDestroyed()) continue;
            Behaviour* b = c.AsBehaviour();
            if (!b || !b->awoken()) continue;
            deliver(*b);
        }
    }
};

}  // namespace carspa
