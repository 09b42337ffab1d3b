#pragma once
// The platform's art rasteriser: SVG through SDL_image's rasteriser at the size asked for,
// PNG decoded and scaled; both handed over as 0xAARRGGBB pixels with straight alpha.
#include <string>

#include "render/ArtRasterizer.hpp"

namespace carspa {

class SdlArtRasterizer : public IArtRasterizer {
  public:
    explicit SdlArtRasterizer(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {}

    bool Rasterize(const Sprite& art, int& width, int& height, std::vector<uint32_t>& out,
                   std::string& error) override;

  private:
    std::string contentRoot_;
};

}  // namespace carspa
