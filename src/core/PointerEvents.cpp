/*
 * Invokes the held and release scene events from the world's pointer state.
 */
#include "core/PointerEvents.hpp"

#include "core/World.hpp"

namespace carspa {

void PointerEvents::Update() {
    const PointerState& p = world().pointer();
    if (p.held) whilePressed.Invoke();
    if (p.up) onRelease.Invoke();
}

}  // namespace carspa
