#include "platform/TextureCache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/FrameNotes.hpp"
#include "core/Log.hpp"
#include "core/compat/Threads.hpp"
#include "platform/SvgDocument.hpp"

namespace carspa {

namespace {
constexpr int kMaxRaster = 4096;
// Rasters not drawn for ten seconds go whatever the budget (a scene left behind, a closed
// panel); over the budget the least recently drawn go first.
constexpr uint64_t kLongIdleFrames = 600;
// Over the budget, what was shown this recently stays: a panel's art between two of its
// frames, a sprite blinking, would otherwise be rasterised again and again.
constexpr uint64_t kMinIdleToEvict = 30;
// Background rasters a window uploads in one frame (at least one, whatever its size).
constexpr size_t kUploadBytesPerFrame = 8u << 20;
// Rasters a scene left behind that are freed in one frame (at least one).
constexpr size_t kLeaveBytesPerFrame = 16u << 20;
// Over the budget, art shown this lately goes last, art looked up this lately without showing
// (made ready ahead, transparent, off screen) before it, and the rest first.
constexpr uint64_t kAheadRankFrames = 120;
// Bucket rasters serve an animation; once it has ended for this long they go. Specks (a
// sparkle or a bubble growing as it flies) stay like settled art: they cost next to nothing
// kept, and the next burst would make them again.
constexpr uint64_t kBucketIdleFrames = 30;
constexpr size_t kSpeckBytes = 64 * 64 * 4;
// Art made ready ahead waits for this much room beside it under the budget: what shows grows
// and shrinks by a tray or a tool at a time, and art made ahead only to be pushed out by the
// next one would be made again and again.
constexpr size_t kAheadSpareBytes = 4u << 20;
// SVG sources this small are checked once for being a single flat colour.
constexpr size_t kFlatProbeBytes = 2048;
constexpr int kFlatProbeSide = 64;

size_t Bytes(SDL_Point size) {
    return static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4;
}

// What a raster's texture holds: the part of it that is not clear.
template <class Raster>
size_t KeptBytes(const Raster& r) {
    return static_cast<size_t>(r.trim.w) * static_cast<size_t>(r.trim.h) * 4;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char a = s[s.size() - suffix.size() + i];
        if (std::tolower(static_cast<unsigned char>(a)) != suffix[i]) return false;
    }
    return true;
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer), contentRoot_(std::move(contentRoot)) {
    SDL_RendererInfo info{};
    readable_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::string_view(info.name) == "software";
}

TextureCache::~TextureCache() {
    worker_.reset();  // it reads the SVG sources below
    for (RasterWorker::Done& d : finished_) SDL_FreeSurface(d.surface);
    for (auto& [path, entry] : files_)
        for (auto& r : entry.rasters) SDL_DestroyTexture(r.texture);
    for (auto& [sprite, entry] : pixels_) SDL_DestroyTexture(entry.texture);
}

SDL_Point TextureCache::SvgRasterSize(Vec2 native, Vec2 drawSize) {
    if (native.x <= 0 || native.y <= 0) native = drawSize;
    if (native.x <= 0 || native.y <= 0) return {1, 1};
    float scale = std::fmax(drawSize.x / native.x, drawSize.y / native.y);
    scale = std::fmax(scale, 1e-3f);
    // Round the scale up to the next quarter octave: at most 19% oversampling, and a
    // tween through sizes lands on few distinct rasters.
    const float bucket = std::ceil(std::log2(scale) * 4.0f - 1e-4f) / 4.0f;
    scale = std::exp2(bucket);
    const float longest = std::fmax(native.x, native.y) * scale;
    if (longest > kMaxRaster) scale *= kMaxRaster / longest;
    return {std::clamp(static_cast<int>(std::ceil(native.x * scale - 1e-3f)), 1, kMaxRaster),
            std::clamp(static_cast<int>(std::ceil(native.y * scale - 1e-3f)), 1, kMaxRaster)};
}

SDL_Point TextureCache::SvgExactSize(Vec2 native, Vec2 drawSize, bool reshapes) {
    if (native.x <= 0 || native.y <= 0) native = drawSize;
    if (native.x <= 0 || native.y <= 0) return {1, 1};
    auto fit = [](float x, float y) {
        // The longest side at most kMaxRaster, the shape kept.
        const float over = std::fmax(std::fmax(x, y) / kMaxRaster, 1.0f);
        return SDL_Point{std::clamp(static_cast<int>(std::lround(x / over)), 1, kMaxRaster),
                         std::clamp(static_cast<int>(std::lround(y / over)), 1, kMaxRaster)};
    };
    const float scale = std::fmax(std::fmax(drawSize.x / native.x, drawSize.y / native.y), 1e-3f);
    const SDL_Point own = fit(native.x * scale, native.y * scale);
    if (!reshapes) return own;
    // Drawn at another shape than its own (a panel stretched to the screen's width): made at
    // that shape, so it is copied 1:1 rather than squeezed on one axis every frame.
    const SDL_Point drawn = fit(std::fmax(drawSize.x, 1.0f), std::fmax(drawSize.y, 1.0f));
    return std::abs(own.x - drawn.x) <= 1 && std::abs(own.y - drawn.y) <= 1 ? own : drawn;
}

TextureCache::Drawable TextureCache::Get(const Sprite& sprite, Vec2 drawSize, bool shown,
                                         bool raster) {
    shown_ = shown;
    if (sprite.pixels) return PixelTexture(sprite);
    if (sprite.path.empty()) return {};
    // Art scaled to nothing (a pop-in before it starts) covers no pixel: a raster made for it
    // would be one pixel, which is then all there is to stretch over the first frames it grows.
    if (drawSize.x < 0.5f || drawSize.y < 0.5f) return {};
    return FileTexture(sprite, drawSize, Lookup::Draw, raster);
}

namespace {

// Every pixel of a 32-bit surface with 8-bit alpha is opaque.
bool AllOpaque(const SDL_Surface& s) {
    if (s.format->BytesPerPixel != 4 || s.format->Amask == 0) return !s.format->Amask;
    const Uint32 amask = s.format->Amask;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) +
                                                          static_cast<ptrdiff_t>(y) * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}

// The one colour of an opaque surface whose pixels are all the same.
bool OneColour(const SDL_Surface& s, SDL_Color& out) {
    if (s.format->BytesPerPixel != 4 || s.w <= 0 || s.h <= 0 || !AllOpaque(s)) return false;
    const Uint32 first = *static_cast<const Uint32*>(s.pixels);
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) +
                                                          static_cast<ptrdiff_t>(y) * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if (row[x] != first) return false;
    }
    SDL_GetRGBA(first, s.format, &out.r, &out.g, &out.b, &out.a);
    return true;
}

}  // namespace

