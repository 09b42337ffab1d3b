#include "platform/SdlRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/FrameNotes.hpp"
#include "platform/TurnedBlit.hpp"

namespace carspa {

namespace {
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string contentRoot, SDL_Surface* offscreen)
    : renderer_(renderer),
      offscreen_(offscreen),
      textures_(renderer, contentRoot),
      texts_(renderer, contentRoot, textures_.Readable()) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::strcmp(info.name, "software") == 0;
    // A radial fill cut to a trimmed raster: six triangles of up to seven corners.
    vertices_.reserve(48);
    indices_.reserve(96);
}

Vec2 SdlRenderer::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::Render(const DrawList& list) {
    SDL_GetRendererOutputSize(renderer_, &output_.x, &output_.y);
    // Under opaque art that covers the frame (a backdrop, a view drawn over the scene's own
    // backdrop, a fade at black) the clear and everything drawn before it would only be
    // painted over (on the software renderer each a pass over the whole frame's memory), and
    // art hidden there is not looked up, so its rasters can go.
    const auto& items = list.Items();
    size_t first = items.size();
    while (first > 0 && (items[first - 1].kind != DrawItem::Kind::Quad ||
                         !CoversFrame(list.Quad(items[first - 1].index))))
        --first;
    if (first == 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, Byte(list.clearColor.r), Byte(list.clearColor.g),
                               Byte(list.clearColor.b), 255);
        SDL_RenderClear(renderer_);
    } else {
        --first;  // the covering quad itself draws
    }
    if (itemTimes_ && itemTimes_->size() < items.size()) itemTimes_->resize(items.size(), 0.0);
    for (size_t i = first; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const Uint64 start = itemTimes_ ? SDL_GetPerformanceCounter() : 0;
        if (item.kind == DrawItem::Kind::Quad)
            DrawQuadItem(list.Quad(item.index));
        else
            DrawTextItem(list.Text(item.index));
        if (itemTimes_) {
            SDL_RenderFlush(renderer_);
            (*itemTimes_)[i] += static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                                static_cast<double>(SDL_GetPerformanceFrequency());
        }
    }
    textures_.EndFrame();
    texts_.EndFrame();
}

namespace {

// The sprite `item` draws, and at what size; null for an item that draws none.
const Sprite* SpriteAt(const DrawList& list, const DrawItem& item, Vec2& size) {
    if (item.kind != DrawItem::Kind::Quad) return nullptr;
    const DrawQuad& quad = list.Quad(item.index);
    if (!quad.sprite) return nullptr;
    size = {Distance(quad.corners[0], quad.corners[1]), Distance(quad.corners[0], quad.corners[3])};
    return quad.sprite;
}

// Calls `fn(sprite, drawn size)` for every sprite quad of `list`.
template <class Fn>
void ForEachSprite(const DrawList& list, Fn fn) {
    Vec2 size;
    for (const DrawItem& item : list.Items())
        if (const Sprite* sprite = SpriteAt(list, item, size)) fn(*sprite, size);
}

// Calls `onSprite(sprite, drawn size)` for the sprite quads of `list` and `onText(text)` for its
// text from item `next` on, for about `budgetMs`, leaving `next` where it stopped; false when
// it stopped short.
template <class SpriteFn, class TextFn>
bool ForItemsFor(const DrawList& list, size_t& next, double budgetMs, SpriteFn onSprite,
                 TextFn onText) {
    const double begin = FrameNotes::NowMs();
    const std::vector<DrawItem>& items = list.Items();
    Vec2 size;
    for (; next < items.size(); ++next) {
        if (FrameNotes::NowMs() - begin >= budgetMs) return false;
        if (items[next].kind == DrawItem::Kind::Text)
            onText(list.Text(items[next].index));
        else if (const Sprite* sprite = SpriteAt(list, items[next], size))
            onSprite(*sprite, size);
    }
    return true;
}

}  // namespace

