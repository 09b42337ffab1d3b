#include "platform/FramePacer.hpp"

#include <SDL.h>

namespace carspa {

FramePacer::FramePacer(double refreshHz) : period_(1.0 / (refreshHz > 0 ? refreshHz : 60.0)) {}

double FramePacer::WaitAfterPresent(double now) {
    if (!started_) {
        // The first frame's start is unknown: the grid starts here.
        started_ = true;
        frameStart_ = now;
        return 0;
    }
    const double nextStart = frameStart_ + period_;
    if (now >= nextStart) {
        // Late (a slow frame): start at once and lay the grid from here, no burst to catch up.
        frameStart_ = now;
        return 0;
    }
    frameStart_ = nextStart;
    return nextStart - now;
}

bool PresentWaitsForDisplay(unsigned rendererFlags) {
    return (rendererFlags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
           (rendererFlags & SDL_RENDERER_ACCELERATED) != 0 &&
           (rendererFlags & SDL_RENDERER_SOFTWARE) == 0;
}

}  // namespace carspa
