#pragma once
// A held tool's follow of the finger, in closed form. The tool closes on its target at `rate`
// per second (an exponential approach), and the target runs `lead` seconds ahead of the
// finger along its path; between two samples the finger moves in a straight line. Both numbers
// come from the per-frame rule tools are tuned with ("cover `dragSpeed` of the gap at each
// 1/60 s frame"), chosen so that at 60 fps the tool lands exactly where that rule puts it, for
// a finger at rest or moving any way, while at any other frame rate it keeps the same path
// through game time.
#include "core/Math.hpp"

namespace carspa {

struct FollowRate {
    /// The frame the per-frame rule is tuned for.
    static constexpr double kReferenceFrame = 1.0 / 60.0;

    float dragSpeed = 0;  ///< clamped to [0, 1]; 0 never moves, 1 lands on the target
    double rate = 0;      ///< per second, when 0 < dragSpeed < 1
    double lead = 0;      ///< seconds, in [0, kReferenceFrame / 2]

    static FollowRate Of(float dragSpeed);

    /// Where a tool at `position` is after following, for `dt` seconds, a finger whose target
    /// moves in a straight line from `from` to `to` over them. One long step and many short
    /// ones along the same line give the same place.
    Vec3 Followed(Vec3 position, Vec3 from, Vec3 to, double dt) const;
};

}  // namespace carspa
