// Background rasters: a big one is cut into bands made side by side and put back together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/compat/Threads.hpp"
#include "platform/RasterWorker.hpp"
#include "platform/SvgDocument.hpp"

namespace carspa {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Art with edges, a gradient and curves that cross every band boundary; the view box starts
// away from the origin and is scaled into the declared size, as hand-made art may be.
std::string Picture(const char* viewBox) {
    return std::string(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"700\" "
               "viewBox=\"") +
           viewBox +
           "\"><defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"700\" "
           "gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" stop-color=\"#2060ff\"/>"
           "<stop offset=\"1\" stop-color=\"#ffd040\"/></linearGradient></defs>"
           "<rect x=\"0\" y=\"0\" width=\"400\" height=\"700\" fill=\"url(#g)\"/>"
           "<circle cx=\"200\" cy=\"350\" r=\"170\" fill=\"#ff3030\" fill-opacity=\"0.6\"/>"
           "<path d=\"M10 20 L390 690 L20 650 Z\" fill=\"none\" stroke=\"#101010\" "
           "stroke-width=\"7\"/></svg>";
}

SDL_Surface* Whole(const std::vector<uint8_t>& bytes, SDL_Point size) {
    SDL_Surface* s = RasteriseSvg(bytes, size);
    SDL_Surface* out = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(s);
    return out;
}

TEST(RasterWorkerTest, ABigRasterMadeInBandsMatchesOneMadeWhole) {
    if (!kHaveThreads) GTEST_SKIP() << "no threads in this build";
    ASSERT_EQ(SDL_Init(0), 0);
    // A size of the art's own shape, one a backdrop is asked at (not quite its shape), and one
    // of another shape (the picture stretched to it).
    for (const SDL_Point size :
         {SDL_Point{800, 1400}, SDL_Point{1278, 2236}, SDL_Point{1200, 1400}})
        for (const char* viewBox : {"0 0 400 700", "-40 30 200 350"}) {
            SCOPED_TRACE(std::string(viewBox) + " at " + std::to_string(size.x));
            ASSERT_GE(size.x * size.y, RasterWorker::kBandPixels);
            const std::vector<uint8_t> bytes = Bytes(Picture(viewBox));
            std::vector<RasterWorker::Done> done;
            {
                RasterWorker worker(4);
                worker.Queue("art/picture.svg", bytes, size, false);
                EXPECT_TRUE(worker.Pending("art/picture.svg", size));
                worker.WaitIdle();
                EXPECT_TRUE(worker.Pending("art/picture.svg", size)) << "done, not taken yet";
                worker.TakeDone(done);
                EXPECT_FALSE(worker.Pending("art/picture.svg", size));
            }
            ASSERT_EQ(done.size(), 1u);
            SDL_Surface* banded = done[0].surface;
            SDL_Surface* whole = Whole(bytes, size);
            ASSERT_TRUE(banded && whole);
            ASSERT_EQ(banded->w, whole->w);
            ASSERT_EQ(banded->h, whole->h);
            auto at = [](SDL_Surface* s, int x, int y, int c) {
                return static_cast<int>(
                    static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + c]);
            };
            // The rasteriser steps each edge down the rows in fixed point, so over a whole raster
            // an edge drifts by up to a few pixels from where it truly is, while each band starts
            // it afresh. So the two differ only near edges; fills and gradients agree.
            auto nearEdge = [&](int x, int y) {
                constexpr int kReach = 6;
                for (int c = 0; c < 4; ++c) {
                    int lo = 255, hi = 0;
                    for (int dy = -kReach; dy <= kReach; ++dy)
                        for (int dx = -kReach; dx <= kReach; ++dx) {
                            const int v = at(whole, std::clamp(x + dx, 0, whole->w - 1),
                                             std::clamp(y + dy, 0, whole->h - 1), c);
                            lo = std::min(lo, v);
                            hi = std::max(hi, v);
                        }
                    if (hi - lo >= 48) return true;
                }
                return false;
            };
            long long off = 0, offEdge = 0;
            for (int y = 0; y < whole->h; ++y)
                for (int x = 0; x < whole->w; ++x) {
                    int d = 0;
                    for (int c = 0; c < 4; ++c)
                        d = std::max(d, std::abs(at(banded, x, y, c) - at(whole, x, y, c)));
                    if (d <= 2) continue;
                    ++off;
                    if (!nearEdge(x, y)) ++offEdge;
                }
            EXPECT_EQ(offEdge, 0);
            EXPECT_LT(off, static_cast<long long>(whole->w) * whole->h / 50);
            // Where one band meets the next, nothing steps: the change from the row above to a
            // band's first row is no bigger than the changes just around it.
            auto rowStep = [&](int y) {
                int worst = 0;
                for (int x = 0; x < banded->w; ++x)
                    for (int c = 0; c < 4; ++c)
                        worst = std::max(worst,
                                         std::abs(at(banded, x, y, c) - at(banded, x, y - 1, c)));
                return worst;
            };
            long long seamSteps = 0;
            const int rows = RasterWorker::kBandRows;
            for (int y = rows; y + 1 < whole->h; y += rows) {
                const int around = std::max(rowStep(y - 1), rowStep(y + 1));
                if (rowStep(y) > around + 32) ++seamSteps;
            }
            EXPECT_EQ(seamSteps, 0);
            SDL_FreeSurface(banded);
            SDL_FreeSurface(whole);
        }
}

// A document the bands could not reproduce (its root says more than size and view box) is made
// whole, and a small raster is never cut.
TEST(RasterWorkerTest, RastersThatAreNotCutComeOutAsRequested) {
    if (!kHaveThreads) GTEST_SKIP() << "no threads in this build";
    ASSERT_EQ(SDL_Init(0), 0);
    std::string styled = Picture("0 0 400 700");
    styled.insert(5, "preserveAspectRatio=\"none\" ");
    const std::vector<uint8_t> a = Bytes(styled), b = Bytes(Picture("0 0 400 700"));
    RasterWorker worker(4);
    worker.Queue("a.svg", a, {800, 1000}, false);
    worker.Queue("b.svg", b, {200, 350}, true);
    worker.WaitIdle();
    std::vector<RasterWorker::Done> done;
    worker.TakeDone(done);
    ASSERT_EQ(done.size(), 2u);
    for (RasterWorker::Done& d : done) {
        ASSERT_NE(d.surface, nullptr) << d.path;
        SDL_Surface* whole = Whole(d.path == "a.svg" ? a : b, d.size);
        EXPECT_EQ(d.surface->w, whole->w) << d.path;
        EXPECT_EQ(d.surface->h, whole->h) << d.path;
        EXPECT_EQ(d.bucket, d.path == "b.svg");
        SDL_FreeSurface(whole);
        SDL_FreeSurface(d.surface);
    }
}

}  // namespace
}  // namespace carspa
