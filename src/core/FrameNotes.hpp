#pragma once
// What heavy work a frame did, for --frame-stats: the places that can stall a frame (a scene
// load, rasterising art, synthesising a sound, rendering a text run) add to the current
// frame's notes, and the frame loop reads and clears them once per frame. Main thread only;
// counting costs a clock read per note, never per sprite drawn.
#include <cstdint>

namespace carspa {

struct FrameNotes {
    int sceneLoads = 0;
    double sceneLoadMs = 0;
    /// A scene loaded after being built, and its art made, beside the one before it (a
    /// window's scene change): over how many frames and milliseconds.
    int readiedFrames = 0;
    double readiedMs = 0;
    int rasters = 0;  ///< SVG rasterisations and image decodes
    double rasterMs = 0;
    double rasterWaitMs = 0;  ///< waiting for background rasters due (headless)
    int synths = 0;           ///< sounds synthesised on the main thread
    double synthMs = 0;
    int textRuns = 0;  ///< text runs rendered
    double textMs = 0;

    /// The notes of the frame in progress.
    static FrameNotes& Current();
    /// Milliseconds on a steady clock, for timing a piece of work.
    static double NowMs();
};

}  // namespace carspa
