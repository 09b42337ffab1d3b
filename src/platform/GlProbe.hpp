#pragma once
// Which device OpenGL would draw with here, asked of a short-lived child process: a GL driver
// that turns out to rasterise on the CPU (Mesa's llvmpipe on a machine without a GPU) then
// never loads into the game itself, where its libraries alone would stay resident at about
// 50 MB for the rest of the run, used or not. The child runs while the game starts SDL, so the
// question costs start-up next to nothing.
#include <optional>
#include <string>

namespace carspa {

class GlProbe {
  public:
    /// Forks the child, which opens a hidden OpenGL window and reports GL_RENDERER. Call before
    /// SDL's video starts (the child must not share the parent's display connection) and while
    /// the process has one thread. Where there is no fork, nothing starts.
    static GlProbe Start();
    GlProbe() = default;
    GlProbe(GlProbe&& other) noexcept;
    GlProbe& operator=(GlProbe&& other) noexcept;
    /// Ends a child still running.
    ~GlProbe();

    /// GL_RENDERER, waiting up to `timeoutMs` for it; nullopt when it cannot tell (no fork on
    /// this platform, no OpenGL, the child failed or was too slow and has been ended). Once.
    std::optional<std::string> Answer(int timeoutMs = 3000);

  private:
    void End();
    int pid_ = -1;
    int fd_ = -1;
};

}  // namespace carspa
