#include "platform/SdlRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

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
      texts_(renderer, contentRoot) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::strcmp(info.name, "software") == 0;
}

Vec2 SdlRenderer::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::Render(const DrawList& list) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(list.clearColor.r), Byte(list.clearColor.g),
                           Byte(list.clearColor.b), 255);
    SDL_RenderClear(renderer_);
    SDL_GetRendererOutputSize(renderer_, &output_.x, &output_.y);
    for (const DrawItem& item : list.Items()) {
        if (item.kind == DrawItem::Kind::Quad)
            DrawQuadItem(list.Quad(item.index));
        else
            texts_.Draw(list.Text(item.index));
    }
    textures_.EndFrame();
    texts_.EndFrame();
}

namespace {

// Calls `fn(sprite, drawn size)` for every sprite quad of `list`.
template <class Fn>
void ForEachSprite(const DrawList& list, Fn fn) {
    for (const DrawItem& item : list.Items()) {
        if (item.kind != DrawItem::Kind::Quad) continue;
        const DrawQuad& quad = list.Quad(item.index);
        if (!quad.sprite) continue;
        fn(*quad.sprite, Vec2{Distance(quad.corners[0], quad.corners[1]),
                              Distance(quad.corners[0], quad.corners[3])});
    }
}

}  // namespace

bool SdlRenderer::Prepare(const DrawList& list) {
    bool ready = true;
    ForEachSprite(list, [&](const Sprite& sprite, Vec2 size) {
        ready = textures_.Prepare(sprite, size) && ready;
    });
    return ready;
}

void SdlRenderer::PrepareAhead(const DrawList& list) {
    // Art small enough to make in a millisecond is left to be made when it shows; the rest
    // goes biggest first (the slowest to make), while the budget has room.
    constexpr float kMinPixels = 256 * 256;
    ahead_.clear();
    ForEachSprite(list, [&](const Sprite& sprite, Vec2 size) {
        if (size.x * size.y >= kMinPixels) ahead_.push_back({size.x * size.y, &sprite, size});
    });
    std::sort(ahead_.begin(), ahead_.end(), [](const Ahead& a, const Ahead& b) {
        return a.pixels != b.pixels ? a.pixels > b.pixels : a.sprite->path < b.sprite->path;
    });
    for (const Ahead& a : ahead_) textures_.PrepareAhead(*a.sprite, a.size);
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

bool SdlRenderer::OffScreen(const DrawQuad& q) const {
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const Vec2& c : q.corners) {
        x0 = std::fmin(x0, c.x), x1 = std::fmax(x1, c.x);
        y0 = std::fmin(y0, c.y), y1 = std::fmax(y1, c.y);
    }
    return x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(output_.x) ||
           y0 >= static_cast<float>(output_.y);
}

// SDL's software renderer turns a copy by scaling the texture into a scratch surface and
// rotating that into another on every call (tens of ms for a big prize wheel), and its
// textured triangles go wrong on big textures (an 840 px wheel came out as a striped square).
// There we draw turned art ourselves, straight into the frame. False: not possible here.
bool SdlRenderer::DrawTurned(const DrawQuad& quad, SDL_Texture* texture, SDL_Point size,
                             std::array<float, 4> part, SDL_Color color, SDL_BlendMode blend) {
    if (!software_ || !textures_.Readable()) return false;
    SDL_Surface* target = offscreen_;
    if (!target)
        if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
            target = SDL_GetWindowSurface(window);
    if (!target || target->format->BytesPerPixel != 4 || target->format->Rmask != 0xFF0000u ||
        target->format->Gmask != 0xFF00u || target->format->Bmask != 0xFFu || SDL_MUSTLOCK(target))
        return false;
    // What SDL has queued so far must land first.
    SDL_RenderFlush(renderer_);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    const PixelImage source{static_cast<uint32_t*>(pixels), size.x, size.y, pitch / 4};
    const PixelImage frame{static_cast<uint32_t*>(target->pixels), target->w, target->h,
                           target->pitch / 4};
    // Where the texture's top-left corner lands and which way its edges run, flips included.
    const Vec2 e1 = quad.corners[1] - quad.corners[0], e2 = quad.corners[3] - quad.corners[0];
    TurnedDraw draw;
    draw.origin = quad.corners[0] + (quad.flipX ? e1 : Vec2{}) + (quad.flipY ? e2 : Vec2{});
    draw.xEdge = quad.flipX ? e1 * -1.0f : e1;
    draw.yEdge = quad.flipY ? e2 * -1.0f : e2;
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    draw.srcX0 = part[0] * w, draw.srcY0 = part[1] * h;
    draw.srcX1 = part[2] * w, draw.srcY1 = part[3] * h;
    draw.r = color.r, draw.g = color.g, draw.b = color.b, draw.a = color.a;
    draw.blend = blend != SDL_BLENDMODE_NONE;
    BlitTurned(source, frame, draw);
    SDL_UnlockTexture(texture);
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
    const bool copy = !radial && AsRectangle(quad, rect);
    if (copy) {
        // The filled part in quad-local coordinates (u right, v down).
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (amount < 1) {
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
            if (upright && flip == 0 && std::fabs(rect.width - static_cast<float>(tw)) <= 1 &&
                std::fabs(rect.height - static_cast<float>(th)) <= 1) {
                // Rasterised at the drawn size: place it on whole pixels and copy it 1:1, which
                // the software renderer does as a plain blit instead of a stretch.
                const SDL_FRect exact{std::round(centre.x - static_cast<float>(src.w) / 2),
                                      std::round(centre.y - static_cast<float>(src.h) / 2),
                                      static_cast<float>(src.w), static_cast<float>(src.h)};
                SDL_RenderCopyF(renderer_, texture, &src, &exact);
            } else if (upright)
                flip == 0 ? SDL_RenderCopyF(renderer_, texture, &src, &dst)
                          : SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr,
                                              static_cast<SDL_RendererFlip>(flip));
            else if (!DrawTurned(quad, texture, art.size, {su0, sv0, su1, sv1}, color, blend))
                SDL_RenderCopyExF(renderer_, texture, &src, &dst, rect.angle, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
            return;
        }
    }
    mesh_.Build(quad);
    if (mesh_.indexCount == 0) return;
    for (int i = 0; i < mesh_.vertexCount; ++i) {
        const MeshVertex& m = mesh_.vertices[static_cast<size_t>(i)];
        vertices_[static_cast<size_t>(i)] = {{m.position.x, m.position.y}, color, {m.uv.x, m.uv.y}};
    }
    if (texture) {
        // Copies above may have left a colour mod on the shared texture; geometry carries its
        // own colour per vertex.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), mesh_.vertexCount,
                       mesh_.indices.data(), mesh_.indexCount);
}

}  // namespace carspa
