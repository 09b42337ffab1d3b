#pragma once
// The game's sprites by content path ("art/car1_body.svg"). A sprite's native size is read
// from its file's header the first time it is asked for (an SVG's width/height, else its
// viewBox; a PNG's IHDR), without decoding any pixels; the platform rasterises the texture
// when it is first drawn. Returned sprites keep their address for the library's lifetime.
//
// Paths are relative to the content root, use '/', and may not climb out of it ("..") or be
// absolute; only .svg and .png files are sprites.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "render/Sprite.hpp"

namespace carspa {

class SpriteLibrary {
  public:
    explicit SpriteLibrary(std::string contentRoot);

    /// The sprite at `path`; null with `error` naming the file and the problem. A failure is
    /// not remembered, so a fixed file loads on the next request.
    const Sprite* Get(std::string_view path, std::string& error);
    size_t LoadedCount() const { return sprites_.size(); }
    const std::string& ContentRoot() const { return root_; }

    /// Longest side of a sprite's native size. Its raster costs width x height x 4 bytes, and
    /// the art is drawn at most about screen-sized; the shipped art is under 1500.
    static constexpr float kMaxImageSide = 4096.0f;

    /// Native size from an SVG document's root element; false with `why` when it has none
    /// or when it is larger than kMaxImageSide.
    static bool ReadSvgSize(std::string_view text, float& width, float& height, std::string& why);
    /// Native size from the first bytes of a PNG file (24 are enough); limited as above.
    static bool ReadPngSize(const unsigned char* data, size_t size, float& width, float& height,
                            std::string& why);
    /// False with `why` when a side is above kMaxImageSide.
    static bool WithinSizeLimit(float width, float height, std::string& why);
    /// A content path that stays inside the content root.
    static bool IsSafeRelativePath(std::string_view path);

  private:
    std::string root_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    uint32_t nextId_ = 1;
};

}  // namespace carspa
