// svg-preview: look at the game's SVG art exactly as the game rasterises it
// (SDL2_image's built-in rasteriser through IMG_LoadSizedSVG_RW).
//
// Build by hand (not part of the CMake build):
//   g++ -O2 scripts/svg-preview.cpp $(pkg-config --cflags --libs sdl2 SDL2_image) -o /tmp/svg-preview
//
// Contact sheet: every file at its native size times SCALE, in a grid on a checker board
// (so transparent edges show), files listed on stdout in sheet order:
//   svg-preview sheet OUT.png [--scale S] [--cols N] FILE.svg...
//
// Composed screen from a layout file:
//   svg-preview compose OUT.png LAYOUT
// LAYOUT lines (# starts a comment; paths are relative to the --root line, default "."):
//   root DIR                   directory the art paths are relative to
//   canvas W H RRGGBB          output size and background
//   world PPU                  output pixels per world unit; world origin at the canvas centre, y up
//   ui SCALE                   output pixels per UI reference pixel (720x1280 canvas, y down)
//   w PATH X Y [ROT] [ALPHA] [SCALE]   world piece centred at (X, Y) units, ROT degrees clockwise-negative
//                                      (positive turns anticlockwise, as in the world), ALPHA 0..1
//   u PATH X Y [ALPHA] [SCALE] [SX]    UI piece centred at (X, Y) reference pixels; SX < 1 crops its
//                                      width from the left edge (a horizontal fill amount)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SDL_Surface* Rasterise(const std::string& bytes, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

bool NativeSize(const std::string& bytes, int& w, int& h) {
    SDL_Surface* s = Rasterise(bytes, 0, 0);
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

void Checker(SDL_Surface* dst, int cell) {
    for (int y = 0; y < dst->h; y += cell)
        for (int x = 0; x < dst->w; x += cell) {
            SDL_Rect r{x, y, cell, cell};
            const bool dark = ((x / cell) + (y / cell)) % 2;
            SDL_FillRect(dst, &r, SDL_MapRGB(dst->format, dark ? 200 : 232, dark ? 200 : 232,
                                             dark ? 208 : 240));
        }
}

int Sheet(const std::string& out, float scale, int cols, const std::vector<std::string>& files) {
    struct Item {
        std::string path;
        SDL_Surface* s;
    };
    std::vector<Item> items;
    for (const auto& f : files) {
        const std::string bytes = ReadAll(f);
        int w = 0, h = 0;
        if (bytes.empty() || !NativeSize(bytes, w, h)) {
            std::fprintf(stderr, "cannot rasterise %s: %s\n", f.c_str(), IMG_GetError());
            continue;
        }
        const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
        const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
        SDL_Surface* s = Rasterise(bytes, tw, th);
        if (!s) continue;
        items.push_back({f, s});
    }
    if (items.empty()) return 1;
    if (cols <= 0) cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(items.size()))));
    const int pad = 12;
    std::vector<int> colW(cols, 0), rowH((items.size() + cols - 1) / cols, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        colW[i % cols] = std::max(colW[i % cols], items[i].s->w);
        rowH[i / cols] = std::max(rowH[i / cols], items[i].s->h);
    }
    int W = pad, H = pad;
    for (int c : colW) W += c + pad;
    for (int r : rowH) H += r + pad;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    Checker(dst, 8);
    int y = pad;
    for (size_t r = 0; r < rowH.size(); ++r) {
        int x = pad;
        for (int c = 0; c < cols; ++c) {
            const size_t i = r * cols + c;
            if (i >= items.size()) break;
            SDL_Surface* s = items[i].s;
            SDL_Rect frame{x - 1, y - 1, colW[c] + 2, rowH[r] + 2};
            SDL_Rect inner{x, y, colW[c], rowH[r]};
            SDL_FillRect(dst, &frame, SDL_MapRGB(dst->format, 150, 150, 170));
            SDL_Surface* cell = SDL_CreateRGBSurfaceWithFormat(0, colW[c], rowH[r], 32,
                                                               SDL_PIXELFORMAT_RGBA32);
            Checker(cell, 8);
            SDL_BlitSurface(cell, nullptr, dst, &inner);
            SDL_FreeSurface(cell);
            SDL_Rect at{x + (colW[c] - s->w) / 2, y + (rowH[r] - s->h) / 2, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, dst, &at);
            std::printf("%zu (row %zu, col %d): %s %dx%d\n", i, r, c, items[i].path.c_str(),
                        s->w, s->h);
            x += colW[c] + pad;
        }
        y += rowH[r] + pad;
    }
    const int rc = IMG_SavePNG(dst, out.c_str()) == 0 ? 0 : 1;
    for (auto& it : items) SDL_FreeSurface(it.s);
    SDL_FreeSurface(dst);
    return rc;
}

