#pragma once
// The carspa command line. Scripts and checks rely on these flags; keep them stable.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdNetworkSettings.hpp"

namespace carspa {

struct CommandLine {
    bool headless = false;
    std::optional<double> seconds;            ///< game seconds before stopping, >= 0
    int scene = 0;                            ///< build index to start at
    std::optional<std::string> dataDir;       ///< else SDL's pref path
    std::optional<std::pair<int, int>> size;  ///< screen pixels, else 1080x1920 headless
    std::optional<std::string> screenshot;    ///< PNG of the last frame, written on exit
    std::optional<double> captureEvery;       ///< game seconds between captures, > 0
    std::string captureDir;                   ///< where the periodic captures go
    std::optional<uint64_t> seed;
    bool autoplay = false;
    /// --autoplay-cars: levels the built-in player plays in a row through the menu before it
    /// prints its closing line and quits; 0 plays on until --seconds.
    int autoplayCars = 0;
    bool validate = false;
    std::optional<std::string> content;              ///< content root, else beside the binary
    std::vector<std::pair<std::string, int>> prefs;  ///< --pref KEY=VALUE, in order
    std::optional<int> memoryMB;                     ///< --memory-mb: the device's memory
    AdNetworkSettings ads;                           ///< --ads: the simulated ad networks
    /// --now: the wall clock's start (UTC); it then runs with game time. Else the system clock.
    std::optional<std::chrono::system_clock::time_point> now;
    bool help = false;
    /// Print frame-time percentiles and the slowest frames on exit; headless runs then draw
    /// every frame so the figures include drawing.
    bool frameStats = false;
    /// Headless frames per second (the fixed frame step is 1/fps), 1..1000.
    int fps = 60;
    /// --renderer: the window's SDL render driver by name, or "auto" (see Display).
    std::string renderer = "auto";

    /// Parses argv[1..]. On a bad flag or value returns nullopt with `error` set to one line
    /// naming the flag and what was expected.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args,
                                            std::string& error);
    static const char* Usage();
};

}  // namespace carspa
