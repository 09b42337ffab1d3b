#pragma once
// Textures for sprites. An SVG drawn at a size that has settled (the same size for a few
// frames, or the first time it is seen) is rasterised once at exactly that size, so it is
// copied 1:1. While its size animates it draws scaled from a raster of the same file it has
// already; only when all it has is far too small is a bucket (steps of a quarter octave) made,
// and the buckets go soon after the animation ends. Rasters are made on background threads
// while the sprite draws from what it has; only the first raster of a file drawn visibly is
// waited for. Art not shown yet (closed panels) can be made ready ahead, at low priority and
// within the byte budget. Art that is one flat colour (a dimming layer, a plain panel) has no
// texture at all: it is drawn as a filled rectangle. On the software renderer art that is only
// flat-colour polygons (see FlatShapes) has none either: it is drawn as geometry. Rasters with no
// transparent pixel are marked opaque, so they can be copied without blending. A texture keeps only
// the rectangle of its raster that is not clear (most art is mostly clear), and on the software
// renderer the runs of opaque and partly transparent pixels in each of its rows, measured once (see
// SpanBlit). PNG files load once at their own size.
// Runtime pixel sprites (screenshots, paint masks) live in streaming textures that re-upload
// only the changed rectangle; on the software renderer their rows' runs are measured again
// only where the pixels changed.
//
// Pixel sprite contract: `Sprite::pixels` holds width x height 32-bit pixels, 0xAARRGGBB, row 0
// at the top. `dirty` (pixels, top-left origin) is what changed in the latest revision; when the
// cache missed revisions (frames that were not drawn) it uploads the whole image instead.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Math.hpp"
#include "platform/FlatShapes.hpp"
#include "platform/RasterWorker.hpp"
#include "platform/SizeSettling.hpp"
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
    /// measured by `runs` on the software renderer (null elsewhere).
    struct Drawable {
        SDL_Texture* texture = nullptr;
        SDL_Point size{};
        SDL_Rect trim{};
        SDL_Rect solid{};  ///< a part of the raster known to be opaque (may be empty)
        const SpanRuns* runs = nullptr;
        bool opaque = false;
        bool flat = false;
        SDL_Color flatColor{};
        /// Readable rasters of art files: where the raster is clear or solid, measured by its
        /// first turned draw (null for runtime pixel sprites, whose pixels change).
        TexelBlocks* blocks = nullptr;
        /// Art drawn as polygons, with no texture (software renderer; see FlatShapes).
        const FlatShapes* shapes = nullptr;
        explicit operator bool() const { return texture || flat || shapes; }
    };

    /// What `sprite` drawn at `drawSize` screen pixels draws with; nothing when the file cannot
    /// be loaded (logged once per file). `shown` false: only looked up (transparent or off
    /// screen, made ready to fade or slide in), the first to go when over the budget.
    /// Art that is polygons comes as its `shapes`, unless `raster` asks for a raster of it
    /// all the same (a draw the polygons cannot make: a partial fill).
    Drawable Get(const Sprite& sprite, Vec2 drawSize, bool shown = true, bool raster = false);

    /// Queues on the background rasterisers what `sprite` drawn at `drawSize` will draw with,
    /// without drawing; true when that is ready now (or needs no raster: flat colour, PNG, a
    /// file that cannot load). Works headless too, where Get would rasterise in place. What it
    /// finds ready counts as shown this frame (kept over the budget): it is about to be.
    bool Prepare(const Sprite& sprite, Vec2 drawSize);
    /// Like Prepare, for art not on screen yet (a closed panel, a view a level changes to): made
    /// at its exact size behind everything else, while the budget has room for it beside what
    /// is drawn (with some to spare, so what shows next does not push it straight out again).
    /// Looked up again while it waits, so it is kept; over the budget it goes before what
    /// shows, the smallest first (the biggest, a backdrop, costs the most to make when it
    /// shows). Art of a file this scene has shown already (a view the level has left, a tool
    /// put away) is neither made nor kept ahead, unless the art is the `nextScene`'s (built
    /// beside the one in play, whose shown art says nothing of it). False when it read the
    /// file for the first time (the costly part of a look-up).
    bool PrepareAhead(const Sprite& sprite, Vec2 drawSize, bool nextScene = false);
    /// The file of `sprite` has been read (a look-up of it does no file work).
    bool HasRead(const Sprite& sprite) const;
    /// Reads (and, if small, probes for one flat colour) the SVG file of `sprite` without
    /// rasterising it, so that looking it up later costs no file work in that frame: the art a
    /// scene built beside the one in play keeps closed. PNGs are left to their first look-up.
    void ReadAhead(const Sprite& sprite);
    /// Until the next EndFrame every size drawn counts as settled: a new scene's first frame
    /// rasterises its art at the sizes it shows, not at buckets. What the scene left behind
    /// showed no longer counts as shown (see PrepareAhead).
    void BeginScene();
    /// Once a new scene's first frame has been prepared: every raster and pixel texture that
    /// frame did not look up goes, so what only the scene left behind drew does not stay for
    /// seconds on top of the new scene's art. Pixel textures go at once (their sprites went
    /// with the scene); rasters a few MB a frame from the end of this one (freeing a whole
    /// scene's textures is milliseconds the new scene's first frame has not got to spare).
    void LeaveOldScene();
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
    /// Exact raster size for a settled draw: the native aspect scaled to cover `drawSize`, or
    /// when `drawSize` is another shape (more than a pixel off) and the file `reshapes` (its
    /// root can be given that shape, see SvgDocument), `drawSize` itself.
    static SDL_Point SvgExactSize(Vec2 native, Vec2 drawSize, bool reshapes);
    /// Frames a size must be drawn in a row before it counts as settled.
    static constexpr int kSettleFrames = SizeSettling::kFrames;
    /// Headless, a raster queued in drawn frame F is taken in at the end of frame F + lag
    /// (waited for there if need be), so what every frame draws is the same run to run; art
    /// made ready ahead has longer, as nothing waits to show it.
    static constexpr uint64_t kLagFrames = 2;
    static constexpr uint64_t kAheadLagFrames = 120;

    size_t TextureBytes() const { return bytes_; }
    /// The most texture bytes one drawn frame has shown (the on-screen set the budget is for).
    size_t PeakShownBytes() const { return peakShownBytes_; }
    /// Rasters made at a file and size made before in this run (dropped, then wanted again).
    int Remakes() const { return remakes_; }
    /// Finished background rasters not yet uploaded (surfaces, 4 bytes a pixel).
    size_t WaitingBytes() const;
    /// SVG sources kept to rasterise further sizes.
    size_t SourceBytes() const;
    /// Textures are streaming ARGB8888 whose pixels SDL_LockTexture hands out in place (the
    /// software renderer); see SdlRenderer's turned sprites.
    bool Readable() const { return readable_; }
    int Rasterisations() const { return rasterisations_; }

    /// Texture bytes kept, with the rasters on their way (width x height x 4, what the software
    /// renderer allocates): over it rasters go (see EvictToBudget), never one shown in the last
    /// half second. The busiest 1080x1920 frames (a reward panel over the gameplay scene) show
    /// up to 48 MB; the rest is room for art made ready ahead.
    static constexpr size_t kBudgetBytes = 56u << 20;
    /// Art made ready ahead at this many pixels or fewer is a piece (an icon, a slot, a
    /// button): a panel opening shows a dozen of them at once, and all of them together take
    /// little room, so they are made ahead first and kept longest.
    static constexpr int kPiecePixels = 512 * 512;

  private:
    struct Raster {
        SDL_Point size{};  // as asked for (the key)
        SDL_Point full{};  // as made: the rasteriser may round by a pixel
        SDL_Rect trim{};   // the part of it the texture keeps
        SDL_Rect solid{};  // a part of it known to be opaque
        std::shared_ptr<const SpanRuns> runs;
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;   // looked up
        uint64_t lastShown = 0;  // drawn visibly
        bool opaque = false;
        bool bucket = false;  // made while the size animated: dropped soon after it goes idle
        std::shared_ptr<TexelBlocks> blocks;  // readable rasters, from their first draw
    };
    struct FileEntry {
        bool svg = false;
        bool failed = false;
        bool flat = false;
        bool reshapes = false;  // rasterised at any shape asked for (see SvgDocument)
        bool shown = false;     // drawn visibly in this scene
        SDL_Color flatColor{};
        std::unique_ptr<FlatShapes> shapes;  // drawn as polygons where it can be (see Get)
        std::vector<uint8_t> bytes;          // the SVG source, kept to rasterise other sizes
        std::vector<Raster> rasters;
        SizeSettling seen;  // the sizes it was drawn at lately
    };
    struct PixelEntry {
        SDL_Texture* texture = nullptr;
        const uint32_t* pixels = nullptr;
        int w = 0, h = 0;
        uint32_t revision = 0;
        uint64_t lastUsed = 0;
        SpanRuns runs;  // readable textures: their rows' runs, kept as the pixels change
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    /// Drops every raster idle for `idleFrames` or more.
    void Evict(uint64_t idleFrames);
    /// Drops up to about `maxBytes` of the rasters the scene left behind (see LeaveOldScene).
    void DropLeftBehind(size_t maxBytes);
    void EvictToBudget();
    /// Where a raster stands when over the budget: 0 not looked up lately, 1 looked up lately
    /// but not shown (made ready ahead, transparent, off screen), 2 shown lately; the lower,
    /// the sooner it goes.
    int Tier(const Raster& r) const;
    size_t StaleBytes();
    /// Drops PNG entries left without a texture and pixel textures idle that long.
    void DropIdlePixels(uint64_t idleFrames);
    // Why a file's texture is looked up: to draw it, to have it ready for the next frames
    // (Prepare), or ahead of being shown at all (PrepareAhead).
    enum class Lookup { Draw, Prepare, Ahead, AheadNextScene };
    Drawable FileTexture(const Sprite& sprite, Vec2 drawSize, Lookup lookup = Lookup::Draw,
                         bool raster = false);
    RasterWorker& Worker();
    Drawable PixelTexture(const Sprite& sprite);
    bool LoadFile(const std::string& path, FileEntry& entry);
    void ProbeFlat(FileEntry& entry);
    bool Settled(FileEntry& entry, SDL_Point exact);
    Raster* Rasterise(const Sprite& sprite, FileEntry& entry, SDL_Point size);
    static Raster* Find(FileEntry& entry, SDL_Point size);
    static Raster* Nearest(FileEntry& entry, SDL_Point size);
    /// A raster of `have` pixels drawn at `want` still looks sharp.
    static bool Adequate(SDL_Point have, SDL_Point want);
    // When a queued raster is wanted: in this frame, in the next frames, or ahead of showing.
    enum class Due { Now, Soon, Ahead };
    /// Queues `size` of the file on the background rasterisers; false when already on its way.
    bool Queue(const Sprite& sprite, FileEntry& entry, SDL_Point size, bool bucket, Due due);
    Drawable MakeNow(const Sprite& sprite, FileEntry& entry, SDL_Point size, bool bucket,
                     Raster* smaller = nullptr);
    Drawable Use(FileEntry& entry, Raster& r);
    void Count(const std::string& path, SDL_Point size);
    /// Uploads finished background rasters, up to `maxBytes` of them (at least one), and of
    /// those only the ones due by frame `upTo`.
    void TakeFinished(size_t maxBytes = SIZE_MAX, uint64_t upTo = UINT64_MAX);
    /// `path` at `size` is being rasterised or waits to be uploaded.
    bool Waiting(std::string_view path, SDL_Point size) const;
    /// Makes `r`'s texture from `surface`: only its part that is not clear, measured (as
    /// `measured` says, when the rasterising thread measured it already).
    bool Keep(SDL_Surface* surface, Raster& r, MeasuredArt* measured = nullptr);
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
    uint64_t leftAt_ = 0;  // rasters not looked up since this frame are the old scene's; 0: none
    size_t bytes_ = 0;
    size_t queuedBytes_ = 0;  // on the background rasterisers, not yet taken in
    size_t shownBytes_ = 0;   // shown so far this frame
    size_t peakShownBytes_ = 0;
    size_t staleBytes_ = 0;  // StaleBytes() as of staleFrame_
    uint64_t staleFrame_ = 0;
    int rasterisations_ = 0;
    int remakes_ = 0;
    std::unordered_set<std::string> made_;  // "path@WxH" of every raster made
    std::string countKey_;
    std::vector<RasterWorker::Done> finished_;  // rasters done, waiting to be uploaded
    struct Victim {
        int tier;
        uint64_t shown, used;
        size_t bytes;
        const std::string* path;  // null for a pixel sprite
        SDL_Point size;
        SDL_Texture* texture;
    };
    std::vector<Victim> victims_;  // scratch for EvictToBudget
    // Last, so it stops before the sources it reads from go.
    std::unique_ptr<RasterWorker> worker_;
};

}  // namespace carspa
