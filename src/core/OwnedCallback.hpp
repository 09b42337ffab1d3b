#pragma once
// A callback that belongs to a component: it runs only while its owner exists, so a lambda
// capturing `this` (or the owner's members) can be stored anywhere and outlive its owner
// safely. Tween completions, scene-event and drag-notification listeners are kept this way;
// a service that calls back later (an ad's reward, a purchase) keeps one too.
//
//   OwnedCallback<void(bool)> onReward(*this, [this](bool granted) { GiveCoins(granted); });
//   ...
//   onReward(true);   // nothing happens if the component has been deleted meanwhile
//
// The owner is the component whose state the callback touches. Calling must not destroy or
// reassign this OwnedCallback; to run it once and let go, call a moved-out copy:
// `std::exchange(onReward, {})(true)`.
#include <functional>
#include <utility>

#include "core/ComponentWeak.hpp"

namespace carspa {

template <class Signature>
class OwnedCallback;

template <class... Args>
class OwnedCallback<void(Args...)> {
  public:
    OwnedCallback() = default;
    OwnedCallback(const Component& owner, std::function<void(Args...)> fn)
        : owner_(owner), fn_(std::move(fn)) {}

    /// Calls the function if there is one and its owner still exists; returns whether it ran.
    bool operator()(Args... args) const {
        if (!fn_ || !owner_.Alive()) return false;
        fn_(std::forward<Args>(args)...);
        return true;
    }
    /// There is a function and its owner exists: calling would run it.
    bool Live() const { return fn_ && owner_.Alive(); }
    /// True for the owner `c` (while it exists).
    bool OwnedBy(const Component& c) const { return owner_.Get() == &c; }
    void Reset() { *this = OwnedCallback(); }

  private:
    ComponentWeak<const Component> owner_;
    std::function<void(Args...)> fn_;
};

}  // namespace carspa
