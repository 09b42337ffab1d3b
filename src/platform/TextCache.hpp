#pragma once
// Text through SDL_ttf. Each distinct run (text, face, size, outline, wrap width, alignment) is
// rendered once to a white texture and tinted at draw time, so a label that keeps its text
// costs one textured rectangle per frame; runs unused for a few seconds are dropped, and over a
// byte budget the least recently drawn go sooner. While a label's size animates (a pulsing
// pop-up) it is drawn scaled from the run it drew last, and a run at its size is rendered once
// that size holds (SizeSettling), so no run is rendered for each size it passes through. On the
// software renderer the textures are readable (streaming: SDL_LockTexture hands out their own
// pixels) and each row's runs of opaque and partly transparent pixels are measured once, so the
// renderer draws text through SpanBlit like any other upright copy. Titles use Quicksand, body text
// Comic Neue, both from the content's fonts/ folder.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/SizeSettling.hpp"
#include "platform/SpanBlit.hpp"
#include "render/DrawList.hpp"

namespace carspa {

class TextCache {
  public:
    /// `readable`: textures the drawing reads (the software renderer's; see TextureCache).
    TextCache(SDL_Renderer* renderer, std::string contentRoot, bool readable = false);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// One texture of a run, placed: `dst` in screen pixels at the texture's own size, to be
    /// tinted by `color`. `runs` measures a readable texture (null otherwise).
    struct Piece {
        SDL_Texture* texture = nullptr;
        SDL_Point size{};
        const SpanRuns* runs = nullptr;
        SDL_FRect dst{};
        SDL_Color color{};
    };
    /// What `text` draws, in order: its outline (when it has one), then its fill; none when it
    /// shows nothing. The run is rendered the first time it is asked for.
    int Pieces(const DrawText& text, std::array<Piece, 2>& out);
    void EndFrame();
    /// The system is short of memory: drops every run the last drawn frame did not use.
    void Trim();

    static const char* FontFile(FontFace face);
    size_t CachedRuns() const { return runs_.size(); }
    /// Texture bytes of the cached runs (4 a pixel, fill and outline).
    size_t Bytes() const { return bytes_; }
    /// Runs rendered so far (cache misses).
    int Renders() const { return renders_; }
    /// A label that counts (a coin balance rolling down as tools are bought) is a new run every
    /// frame; kept until idle for a few seconds each, they came to 40 MB. Over this the runs
    /// drawn least recently go, never one the last frame drew. A screen's steady text is 2-4 MB
    /// at 1080x1920.
    static constexpr size_t kBudgetBytes = 8u << 20;

  private:
    struct Run {
        std::string text;
        FontFace face{};
        int size = 0, outline = 0, wrap = 0;
        TextAlign align{};
        SDL_Texture* fill = nullptr;
        SDL_Texture* stroke = nullptr;
        SDL_Point fillSize{}, strokeSize{};
        SpanRuns fillRuns, strokeRuns;  // readable textures only
        uint64_t lastUsed = 0;
    };
    TTF_Font* Font(FontFace face, int size, int outline);
    void Evict(uint64_t idleFrames);
    /// Over the byte budget: drops the runs drawn least recently, never one the last frame drew.
    void EvictToBudget();
    static uint64_t Key(const DrawText& text, int size, int outline, int wrap);
    Run* Lookup(uint64_t key, const DrawText& text, int size, int outline, int wrap);
    /// The run of `text` at that size, outline and wrap; rendered when there is none and
    /// `make` (else null).
    Run* Find(const DrawText& text, int size, int outline, int wrap, bool make);
    // A label as the caches see it (its text, face, alignment and whether it is outlined): the
    // sizes it was drawn at lately, and the run it drew last, when.
    struct Label {
        SizeSettling sizes;
        uint64_t run = 0;
        uint64_t drawnAt = 0;
    };
    static uint64_t LabelKey(const DrawText& text);
    /// The run `label` drew in the last frame, when it can be drawn at `size` scaled (it is
    /// the same text, outlined or not alike, and near that size); null otherwise.
    Run* Scaled(Label& label, const DrawText& text, int size);
    bool Render(Run& run);
    /// A texture of `surface`'s pixels; readable ones are measured into `runs`.
    SDL_Texture* Upload(SDL_Surface* surface, SpanRuns& runs);
    void Release(Run& run);

    SDL_Renderer* renderer_;
    bool readable_ = false;
    std::string contentRoot_;
    std::vector<uint8_t> fontBytes_[2];
    bool fontFailed_[2] = {false, false};
    // (face, outline width) -> one font resized to each run's size as it is rendered: a font
    // per size would be a FreeType face, a shaper and a glyph cache for every size a label
    // passes through as it animates (a hundred of them, about 5 MB, by the end of a level).
    struct OpenFont {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    std::map<uint64_t, OpenFont> fonts_;
    std::unordered_map<uint64_t, Run> runs_;
    std::unordered_map<uint64_t, Label> labels_;
    uint64_t frame_ = 1;
    int renders_ = 0;
    // Runs rendered this frame for labels whose size has settled and that could still be drawn
    // scaled from the run they have (a count, not a time, so headless runs stay the same).
    static constexpr int kSettleRendersPerFrame = 2;
    int settleRenders_ = 0;
    size_t bytes_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> victims_;  // (last used, key), for EvictToBudget
};

}  // namespace carspa
