#include "render/ArtPixels.hpp"

#include <cmath>

#include "render/ArtRasterizer.hpp"
#include "render/Sprite.hpp"

namespace carspa {

namespace {
IArtRasterizer* g_rasterizer = nullptr;
constexpr int kMaxSide = 4096;
}  // namespace

void ArtPixels::SetRasterizer(IArtRasterizer* rasterizer) {
    g_rasterizer = rasterizer;
}
IArtRasterizer* ArtPixels::Rasterizer() {
    return g_rasterizer;
}

bool ArtPixels::Load(const Sprite& art, int& width, int& height, std::vector<uint32_t>& out,
                     std::string& error) {
    const std::string name = art.path.empty() ? std::string("a pixel sprite") : art.path;
    if (width == 0 || height == 0) {
        width = static_cast<int>(std::lround(art.width));
        height = static_cast<int>(std::lround(art.height));
    }
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        error = name + ": " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is outside 1.." + std::to_string(kMaxSide);
        return false;
    }
    if (art.pixels) {
        const int sw = static_cast<int>(art.width), sh = static_cast<int>(art.height);
        if (sw <= 0 || sh <= 0 || width == 0 || height == 0) {
            error = name + ": the pixel sprite is empty";
            return false;
        }
        out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const int sy = static_cast<int>(static_cast<long long>(y) * sh / height);
            for (int x = 0; x < width; ++x) {
                const int sx = static_cast<int>(static_cast<long long>(x) * sw / width);
                out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    art.pixels[static_cast<size_t>(sy) * static_cast<size_t>(sw) +
                               static_cast<size_t>(sx)];
            }
        }
        return true;
    }
    if (!g_rasterizer) {
        error = name + ": no art rasteriser is installed";
        return false;
    }
    return g_rasterizer->Rasterize(art, width, height, out, error);
}

}  // namespace carspa
