#pragma once
// Turns a sprite's art file (SVG or PNG under the content root) into pixels in memory, for
// the surfaces that work on pixels (paint masks, free-draw canvases). The platform provides
// it; tests use pixel sprites, which need no rasteriser.
#include <cstdint>
#include <string>
#include <vector>

namespace carspa {

struct Sprite;

class IArtRasterizer {
  public:
    virtual ~IArtRasterizer() = default;
    /// `art` at `width` x `height` pixels, 0xAARRGGBB (straight alpha), row 0 at the top.
    /// Either size 0: the file's own size, written back. False with `error` naming the file.
    virtual bool Rasterize(const Sprite& art, int& width, int& height, std::vector<uint32_t>& out,
                           std::string& error) = 0;
};

}  // namespace carspa
