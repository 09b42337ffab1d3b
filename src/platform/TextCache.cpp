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

TextCache::Run* TextCache::Find(const DrawText& text, int size, int outline, int wrap, Seek seek,
                                bool render) {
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
    if (!render) return nullptr;
    // A label growing or shrinking passes through a new size every frame, and rendering a run
    // is a millisecond or more: until it rests at a size, it draws from the run it has nearest.
    const uint64_t familyKey = FamilyKey(text, outline);
    bool settling = false;
    if (auto family = families_.find(familyKey); seek == Seek::Near && family != families_.end()) {
        const bool settled = Settled(family->second, size);
        if (Run* near = Nearest(family->second, text, size)) {
            // A pulse ending brings every label of its panel to rest at once: past a few runs
            // in a frame, the rest stay scaled until the next.
            if (!settled || settleRenders_ >= kSettleRendersPerFrame) {
                near->lastUsed = frame_;
                return near;
            }
            settling = true;
        }
    }
    // A new run, or a hash collision: the slot now holds the new one.
    if (auto old = runs_.find(key); old != runs_.end()) Drop(old);
    Run& run = runs_[key];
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
    run.family = familyKey;
    families_[familyKey].runs.push_back(key);
    ++renders_;
    settleRenders_ += settling;
    return &run;
}

uint64_t TextCache::FamilyKey(const DrawText& text, int outline) {
    uint64_t h = 1469598103934665603ull;
    h = Fnv(h, text.text.data(), text.text.size());
    const int params[3] = {static_cast<int>(text.face), static_cast<int>(text.align), outline > 0};
    return Fnv(h, params, sizeof(params));
}

bool TextCache::Settled(Family& family, int size) {
    // A label has a run already when it is asked about, so a size new to it does not count as
    // settled at once.
    return family.seen.Draw(static_cast<uint64_t>(size), frame_, false, false);
}

TextCache::Run* TextCache::Nearest(const Family& family, const DrawText& text, int size) {
    Run* best = nullptr;
    double bestOff = 0;
    for (uint64_t key : family.runs) {
        auto it = runs_.find(key);
        if (it == runs_.end()) continue;
        Run& r = it->second;
        if (r.text != text.text || r.face != text.face || r.align != text.align) continue;
        // As with art: scaled up from under 70% of the size it would look soft, scaled down
        // from half as big again its strokes would thin unevenly.
        if (r.size * 10 < size * 7 || r.size * 2 > size * 3) continue;
        const double off = std::fabs(std::log(static_cast<double>(r.size) / size));
        if (!best || off < bestOff) {
            best = &r;
            bestOff = off;
        }
    }
    return best;
}

std::unordered_map<uint64_t, TextCache::Run>::iterator TextCache::Drop(
    std::unordered_map<uint64_t, Run>::iterator it) {
    if (auto family = families_.find(it->second.family); family != families_.end()) {
        std::erase(family->second.runs, it->first);
        if (family->second.runs.empty()) families_.erase(family);
    }
    Release(it->second);
    return runs_.erase(it);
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
        SDL_SetTextureScaleMode(out, SDL_ScaleModeLinear);  // drawn scaled while it animates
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

TextCache::RunShape TextCache::ShapeOf(const DrawText& text) {
    if (text.text.empty() || text.pixelSize < 1 || text.color.a <= 0) return {};
    return {std::clamp(static_cast<int>(std::lround(text.pixelSize)), 1, 1024),
            std::clamp(static_cast<int>(std::lround(text.outline)), 0, 64),
            text.box.w > 0 ? static_cast<int>(std::lround(text.box.w)) : 0};
}

bool TextCache::Prepare(const DrawText& text, bool ahead) {
    const RunShape shape = ShapeOf(text);
    if (shape.size == 0) return true;
    // Short of room, what is there already is kept, and nothing more made.
    const int before = renders_;
    Find(text, shape.size, shape.outline, shape.wrap, Seek::Exact, !ahead || bytes_ < kAheadBytes);
    return renders_ == before;
}

int TextCache::Pieces(const DrawText& text, std::array<Piece, 2>& out) {
    const RunShape shape = ShapeOf(text);
    if (shape.size == 0) return 0;
    const int size = shape.size;
    Run* run = Find(text, size, shape.outline, shape.wrap);
    if (!run) return 0;
    // 1 unless drawn from a run of another size (the label's size animates).
    const float k = static_cast<float>(size) / static_cast<float>(run->size);
    const float w = static_cast<float>(run->fillSize.x) * k;
    const float h = static_cast<float>(run->fillSize.y) * k;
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
        const float off = static_cast<float>(run->outline) * k;
        out[n++] = {run->stroke,
                    run->strokeSize,
                    measured(run->strokeRuns, run->strokeSize),
                    {x - off, y - off, static_cast<float>(run->strokeSize.x) * k,
                     static_cast<float>(run->strokeSize.y) * k},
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
        Drop(runs_.find(key));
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
        it = Drop(it);
    }
}

}  // namespace carspa
