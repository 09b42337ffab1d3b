#pragma once
// Textures for sprites. An SVG drawn at a size that has settled (the same size for a few
// frames, or the first time it is seen) is rasterised once at exactly that size, so it is
// copied 1:1; while its size animates it is rasterised at buckets (steps of a quarter octave)
// so a pulsing button does not re-rasterise every frame, and the buckets go soon after the
// animation ends. Art that is one flat colour (a dimming layer, a plain panel) has no texture
// at all: it is drawn as a filled rectangle. Rasters with no transparent pixel are marked
// opaque, so they can be copied without blending. A texture keeps only the rectangle of its
// raster that is not clear (most art is mostly clear), and on the software renderer the runs
// of opaque and partly transparent pixels in each of its rows, measured once (see SpanBlit).
// PNG files load once at their own size.
// Runtime pixel sprites (screenshots, paint masks) live in streaming textures that re-upload
// only the changed rectangle.
//
// Pixel sprite contract: `Sprite::pixels` holds width x height 32-bit pixels, 0xAARRGGBB, row 0
// at the top. `dirty` (pixels, top-left origin) is what changed in the latest revision; when the
// cache missed revisions (frames that were not drawn) it uploads the whole image instead.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Math.hpp"
#include "platform/RasterWorker.hpp"
#include "platform/SpanBlit.hpp"
#include "platform/TurnedBlit.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, std::string contentRoot);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// What a sprite draws with: a raster of `size` pixels (`opaque` when every pixel is), or
    /// for flat-colour art no texture and its colour. False when there is nothing to draw.
    /// The texture holds only the part `trim` of the raster (every pixel outside it is clear),
    /// measured by `runs` on the software renderer (null elsewhere, and for pixel sprites).
    struct Drawable {
        SDL_Texture* texture = nullptr;
        SDL_Point size{};
        SDL_Rect trim{};
        const SpanRuns* runs = nullptr;
        bool opaque = false;
        bool flat = false;
        SDL_Color flatColor{};
        /// Readable rasters of art files: where the raster is clear or solid, measured by its
        /// first turned draw (null for runtime pixel sprites, whose pixels change).
        TexelBlocks* blocks = nullptr;
        explicit operator bool() const { return texture || flat; }
    };

    /// What `sprite` drawn at `drawSize` screen pixels draws with; nothing when the file cannot
    /// be loaded (logged once per file). `shown` false: only looked up (transparent or off
    /// screen, made ready to fade or slide in), the first to go when over the budget.
    Drawable Get(const Sprite& sprite, Vec2 drawSize, bool shown = true);

    /// Queues on the background rasterisers what `sprite` drawn at `drawSize` will draw with,
    /// without drawing; true when that is ready now (or needs no raster: flat colour, PNG, a
    /// file that cannot load). Works headless too, where Get would rasterise in place.
    bool Prepare(const Sprite& sprite, Vec2 drawSize);
    /// Until the next EndFrame every size drawn counts as settled: a new scene's first frame
    /// rasterises its art at the sizes it shows, not at buckets.
    void BeginScene() { settleAll_ = true; }
    /// Once a new scene's first frame has been prepared: drops every raster and pixel texture
    /// that frame did not look up, so what only the scene left behind drew goes before the new
    /// scene's art arrives, not seconds later on top of it.
    void LeaveOldScene() { Evict(1); }
    /// Takes in the rasters finished in the background; true when none is still on its way.
    bool CollectRasters();

    /// Takes in the rasters finished in the background and drops what is no longer drawn:
    /// buckets of an ended animation, rasters idle for ten seconds, and the least recently
    /// drawn while over the byte budget. Call once per drawn frame.
    void EndFrame();
    /// From now on big SVG rasters are made on a background thread (windowed runs): while one
    /// is on its way the sprite draws from another raster of the same file, or, the first time
    /// the file is drawn, from a quarter-size raster made at once. Headless runs stay
    /// synchronous, so every capture is the same run to run, and so is a build without threads.
    void SetAsync(bool async);
    /// Finishes the background rasters and takes them in (tests).
    void WaitForRasters();
    /// Rasters made from now on keep every pixel, clear or not (tests compare the two).
    void KeepWholeRasters(bool whole) { keepWhole_ = whole; }
    /// The system is short of memory: drops every texture the last drawn frame did not use.
    void Trim();

    /// Bucket raster size for an SVG of native size `native` drawn at `drawSize` (sizes that
    /// are animating).
    static SDL_Point SvgRasterSize(Vec2 native, Vec2 drawSize);
    /// Exact raster size for a settled draw: the native aspect scaled to cover `drawSize`.
    static SDL_Point SvgExactSize(Vec2 native, Vec2 drawSize);
    /// Frames a size must be drawn in a row before it counts as settled.
    static constexpr int kSettleFrames = 6;

    size_t TextureBytes() const { return bytes_; }
    /// Finished background rasters not yet uploaded (surfaces, 4 bytes a pixel).
    size_t WaitingBytes() const;
    /// SVG sources kept to rasterise further sizes.
    size_t SourceBytes() const;
    /// Textures are streaming ARGB8888 whose pixels SDL_LockTexture hands out in place (the
    /// software renderer); see SdlRenderer's turned sprites.
    bool Readable() const { return readable_; }
    int Rasterisations() const { return rasterisations_; }

    /// Texture bytes kept (width x height x 4, what the software renderer allocates): over it
    /// the rasters drawn least recently go, down to it, except those the last frame drew. The
    /// busiest 1080x1920 frame (a reward panel over the gameplay scene) draws from about 30 MB.
    static constexpr size_t kBudgetBytes = 40u << 20;

  private:
    struct Raster {
        SDL_Point size{};  // as asked for (the key)
        SDL_Point full{};  // as made: the rasteriser may round by a pixel
        SDL_Rect trim{};   // the part of it the texture keeps
        std::shared_ptr<const SpanRuns> runs;
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;   // looked up
        uint64_t lastShown = 0;  // drawn visibly
        bool opaque = false;
        bool bucket = false;  // made while the size animated: dropped soon after it goes idle
        std::shared_ptr<TexelBlocks> blocks;  // readable rasters, from their first draw
    };
    // A size the file was drawn at lately: since which frame, in a row, and when last.
    struct SeenSize {
        SDL_Point size{};
        uint64_t since = 0, last = 0;
    };
    struct FileEntry {
        bool svg = false;
        bool failed = false;
        bool flat = false;
        SDL_Color flatColor{};
        std::vector<uint8_t> bytes;  // the SVG source, kept to rasterise other sizes
        std::vector<Raster> rasters;
        std::vector<SeenSize> seen;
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

    /// Drops every raster idle for `idleFrames` or more.
    void Evict(uint64_t idleFrames);
    void EvictToBudget();
    /// Drops PNG entries left without a texture and pixel textures idle that long.
    void DropIdlePixels(uint64_t idleFrames);
    Drawable FileTexture(const Sprite& sprite, Vec2 drawSize, bool prepareOnly = false);
    RasterWorker& Worker();
    Drawable PixelTexture(const Sprite& sprite);
    bool LoadFile(const std::string& path, FileEntry& entry);
    void ProbeFlat(FileEntry& entry);
    bool Settled(FileEntry& entry, SDL_Point exact);
    Raster* Rasterise(const Sprite& sprite, FileEntry& entry, SDL_Point size);
    Drawable Make(const Sprite& sprite, FileEntry& entry, SDL_Point size, bool bucket,
                  bool prepareOnly);
    Drawable Use(Raster& r);
    /// Uploads finished background rasters, up to `maxBytes` of them (at least one).
    void TakeFinished(size_t maxBytes = SIZE_MAX);
    /// `path` at `size` is being rasterised or waits to be uploaded.
    bool Waiting(std::string_view path, SDL_Point size) const;
    /// Makes `r`'s texture from `surface`: only its part that is not clear, measured.
    bool Keep(SDL_Surface* surface, Raster& r);
    SDL_Texture* Upload(SDL_Surface* surface);
    SDL_Texture* UploadReadable(SDL_Surface* surface);
    void Destroy(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    bool readable_ = false;
    bool async_ = false;
    bool settleAll_ = false;
    bool keepWhole_ = false;
    bool shown_ = true;  // the lookup in progress is for a visible draw
    double syncMs_ = 0;  // rasterising in place this frame
    std::string contentRoot_;
    std::unordered_map<std::string, FileEntry, StringHash, std::equal_to<>> files_;
    std::unordered_map<const Sprite*, PixelEntry> pixels_;
    uint64_t frame_ = 1;
    size_t bytes_ = 0;
    int rasterisations_ = 0;
    std::vector<RasterWorker::Done> finished_;  // rasters done, waiting to be uploaded
    struct Victim {
        uint64_t shown;
        size_t bytes;
    };
    std::vector<Victim> victims_;  // scratch for EvictToBudget
    // Last, so it stops before the sources it reads from go.
    std::unique_ptr<RasterWorker> worker_;
};

}  // namespace carspa
