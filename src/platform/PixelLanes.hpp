#pragma once
// Four 32-bit pixels at a time (GCC and Clang vector extensions: SSE2 here, WebAssembly SIMD or
// plain code in the browser build). A pixel's channels are worked two at a time in the 16-bit
// halves of its lane: red and blue (mask 0x00FF00FF), then alpha and green (shifted down 8).
#include <cstdint>

namespace carspa::lanes {

using U16x8 = uint16_t __attribute__((vector_size(16)));
using U32x4 = uint32_t __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));

constexpr uint32_t kLanes = 0x00FF00FFu;
constexpr uint32_t kOpaque = 0xFF000000u;

inline U16x8 Halves(U32x4 v) {
    return reinterpret_cast<U16x8>(v);
}
// Each lane's value (0..256) in both of its halves.
inline U16x8 Both(U32x4 w) {
    return Halves(w | (w << 16));
}

}  // namespace carspa::lanes
