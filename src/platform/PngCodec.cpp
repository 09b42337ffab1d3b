/*
 * Turns PNG bytes held in memory into a tightly packed array of opaque pixels. The bytes go
 * through cheap checks first (size, signature, header dimensions), then SDL_image decodes them and
 * SDL converts the result to one 32-bit format for the copy. The outputs are written only once
 * every step that can fail has succeeded.
 */
#include "platform/PngCodec.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace carspa {

bool PngCodec::Decode(std::span<const uint8_t> bytes, int& width, int& height,
                      std::vector<uint32_t>& pixels, std::string& error) {
    // SDL_RWFromConstMem takes its length as an int, so a larger span is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "not a PNG (no data)";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !IMG_isPNG(rw)) {
        if (rw) SDL_RWclose(rw);
        error = "not a PNG";
        return false;
    }
    // The size from the header, before anything is decoded: a huge picture in the data
    // directory must not take gigabytes (8-byte signature, then IHDR's length, type, width and
    // height, big-endian).
    if (bytes.size() < 24) {
        SDL_RWclose(rw);
        error = "not a PNG (too short)";
        return false;
    }
    auto be32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
    };
    // Width sits at byte 16, after 8 of signature, 4 of length and 4 of type, and height at 20,
    // hence the 24-byte minimum. Bytes 00 00 02 80 read as 640.
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        SDL_RWclose(rw);
        error = "the PNG is " + std::to_string(w) + "x" + std::to_string(h) + " (at most " +
                std::to_string(kMaxSide) + " a side)";
        return false;
    }
    // The loader leaves the stream open, so it is closed here whether decoding worked or not.
    SDL_Surface* png = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (!png) {
        error = std::string("cannot decode PNG: ") + IMG_GetError();
        return false;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    if (!argb) {
        error = std::string("cannot convert PNG: ") + SDL_GetError();
        return false;
    }
    width = argb->w;
    height = argb->h;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                row[x] | 0xFF000000u;  // photographs are opaque: RGB without alpha
    }
    SDL_FreeSurface(argb);
    return true;
}

}  // namespace carspa
