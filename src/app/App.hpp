#pragma once
// The running game: platform, world and frame loop for one command line.
//
// Window: measured frame time (clamped to 0.1 s so a stall never jumps the game far ahead),
// paced by vsync, drawing every frame. Headless: fixed 1/60 s frames as fast as the CPU allows,
// drawing only the frames that are captured (--screenshot, --capture-every), so minutes of
// play simulate in seconds.
#include <string>

#include "app/CommandLine.hpp"

namespace carspa {

class App {
  public:
    /// Exit codes: 0 done, 1 runtime failure (no display, content missing, --validate found
    /// problems), 2 a bad value on the command line.
    static int Run(const CommandLine& cl);

    /// `content` beside the binary, unless --content names one.
    static std::string ContentRoot(const CommandLine& cl);
};

}  // namespace carspa
