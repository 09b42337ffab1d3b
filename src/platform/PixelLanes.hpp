#pragma once
// Four 32-bit pixels at a time (GCC and Clang vector extensions: SSE2 here, WebAssembly SIMD or
// plain code elsewhere), their channels worked on in 16-bit halves: red and blue of a pixel in
// the two halves of `p & 0x00FF00FF`, alpha and green in those of `(p >> 8) & 0x00FF00FF`.
// Products of two channels fit a half, so each channel gets the arithmetic a scalar blend
// gives it, four pixels at once.
#include <cstdint>

namespace carspa {

using U8x4 = uint8_t __attribute__((vector_size(4)));
using U8x8 = uint8_t __attribute__((vector_size(8)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U32x4 = uint32_t __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));

inline U16x8 Halves(U32x4 v) {
    return reinterpret_cast<U16x8>(v);
}
/// Each lane's value (0..256) in both of its halves.
inline U16x8 Both(U32x4 w) {
    return Halves(w | (w << 16));
}
/// x / 255 rounded down in every half, each at most 255 * 255.
inline U16x8 Div255(U16x8 x) {
    return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace carspa