bool TextureCache::LoadFile(const std::string& path, FileEntry& entry) {
    const std::string full = contentRoot_ + "/" + path;
    entry.svg = EndsWith(path, ".svg");
    if (entry.svg) {
        std::ifstream in(full, std::ios::binary);
        if (!in) {
            Log::Error("texture: cannot open " + full);
            return false;
        }
        entry.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        SvgFrame frame;
        entry.reshapes = ReadSvgFrame(entry.bytes, frame);
        // Reading it as polygons costs microseconds. Art of several polygons is not one flat
        // colour (near enough: the probe is a raster made only to say so); one polygon may be.
        auto shapes = std::make_unique<FlatShapes>();
        const bool polygons = ReadFlatShapes(entry.bytes, *shapes);
        if ((!polygons || shapes->polygons.size() <= 1) && entry.bytes.size() <= kFlatProbeBytes)
            ProbeFlat(entry);
        if (polygons && !entry.flat) entry.shapes = std::move(shapes);
        return true;
    }
    SDL_Surface* surface = IMG_Load(full.c_str());
    if (!surface) {
        Log::Error("texture: cannot load " + full + ": " + IMG_GetError());
        return false;
    }
    Raster r;
    r.size = {surface->w, surface->h};
    const bool kept = Keep(surface, r);
    SDL_FreeSurface(surface);
    if (!kept) return false;
    entry.rasters.push_back(std::move(r));
    return true;
}

// Art is mostly clear around its shape (a car layer, a badge on a big canvas): the texture
// keeps the rectangle that is not clear, plus one clear pixel each side so that a bilinear
// sample at its edge reads what it read before, and the drawing maps the full raster onto it.
// The rasteriser's 32-bit surfaces are measured where they are (only the alpha byte is read)
// and their part goes straight into the texture; other formats are converted first.
bool TextureCache::Keep(SDL_Surface* surface, Raster& r, MeasuredArt* measured) {
    const bool direct = surface->format->BytesPerPixel == 4 &&
                        surface->format->Amask == 0xFF000000u && !SDL_MUSTLOCK(surface);
    SDL_Surface* source =
        direct ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!source) {
        Log::Error(std::string("texture: cannot convert a raster: ") + SDL_GetError());
        return false;
    }
    const PixelImage whole{static_cast<uint32_t*>(source->pixels), source->w, source->h,
                           source->pitch / 4};
    // Measured where it was made (background rasters), or here.
    MeasuredArt m = measured && direct && !keepWhole_ ? std::move(*measured)
                                                      : MeasureArt(whole, readable_, false, false);
    if (keepWhole_) {
        m.kept = {0, 0, source->w, source->h};
        m.runs = readable_ && whole.width <= UINT16_MAX ? std::make_shared<const SpanRuns>(whole)
                                                        : nullptr;
    }
    r.full = {source->w, source->h};
    r.opaque = m.shape.opaque;
    r.trim = {m.kept.x, m.kept.y, m.kept.w, m.kept.h};
    r.runs = readable_ ? std::move(m.runs) : nullptr;
    r.blocks = readable_ ? std::move(m.blocks) : nullptr;
    const PixelImage part{whole.pixels + static_cast<ptrdiff_t>(r.trim.y) * whole.pitch + r.trim.x,
                          r.trim.w, r.trim.h, whole.pitch};
    if (r.opaque) {
        r.solid = {0, 0, r.full.x, r.full.y};
    } else if (r.runs) {
        // A backdrop with soft edges is opaque inside them: enough to cover the frame.
        const ArtRect s = r.runs->SolidAroundCentre();
        r.solid = {r.trim.x + s.x, r.trim.y + s.y, s.w, s.h};
    }
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(part.pixels, part.width, part.height, 32,
                                                           source->pitch, source->format->format);
    r.texture = view ? Upload(view) : nullptr;
    if (view) SDL_FreeSurface(view);
    if (source != surface) SDL_FreeSurface(source);
    return r.texture != nullptr;
}