bool SdlRenderer::Prepare(const DrawList& list) {
    size_t next = 0;
    return Prepare(list, next, std::numeric_limits<double>::infinity());
}

bool SdlRenderer::Prepare(const DrawList& list, size_t& next, double budgetMs) {
    bool ready = true;
    const bool all = ForItemsFor(
        list, next, budgetMs,
        [&](const Sprite& sprite, Vec2 size) { ready = textures_.Prepare(sprite, size) && ready; },
        [&](const DrawText& text) { texts_.Prepare(text); });
    return all && ready;
}

void SdlRenderer::ReadAhead(const DrawList& list, size_t& next, double budgetMs) {
    ForItemsFor(
        list, next, budgetMs, [&](const Sprite& sprite, Vec2) { textures_.ReadAhead(sprite); },
        [](const DrawText&) {});
}

bool SdlRenderer::PrepareAhead(const DrawList& list, bool nextScene) {
    // While the budget has room: first the pieces (a panel of icons and slots opening is a
    // dozen of them in one frame, and all of them together take little room), then the rest
    // biggest first (the slowest to make: the next view's backdrop). Only specks (a sparkle)
    // are left to be made when they show.
    constexpr float kMinPixels = 64 * 64;
    constexpr auto kPiecePixels = static_cast<float>(TextureCache::kPiecePixels);
    ahead_.clear();
    ForEachSprite(list, [&](const Sprite& sprite, Vec2 size) {
        if (size.x * size.y >= kMinPixels) ahead_.push_back({size.x * size.y, &sprite, size});
    });
    std::sort(ahead_.begin(), ahead_.end(), [](const Ahead& a, const Ahead& b) {
        const bool pieceA = a.pixels <= kPiecePixels, pieceB = b.pixels <= kPiecePixels;
        if (pieceA != pieceB) return pieceA;
        return a.pixels != b.pixels ? a.pixels > b.pixels : a.sprite->path < b.sprite->path;
    });
    // Reading a file (and checking a small one for one flat colour) is a millisecond or more:
    // past a few, the files not read yet wait for the next call. The rest are looked up all
    // the same, so what was made ahead (before a scene change too) is kept.
    constexpr int kReadsPerCall = 4;
    int reads = 0;
    bool done = true;
    for (const Ahead& a : ahead_) {
        if (reads == kReadsPerCall && !textures_.HasRead(*a.sprite)) {
            done = false;
            continue;
        }
        if (!textures_.PrepareAhead(*a.sprite, a.size, nextScene)) ++reads;
    }
    // The next scene's labels are rendered once it is in play: runs not drawn for a few
    // seconds go, and a handover can last that long.
    if (nextScene) return done;
    // Text runs are rendered here on the main thread (a millisecond or so each): a few
    // milliseconds of them a frame, short labels first (a panel's title and buttons, before
    // a speech bubble's lines), while the text budget has room.
    aheadTexts_.clear();
    for (const DrawItem& item : list.Items())
        if (item.kind == DrawItem::Kind::Text) {
            const DrawText& t = list.Text(item.index);
            aheadTexts_.push_back(
                {static_cast<float>(t.text.size()) * t.pixelSize * t.pixelSize, &t});
        }
    std::sort(aheadTexts_.begin(), aheadTexts_.end(),
              [](const AheadText& a, const AheadText& b) { return a.pixels < b.pixels; });
    constexpr double kTextMsPerCall = 2;
    const double begin = FrameNotes::NowMs();
    for (const AheadText& t : aheadTexts_)
        if (!texts_.Prepare(*t.text, true) && FrameNotes::NowMs() - begin >= kTextMsPerCall)
            return false;
    return done;
}

