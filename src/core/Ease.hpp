#pragma once
// Easing curves for tweens: each maps normalised time 0..1 to progress (0 at 0, 1 at 1; the
// back curves leave 0..1 on the way).
#include <array>
#include <cstdint>

namespace carspa {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InBack,   ///< pulls back first, then accelerates to the end
    OutBack,  ///< overshoots the end, then settles
};

/// The curve a tween gets when its caller names none. Out-quad starts briskly and settles
/// softly, which suits the game's slides, pops and bar fills.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Progress at normalised time `t` (clamped to 0..1): exactly 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

template <class E>
struct EnumTraits;

/// Ease fields in scene files use these names.
template <>
struct EnumTraits<Ease> {
    static constexpr std::array<const char*, 6> names{"Linear",    "InQuad", "OutQuad",
                                                      "InOutQuad", "InBack", "OutBack"};
};

}  // namespace carspa