SDL_Texture* TextureCache::Upload(SDL_Surface* surface) {
    SDL_Texture* texture =
        readable_ ? UploadReadable(surface) : SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        Log::Error(std::string("texture: upload failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    bytes_ += static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
    return texture;
}

// On the software renderer a texture is a surface in memory anyway; made streaming, locking it
// gives its own pixels (no copy), which the turned-sprite drawing reads. The rasteriser's
// surfaces are ABGR: they are converted straight into the locked texture, so an upload holds
// two copies of the art rather than three (a full-screen backdrop is 10 MB a copy).
SDL_Texture* TextureCache::UploadReadable(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (!texture) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        ok = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                               surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
        SDL_UnlockTexture(texture);
    }
    if (!ok) {
        // Formats the pixel converter does not take (a PNG with a palette) go through a surface.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        ok = argb && SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch) == 0;
        SDL_FreeSurface(argb);
    }
    if (!ok) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

void TextureCache::Destroy(SDL_Texture* texture) {
    if (!texture) return;
    SDL_Point size{};
    SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    SDL_DestroyTexture(texture);
    bytes_ -= std::min(bytes_, static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
}

// A small rasterisation of small art: one flat colour needs no texture at any size.
void TextureCache::ProbeFlat(FileEntry& entry) {
    SDL_RWops* rw = SDL_RWFromConstMem(entry.bytes.data(), static_cast<int>(entry.bytes.size()));
    // Drawn at its own size when small, so the edges of a full-size rectangle fall on pixels.
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, kFlatProbeSide, kFlatProbeSide) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) return;  // the first real rasterisation reports the problem
    ++rasterisations_;
    entry.flat = OneColour(*surface, entry.flatColor);
    SDL_FreeSurface(surface);
}

bool TextureCache::Settled(FileEntry& entry, SDL_Point exact) {
    // A size taken as settled stays so while it is drawn in a row: its raster is on its way, and
    // a bucket made meanwhile would be a second copy of the same art.
    const uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(exact.x)) << 32 |
                          static_cast<uint32_t>(exact.y);
    return entry.seen.Draw(size, frame_, settleAll_, entry.rasters.empty());
}

TextureCache::Raster* TextureCache::Rasterise(const Sprite& sprite, FileEntry& entry,
                                              SDL_Point size) {
    const double begin = FrameNotes::NowMs();
    SDL_Surface* surface = RasteriseSvg(entry.bytes, size);
    FrameNotes& notes = FrameNotes::Current();
    ++notes.rasters;
    if (!surface) {
        notes.rasterMs += FrameNotes::NowMs() - begin;
        Log::Error("texture: cannot rasterise " + contentRoot_ + "/" + sprite.path + ": " +
                   IMG_GetError());
        entry.failed = true;
        return nullptr;
    }
    Count(sprite.path, size);
    Raster r;
    r.size = size;  // keyed by the requested size; the rasteriser may round by a pixel
    const bool kept = Keep(surface, r);
    SDL_FreeSurface(surface);
    const double ms = FrameNotes::NowMs() - begin;
    notes.rasterMs += ms;
    syncMs_ += ms;
    if (!kept) return nullptr;
    r.lastUsed = r.lastShown = frame_;
    entry.rasters.push_back(std::move(r));
    return &entry.rasters.back();
}

TextureCache::Drawable TextureCache::Use(FileEntry& entry, Raster& r) {
    r.lastUsed = frame_;
    if (shown_ && r.lastShown != frame_) {
        r.lastShown = frame_;
        shownBytes_ += KeptBytes(r);
        entry.shown = true;
    }
    Drawable d;
    d.texture = r.texture;
    d.size = r.full;
    d.trim = r.trim;
    d.solid = r.solid;
    d.runs = r.runs.get();
    d.opaque = r.opaque;
    if (readable_) {
        if (!r.blocks) r.blocks = std::make_shared<TexelBlocks>();
        d.blocks = r.blocks.get();
    }
    return d;
}

