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

/// The way a held tool heads over a frame: the finger's path, as world points, from where it
/// was last seen (`from` at game time `since`) in straight lines to where it is at the frame's
/// end (`to` at `until`), through `via` at `viaAt` when it turned on the way (`viaAt` below 0:
/// one straight line).
struct FingerPath {
    Vec3 from{};
    double since = 0;
    Vec3 via{};
    double viaAt = -1;
    Vec3 to{};
    double until = 0;

    bool Turns() const { return viaAt > since && viaAt < until; }
    /// Moves every point by `d` (the grab offset, from the finger to the tool).
    void Shift(Vec3 d) {
        from = from + d;
        via = via + d;
        to = to + d;
    }
};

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
    /// Where a tool that was at `start` at `path.since` is at game time `at` (clamped to the
    /// path's span) on its follow of `path`.
    Vec3 Along(const FingerPath& path, Vec3 start, double at) const;
};

}  // namespace carspa
