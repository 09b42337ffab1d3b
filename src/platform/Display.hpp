#pragma once
// Where frames go. The window backend is a resizable portrait window, high-DPI aware, with an
// accelerated vsynced renderer, or SDL's software renderer where no accelerated one exists or
// the accelerated one would itself draw on the CPU (OpenGL on Mesa's llvmpipe, on a machine
// without a GPU: about 100 MB more and a slower present than drawing into the window
// directly). The headless backend draws with SDL's software renderer into an off-screen
// RGB888 surface and never presents.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.hpp"

namespace carspa {

class Display {
  public:
    /// `size` in window points; the renderer may have more pixels on a high-DPI screen.
    /// `renderer`: an SDL render driver name to use whatever it draws on (see RendererNames),
    /// or "" for SDL's pick (SDL_RENDER_DRIVER when set), replaced by the software renderer
    /// when it turns out to be OpenGL rasterising on the CPU.
    static std::unique_ptr<Display> CreateWindow(const std::string& title, int width, int height,
                                                 const std::string& renderer = "");
    /// The `renderer` for CreateWindow: `requested` (--renderer) unless it is "auto"; with
    /// "auto" SDL's pick, or "software" when `glDevice` (what OpenGL draws with here, if known)
    /// rasterises on the CPU, unless `driverHint` (SDL_RENDER_DRIVER) names a renderer.
    static std::string WindowRenderer(const std::string& requested, const char* driverHint,
                                      const std::optional<std::string>& glDevice);
    /// An off-screen surface of exactly `width` x `height` pixels.
    static std::unique_ptr<Display> CreateHeadless(int width, int height);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    /// The render drivers this build of SDL has ("opengl", "software", ...).
    static std::vector<std::string> RendererNames();
    /// Whether a GL device name (GL_RENDERER) is a rasteriser running on the CPU, as Mesa's
    /// llvmpipe and softpipe are; a real GPU's name may mention LLVM (its shader compiler).
    static bool RasterisesOnTheCpu(std::string_view glDevice);

    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Window() const { return window_; }
    bool Headless() const { return window_ == nullptr; }
    /// The off-screen surface a headless display draws into (null for a window).
    SDL_Surface* Offscreen() const { return target_; }

    /// Drawable size in pixels.
    Vec2 PixelSize() const;
    /// Renderer pixels per window point (1 headless or on a normal screen).
    Vec2 PointScale() const;

    /// Writes what has been drawn since the last Present() to an opaque PNG, through a
    /// temporary file so a crash never leaves a half-written image. Returns false (logged)
    /// on failure.
    bool CaptureTo(const std::string& path);
    void Present();

  private:
    Display() = default;
    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;  // headless only
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* capture_ = nullptr;  // reused between captures of the same size
};

}  // namespace carspa