// A quad whose corners form a rectangle (any rotation, possibly mirrored) can be drawn as a
// copy, which SDL's software renderer does many times faster than textured triangles.
bool SdlRenderer::AsRectangle(const DrawQuad& q, RectDraw& out) {
    const Vec2 e1 = q.corners[1] - q.corners[0], e2 = q.corners[3] - q.corners[0];
    const float w = e1.Length(), h = e2.Length();
    if (w < 1e-3f || h < 1e-3f) return false;
    const Vec2 far = q.corners[0] + e1 + e2 - q.corners[2];
    if (far.Length() > 0.01f * (w + h) || std::fabs(e1.Dot(e2)) > 1e-3f * w * h) return false;
    out.width = w;
    out.height = h;
    out.angle = std::atan2(e1.y, e1.x) * kRadToDeg;
    out.mirrored = e1.x * e2.y - e1.y * e2.x < 0;  // y runs against the usual turn: a flip
    return true;
}

bool SdlRenderer::CoversFrame(const DrawQuad& q) {
    RectDraw rect;
    if (!q.sprite || Byte(q.tint.a) != 255 || (q.filled && q.fillAmount < 1) ||
        !AsRectangle(q, rect) || std::fabs(rect.angle) >= 1e-3f)
        return false;
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const Vec2& c : q.corners) {
        x0 = std::fmin(x0, c.x), x1 = std::fmax(x1, c.x);
        y0 = std::fmin(y0, c.y), y1 = std::fmax(y1, c.y);
    }
    // A pixel to spare each side, whatever whole pixels the copy lands on.
    auto covers = [&](float left, float top, float right, float bottom, float spare) {
        return left <= -spare && top <= -spare && right >= static_cast<float>(output_.x) + spare &&
               bottom >= static_cast<float>(output_.y) + spare;
    };
    if (!covers(x0, y0, x1, y1, 1)) return false;
    const TextureCache::Drawable art = textures_.Get(
        *q.sprite, {Distance(q.corners[0], q.corners[1]), Distance(q.corners[0], q.corners[3])});
    if (art.flat) return art.flatColor.a == 255;
    if (art.shapes) return art.shapes->opaque;  // drawn as polygons or as a raster, all opaque
    if (!art.texture || art.solid.w <= 0 || art.solid.h <= 0) return false;
    // Where the raster's opaque part lands (mirrored when flipped), with a source pixel more
    // to spare for the stretch blending in what lies beyond it.
    const float sx = (x1 - x0) / static_cast<float>(art.size.x);
    const float sy = (y1 - y0) / static_cast<float>(art.size.y);
    const SDL_Rect& s = art.solid;
    const bool flipX = q.flipX, flipY = q.flipY != rect.mirrored;
    const float a0 = static_cast<float>(flipX ? art.size.x - s.x - s.w : s.x);
    const float b0 = static_cast<float>(flipY ? art.size.y - s.y - s.h : s.y);
    return covers(x0 + a0 * sx, y0 + b0 * sy, x0 + (a0 + static_cast<float>(s.w)) * sx,
                  y0 + (b0 + static_cast<float>(s.h)) * sy, 1 + 2 * std::fmax(sx, sy));
}

bool SdlRenderer::OffScreen(const DrawQuad& q) const {
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const Vec2& c : q.corners) {
        x0 = std::fmin(x0, c.x), x1 = std::fmax(x1, c.x);
        y0 = std::fmin(y0, c.y), y1 = std::fmax(y1, c.y);
    }
    return x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(output_.x) ||
           y0 >= static_cast<float>(output_.y);
}

SDL_Surface* SdlRenderer::FrameSurface() const {
    if (!software_ || !textures_.Readable()) return nullptr;
    SDL_Surface* target = offscreen_;
    if (!target)
        if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
            target = SDL_GetWindowSurface(window);
    if (!target || target->format->BytesPerPixel != 4 || target->format->Rmask != 0xFF0000u ||
        target->format->Gmask != 0xFF00u || target->format->Bmask != 0xFFu || SDL_MUSTLOCK(target))
        return nullptr;
    return target;
}