TextureCache::Raster* TextureCache::Find(FileEntry& entry, SDL_Point size) {
    for (Raster& r : entry.rasters)
        if (r.size.x == size.x && r.size.y == size.y) return &r;
    return nullptr;
}

// What to draw `size` with meanwhile: the smallest raster that is not far smaller (drawn
// scaled, it still looks sharp), else the largest there is.
TextureCache::Raster* TextureCache::Nearest(FileEntry& entry, SDL_Point size) {
    Raster* best = nullptr;
    for (Raster& r : entry.rasters) {
        if (!best) {
            best = &r;
            continue;
        }
        const bool ok = Adequate(r.size, size), bestOk = Adequate(best->size, size);
        if (ok != bestOk ? ok : (ok ? r.size.x < best->size.x : r.size.x > best->size.x)) best = &r;
    }
    return best;
}

bool TextureCache::Adequate(SDL_Point have, SDL_Point want) {
    return have.x * 10 >= want.x * 7 && have.y * 10 >= want.y * 7;
}

bool TextureCache::Queue(const Sprite& sprite, FileEntry& entry, SDL_Point size, bool bucket,
                         Due due) {
    if (!kHaveThreads) return false;
    const bool ahead = due == Due::Ahead;
    const uint64_t ticket =
        async_ || due == Due::Now ? frame_ : frame_ + (ahead ? kAheadLagFrames : kLagFrames);
    for (RasterWorker::Done& d : finished_)
        if (d.path == sprite.path && d.size.x == size.x && d.size.y == size.y) {
            d.ticket = std::min(d.ticket, ticket);
            d.later = d.later && ahead;
            return false;
        }
    if (!Worker().Queue(sprite.path, entry.bytes, size, bucket, ahead, ticket)) return false;
    queuedBytes_ += Bytes(size);
    return true;
}

// Nothing of this file has been rasterised yet and it shows now (or there are no threads).
TextureCache::Drawable TextureCache::MakeNow(const Sprite& sprite, FileEntry& entry, SDL_Point size,
                                             bool bucket, Raster* smaller) {
    constexpr int kSyncPixels = 256 * 256;
    constexpr double kSyncMsPerFrame = 4;
    if (!kHaveThreads) {
        Raster* r = Rasterise(sprite, entry, size);
        if (!r) return {};
        r->bucket = bucket;
        return Use(entry, *r);
    }
    if (!async_) {
        // Headless: the raster is wanted in this frame, ahead of anything else on its way.
        const double begin = FrameNotes::NowMs();
        Queue(sprite, entry, size, bucket, Due::Now);
        worker_->WaitFor(frame_);
        TakeFinished(SIZE_MAX, frame_);
        FrameNotes::Current().rasterWaitMs += FrameNotes::NowMs() - begin;
        Raster* r = Find(entry, size);
        return r ? Use(entry, *r) : Drawable{};
    }
    // A window: a small raster costs less than a frame's slack, but past a few milliseconds
    // of them in one frame the rest go to the background too, and a big one shows a
    // quarter-size stand-in made at once until it is ready (or a smaller raster of the file,
    // if that is nearer the size).
    if (size.x * size.y <= kSyncPixels && syncMs_ < kSyncMsPerFrame &&
        !Waiting(sprite.path, size)) {
        Raster* r = Rasterise(sprite, entry, size);
        if (!r) return {};
        r->bucket = bucket;
        return Use(entry, *r);
    }
    Queue(sprite, entry, size, bucket, Due::Soon);
    // (The quarter-size stand-in made below, drawn again later in the same frame, counts.)
    if (smaller && smaller->size.x >= size.x / 4 && smaller->size.y >= size.y / 4)
        return Use(entry, *smaller);
    Raster* standIn = Rasterise(sprite, entry, {std::max(1, size.x / 4), std::max(1, size.y / 4)});
    if (!standIn) return {};
    standIn->bucket = true;  // goes once the real one is drawn instead
    return Use(entry, *standIn);
}

