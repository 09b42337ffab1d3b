#pragma once
// Draws a DrawList with an SDL renderer: upright quads as copies and fills (on the software
// renderer through SpanBlit, straight into the frame), turned ones as turned copies (there
// through TurnedBlit), radial fills as geometry (tint and alpha in the vertex colours), text
// from TextCache's runs as upright copies. There art that is flat-colour polygons is filled
// as polygons (ShapeFill), turned or not.
// Render() leaves the frame unpresented so it can be captured first.
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "platform/QuadMesh.hpp"
#include "platform/ShapeFill.hpp"
#include "platform/SpanBlit.hpp"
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
    /// Queues the rasters `list` needs on the background rasterisers without drawing, and
    /// renders the text runs it lacks; true when every raster is ready.
    bool Prepare(const DrawList& list);
    /// The same a part at a time, so a scene built beside the one in play asks for its art over
    /// a few frames: from item `next` on for about `budgetMs` (reading and probing a file it
    /// has not seen costs a little), leaving `next` where it stopped (the list's length once
    /// every item was asked for). True when every item asked for this time is ready.
    bool Prepare(const DrawList& list, size_t& next, double budgetMs);
    /// Reads the art files of `list` a part at a time, the same way, without rasterising them
    /// (TextureCache::ReadAhead): art that will be made ready ahead once its scene is in play.
    void ReadAhead(const DrawList& list, size_t& next, double budgetMs);
    /// Makes the art of `list` ready ahead of being shown (TextureCache::PrepareAhead), and its
    /// text runs (TextCache::Prepare); false when it stopped after reading a few files it had
    /// not read before (a new scene's closed panels are dozens) or rendering a few
    /// milliseconds of text, to go on in the next frame. `nextScene`: only the art (not the
    /// text) of a scene built beside the one in play, or of one in its first frame (see
    /// TextureCache::PrepareAhead).
    bool PrepareAhead(const DrawList& list, bool nextScene = false);

    /// Upright copies and flat fills through SDL's own drawing even on its software renderer
    /// (tests and benchmarks compare the two).
    void UseSdlCopies(bool sdl) { sdlCopies_ = sdl; }

    /// From now on, adds the time each item of a drawn list takes into `times` (ms, index as
    /// in the list, grown to fit; SDL's queued drawing is flushed after each item, so it counts
    /// where it was asked for); null stops it. For benchmarks: where a frame's drawing goes.
    void TimeItems(std::vector<double>* times) { itemTimes_ = times; }

    TextureCache& Textures() { return textures_; }
    TextCache& Texts() { return texts_; }

  private:
    struct RectDraw {
        float width = 0, height = 0, angle = 0;  // angle in degrees, clockwise on screen
        bool mirrored = false;
    };
    static bool AsRectangle(const DrawQuad& quad, RectDraw& out);
    void DrawQuadItem(const DrawQuad& quad);
    void DrawTextItem(const DrawText& text);
    /// Art that is polygons filled straight into the frame through the quad's corners; false
    /// when that cannot be done here (not a rectangle, a partial fill, not our own drawing).
    bool DrawShapes(const DrawQuad& quad, const FlatShapes& shapes, SDL_Color color);
    bool OffScreen(const DrawQuad& quad) const;
    /// `quad` is drawn opaque over every pixel of the frame.
    bool CoversFrame(const DrawQuad& quad);
    /// The frame's pixels when SDL's software renderer draws into a 32-bit XRGB surface we
    /// can write straight into; null otherwise.
    SDL_Surface* FrameSurface() const;
    bool DrawTurned(const DrawQuad& quad, const TextureCache::Drawable& art,
                    std::array<float, 4> part, SDL_Color color, SDL_BlendMode blend);
    /// An upright copy of the full-raster part `src` onto `dst` through SpanBlit. False: not
    /// possible here.
    bool DrawUpright(const TextureCache::Drawable& art, SDL_Rect src, SDL_FRect dst, bool flipX,
                     bool flipY, SDL_Color color, SDL_BlendMode blend,
                     const RowMask* mask = nullptr);
    /// SDL's copy of the full-raster part `src` onto `dst` (turned by `angle` about its centre),
    /// narrowed to the part of the raster its texture keeps.
    void CopyTrimmed(const TextureCache::Drawable& art, SDL_Rect src, SDL_FRect dst, double angle,
                     int flip);
    /// Textured geometry whose texture coordinates are the full raster's: the triangles are
    /// cut to the part its texture keeps and their coordinates mapped onto it.
    void DrawTrimmedGeometry(const TextureCache::Drawable& art, SDL_Color color);

    SDL_Renderer* renderer_;
    SDL_Surface* offscreen_ = nullptr;
    SDL_Point output_{};     // the frame's size in pixels
    bool software_ = false;  // SDL's software renderer: we draw most quads ourselves
    std::vector<double>* itemTimes_ = nullptr;
    bool sdlCopies_ = false;
    TextureCache textures_;
    TextCache texts_;
    QuadMesh mesh_;
    SpanBlitter blitter_;
    ShapeFiller shapes_;
    RowMask sweep_;  // a radial fill's pixels
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    struct Ahead {
        float pixels;
        const Sprite* sprite;
        Vec2 size;
    };
    std::vector<Ahead> ahead_;  // PrepareAhead's order, kept between calls
    struct AheadText {
        float pixels;  // about how big its run is
        const DrawText* text;
    };
    std::vector<AheadText> aheadTexts_;
};

}  // namespace carspa
