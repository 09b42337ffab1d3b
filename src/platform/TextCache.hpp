#pragma once
// Text through SDL_ttf. Each distinct run (text, face, size, outline, wrap width, alignment) is
// rendered once to a white texture and tinted at draw time, so a label that keeps its text
// costs one textured rectangle per frame; runs unused for a few seconds are dropped, and over a
// byte budget the least recently drawn go sooner. A label whose size animates (a pulsing
// panel's title) is drawn scaled from a run of the same text at a size near it, as art is, and
// a run is rendered at a size only once the label rests there (or when it has none near). On the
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

    /// One texture of a run, placed: `dst` in screen pixels, at the texture's own size unless
    /// the label is drawn scaled from a run of another size, to be tinted by `color`. `runs`
    /// measures a readable texture (null otherwise).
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
    /// Renders the run `text` draws with at its own size when there is none yet, without
    /// drawing, so the frame that first shows it renders nothing: text about to show (a new
    /// scene's first frame) or, `ahead`, not shown yet (a closed panel's labels; only while
    /// the budget has room beside what is drawn). Keeps the run from going idle. False when
    /// it rendered one.
    bool Prepare(const DrawText& text, bool ahead = false);
    void EndFrame();
    /// The system is short of memory: drops every run the last drawn frame did not use.
    void Trim();

    /// Frames a label must be drawn in a row at one size before a run is rendered at it, when
    /// a run of it at a size near enough is there to draw scaled meanwhile.
    static constexpr int kSettleFrames = SizeSettling::kFrames;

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
    /// Runs are rendered ahead of being shown only while the runs kept take less than this
    /// (what a screen shows is 2-4 MB), so they never push out what is drawn nor add much to
    /// the memory held.
    static constexpr size_t kAheadBytes = 5u << 20;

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
        uint64_t family = 0;  // FamilyKey: the runs of one label at other sizes
    };
    // A label's runs at every size it has, and the sizes it was drawn at lately.
    struct Family {
        std::vector<uint64_t> runs;
        SizeSettling seen;
    };
    TTF_Font* Font(FontFace face, int size, int outline);
    void Evict(uint64_t idleFrames);
    /// Over the byte budget: drops the runs drawn least recently, never one the last frame drew.
    void EvictToBudget();
    // A run's pixel size, outline and wrap width as `text` asks for them; size 0: nothing.
    struct RunShape {
        int size = 0, outline = 0, wrap = 0;
    };
    static RunShape ShapeOf(const DrawText& text);
    static uint64_t Key(const DrawText& text, int size, int outline, int wrap);
    /// What the runs of one label at any size share: its text, face, alignment and whether it
    /// is outlined.
    static uint64_t FamilyKey(const DrawText& text, int outline);
    Run* Lookup(uint64_t key, const DrawText& text, int size, int outline, int wrap);
    /// The run to draw `text` at `size` with: its own, or (`Near`) while its size animates one
    /// of the same label at a size near it, drawn scaled. Rendered when there is none, unless
    /// not to `render` (null then).
    enum class Seek { Exact, Near };
    Run* Find(const DrawText& text, int size, int outline, int wrap, Seek seek = Seek::Near,
              bool render = true);
    /// Whether the label of `family` rests at `size` (drawn there for the last few frames).
    bool Settled(Family& family, int size);
    /// The run of `text`'s `family` nearest `size` that still looks sharp drawn at it; null if
    /// none.
    Run* Nearest(const Family& family, const DrawText& text, int size);
    bool Render(Run& run);
    /// Drops the run at `it`, and its place in its family.
    std::unordered_map<uint64_t, Run>::iterator Drop(
        std::unordered_map<uint64_t, Run>::iterator it);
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
    std::unordered_map<uint64_t, Family> families_;  // only labels that have a run
    uint64_t frame_ = 1;
    int renders_ = 0;
    // Runs rendered this frame for labels come to rest that could still be drawn scaled from a
    // run near their size (a count, not a time, so headless runs stay the same).
    static constexpr int kSettleRendersPerFrame = 2;
    int settleRenders_ = 0;
    size_t bytes_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> victims_;  // (last used, key), for EvictToBudget
};

}  // namespace carspa
