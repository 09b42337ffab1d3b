#include "platform/SdlContext.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "core/Log.hpp"

namespace carspa {

SdlContext::SdlContext(bool headless) {
    if (headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    // One finger is one pointer: the platform merges mouse and touch itself, so SDL's
    // synthetic events would only arrive as doubles.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keep the screensaver rules of the desktop, and do not let a lost focus minimise us.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error_ = std::string("cannot start SDL: ") + SDL_GetError();
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audio_ = true;
    } else {
        Log::Error(std::string("audio: cannot start the audio subsystem: ") + SDL_GetError());
    }
    const int imgFlags = IMG_INIT_PNG;
    img_ = (IMG_Init(imgFlags) & imgFlags) == imgFlags;
    if (!img_) {
        error_ = std::string("cannot start SDL_image: ") + IMG_GetError();
        return;
    }
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return;
    }
    ttf_ = true;
    ok_ = true;
}

SdlContext::~SdlContext() {
    if (ttf_) TTF_Quit();
    if (img_) IMG_Quit();
    SDL_Quit();
}

}  // namespace carspa
