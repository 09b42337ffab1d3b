#pragma once
// The placement name sent with a reward's analytics event.
#include <array>

#include "core/Reflection.hpp"

namespace carspa {

enum class GA_EventType : uint8_t { None };

template <>
struct EnumTraits<GA_EventType> {
    static constexpr std::array<const char*, 1> names{"None"};
};

/// The placement's text as analytics receives it ("None").
inline const char* GA_EventTypeName(GA_EventType e) {
    return EnumTraits<GA_EventType>::names[static_cast<size_t>(e)];
}

}  // namespace carspa
