#pragma once
// Textures for sprites. SVG files are rasterised at the size they are drawn on screen, rounded
// up to a bucket (steps of a quarter octave) so a pulsing button does not re-rasterise every
// frame; PNG files load once at their own size. Runtime pixel sprites (screenshots, paint
// masks) live in streaming textures that re-upload only the changed rectangle.
//
// Pixel sprite contract: `Sprite::pixels` holds width x height 32-bit pixels, 0xAARRGGBB, row 0
// at the top. `dirty` (pixels, top-left origin) is what changed in the latest revision; when the
// cache missed revisions (frames that were not drawn) it uploads the whole image instead.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Math.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, std::string contentRoot);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture for `sprite` drawn at `drawSize` screen pixels; null when the file cannot
    /// be loaded (logged once per file).
    SDL_Texture* Get(const Sprite& sprite, Vec2 drawSize);

    /// Drops textures unused for a while once the cache is over its byte budget. Call once
    /// per drawn frame.
    void EndFrame();
    /// The system is short of memory: drops every texture the last drawn frame did not use.
    void Trim();

    /// Raster size used for an SVG of native size `native` drawn at `drawSize`.
    static SDL_Point SvgRasterSize(Vec2 native, Vec2 drawSize);

    size_t TextureBytes() const { return bytes_; }
    int Rasterisations() const { return rasterisations_; }

    static constexpr size_t kBudgetBytes = 384u << 20;

  private:
    struct Raster {
        SDL_Point size{};
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    struct FileEntry {
        bool svg = false;
        bool failed = false;
        std::vector<uint8_t> bytes;  // the SVG source, kept to rasterise other sizes
        std::vector<Raster> rasters;
    };
    struct PixelEntry {
        SDL_Texture* texture = nullptr;
        const uint32_t* pixels = nullptr;
        int w = 0, h = 0;
        uint32_t revision = 0;
        uint64_t lastUsed = 0;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void Evict(uint64_t idleFrames);
    SDL_Texture* FileTexture(const Sprite& sprite, Vec2 drawSize);
    SDL_Texture* PixelTexture(const Sprite& sprite);
    bool LoadFile(const std::string& path, FileEntry& entry);
    SDL_Texture* Upload(SDL_Surface* surface);
    void Destroy(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    std::string contentRoot_;
    std::unordered_map<std::string, FileEntry, StringHash, std::equal_to<>> files_;
    std::unordered_map<const Sprite*, PixelEntry> pixels_;
    uint64_t frame_ = 1;
    size_t bytes_ = 0;
    int rasterisations_ = 0;
};

}  // namespace carspa
