#pragma once
// A sprite asset: an image file from content/art/ with its native size.
// The platform rasterises and caches the texture; render/ and core/ only need the numbers.
#include <cstdint>
#include <string>

#include "core/Math.hpp"

namespace carspa {

struct Sprite {
    std::string path;  ///< relative to the content root, e.g. "art/car1_body.svg"
    float width = 0;   ///< native size in reference pixels (SVG width/height, PNG size)
    float height = 0;
    float pixelsPerUnit = 100;  ///< world size = native size / pixelsPerUnit
    Vec2 pivot{0.5f, 0.5f};     ///< 0..1 from the lower-left corner
    uint32_t id = 0;            ///< stable handle for texture caches, unique per loaded sprite
    /// Runtime-made pixels (screenshots, paint masks): non-null means "not a file".
    /// `width` x `height` values of 0xAARRGGBB, row 0 at the top, rows packed.
    const std::uint32_t* pixels = nullptr;
    /// Bumped when `pixels` change, so caches re-upload. A cache that missed a revision
    /// uploads the whole image.
    std::uint32_t pixelsRevision = 0;
    /// A starting revision no other pixel sprite of this run has used: texture caches know
    /// pixel sprites by address, and a new sprite made where an old one was must not look
    /// like a revision of it the cache already holds.
    static std::uint32_t FreshRevision() {
        static std::uint32_t next = 0;
        next += 1u << 16;
        return next;
    }
    Rect dirty{};  ///< pixels changed by the latest revision (x, y from the top-left)
};

}  // namespace carspa