// SDL's software renderer turns a copy by scaling the texture into a scratch surface and
// rotating that into another on every call (tens of ms for a big prize wheel), and its
// textured triangles go wrong on big textures (an 840 px wheel came out as a striped square).
// There we draw turned art ourselves, straight into the frame. False: not possible here.
bool SdlRenderer::DrawTurned(const DrawQuad& quad, const TextureCache::Drawable& art,
                             std::array<float, 4> part, SDL_Color color, SDL_BlendMode blend) {
    SDL_Surface* target = FrameSurface();
    if (!target) return false;
    // What SDL has queued so far must land first.
    SDL_RenderFlush(renderer_);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(art.texture, nullptr, &pixels, &pitch) != 0) return false;
    const PixelImage source{static_cast<uint32_t*>(pixels), art.trim.w, art.trim.h, pitch / 4};
    // Art rasters never change once made: measured once, where they are clear or solid.
    if (art.blocks && !art.blocks->Fits(source)) *art.blocks = TexelBlocks(source);
    const PixelImage frame{static_cast<uint32_t*>(target->pixels), target->w, target->h,
                           target->pitch / 4};
    // Where the full raster's top-left corner lands and which way its edges run, flips
    // included; the texture is its part `trim` (clear all around it).
    const Vec2 e1 = quad.corners[1] - quad.corners[0], e2 = quad.corners[3] - quad.corners[0];
    const float w = static_cast<float>(art.size.x), h = static_cast<float>(art.size.y);
    TurnedDraw draw;
    draw.xEdge = quad.flipX ? e1 * -1.0f : e1;
    draw.yEdge = quad.flipY ? e2 * -1.0f : e2;
    draw.origin = quad.corners[0] + (quad.flipX ? e1 : Vec2{}) + (quad.flipY ? e2 : Vec2{});
    draw.imageWidth = art.size.x, draw.imageHeight = art.size.y;
    draw.partX = art.trim.x, draw.partY = art.trim.y;
    draw.srcX0 = std::clamp(part[0] * w, 0.0f, w);
    draw.srcY0 = std::clamp(part[1] * h, 0.0f, h);
    draw.srcX1 = std::clamp(part[2] * w, 0.0f, w);
    draw.srcY1 = std::clamp(part[3] * h, 0.0f, h);
    draw.r = color.r, draw.g = color.g, draw.b = color.b, draw.a = color.a;
    draw.blend = blend != SDL_BLENDMODE_NONE;
    if (draw.srcX0 < draw.srcX1 && draw.srcY0 < draw.srcY1)
        BlitTurned(source, frame, draw, art.blocks);
    SDL_UnlockTexture(art.texture);
    return true;
}

// SDL's software renderer blends every pixel of a copy's rectangle, clear ones included, and
// stretches through scratch surfaces it allocates on every call; SpanBlit draws the same
// pixels at the cost of those the art shows.
bool SdlRenderer::DrawUpright(const TextureCache::Drawable& art, SDL_Rect src, SDL_FRect dst,
                              bool flipX, bool flipY, SDL_Color color, SDL_BlendMode blend,
                              const RowMask* mask) {
    SDL_Surface* target = sdlCopies_ ? nullptr : FrameSurface();
    if (!target) return false;
    SDL_RenderFlush(renderer_);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(art.texture, nullptr, &pixels, &pitch) != 0) return false;
    const TrimmedImage source{{static_cast<uint32_t*>(pixels), art.trim.w, art.trim.h, pitch / 4},
                              art.trim.x,
                              art.trim.y,
                              art.runs};
    const PixelImage frame{static_cast<uint32_t*>(target->pixels), target->w, target->h,
                           target->pitch / 4};
    UprightDraw draw;
    draw.srcX = src.x, draw.srcY = src.y, draw.srcW = src.w, draw.srcH = src.h;
    // Whole pixels as SDL's software renderer takes them (truncated).
    draw.dstX = static_cast<int>(dst.x), draw.dstY = static_cast<int>(dst.y);
    draw.dstW = static_cast<int>(dst.w), draw.dstH = static_cast<int>(dst.h);
    draw.flipX = flipX, draw.flipY = flipY;
    draw.r = color.r, draw.g = color.g, draw.b = color.b, draw.a = color.a;
    draw.blend = blend != SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(art.texture, &scale);
    draw.nearest = scale == SDL_ScaleModeNearest;
    draw.mask = mask;
    blitter_.Copy(source, frame, draw);
    SDL_UnlockTexture(art.texture);
    return true;
}

