#pragma once
// A handle to one tween made by TweenManager. Settings chain:
//
//   world.Tweens().Scale(button.transform(), 0.9f, 0.5f)
//       .SetEase(Ease::InOutQuad).SetDelay(1.5f).SetLoops(-1, LoopType::Yoyo);
//
// The handle stays safe after its tween has finished or been killed: every call on it then
// does nothing. It must not outlive the World whose TweenManager made it.
#include <cstdint>
#include <functional>

#include "core/Ease.hpp"

namespace carspa {

class Component;
class TweenManager;

/// What happens at the end of each loop.
enum class LoopType : uint8_t {
    Restart,      ///< jump back to the start value and play again
    Yoyo,         ///< play backwards to the start value, then forwards again
    Incremental,  ///< carry on from the end value by the same change (-100 deg, -200 deg, ...)
};

class Tween {
  public:
    Tween() = default;

    /// Curve of every loop; kDefaultEase unless set.
    Tween& SetEase(Ease ease);
    /// Seconds to wait before starting. The start value is read when the delay has passed,
    /// so set it while creating the tween.
    Tween& SetDelay(float seconds);
    /// Total number of plays (2 with Yoyo is there and back), or -1 for endless.
    /// 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// The end value is an offset from the start value rather than an absolute value.
    Tween& SetRelative(bool relative = true);
    /// Called once, after the last loop has ended and the final value has been written; never
    /// for a killed tween nor for an endless one, and never once `owner` (the component whose
    /// state the callback touches, usually the one starting the tween) has been deleted. A
    /// tween made inside it starts next frame.
    Tween& OnComplete(const Component& owner, std::function<void()> callback);

    /// Stops where it is, without completing (the callback is not called).
    void Kill();
    /// Waiting for its delay or running.
    bool IsActive() const;

  private:
    friend class TweenManager;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace carspa
