#pragma once
// Where pixel surfaces get the pixels of their art: runtime pixel sprites are copied (scaled
// to the size asked for by nearest pixel), files go through the platform's rasteriser, which
// the app installs at start. Each surface asks once, when it is set up or its art changes.
#include <cstdint>
#include <string>
#include <vector>

namespace carspa {

class IArtRasterizer;
struct Sprite;

class ArtPixels {
  public:
    /// Not owned; null removes it (files then fail to load).
    static void SetRasterizer(IArtRasterizer* rasterizer);
    static IArtRasterizer* Rasterizer();

    /// The pixels of `art` at `width` x `height` (0xAARRGGBB, row 0 at the top). Either size 0:
    /// the art's native size (rounded), written back. False with `error` naming the art.
    static bool Load(const Sprite& art, int& width, int& height, std::vector<uint32_t>& out,
                     std::string& error);
};

}  // namespace carspa