void TextureCache::TakeFinished(size_t maxBytes, uint64_t upTo) {
    if (!worker_) return;
    worker_->TakeDone(finished_);  // after any left waiting by the last frame
    if (!async_)
        // Headless, in an order that does not depend on which thread finished first.
        std::sort(finished_.begin(), finished_.end(), [](const auto& a, const auto& b) {
            if (a.ticket != b.ticket) return a.ticket < b.ticket;
            if (a.path != b.path) return a.path < b.path;
            return a.size.x != b.size.x ? a.size.x < b.size.x : a.size.y < b.size.y;
        });
    size_t uploaded = 0, kept = 0;
    bool full = false;
    for (size_t i = 0; i < finished_.size(); ++i) {
        RasterWorker::Done& d = finished_[i];
        const size_t bytes = Bytes(d.size);
        full = full || (uploaded > 0 && uploaded + bytes > maxBytes);
        if (full || d.ticket > upTo) {
            if (kept != i) finished_[kept] = std::move(d);
            ++kept;
            continue;
        }
        uploaded += bytes;
        queuedBytes_ -= std::min(queuedBytes_, bytes);
        auto it = files_.find(std::string_view(d.path));
        if (it == files_.end() || !d.surface) {
            if (!d.surface)
                Log::Error("texture: cannot rasterise " + contentRoot_ + "/" + d.path + ": " +
                           "the SVG did not rasterise");
            if (it != files_.end()) it->second.failed = true;
            SDL_FreeSurface(d.surface);
            continue;
        }
        if (Find(it->second, d.size)) {  // made in the meantime (a window's stand-in path)
            SDL_FreeSurface(d.surface);
            continue;
        }
        Count(d.path, d.size);
        Raster r;
        r.size = d.size;
        r.bucket = d.bucket;
        const bool kept = Keep(d.surface, r, d.measured ? &d.art : nullptr);
        SDL_FreeSurface(d.surface);
        if (!kept) continue;
        r.lastUsed = frame_;
        if (!d.later) r.lastShown = frame_;
        it->second.rasters.push_back(std::move(r));
    }
    finished_.resize(kept);
}

// Every raster made counts; one made again at a file and size made before (dropped over the
// budget or idle, then wanted again) also counts as a remake.
void TextureCache::Count(const std::string& path, SDL_Point size) {
    ++rasterisations_;
    std::string& key = countKey_;
    key.assign(path);
    key += '@';
    key += std::to_string(size.x);
    key += 'x';
    key += std::to_string(size.y);
    if (!made_.insert(key).second) ++remakes_;
}

size_t TextureCache::WaitingBytes() const {
    size_t bytes = 0;
    for (const RasterWorker::Done& d : finished_)
        bytes += static_cast<size_t>(d.size.x) * static_cast<size_t>(d.size.y) * 4;
    return bytes;
}

size_t TextureCache::SourceBytes() const {
    size_t bytes = 0;
    for (const auto& [path, entry] : files_) bytes += entry.bytes.capacity();
    return bytes;
}

bool TextureCache::Waiting(std::string_view path, SDL_Point size) const {
    for (const RasterWorker::Done& d : finished_)
        if (d.path == path && d.size.x == size.x && d.size.y == size.y) return true;
    return worker_ && worker_->Pending(path, size);
}

void TextureCache::SetAsync(bool async) {
    async_ = async && kHaveThreads;
}

RasterWorker& TextureCache::Worker() {
    // The software renderer draws from tables of each raster; they are measured where it is made.
    if (!worker_) worker_ = std::make_unique<RasterWorker>(0, readable_);
    return *worker_;
}

void TextureCache::WaitForRasters() {
    if (!worker_) return;
    worker_->WaitIdle();
    TakeFinished();
}

bool TextureCache::CollectRasters() {
    if (!worker_) return true;
    TakeFinished();
    return worker_->Idle();
}

bool TextureCache::Prepare(const Sprite& sprite, Vec2 drawSize) {
    if (sprite.pixels || sprite.path.empty()) return true;
    shown_ = false;
    const Drawable d = FileTexture(sprite, drawSize, Lookup::Prepare);
    if (d) {
        // About to show (a new scene's first frame, or the scene about to replace the one in
        // play): over the budget it stays like the art on screen, not like art made ahead.
        auto it = files_.find(std::string_view(sprite.path));
        if (it != files_.end() && it->second.svg)
            if (Raster* r = Find(it->second, SvgExactSize({sprite.width, sprite.height}, drawSize,
                                                          it->second.reshapes)))
                r->lastShown = frame_;
        return true;
    }
    auto it = files_.find(std::string_view(sprite.path));
    return it == files_.end() || it->second.failed;
}

void TextureCache::ReadAhead(const Sprite& sprite) {
    if (sprite.pixels || !EndsWith(sprite.path, ".svg")) return;
    if (files_.find(std::string_view(sprite.path)) != files_.end()) return;
    auto it = files_.emplace(sprite.path, FileEntry{}).first;
    it->second.failed = !LoadFile(sprite.path, it->second);
}

bool TextureCache::PrepareAhead(const Sprite& sprite, Vec2 drawSize, bool nextScene) {
    if (sprite.pixels || sprite.path.empty()) return true;
    const bool known = HasRead(sprite);
    shown_ = false;
    FileTexture(sprite, drawSize, nextScene ? Lookup::AheadNextScene : Lookup::Ahead);
    return known;
}

