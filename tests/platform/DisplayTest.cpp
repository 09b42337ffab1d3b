// Which renderer a window gets: GL device names, the choice from the command line, SDL's hint
// and the probe's answer, and the probe itself where there is no OpenGL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#endif

#include "platform/Display.hpp"
#include "platform/GlProbe.hpp"

namespace carspa {
namespace {

TEST(Display, GlDevicesThatRasteriseOnTheCpuAreToldFromGpus) {
    struct Case {
        const char* device;
        bool cpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"zink (lavapipe)", true},
        {"Software Rasterizer", true},
        {"Apple Software Renderer", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        // A real GPU whose shader compiler is LLVM says so in its name.
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Display::RasterisesOnTheCpu(c.device), c.cpu) << c.device;
}

TEST(Display, AWindowTakesTheNamedRendererElseSdlsPickUnlessOpenGlWouldDrawOnTheCpu) {
    const std::optional<std::string> cpu = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const std::optional<std::string> gpu = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
    struct Case {
        const char* requested;
        const char* hint;
        std::optional<std::string> device;
        const char* renderer;  // "" is SDL's pick
    } cases[] = {
        {"auto", nullptr, cpu, "software"},
        {"auto", nullptr, gpu, ""},
        {"auto", nullptr, std::nullopt, ""},  // could not tell: SDL's pick, checked again
        {"auto", "", cpu, "software"},        // an empty hint names nothing
        {"auto", "opengl", cpu, ""},          // SDL_RENDER_DRIVER is followed as it is
        {"opengl", nullptr, cpu, "opengl"},   // so is --renderer, whatever it draws on
        {"software", nullptr, gpu, "software"},
        {"opengles2", "opengl", gpu, "opengles2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Display::WindowRenderer(c.requested, c.hint, c.device), c.renderer)
            << c.requested << " / " << (c.hint ? c.hint : "no hint");
}

TEST(GlProbe, WithoutOpenGlItCannotTellAndTheChildIsGone) {
    // SDL's dummy video driver has no OpenGL (the child inherits the environment).
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
    GlProbe probe = GlProbe::Start();
    EXPECT_EQ(probe.Answer(), std::nullopt);
    EXPECT_EQ(probe.Answer(), std::nullopt) << "asked once";
    EXPECT_EQ(GlProbe().Answer(), std::nullopt) << "never started";
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child left behind";
    // One never asked is ended with its handle.
    { GlProbe unasked = GlProbe::Start(); }
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
#endif
}

}  // namespace
}  // namespace carspa
