/*
 * Gives the DelayedSwitch template one overloaded name for both kinds: enabling a collider,
 * activating an object.
 */
#include "tools/toggles/DelayedSwitch.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"

namespace carspa::DelayedSwitchDetail {

void Switch(Collider2D& collider, bool on) {
    collider.SetEnabled(on);
}

void Switch(GameObject& object, bool on) {
    object.SetActive(on);
}

}  // namespace carspa::DelayedSwitchDetail
