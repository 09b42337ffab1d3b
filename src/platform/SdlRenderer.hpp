#pragma once
// Draws a DrawList with an SDL renderer: upright quads as copies and fills, turned ones as
// turned copies (on the software renderer through TurnedBlit, straight into the frame),
// radial fills as geometry (tint and alpha in the vertex colours), text through TextCache.
// Render() leaves the frame unpresented so it can be captured first.
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "platform/QuadMesh.hpp"
#include "platform/TextCache.hpp"
#include "platform/TextureCache.hpp"
#include "render/DrawList.hpp"

namespace carspa {

class SdlRenderer final : public IRenderer {
  public:
    /// `offscreen`: the surface a headless software renderer draws into (a software window's
    /// surface is found through its window).
    SdlRenderer(SDL_Renderer* renderer, std::string contentRoot, SDL_Surface* offscreen = nullptr);

    Vec2 ScreenSize() const override;
    void Render(const DrawList& list) override;
    /// Queues the rasters `list` needs on the background rasterisers without drawing; true
    /// when every one is ready.
    bool Prepare(const DrawList& list);
    /// Makes the art of `list` ready ahead of being shown (TextureCache::PrepareAhead).
    void PrepareAhead(const DrawList& list);

    TextureCache& Textures() { return textures_; }
    TextCache& Texts() { return texts_; }

  private:
    struct RectDraw {
        float width = 0, height = 0, angle = 0;  // angle in degrees, clockwise on screen
        bool mirrored = false;
    };
    static bool AsRectangle(const DrawQuad& quad, RectDraw& out);
    void DrawQuadItem(const DrawQuad& quad);
    bool OffScreen(const DrawQuad& quad) const;
    bool DrawTurned(const DrawQuad& quad, SDL_Texture* texture, SDL_Point size,
                    std::array<float, 4> part, SDL_Color color, SDL_BlendMode blend);

    SDL_Renderer* renderer_;
    SDL_Surface* offscreen_ = nullptr;
    SDL_Point output_{};     // the frame's size in pixels
    bool software_ = false;  // SDL's software renderer: turned sprites go through geometry
    TextureCache textures_;
    TextCache texts_;
    QuadMesh mesh_;
    std::array<SDL_Vertex, 8> vertices_{};
    struct Ahead {
        float pixels;
        const Sprite* sprite;
        Vec2 size;
    };
    std::vector<Ahead> ahead_;  // PrepareAhead's order, kept between calls
};

}  // namespace carspa