bool TextureCache::HasRead(const Sprite& sprite) const {
    return sprite.pixels || files_.find(std::string_view(sprite.path)) != files_.end();
}

TextureCache::Drawable TextureCache::FileTexture(const Sprite& sprite, Vec2 drawSize, Lookup lookup,
                                                 bool raster) {
    auto it = files_.find(std::string_view(sprite.path));
    if (it == files_.end()) {
        it = files_.emplace(sprite.path, FileEntry{}).first;
        it->second.failed = !LoadFile(sprite.path, it->second);
    }
    FileEntry& entry = it->second;
    if (entry.failed) return {};
    if (entry.flat) {
        Drawable d;
        d.flat = true;
        d.flatColor = entry.flatColor;
        d.opaque = true;
        return d;
    }
    // Polygons the software renderer draws as they are: no raster to make, keep or prepare.
    if (entry.shapes && readable_ && !raster) {
        Drawable d;
        d.shapes = entry.shapes.get();
        d.opaque = entry.shapes->opaque;
        return d;
    }
    if (!entry.svg) return Use(entry, entry.rasters.front());
    const SDL_Point exact = SvgExactSize({sprite.width, sprite.height}, drawSize, entry.reshapes);
    if (lookup == Lookup::Ahead || lookup == Lookup::AheadNextScene) {
        // Not drawn yet, so its size says nothing about what is settling: made at the size it
        // will rest at, behind everything else, while the budget has room for it beside what
        // is drawn, and kept (looked up again) for as long as it waits to be shown. What this
        // scene has shown and put away is not waiting to be shown: it goes like any idle art.
        if (entry.shown && lookup == Lookup::Ahead) return {};
        if (Raster* r = Find(entry, exact)) {
            r->lastUsed = frame_;
            return {};
        }
        const size_t bytes = Bytes(exact);
        if (Waiting(sprite.path, exact) ||
            bytes_ + queuedBytes_ + bytes + kAheadSpareBytes > kBudgetBytes + StaleBytes())
            return {};
        Queue(sprite, entry, exact, false, Due::Ahead);
        return {};
    }
    // What is prepared is about to show at rest (a new scene's art), even when the scene in
    // play draws the same file at another size (the car on the loading screen): made at its
    // exact size, not at a bucket that the first frame would then have to replace.
    const bool settled = lookup == Lookup::Prepare || Settled(entry, exact);
    if (Raster* r = Find(entry, exact)) return Use(entry, *r);
    // Art only looked up is made ready to fade or slide in while the budget allows, not past it.
    if (!shown_ && lookup == Lookup::Draw && bytes_ + queuedBytes_ + Bytes(exact) > kBudgetBytes)
        return {};
    // Animating: the bucket above the drawn size.
    const SDL_Point want = settled ? exact : SvgRasterSize({sprite.width, sprite.height}, drawSize);
    if (!settled)
        if (Raster* r = Find(entry, want)) return Use(entry, *r);
    if (lookup == Lookup::Prepare) {
        Queue(sprite, entry, want, !settled, Due::Soon);
        return {};
    }
    // A raster of the file at another size is drawn scaled meanwhile. While the size animates
    // nothing is made unless all there is is far too small; once it settles the exact size
    // is made in the background (headless, taken in a fixed number of frames later).
    // Art not shown yet is made ready in the background too. A raster under half the size
    // would show as a blur (a star growing from a dot), so the wanted one is made now instead.
    Raster* nearest = Nearest(entry, want);
    if (nearest && !settled && Adequate(nearest->size, want)) return Use(entry, *nearest);
    const bool farTooSmall =
        nearest && (nearest->size.x * 2 < want.x || nearest->size.y * 2 < want.y);
    if (kHaveThreads && ((nearest && !farTooSmall) || !shown_)) {
        Queue(sprite, entry, want, !settled, Due::Soon);
        return nearest ? Use(entry, *nearest) : Drawable{};
    }
    return MakeNow(sprite, entry, want, !settled, nearest);
}

