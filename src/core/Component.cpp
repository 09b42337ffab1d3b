/*
 * Reaches transform and world through the owning object, so gameObject_ must be set.
 */
#include "core/Component.hpp"

#include "core/GameObject.hpp"

namespace carspa {

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}

}  // namespace carspa