void SdlRenderer::CopyTrimmed(const TextureCache::Drawable& art, SDL_Rect src, SDL_FRect dst,
                              double angle, int flip) {
    const SDL_Rect& t = art.trim;
    const int x0 = std::max(src.x, t.x), x1 = std::min(src.x + src.w, t.x + t.w);
    const int y0 = std::max(src.y, t.y), y1 = std::min(src.y + src.h, t.y + t.h);
    if (x0 >= x1 || y0 >= y1) return;  // the drawn part is all clear
    const float sx = dst.w / static_cast<float>(src.w), sy = dst.h / static_cast<float>(src.h);
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    // Mirrored, the kept columns land from the other side of the rectangle.
    const SDL_FRect part{dst.x + static_cast<float>(flipX ? src.x + src.w - x1 : x0 - src.x) * sx,
                         dst.y + static_cast<float>(flipY ? src.y + src.h - y1 : y0 - src.y) * sy,
                         static_cast<float>(x1 - x0) * sx, static_cast<float>(y1 - y0) * sy};
    const SDL_Rect kept{x0 - t.x, y0 - t.y, x1 - x0, y1 - y0};
    if (angle == 0 && flip == 0) {
        SDL_RenderCopyF(renderer_, art.texture, &kept, &part);
        return;
    }
    // Turned about the whole rectangle's centre, not the kept part's.
    const SDL_FPoint centre{dst.x + dst.w / 2 - part.x, dst.y + dst.h / 2 - part.y};
    SDL_RenderCopyExF(renderer_, art.texture, &kept, &part, angle, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

namespace {
// Cuts the polygon `in` to the side of an axis-aligned line where `inside` holds, keeping
// positions and texture coordinates in step (they are affine across a triangle).
template <typename Inside, typename Cross>
int ClipPolygon(const MeshVertex* in, int count, MeshVertex* out, Inside inside, Cross cross) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const MeshVertex& a = in[i];
        const MeshVertex& b = in[(i + 1) % count];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[n++] = a;
        if (ia != ib) {
            const float f = cross(a, b);
            out[n++] = {a.position + (b.position - a.position) * f, a.uv + (b.uv - a.uv) * f};
        }
    }
    return n;
}
}  // namespace