TextureCache::Drawable TextureCache::PixelTexture(const Sprite& sprite) {
    const int w = static_cast<int>(sprite.width), h = static_cast<int>(sprite.height);
    if (w <= 0 || h <= 0) return {};
    PixelEntry& e = pixels_[&sprite];
    // Drawn through SpanBlit where the texture is readable: its rows' runs are kept as the
    // pixels change.
    const bool measured = readable_ && w <= UINT16_MAX;
    auto drawable = [&](SDL_Texture* t) {
        Drawable d;
        d.texture = t;
        d.size = {w, h};
        d.trim = {0, 0, w, h};
        d.runs = measured ? &e.runs : nullptr;
        return d;
    };
    bool full = false;
    if (!e.texture || e.w != w || e.h != h || e.pixels != sprite.pixels) {
        Destroy(e.texture);
        // Updated in place either way; a GPU renderer keeps a CPU copy of a streaming
        // texture's pixels besides its own, and the sprite has them already.
        e.texture = SDL_CreateTexture(
            renderer_, SDL_PIXELFORMAT_ARGB8888,
            readable_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
        if (!e.texture) {
            Log::Error(std::string("texture: cannot create pixel texture: ") + SDL_GetError());
            pixels_.erase(&sprite);
            return {};
        }
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        bytes_ += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        e.w = w;
        e.h = h;
        e.pixels = sprite.pixels;
        full = true;
    } else if (e.revision != sprite.pixelsRevision) {
        full = sprite.pixelsRevision != e.revision + 1;
    } else {
        e.lastUsed = frame_;
        return drawable(e.texture);
    }
    SDL_Rect rect{0, 0, w, h};
    if (!full && sprite.dirty.w > 0 && sprite.dirty.h > 0) {
        const int x0 = std::clamp(static_cast<int>(std::floor(sprite.dirty.x)), 0, w);
        const int y0 = std::clamp(static_cast<int>(std::floor(sprite.dirty.y)), 0, h);
        const int x1 =
            std::clamp(static_cast<int>(std::ceil(sprite.dirty.x + sprite.dirty.w)), 0, w);
        const int y1 =
            std::clamp(static_cast<int>(std::ceil(sprite.dirty.y + sprite.dirty.h)), 0, h);
        rect = {x0, y0, x1 - x0, y1 - y0};
    } else if (!full) {
        rect = {0, 0, 0, 0};  // a revision with nothing dirty changed nothing
    }
    if (rect.w > 0 && rect.h > 0) {
        const uint32_t* first =
            sprite.pixels + static_cast<size_t>(rect.y) * static_cast<size_t>(w) + rect.x;
        SDL_UpdateTexture(e.texture, &rect, first, w * 4);
        // The pixels are only read here (a const view).
        const PixelImage image{const_cast<uint32_t*>(sprite.pixels), w, h, w};
        if (measured && full)
            e.runs = SpanRuns(image);
        else if (measured)
            e.runs.Update(image, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
    }
    e.revision = sprite.pixelsRevision;
    e.lastUsed = frame_;
    return drawable(e.texture);
}

void TextureCache::EndFrame() {
    // A window uploads what the background finished a few at a time: each upload of a big
    // raster is milliseconds of the frame (more through OpenGL).
    if (async_) {
        TakeFinished(kUploadBytesPerFrame);
    } else if (worker_) {
        // Headless: the rasters due now, waited for if need be, as many a frame as a window.
        const double begin = FrameNotes::NowMs();
        const bool owed = !worker_->Idle();
        worker_->WaitFor(frame_);
        if (owed) FrameNotes::Current().rasterWaitMs += FrameNotes::NowMs() - begin;
        TakeFinished(kUploadBytesPerFrame, frame_);
    }
    peakShownBytes_ = std::max(peakShownBytes_, shownBytes_);
    shownBytes_ = 0;
    settleAll_ = false;
    syncMs_ = 0;
    if (leftAt_ > 0) DropLeftBehind(kLeaveBytesPerFrame);
    ++frame_;
    // Buckets of an animation that has ended, and idle exact rasters once over the budget.
    for (auto& [path, entry] : files_) {
        std::erase_if(entry.rasters, [&](Raster& r) {
            if (!r.bucket || frame_ - r.lastUsed < kBucketIdleFrames || KeptBytes(r) <= kSpeckBytes)
                return false;
            Destroy(r.texture);
            return true;
        });
    }
    if (frame_ % kLongIdleFrames == 0) Evict(kLongIdleFrames);
    if (bytes_ + queuedBytes_ > kBudgetBytes) EvictToBudget();
}

int TextureCache::Tier(const Raster& r) const {
    if (frame_ - r.lastShown < kAheadRankFrames) return 2;
    return frame_ - r.lastUsed < kAheadRankFrames ? 1 : 0;
}

// What would go over the budget before art made ready ahead (tier 0). Counted once a frame,
// when first asked.
size_t TextureCache::StaleBytes() {
    if (staleFrame_ == frame_) return staleBytes_;
    staleFrame_ = frame_;
    staleBytes_ = 0;
    for (auto& [path, entry] : files_)
        for (const Raster& r : entry.rasters)
            if (Tier(r) == 0) staleBytes_ += KeptBytes(r);
    return staleBytes_;
}

// First what is neither shown nor wanted ahead lately, then art made ready ahead, then what was
// shown lately; in each, least recently shown first, then least recently looked up. Never
// what was shown in the last half second. Until the budget holds.
void TextureCache::EvictToBudget() {
    victims_.clear();
    for (auto& [path, entry] : files_)
        for (Raster& r : entry.rasters)
            if (frame_ - r.lastShown >= kMinIdleToEvict)
                victims_.push_back(
                    {Tier(r), r.lastShown, r.lastUsed, KeptBytes(r), &path, r.size, r.texture});
    for (auto& [sprite, entry] : pixels_)
        if (frame_ - entry.lastUsed >= kMinIdleToEvict)
            victims_.push_back({frame_ - entry.lastUsed < kAheadRankFrames ? 2 : 0,
                                entry.lastUsed,
                                entry.lastUsed,
                                Bytes({entry.w, entry.h}),
                                nullptr,
                                {entry.w, entry.h},
                                entry.texture});
    // Art made ready ahead (or about to fade in) goes smallest first, it being the quickest to
    // make again when it shows, but pieces last: a few MB freed that way would cost a panel a
    // dozen of them made as it opens. Ties broken by file and size, so a headless run drops
    // the same rasters every time.
    std::sort(victims_.begin(), victims_.end(), [](const Victim& a, const Victim& b) {
        if (a.tier != b.tier) return a.tier < b.tier;
        constexpr size_t kPieceBytes = static_cast<size_t>(kPiecePixels) * 4;
        if (a.tier == 1 && (a.bytes <= kPieceBytes) != (b.bytes <= kPieceBytes))
            return a.bytes > kPieceBytes;
        if (a.tier == 1 && a.bytes != b.bytes) return a.bytes < b.bytes;
        if (a.shown != b.shown) return a.shown < b.shown;
        if (a.used != b.used) return a.used < b.used;
        if ((a.path != nullptr) != (b.path != nullptr)) return a.path != nullptr;
        if (a.path && *a.path != *b.path) return *a.path < *b.path;
        return a.size.x != b.size.x ? a.size.x < b.size.x : a.size.y < b.size.y;
    });
    size_t freed = 0, chosen = 0;
    // Rasters on their way count: they arrive within a few frames.
    while (chosen < victims_.size() && bytes_ + queuedBytes_ - freed > kBudgetBytes)
        freed += victims_[chosen++].bytes;
    if (chosen == 0) return;
    victims_.resize(chosen);
    std::sort(victims_.begin(), victims_.end(),
              [](const Victim& a, const Victim& b) { return a.texture < b.texture; });
    auto picked = [&](SDL_Texture* t) {
        auto it = std::lower_bound(victims_.begin(), victims_.end(), t,
                                   [](const Victim& v, SDL_Texture* x) { return v.texture < x; });
        return it != victims_.end() && it->texture == t;
    };
    for (auto& [path, entry] : files_)
        std::erase_if(entry.rasters, [&](Raster& r) {
            if (!picked(r.texture)) return false;
            Destroy(r.texture);
            return true;
        });
    for (auto it = pixels_.begin(); it != pixels_.end();) {
        if (!picked(it->second.texture)) {
            ++it;
            continue;
        }
        Destroy(it->second.texture);
        it = pixels_.erase(it);
    }
    DropIdlePixels(UINT64_MAX);  // PNG entries left without their texture
}

void TextureCache::BeginScene() {
    settleAll_ = true;
    for (auto& [path, entry] : files_) entry.shown = false;
}

void TextureCache::Trim() {
    Evict(2);
}

void TextureCache::LeaveOldScene() {
    DropIdlePixels(1);
    leftAt_ = frame_;
}

void TextureCache::DropLeftBehind(size_t maxBytes) {
    size_t freed = 0;
    bool more = false;
    for (auto& [path, entry] : files_)
        std::erase_if(entry.rasters, [&](Raster& r) {
            if (r.lastUsed >= leftAt_) return false;
            if (freed > 0 && freed + KeptBytes(r) > maxBytes) {
                more = true;
                return false;
            }
            freed += KeptBytes(r);
            Destroy(r.texture);
            return true;
        });
    if (!more) leftAt_ = 0;
}

void TextureCache::Evict(uint64_t idleFrames) {
    for (auto& [path, entry] : files_) {
        std::erase_if(entry.rasters, [&](Raster& r) {
            if (frame_ - r.lastUsed < idleFrames) return false;
            Destroy(r.texture);
            return true;
        });
    }
    DropIdlePixels(idleFrames);
}

void TextureCache::DropIdlePixels(uint64_t idleFrames) {
    // A PNG whose texture went idle (or over the budget) reloads from disk on next use.
    std::erase_if(files_, [](auto& kv) {
        return !kv.second.svg && !kv.second.failed && kv.second.rasters.empty();
    });
    for (auto it = pixels_.begin(); it != pixels_.end();) {
        if (frame_ - it->second.lastUsed < idleFrames) {
            ++it;
            continue;
        }
        Destroy(it->second.texture);
        it = pixels_.erase(it);
    }
}

}  // namespace carspa
