#include "platform/TextCache.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/FrameNotes.hpp"
#include "core/Log.hpp"

namespace carspa {

namespace {
constexpr uint64_t kIdleFrames = 180;
constexpr size_t kSoftLimit = 256;

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

const char* TextCache::FontFile(FontFace face) {
    return face == FontFace::Title ? "fonts/Quicksand-Bold.ttf" : "fonts/ComicNeue-Bold.otf";
}

TextCache::TextCache(SDL_Renderer* renderer, std::string contentRoot, bool readable)
    : renderer_(renderer), readable_(readable), contentRoot_(std::move(contentRoot)) {}

TextCache::~TextCache() {
    for (auto& [key, run] : runs_) Release(run);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font.font);
}

namespace {
size_t PixelBytes(SDL_Point size) {
    return static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4;
}
}  // namespace

void TextCache::Release(Run& run) {
    if (run.fill) {
        SDL_DestroyTexture(run.fill);
        bytes_ -= std::min(bytes_, PixelBytes(run.fillSize));
    }
    if (run.stroke) {
        SDL_DestroyTexture(run.stroke);
        bytes_ -= std::min(bytes_, PixelBytes(run.strokeSize));
    }
    run.fill = run.stroke = nullptr;
    run.fillRuns = run.strokeRuns = SpanRuns();
}

SDL_Texture* TextCache::Upload(SDL_Surface* surface, SpanRuns& runs) {
    // Runs count pixels in 16 bits; a wider line (it would take a very long one) stays
    // SDL's to draw.
    if (!readable_ || surface->w > UINT16_MAX)
        return SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    const bool ok =
        SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    if (ok) runs = SpanRuns({static_cast<uint32_t*>(pixels), surface->w, surface->h, pitch / 4});
    SDL_UnlockTexture(texture);
    if (!ok) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

TTF_Font* TextCache::Font(FontFace face, int size, int outline) {
    const int f = face == FontFace::Title ? 0 : 1;
    const uint64_t key = (static_cast<uint64_t>(f) << 32) | static_cast<uint64_t>(outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        OpenFont& font = it->second;
        if (font.size != size) {
            if (TTF_SetFontSize(font.font, size) != 0) {
                Log::Error(std::string("text: cannot size ") + FontFile(face) + " at " +
                           std::to_string(size) + ": " + TTF_GetError());
                return nullptr;
            }
            font.size = size;
        }
        return font.font;
    }
    if (fontFailed_[f]) return nullptr;
    if (fontBytes_[f].empty()) {
        const std::string path = contentRoot_ + "/" + FontFile(face);
        std::ifstream in(path, std::ios::binary);
        fontBytes_[f].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (fontBytes_[f].empty()) {
            Log::Error("text: cannot read font " + path);
            fontFailed_[f] = true;
            return nullptr;
        }
    }
    // The memory stays alive in fontBytes_ for as long as the font.
    SDL_RWops* rw =
        SDL_RWFromConstMem(fontBytes_[f].data(), static_cast<int>(fontBytes_[f].size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) {
        Log::Error(std::string("text: cannot open ") + FontFile(face) + ": " + TTF_GetError());
        fontFailed_[f] = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = {font, size};
    return font;
}

uint64_t TextCache::Key(const DrawText& text, int size, int outline, int wrap) {
    uint64_t h = 1469598103934665603ull;
    h = Fnv(h, text.text.data(), text.text.size());
    const int params[5] = {static_cast<int>(text.face), size, outline, wrap,
                           static_cast<int>(text.align)};
    return Fnv(h, params, sizeof(params));
}

TextCache::Run* TextCache::Lookup(uint64_t key, const DrawText& text, int size, int outline,
                                  int wrap) {
    auto it = runs_.find(key);
    if (it == runs_.end()) return nullptr;
    Run& run = it->second;
    const bool same = run.text == text.text && run.face == text.face && run.size == size &&
                      run.outline == outline && run.wrap == wrap && run.align == text.align;
    if (!same) return nullptr;
    run.lastUsed = frame_;
    return &run;
}

TextCache::Run* TextCache::Find(const DrawText& text, int size, int outline, int wrap, bool make) {
    uint64_t key = Key(text, size, outline, wrap);
    if (Run* run = Lookup(key, text, size, outline, wrap)) return run;
    // A box whose width animates (a pulsing panel) would make a new run every frame; a line
    // that fits without wrapping draws the same at any wrap width, so it shares one run.
    if (wrap > 0 && text.text.find('\n') == std::string::npos) {
        TTF_Font* font = Font(text.face, size, 0);
        int w = 0;
        if (font && TTF_SizeUTF8(font, text.text.c_str(), &w, nullptr) == 0 && w <= wrap) {
            wrap = 0;
            key = Key(text, size, outline, wrap);
            if (Run* run = Lookup(key, text, size, outline, wrap)) return run;
        }
    }
    if (!make) return nullptr;
    // A new run, or a hash collision: the slot now holds the new one.
    Run& run = runs_[key];
    Release(run);
    run.text = text.text;
    run.face = text.face;
    run.size = size;
    run.outline = outline;
    run.wrap = wrap;
    run.align = text.align;
    if (!Render(run)) {
        runs_.erase(key);
        return nullptr;
    }
    run.lastUsed = frame_;
    ++renders_;
    return &run;
}

bool TextCache::Render(Run& run) {
    const double begin = FrameNotes::NowMs();
    struct Note {
        double begin;
        ~Note() {
            FrameNotes& notes = FrameNotes::Current();
            ++notes.textRuns;
            notes.textMs += FrameNotes::NowMs() - begin;
        }
    } note{begin};
    TTF_Font* font = Font(run.face, run.size, 0);
    if (!font) return false;
    const int align = run.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : run.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
    const SDL_Color white{255, 255, 255, 255};
    auto make = [&](TTF_Font* f, int wrap, SDL_Texture*& out, SDL_Point& size, SpanRuns& runs) {
        TTF_SetFontWrappedAlign(f, align);
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(f, run.text.c_str(), white, static_cast<Uint32>(wrap));
        if (!s) {
            Log::Error(std::string("text: cannot render \"") + run.text + "\": " + TTF_GetError());
            return false;
        }
        out = Upload(s, runs);
        size = {s->w, s->h};
        SDL_FreeSurface(s);
        if (!out) {
            Log::Error(std::string("text: cannot upload \"") + run.text + "\": " + SDL_GetError());
            return false;
        }
        bytes_ += PixelBytes(size);
        SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(out, SDL_ScaleModeLinear);  // drawn scaled while sizes animate
        return true;
    };
    if (!make(font, run.wrap, run.fill, run.fillSize, run.fillRuns)) return false;
    if (run.outline > 0) {
        TTF_Font* stroked = Font(run.face, run.size, run.outline);
        // The stroked run is wider by the outline on each side; widen the wrap to match so
        // both break their lines at the same words.
        if (!stroked || !make(stroked, run.wrap > 0 ? run.wrap + 2 * run.outline : 0, run.stroke,
                              run.strokeSize, run.strokeRuns)) {
            Release(run);
            return false;
        }
    }
    return true;
}

uint64_t TextCache::LabelKey(const DrawText& text) {
    uint64_t h = 1469598103934665603ull;
    h = Fnv(h, text.text.data(), text.text.size());
    const int params[3] = {static_cast<int>(text.face), static_cast<int>(text.align),
                           text.outline >= 0.5f};
    return Fnv(h, params, sizeof(params));
}

TextCache::Run* TextCache::Scaled(Label& label, const DrawText& text, int size) {
    if (label.drawnAt + 1 < frame_) return nullptr;
    auto it = runs_.find(label.run);
    if (it == runs_.end()) return nullptr;
    Run& run = it->second;
    // Drawn at least 70% of its size, so it stays sharp (as the texture cache's art does).
    if (run.text != text.text || run.face != text.face || run.align != text.align ||
        (run.outline > 0) != (text.outline >= 0.5f) || size * 7 > run.size * 10 ||
        run.size * 7 > size * 10)
        return nullptr;
    run.lastUsed = frame_;
    return &run;
}

int TextCache::Pieces(const DrawText& text, std::array<Piece, 2>& out) {
    if (text.text.empty() || text.pixelSize < 1 || text.color.a <= 0) return 0;
    const int size = std::clamp(static_cast<int>(std::lround(text.pixelSize)), 1, 1024);
    const int outline = std::clamp(static_cast<int>(std::lround(text.outline)), 0, 64);
    const int wrap = text.box.w > 0 ? static_cast<int>(std::lround(text.box.w)) : 0;
    // A label whose size animates (a pulsing pop-up, a word growing in) would render a run at
    // every whole pixel size it passes through, several in a frame for a panel's labels: while
    // its size has not settled it is drawn from the run it drew last, scaled, and a run is
    // rendered once a size holds.
    Label& label = labels_[LabelKey(text)];
    const bool settled =
        label.sizes.Draw(static_cast<uint64_t>(size) << 40 | static_cast<uint64_t>(outline) << 32 |
                             static_cast<uint32_t>(wrap),
                         frame_);
    Run* run = Find(text, size, outline, wrap, false);
    if (!run) {
        // A pulse ending brings every label of its panel back to its size at once: past a few
        // runs in a frame, the rest stay scaled until the next.
        Run* scaled = Scaled(label, text, size);
        if (scaled && (!settled || settleRenders_ >= kSettleRendersPerFrame)) {
            run = scaled;
        } else {
            run = Find(text, size, outline, wrap, true);
            if (scaled) ++settleRenders_;
        }
    }
    if (!run) return 0;
    label.run = Key(text, run->size, run->outline, run->wrap);
    label.drawnAt = frame_;
    // Scaled from the run's own size to the size asked for (1 when it is that size).
    const float scale = run->size == size ? 1.0f : text.pixelSize / static_cast<float>(run->size);
    const float w = static_cast<float>(run->fillSize.x) * scale;
    const float h = static_cast<float>(run->fillSize.y) * scale;
    float x = text.box.x;
    if (text.align == TextAlign::Center)
        x += (text.box.w - w) / 2;
    else if (text.align == TextAlign::Right)
        x += text.box.w - w;
    const float y = text.box.y + (text.box.h - h) / 2;
    const SDL_Color fill = ToSdl(text.color);
    auto measured = [](const SpanRuns& runs, SDL_Point size) {
        return runs.Height() == size.y ? &runs : nullptr;
    };
    int n = 0;
    if (run->stroke) {
        SDL_Color c = ToSdl(text.outlineColor);
        c.a = static_cast<Uint8>(c.a * fill.a / 255);
        const float o = static_cast<float>(run->outline) * scale;
        out[n++] = {run->stroke,
                    run->strokeSize,
                    measured(run->strokeRuns, run->strokeSize),
                    {x - o, y - o, static_cast<float>(run->strokeSize.x) * scale,
                     static_cast<float>(run->strokeSize.y) * scale},
                    c};
    }
    out[n++] = {
        run->fill, run->fillSize, measured(run->fillRuns, run->fillSize), {x, y, w, h}, fill};
    return n;
}

void TextCache::EndFrame() {
    ++frame_;
    settleRenders_ = 0;
    // Runs not drawn for a while go (a counter's old values, a closed panel's lines), checked
    // now and then; a screen with many runs checks every frame.
    if (runs_.size() > kSoftLimit || frame_ % 30 == 0) Evict(kIdleFrames);
    if (bytes_ > kBudgetBytes) EvictToBudget();
}

void TextCache::EvictToBudget() {
    victims_.clear();
    for (const auto& [key, run] : runs_)
        if (frame_ - run.lastUsed >= 2) victims_.push_back({run.lastUsed, key});
    std::sort(victims_.begin(), victims_.end());
    for (const auto& [lastUsed, key] : victims_) {
        if (bytes_ <= kBudgetBytes) break;
        auto it = runs_.find(key);
        Release(it->second);
        runs_.erase(it);
    }
}

void TextCache::Trim() {
    Evict(2);
}

void TextCache::Evict(uint64_t idleFrames) {
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (frame_ - it->second.lastUsed < idleFrames) {
            ++it;
            continue;
        }
        Release(it->second);
        it = runs_.erase(it);
    }
    std::erase_if(labels_,
                  [&](const auto& kv) { return frame_ - kv.second.drawnAt >= idleFrames; });
}

}  // namespace carspa
