#pragma once
// std::bit_cast, or the same thing through memcpy where the standard library lacks it
// (older libc++, the browser build's). Only what the game uses: trivially copyable types of
// equal size, not constexpr.
#include <bit>
#include <cstring>
#include <type_traits>

namespace carspa {

template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace carspa
