/*
 * Turns SVG bytes into a surface of a wanted pixel size, editing the root tag as text when the
 * picture must be stretched or cut into bands. The root's start tag is first parsed into an
 * SvgFrame, and a test on that frame picks between fitting and stretching. A band is made by
 * splicing a new root into a copy of the document and rasterising that copy. The frame holds byte
 * offsets, so it must be used with the very bytes it was read from.
 */
#include "platform/SvgDocument.hpp"

#include <SDL_image.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace carspa {

namespace {

// Reads exactly `count` numbers split by spaces or commas. A trailing "px" must touch the last
// number, and other leftovers fail, so "64px" passes while "50%" does not. On failure `out` may
// already be partly overwritten.
bool ReadNumbers(const std::string& text, float* out, int count) {
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == ',') ++p;
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        // strtof also accepts "inf" and "nan", which would spoil every scale worked out later.
        if (end == p || !std::isfinite(out[i])) return false;
        p = end;
    }
    if (std::strncmp(p, "px", 2) == 0) p += 2;
    while (*p == ' ') ++p;
    return *p == '\0';
}

// The scale the rasteriser gives a document of its own shape asked for at `size`: the largest
// that fits.
float FitScale(const SvgFrame& f, SDL_Point size) {
    return std::fmin(static_cast<float>(size.x) / f.width, static_cast<float>(size.y) / f.height);
}

SDL_Point FitSize(const SvgFrame& f, SDL_Point size) {
    const float scale = FitScale(f, size);
    // Rounding up can add a pixel, which the tolerance in SvgStretches absorbs: 100x33 asked for
    // at 50x16 comes out 49 wide and still counts as its own shape.
    return {static_cast<int>(std::ceil(f.width * scale)),
            static_cast<int>(std::ceil(f.height * scale))};
}

SDL_Surface* Rasterise(const void* data, size_t size, SDL_Point at) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, at.x, at.y) : nullptr;
    // The loader does not close the stream, so it is closed here whether or not loading worked.
    if (rw) SDL_RWclose(rw);
    return surface;
}

}  // namespace

bool ReadSvgFrame(const std::vector<uint8_t>& bytes, SvgFrame& frame) {
    const std::string_view doc(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const size_t begin = doc.find("<svg");
    if (begin == std::string_view::npos) return false;
    const size_t end = doc.find('>', begin);
    if (end == std::string_view::npos || doc[end - 1] == '/') return false;
    bool haveWidth = false, haveHeight = false, haveBox = false;
    size_t at = begin + 4;
    while (true) {
        while (at < end && std::isspace(static_cast<unsigned char>(doc[at]))) ++at;
        if (at >= end) break;
        const size_t eq = doc.find('=', at);
        // The value must follow '=' at once, in double quotes; any other spelling refuses the
        // whole document.
        if (eq == std::string_view::npos || eq > end || eq + 1 >= end || doc[eq + 1] != '"')
            return false;
        const size_t close = doc.find('"', eq + 2);
        // A '>' inside a quoted value puts `end` before the closing quote, so that document is
        // refused too.
        if (close == std::string_view::npos || close > end) return false;
        const std::string_view name = doc.substr(at, eq - at);
        const std::string value(doc.substr(eq + 2, close - eq - 2));
        if (name == "width")
            haveWidth = ReadNumbers(value, &frame.width, 1);
        else if (name == "height")
            haveHeight = ReadNumbers(value, &frame.height, 1);
        else if (name == "viewBox")
            haveBox = ReadNumbers(value, frame.box, 4);
        else if (name != "xmlns" && name != "xmlns:xlink" && name != "version")
            return false;
        at = close + 1;
    }
    frame.rootBegin = begin;
    frame.rootEnd = end + 1;
    if (!haveWidth || !haveHeight || frame.width <= 0 || frame.height <= 0) return false;
    // Without a view box the picture's own units are pixels of its declared size.
    if (!haveBox)
        frame.box[0] = frame.box[1] = 0, frame.box[2] = frame.width, frame.box[3] = frame.height;
    return frame.box[2] > 0 && frame.box[3] > 0;
}

bool SvgStretches(const SvgFrame& frame, SDL_Point size) {
    const SDL_Point fit = FitSize(frame, size);
    return std::abs(fit.x - size.x) > 1 || std::abs(fit.y - size.y) > 1;
}

SDL_Point SvgSurfaceSize(const SvgFrame& frame, SDL_Point size) {
    return SvgStretches(frame, size) ? size : FitSize(frame, size);
}

namespace {

// The document that draws rows [row0, row1) of the raster of `bytes` at `size`, as a raster of
// those rows alone.
std::string BandDocument(const std::vector<uint8_t>& bytes, const SvgFrame& frame, SDL_Point size,
                         int row0, int row1) {
    // Of its own shape the picture keeps its declared size and is scaled; stretched, the root
    // declares the raster's own size and the rasteriser draws it at scale 1.
    const bool stretched = SvgStretches(frame, size);
    const double width = stretched ? size.x : frame.width;
    const double height = stretched ? size.y : frame.height;
    const double scale = stretched ? 1.0 : FitScale(frame, size);
    // View box units per raster row. A 100x50 picture with box 0 0 100 50 at 200x100 has scale 2,
    // so 0.5 units a row: rows 20 to 60 get a box from y 10, 20 high, and a declared height of 20,
    // which scale 2 turns back into 40 rows.
    const double unitsPerPixel = static_cast<double>(frame.box[3]) / height / scale;
    char root[320];
    std::snprintf(root, sizeof(root),
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.9g\" height=\"%.9g\" "
                  "viewBox=\"%.9g %.9g %.9g %.9g\"%s>",
                  width, (row1 - row0) / scale, static_cast<double>(frame.box[0]),
                  frame.box[1] + row0 * unitsPerPixel, static_cast<double>(frame.box[2]),
                  (row1 - row0) * unitsPerPixel, stretched ? " preserveAspectRatio=\"none\"" : "");
    const char* data = reinterpret_cast<const char*>(bytes.data());
    std::string out(data, frame.rootBegin);
    out += root;
    out.append(data + frame.rootEnd, bytes.size() - frame.rootEnd);
    return out;
}

}  // namespace

SDL_Surface* RasteriseSvgBand(const std::vector<uint8_t>& bytes, const SvgFrame& frame,
                              SDL_Point size, int row0, int row1) {
    const std::string doc = BandDocument(bytes, frame, size, row0, row1);
    // Each band keeps the full raster's width, so bands stack without shifting sideways.
    return Rasterise(doc.data(), doc.size(), {SvgSurfaceSize(frame, size).x, row1 - row0});
}

SDL_Surface* RasteriseSvg(const std::vector<uint8_t>& bytes, SDL_Point size) {
    SvgFrame frame;
    // The frame may be half filled when reading fails; the && keeps it from being used then.
    if (ReadSvgFrame(bytes, frame) && SvgStretches(frame, size))
        return RasteriseSvgBand(bytes, frame, size, 0, size.y);
    return Rasterise(bytes.data(), bytes.size(), size);
}

}  // namespace carspa
