#pragma once
// Switches things on and off a while after its object first becomes active (colliders
// enabled or disabled, objects activated or deactivated). The switching off runs after the
// switching on, so a thing in both lists ends off. EnableDisableColliders and
// EnableDisableObjs are its two kinds.
#include <string_view>
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class Collider2D;

namespace DelayedSwitchDetail {
void Switch(Collider2D& collider, bool on);
void Switch(GameObject& object, bool on);
}  // namespace DelayedSwitchDetail

template <class Thing>
class DelayedSwitch : public Behaviour {
  public:
    float startDelay = 0;  ///< seconds after the first activation
    std::vector<Thing*> toEnable;
    std::vector<Thing*> toDisable;

    void Start() override { StartCoroutine(Switch()); }

  protected:
    /// The fields under the kind's own names for its two lists.
    template <class T>
    static void ReflectSwitch(TypeBuilder<T>& t, std::string_view enableName,
                              std::string_view disableName) {
        t.template Base<Behaviour>()
            .Field("startDelay", &T::startDelay)
            .Field(enableName, &T::toEnable)
            .Field(disableName, &T::toDisable);
    }

  private:
    Routine Switch() {
        co_await WaitForSeconds{startDelay};
        for (Thing* thing : toEnable)
            if (thing) DelayedSwitchDetail::Switch(*thing, true);
        for (Thing* thing : toDisable)
            if (thing) DelayedSwitchDetail::Switch(*thing, false);
    }
};

}  // namespace carspa
