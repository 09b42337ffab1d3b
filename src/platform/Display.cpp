#include "platform/Display.hpp"

#include <SDL_image.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/Log.hpp"
#include "platform/WebPage.hpp"

namespace carspa {

namespace {

constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The device an OpenGL renderer draws with (GL_RENDERER), or "" for any other renderer. SDL's
// GL renderers leave their context current on the thread that made them.
std::string GlDevice(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string_view(info.name).rfind("opengl", 0) != 0)
        return "";
    constexpr unsigned kGlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

std::vector<std::string> Display::RendererNames() {
    std::vector<std::string> names;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name) names.emplace_back(info.name);
    }
    return names;
}

bool Display::RasterisesOnTheCpu(std::string_view glDevice) {
    const std::string name = Lower(glDevice);
    for (const char* cpu : {"llvmpipe", "softpipe", "lavapipe", "swrast", "software rasterizer",
                            "software renderer", "basic render driver"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

std::string Display::WindowRenderer(const std::string& requested, const char* driverHint,
                                    const std::optional<std::string>& glDevice) {
    if (requested != "auto") return requested;
    if (driverHint && *driverHint) return "";
    return glDevice && RasterisesOnTheCpu(*glDevice) ? "software" : "";
}

std::unique_ptr<Display> Display::CreateWindow(const std::string& title, int width, int height,
                                               const std::string& renderer) {
    std::unique_ptr<Display> d(new Display());
    // A software renderer draws into the window's surface; left to itself SDL would present
    // that surface through an OpenGL texture (on a machine without a GPU, Mesa's llvmpipe:
    // about 110 MB and several cores for a copy the windowing system does directly).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool chosen = !renderer.empty();
    if (chosen)
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, renderer.c_str(), SDL_HINT_OVERRIDE);
    // Hidden until its renderer is settled, so a window remade for another renderer never
    // flashes up twice.
    d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, kWindowFlags | SDL_WINDOW_HIDDEN);
    if (!d->window_) {
        Log::Error(std::string("display: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    d->renderer_ =
        SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!d->renderer_ && !chosen) {
        Log::Info(std::string("display: no accelerated renderer (") + SDL_GetError() +
                  "), using the software one");
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    // A renderer asked for by name (--renderer, SDL_RENDER_DRIVER) is kept whatever it draws on.
    const bool pickedBySdl = !chosen && !SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (const std::string device = d->renderer_ ? GlDevice(d->renderer_) : "";
        pickedBySdl && RasterisesOnTheCpu(device)) {
        Log::Info("display: OpenGL here is " + device +
                  ", which draws on the CPU; using the software renderer");
        // A fresh window without OpenGL, so the GL driver is unloaded with the old one.
        SDL_DestroyRenderer(d->renderer_);
        SDL_DestroyWindow(d->window_);
        d->renderer_ = nullptr;
        d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, kWindowFlags | SDL_WINDOW_HIDDEN);
        if (!d->window_) {
            Log::Error(std::string("display: cannot open a window: ") + SDL_GetError());
            return nullptr;
        }
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!d->renderer_) {
        Log::Error(std::string("display: cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_ShowWindow(d->window_);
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
