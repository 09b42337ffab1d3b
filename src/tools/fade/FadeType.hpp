#pragma once
// Direction of a fade-to-clean surface.
#include <array>
#include <cmath>

#include "core/Reflection.hpp"

namespace carspa {

enum class FadeType {
    In = 0,   ///< alpha rises from 0 to 1: a clean or shiny layer appears
    Out = 1,  ///< alpha falls from 1 to 0: dirt disappears
};

template <>
struct EnumTraits<FadeType> {
    static constexpr std::array<const char*, 2> names{"In", "Out"};
};

/// How far a surface has got: its alpha for In, what has gone of it for Out (0..1).
inline float FadeProgress(FadeType type, float alpha) {
    return type == FadeType::In ? alpha : std::fabs(alpha - 1);
}

}  // namespace carspa