void SdlRenderer::DrawTrimmedGeometry(const TextureCache::Drawable& art, SDL_Color color) {
    const float w = static_cast<float>(art.size.x), h = static_cast<float>(art.size.y);
    const float u0 = static_cast<float>(art.trim.x) / w,
                u1 = static_cast<float>(art.trim.x + art.trim.w) / w;
    const float v0 = static_cast<float>(art.trim.y) / h,
                v1 = static_cast<float>(art.trim.y + art.trim.h) / h;
    vertices_.clear();
    indices_.clear();
    if (art.trim.x == 0 && art.trim.y == 0 && art.trim.w == art.size.x &&
        art.trim.h == art.size.y) {
        for (int i = 0; i < mesh_.vertexCount; ++i) {
            const MeshVertex& m = mesh_.vertices[static_cast<size_t>(i)];
            vertices_.push_back({{m.position.x, m.position.y}, color, {m.uv.x, m.uv.y}});
        }
        SDL_RenderGeometry(renderer_, art.texture, vertices_.data(), mesh_.vertexCount,
                           mesh_.indices.data(), mesh_.indexCount);
        return;
    }
    for (int t = 0; t + 2 < mesh_.indexCount; t += 3) {
        // A triangle cut by the four sides of the kept part: at most seven corners.
        std::array<MeshVertex, 8> a{}, b{};
        for (int k = 0; k < 3; ++k)
            a[static_cast<size_t>(k)] =
                mesh_.vertices[static_cast<size_t>(mesh_.indices[static_cast<size_t>(t + k)])];
        auto along = [](float p, float q, float at) { return (at - p) / (q - p); };
        int n = ClipPolygon(
            a.data(), 3, b.data(), [&](const MeshVertex& m) { return m.uv.x >= u0; },
            [&](const MeshVertex& p, const MeshVertex& q) { return along(p.uv.x, q.uv.x, u0); });
        n = ClipPolygon(
            b.data(), n, a.data(), [&](const MeshVertex& m) { return m.uv.x <= u1; },
            [&](const MeshVertex& p, const MeshVertex& q) { return along(p.uv.x, q.uv.x, u1); });
        n = ClipPolygon(
            a.data(), n, b.data(), [&](const MeshVertex& m) { return m.uv.y >= v0; },
            [&](const MeshVertex& p, const MeshVertex& q) { return along(p.uv.y, q.uv.y, v0); });
        n = ClipPolygon(
            b.data(), n, a.data(), [&](const MeshVertex& m) { return m.uv.y <= v1; },
            [&](const MeshVertex& p, const MeshVertex& q) { return along(p.uv.y, q.uv.y, v1); });
        if (n < 3) continue;
        const int first = static_cast<int>(vertices_.size());
        for (int k = 0; k < n; ++k) {
            const MeshVertex& m = a[static_cast<size_t>(k)];
            const float u = std::clamp(
                (m.uv.x * w - static_cast<float>(art.trim.x)) / static_cast<float>(art.trim.w),
                0.0f, 1.0f);
            const float v = std::clamp(
                (m.uv.y * h - static_cast<float>(art.trim.y)) / static_cast<float>(art.trim.h),
                0.0f, 1.0f);
            vertices_.push_back({{m.position.x, m.position.y}, color, {u, v}});
        }
        for (int k = 1; k + 1 < n; ++k)
            indices_.insert(indices_.end(), {first, first + k, first + k + 1});
    }
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, art.texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void SdlRenderer::DrawTextItem(const DrawText& text) {
    std::array<TextCache::Piece, 2> pieces;
    const int n = texts_.Pieces(text, pieces);
    for (int i = 0; i < n; ++i) {
        const TextCache::Piece& p = pieces[static_cast<size_t>(i)];
        TextureCache::Drawable art;
        art.texture = p.texture;
        art.size = p.size;
        art.trim = {0, 0, p.size.x, p.size.y};
        art.runs = p.runs;
        if (DrawUpright(art, art.trim, p.dst, false, false, p.color, SDL_BLENDMODE_BLEND)) continue;
        SDL_SetTextureColorMod(p.texture, p.color.r, p.color.g, p.color.b);
        SDL_SetTextureAlphaMod(p.texture, p.color.a);
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, p.texture, nullptr, &p.dst);
    }
}

bool SdlRenderer::DrawShapes(const DrawQuad& quad, const FlatShapes& shapes, SDL_Color color) {
    RectDraw rect;
    if (sdlCopies_ || (quad.filled && quad.fillAmount < 1) || !AsRectangle(quad, rect))
        return false;
    // Faded as a whole, art whose polygons cover one another hides what is below them; drawn
    // a polygon at a time, each faded, the one below would show through.
    if (shapes.overlapping && color.a != 255) return false;
    SDL_Surface* target = FrameSurface();
    if (!target) return false;
    SDL_RenderFlush(renderer_);  // what SDL has queued so far must land first
    ShapeDraw draw;
    std::copy(std::begin(quad.corners), std::end(quad.corners), draw.corners.begin());
    draw.flipX = quad.flipX, draw.flipY = quad.flipY;
    draw.r = color.r, draw.g = color.g, draw.b = color.b, draw.a = color.a;
    shapes_.Fill(shapes,
                 {static_cast<uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4},
                 draw);
    return true;
}

