#pragma once
// PNG bytes to pixels for runtime sprites (the screenshot gallery shows saved captures): the
// image is decoded as opaque RGB, whatever the file holds, into 0xAARRGGBB pixels with alpha
// 255, row 0 at the top, the layout `Sprite::pixels` expects.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace carspa {

class PngCodec {
  public:
    /// Larger pictures are refused before they are decoded (the texture limit as well).
    static constexpr uint32_t kMaxSide = 4096;
    /// False with `error` set (and the outputs untouched) when the bytes are not a PNG.
    static bool Decode(std::span<const uint8_t> bytes, int& width, int& height,
                       std::vector<uint32_t>& pixels, std::string& error);
};

}  // namespace carspa
