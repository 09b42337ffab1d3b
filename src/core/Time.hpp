#pragma once
// The virtual clock. World::Update(dt) advances it by exactly one frame.
#include <cstdint>

namespace carspa {

struct Time {
    double time = 0;               ///< seconds of game time at this frame
    float deltaTime = 0;           ///< this frame's length after the clamp
    uint64_t frameCount = 0;       ///< frames run so far (the current frame's number)
    float fixedDeltaTime = 0.02f;  ///< contact step length
    float maximumDeltaTime =
        1.0f / 3.0f;       ///< longer frames are clamped (a hitch never skips a level)
    double fixedTime = 0;  ///< game time up to which contact steps have run
};

}  // namespace carspa
