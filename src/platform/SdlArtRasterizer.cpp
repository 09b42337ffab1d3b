/*
 * Turns one sprite's image file under the content root into a tightly packed pixel array. Data
 * goes from the file to a decoded surface, then to a second surface of fixed pixel format, and
 * from there row by row into the caller's vector. The object holds just the root path, so calls
 * pass nothing on to one another.
 */
#include "platform/SdlArtRasterizer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "render/Sprite.hpp"
#include "render/SpriteLibrary.hpp"

namespace carspa {

namespace {

bool IsSvg(const std::string& path) {
    return path.size() > 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".svg") == 0;
}

}  // namespace

// The size goes both ways: if either side is zero or less on entry, the file's own size is used
// and written back. On failure `out` is left untouched.
bool SdlArtRasterizer::Rasterize(const Sprite& art, int& width, int& height,
                                 std::vector<uint32_t>& out, std::string& error) {
    if (!SpriteLibrary::IsSafeRelativePath(art.path)) {
        error = art.path + ": not a path inside the content folder";
        return false;
    }
    const std::string full = contentRoot_ + "/" + art.path;
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) {
        error = full + ": cannot open: " + SDL_GetError();
        return false;
    }
    SDL_Surface* loaded = nullptr;
    if (IsSvg(art.path))
        loaded =
            (width > 0 && height > 0) ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    else
        loaded = IMG_Load_RW(rw, 0);
    // The loaders leave the stream open (the 0 given to IMG_Load_RW asks for that), so it is
    // closed here whether or not loading worked.
    SDL_RWclose(rw);
    if (!loaded) {
        error = full + ": cannot load: " + IMG_GetError();
        return false;
    }
    if (width <= 0 || height <= 0) {
        width = loaded->w;
        height = loaded->h;
    }
    SDL_Surface* argb =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = argb != nullptr;
    if (ok) {
        // A plain copy, alpha included, scaled when the file's size differs.
        SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
        ok = (loaded->w == width && loaded->h == height)
                 ? SDL_BlitSurface(loaded, nullptr, argb, nullptr) == 0
                 : SDL_BlitScaled(loaded, nullptr, argb, nullptr) == 0;
    }
    if (ok) {
        out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        // Rows are copied one at a time because a surface's pitch may be wider than width * 4
        // bytes.
        SDL_LockSurface(argb);
        for (int y = 0; y < height; ++y)
            std::memcpy(
                out.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch,
                static_cast<size_t>(width) * 4);
        SDL_UnlockSurface(argb);
    } else {
        error = full + ": cannot convert to pixels: " + SDL_GetError();
    }
    if (argb) SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    return ok;
}

}  // namespace carspa
