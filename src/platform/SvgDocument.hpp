#pragma once
// Rasterising an SVG document at a pixel size. Asked for a size of the art's own shape (within a
// pixel), the rasteriser draws it as it is. Asked for another shape (a panel stretched to a
// screen's width, a button squeezed to its row), the document's root is given exactly that size
// with `preserveAspectRatio="none"`, so the raster is the picture the drawing would otherwise
// squeeze out of a raster of its own shape on every frame, made once: copied 1:1 from then on.
// A big raster can be made in bands of rows (see RasterWorker), each from the same document
// with its root narrowed to those rows.
//
// Only a root that says nothing but its namespaces, size and view box (what our art tools
// write) is rewritten; anything else on it could change the picture, so such a document is
// drawn at its own shape, fitted into the size asked for.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace carspa {

/// Where a document's root puts its picture: the size it declares and the part of its own
/// coordinates (the view box; without one, 0 0 width height) that fills it.
struct SvgFrame {
    float width = 0, height = 0;
    float box[4]{};
    size_t rootBegin = 0, rootEnd = 0;  ///< the root's start tag, '<' to past '>'
};

/// The frame of a document whose root can be rewritten; false for any other.
bool ReadSvgFrame(const std::vector<uint8_t>& bytes, SvgFrame& frame);

/// The size the rasteriser makes of a document of `frame` asked for at `size`: `size` itself
/// when the picture is stretched to it, else the largest of its own shape that fits, rounded
/// up to whole pixels.
SDL_Point SvgSurfaceSize(const SvgFrame& frame, SDL_Point size);

/// `size` is not the picture's own shape (more than a pixel off on either axis): the picture
/// is stretched to fill it.
bool SvgStretches(const SvgFrame& frame, SDL_Point size);

/// Rows [row0, row1) of the raster of `bytes` at `size` (as SvgSurfaceSize makes it), made
/// alone from the document with its root narrowed to them. Null when it does not rasterise.
SDL_Surface* RasteriseSvgBand(const std::vector<uint8_t>& bytes, const SvgFrame& frame,
                              SDL_Point size, int row0, int row1);

/// The raster of `bytes` at `size` (32-bit, as the rasteriser makes it): stretched to `size`
/// when that is not the picture's shape and the root can be rewritten, else at its own shape,
/// fitted into `size`. Null when the document does not rasterise. Safe on any thread.
SDL_Surface* RasteriseSvg(const std::vector<uint8_t>& bytes, SDL_Point size);

}  // namespace carspa