void SdlRenderer::DrawQuadItem(const DrawQuad& quad) {
    const float amount = quad.filled ? Clamp01(quad.fillAmount) : 1.0f;
    SDL_Texture* texture = nullptr;
    TextureCache::Drawable art;
    SDL_Color color{Byte(quad.tint.r), Byte(quad.tint.g), Byte(quad.tint.b), Byte(quad.tint.a)};
    const bool shown = color.a > 0 && amount > 0 && !OffScreen(quad);
    if (quad.sprite) {
        const Vec2 drawSize{Distance(quad.corners[0], quad.corners[1]),
                            Distance(quad.corners[0], quad.corners[3])};
        art = textures_.Get(*quad.sprite, drawSize, shown);
        if (!art) return;  // a missing image draws nothing rather than a white box
        if (art.shapes) {
            if (!shown || color.a == 0 || DrawShapes(quad, *art.shapes, color)) return;
            // Not something the polygons can draw: the raster of the same art.
            art = textures_.Get(*quad.sprite, drawSize, shown, true);
            if (!art) return;
        }
        texture = art.texture;
        if (art.flat) {
            // One flat colour: the tint times that colour, filled like a plain quad.
            auto mul = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
            color = {mul(color.r, art.flatColor.r), mul(color.g, art.flatColor.g),
                     mul(color.b, art.flatColor.b), mul(color.a, art.flatColor.a)};
        }
    }
    // Nothing to see: SDL would still blend every pixel of a transparent quad, and stage a
    // scaled copy of one that lies off screen before clipping it away. Its art is looked up
    // all the same, so what fades or slides in next is rasterised already.
    if (!shown || color.a == 0) return;
    // Opaque art drawn fully opaque needs no blending (a plain copy or fill).
    const SDL_BlendMode blend =
        color.a == 255 && (!texture || art.opaque) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    RectDraw rect;
    const bool radial = quad.filled && amount < 1 && quad.fillMethod == FillMethod::Radial360;
    // On the software renderer an upright radial fill is the whole copy drawn only where the
    // sweep covers: SDL's textured triangles shift the art by a texel or two at their seams.
    const bool copy =
        AsRectangle(quad, rect) &&
        (!radial || (texture && std::fabs(rect.angle) < 1e-3f && !sdlCopies_ && FrameSurface()));
    if (copy) {
        // The filled part in quad-local coordinates (u right, v down).
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (amount < 1 && !radial) {
            if (quad.fillMethod == FillMethod::Horizontal)
                (quad.fillOrigin == 1 ? u0 : u1) = quad.fillOrigin == 1 ? 1 - amount : amount;
            else
                (quad.fillOrigin == 1 ? v1 : v0) = quad.fillOrigin == 1 ? amount : 1 - amount;
        }
        const Vec2 e1 = quad.corners[1] - quad.corners[0], e2 = quad.corners[3] - quad.corners[0];
        const Vec2 centre = quad.corners[0] + e1 * ((u0 + u1) / 2) + e2 * ((v0 + v1) / 2);
        const float dw = rect.width * (u1 - u0), dh = rect.height * (v1 - v0);
        const SDL_FRect dst{centre.x - dw / 2, centre.y - dh / 2, dw, dh};
        if (!texture) {
            if (std::fabs(std::remainder(rect.angle, 90.0f)) < 1e-3f) {
                // Axis-aligned solid (turned by a multiple of 90 degrees: swap the sides).
                const bool sideways = std::fabs(std::remainder(rect.angle, 180.0f)) > 1;
                const SDL_FRect box =
                    sideways ? SDL_FRect{centre.x - dh / 2, centre.y - dw / 2, dh, dw} : dst;
                SDL_Surface* frame =
                    blend == SDL_BLENDMODE_BLEND && !sdlCopies_ ? FrameSurface() : nullptr;
                if (frame) {
                    // A dimming layer: SDL's blended fill costs a division per channel and
                    // pixel; ours gives the same pixels. Whole pixels as SDL takes them.
                    SDL_RenderFlush(renderer_);
                    const int x = static_cast<int>(box.x), y = static_cast<int>(box.y);
                    SpanBlitter::Fill({static_cast<uint32_t*>(frame->pixels), frame->w, frame->h,
                                       frame->pitch / 4},
                                      x, y, x + std::max(static_cast<int>(box.w), 1),
                                      y + std::max(static_cast<int>(box.h), 1), color.r, color.g,
                                      color.b, color.a);
                    return;
                }
                SDL_SetRenderDrawBlendMode(renderer_, blend);
                SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
                SDL_RenderFillRectF(renderer_, &box);
                return;
            }
        } else {
            const int tw = art.size.x, th = art.size.y;
            bool flipX = quad.flipX, flipY = quad.flipY != rect.mirrored;
            const float su0 = quad.flipX ? 1 - u1 : u0, su1 = quad.flipX ? 1 - u0 : u1;
            const float sv0 = quad.flipY ? 1 - v1 : v0, sv1 = quad.flipY ? 1 - v0 : v1;
            const int x0 = static_cast<int>(std::lround(su0 * static_cast<float>(tw)));
            const int x1 = static_cast<int>(std::lround(su1 * static_cast<float>(tw)));
            const int y0 = static_cast<int>(std::lround(sv0 * static_cast<float>(th)));
            const int y1 = static_cast<int>(std::lround(sv1 * static_cast<float>(th)));
            if (x1 <= x0 || y1 <= y0) return;
            const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            SDL_SetTextureBlendMode(texture, blend);
            const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
            const bool upright = std::fabs(rect.angle) < 1e-3f;
            if (upright) {
                SDL_FRect to = dst;
                if (flip == 0 && std::fabs(rect.width - static_cast<float>(tw)) <= 1 &&
                    std::fabs(rect.height - static_cast<float>(th)) <= 1)
                    // Rasterised at the drawn size: place it on whole pixels and copy it 1:1
                    // instead of stretching it.
                    to = {std::round(centre.x - static_cast<float>(src.w) / 2),
                          std::round(centre.y - static_cast<float>(src.h) / 2),
                          static_cast<float>(src.w), static_cast<float>(src.h)};
                const RowMask* mask = nullptr;
                if (radial) {
                    mesh_.Build(quad);
                    std::array<Vec2, 8> points{};
                    for (int i = 0; i < mesh_.vertexCount; ++i)
                        points[static_cast<size_t>(i)] =
                            mesh_.vertices[static_cast<size_t>(i)].position;
                    sweep_.Cover(points.data(), mesh_.indices.data(), mesh_.indexCount, output_.y);
                    mask = &sweep_;
                }
                if (!DrawUpright(art, src, to, flipX, flipY, color, blend, mask))
                    CopyTrimmed(art, src, to, 0, flip);
            } else if (!DrawTurned(quad, art, {su0, sv0, su1, sv1}, color, blend)) {
                CopyTrimmed(art, src, dst, rect.angle, flip);
            }
            return;
        }
    }
    mesh_.Build(quad);
    if (mesh_.indexCount == 0) return;
    if (texture) {
        // Copies above may have left a colour mod on the shared texture; geometry carries its
        // own colour per vertex.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, blend);
        DrawTrimmedGeometry(art, color);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    vertices_.clear();
    for (int i = 0; i < mesh_.vertexCount; ++i) {
        const MeshVertex& m = mesh_.vertices[static_cast<size_t>(i)];
        vertices_.push_back({{m.position.x, m.position.y}, color, {m.uv.x, m.uv.y}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), mesh_.vertexCount,
                       mesh_.indices.data(), mesh_.indexCount);
}

}  // namespace carspa