int Compose(const std::string& out, const std::string& layoutPath) {
    std::ifstream in(layoutPath);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", layoutPath.c_str());
        return 1;
    }
    std::string root = ".";
    int W = 540, H = 960;
    unsigned bg = 0x808080;
    float ppu = 80.0f, uiScale = 0.75f;
    SDL_Surface* dst = nullptr;
    SDL_Renderer* ren = nullptr;
    auto ensure = [&]() {
        if (dst) return;
        dst = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        ren = SDL_CreateSoftwareRenderer(dst);
        SDL_SetRenderDrawColor(ren, (bg >> 16) & 255, (bg >> 8) & 255, bg & 255, 255);
        SDL_RenderClear(ren);
    };
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto hash = line.find('#');
        if (hash != std::string::npos && (hash == 0 || line[hash - 1] == ' '))
            line = line.substr(0, hash);
        std::istringstream ls(line);
        std::string kind;
        if (!(ls >> kind)) continue;
        if (kind == "root") {
            ls >> root;
        } else if (kind == "canvas") {
            std::string hex;
            ls >> W >> H >> hex;
            bg = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        } else if (kind == "world") {
            ls >> ppu;
        } else if (kind == "ui") {
            ls >> uiScale;
        } else if (kind == "w" || kind == "u") {
            ensure();
            std::string path;
            float x = 0, y = 0, rot = 0, alpha = 1, scale = 1, sx = 1;
            ls >> path >> x >> y;
            if (kind == "w") {
                if (!(ls >> rot)) rot = 0;
                if (!(ls >> alpha)) alpha = 1;
                if (!(ls >> scale)) scale = 1;
            } else {
                if (!(ls >> alpha)) alpha = 1;
                if (!(ls >> scale)) scale = 1;
                if (!(ls >> sx)) sx = 1;
            }
            const std::string bytes = ReadAll(root + "/" + path);
            int nw = 0, nh = 0;
            if (bytes.empty() || !NativeSize(bytes, nw, nh)) {
                std::fprintf(stderr, "%s:%d: cannot rasterise %s\n", layoutPath.c_str(), lineNo,
                             path.c_str());
                continue;
            }
            float pw, ph, cx, cy;
            if (kind == "w") {
                pw = nw / 100.0f * ppu * scale;
                ph = nh / 100.0f * ppu * scale;
                cx = W / 2.0f + x * ppu;
                cy = H / 2.0f - y * ppu;
            } else {
                pw = nw * uiScale * scale;
                ph = nh * uiScale * scale;
                cx = x * uiScale;
                cy = y * uiScale;
            }
            const int tw = std::max(1, static_cast<int>(std::lround(pw)));
            const int th = std::max(1, static_cast<int>(std::lround(ph)));
            SDL_Surface* s = Rasterise(bytes, tw, th);
            if (!s) continue;
            SDL_Texture* t = SDL_CreateTextureFromSurface(ren, s);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.f, 1.f) * 255)));
            SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(s->w * sx))), s->h};
            SDL_FRect at{cx - pw / 2, cy - ph / 2, pw * sx, ph};
            SDL_RenderCopyExF(ren, t, &src, &at, -rot, nullptr, SDL_FLIP_NONE);
            SDL_DestroyTexture(t);
            SDL_FreeSurface(s);
        } else {
            std::fprintf(stderr, "%s:%d: unknown line kind '%s'\n", layoutPath.c_str(), lineNo,
                         kind.c_str());
        }
    }
    ensure();
    SDL_RenderPresent(ren);
    const int rc = IMG_SavePNG(dst, out.c_str()) == 0 ? 0 : 1;
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(dst);
    return rc;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: svg-preview sheet OUT.png [--scale S] [--cols N] FILE.svg...\n"
                 "       svg-preview compose OUT.png LAYOUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string mode = argv[1], out = argv[2];
    if (mode == "sheet") {
        float scale = 1.0f;
        int cols = 0;
        std::vector<std::string> files;
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--scale" && i + 1 < argc) scale = std::stof(argv[++i]);
            else if (a == "--cols" && i + 1 < argc) cols = std::stoi(argv[++i]);
            else files.push_back(a);
        }
        return Sheet(out, scale, cols, files);
    }
    if (mode == "compose" && argc == 4) return Compose(out, argv[3]);
    return Usage();
}
