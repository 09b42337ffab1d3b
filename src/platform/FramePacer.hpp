#pragma once
// Holds a window to its display's rate when nothing else does. SDL's software renderer reports
// "vsync" when asked for it, yet its present returns at once, so a loop trusting that flag runs
// as fast as it can draw. The pacer keeps frame starts on a grid one period apart: after its
// present a frame waits for the next start, so the rate does not drift (waits are not rounded
// frame by frame), and a frame that overruns starts the grid again from its own end rather than
// catching up with a burst of short frames.
//
// Time is in seconds on any clock that only moves forward; the pacer never reads one itself.
namespace carspa {

class FramePacer {
  public:
    // `refreshHz` is the display's rate; 0 or less (unknown) paces at 60.
    explicit FramePacer(double refreshHz);

    double Period() const { return period_; }

    // The frame just presented at `now`: how long to wait before starting the next one (0 when
    // it ran late).
    double WaitAfterPresent(double now);

    // Frames stopped (suspended, a loading hold): the next one starts a fresh grid.
    void Restart() { started_ = false; }

  private:
    double period_;
    double frameStart_ = 0;
    bool started_ = false;
};

// Whether the renderer's present really waits for the display: only an accelerated renderer
// that reports vsync; SDL's software renderer reports it without waiting.
bool PresentWaitsForDisplay(unsigned rendererFlags);

}  // namespace carspa
