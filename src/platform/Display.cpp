#include "platform/Display.hpp"

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "core/Log.hpp"
#include "platform/WebPage.hpp"

namespace carspa {

std::unique_ptr<Display> Display::CreateWindow(const std::string& title, int width, int height) {
    std::unique_ptr<Display> d(new Display());
    d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d->window_) {
        Log::Error(std::string("display: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // A software renderer draws into the window's surface; left to itself SDL would present
    // that surface through an OpenGL texture (on a machine without a GPU, Mesa's llvmpipe:
    // about 110 MB and several cores for a copy the windowing system does directly).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    d->renderer_ =
        SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!d->renderer_) {
        Log::Info(std::string("display: no accelerated renderer (") + SDL_GetError() +
                  "), using the software one");
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!d->renderer_) {
        Log::Error(std::string("display: cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(d->renderer_, &info);
    Log::Info(std::string("display: window renderer ") + info.name);
    return d;
}

std::unique_ptr<Display> Display::CreateHeadless(int width, int height) {
    std::unique_ptr<Display> d(new Display());
    // RGB888 rather than ARGB: the software renderer leaves alpha slightly under 255, and the
    // captures must be opaque.
    d->target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!d->target_) {
        Log::Error(std::string("display: cannot create the off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    d->renderer_ = SDL_CreateSoftwareRenderer(d->target_);
    if (!d->renderer_) {
        Log::Error(std::string("display: cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return d;
}

Display::~Display() {
    if (capture_) SDL_FreeSurface(capture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
}

Vec2 Display::PixelSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Display::PointScale() const {
    if (!window_) return {1, 1};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Vec2 px = PixelSize();
    if (ww <= 0 || wh <= 0) return {1, 1};
    return {px.x / static_cast<float>(ww), px.y / static_cast<float>(wh)};
}

bool Display::CaptureTo(const std::string& path) {
    const Vec2 size = PixelSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return false;
    if (!capture_ || capture_->w != w || capture_->h != h) {
        if (capture_) SDL_FreeSurface(capture_);
        capture_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        if (!capture_) {
            Log::Error(std::string("capture: cannot allocate ") + SDL_GetError());
            return false;
        }
    }
    // Read before present: after it the back buffer's content is undefined.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, capture_->pixels,
                             capture_->pitch) != 0) {
        Log::Error(std::string("capture: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    const std::string temp = path + ".tmp";
    if (IMG_SavePNG(capture_, temp.c_str()) != 0) {
        Log::Error("capture: cannot write " + path + ": " + IMG_GetError());
        std::remove(temp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Error("capture: cannot write " + path + ": " + ec.message());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void Display::Present() {
    SDL_RenderPresent(renderer_);
    if (window_) WebPage::AwaitNextFrame();
}

}  // namespace carspa
