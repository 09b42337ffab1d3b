#pragma once
// Where frames go. The window backend is a resizable portrait window, high-DPI aware, with an
// accelerated vsynced renderer (software if no accelerated one exists); the headless backend
// draws with SDL's software renderer into an off-screen RGB888 surface and never presents.
#include <SDL.h>

#include <memory>
#include <string>

#include "core/Math.hpp"

namespace carspa {

class Display {
  public:
    /// `size` in window points; the renderer may have more pixels on a high-DPI screen.
    static std::unique_ptr<Display> CreateWindow(const std::string& title, int width, int height);
    /// An off-screen surface of exactly `width` x `height` pixels.
    static std::unique_ptr<Display> CreateHeadless(int width, int height);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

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
