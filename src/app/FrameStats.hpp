#pragma once
// --frame-stats: the wall time of every frame, split into update, draw (building the draw list,
// drawing it, capture), present (with vsync, the wait for it) and end of frame (destroys and
// scene loads), with what heavy work each did (FrameNotes). A new scene's loading hold (the
// loading screen kept up while its art is rasterised) is counted apart, as the loading time it
// is. On exit it prints p50/p99/max, the holds and the five slowest frames.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/FrameNotes.hpp"

namespace carspa {

class FrameStats {
  public:
    struct Frame {
        uint64_t number = 0;
        double gameTime = 0;
        double updateMs = 0, drawMs = 0, presentMs = 0, endMs = 0;
        double heldMs = 0;  ///< loading hold before the frame was drawn (not in TotalMs)
        bool drawn = false;
        FrameNotes notes;
        double TotalMs() const { return updateMs + drawMs + presentMs + endMs; }
    };

    FrameStats();
    /// Adds one frame; `frame.notes` is taken as given (the caller clears FrameNotes).
    void Add(const Frame& frame);
    /// Also counts the texture bytes held after a drawn frame.
    void NoteTextureBytes(size_t bytes);
    /// The texture cache's totals so far: the most bytes one frame showed, rasters made, and
    /// of those made again at a file and size made before.
    void NoteRasters(size_t peakShownBytes, int made, int remade);

    void Print(std::ostream& out) const;
    size_t Count() const { return totals_.size(); }
    /// The q-quantile (0..1) of frame times in ms; 0 with no frames.
    double Quantile(const std::vector<float>& values, double q) const;
    const std::array<Frame, 5>& Slowest() const { return slowest_; }

  private:
    std::vector<float> totals_, updates_, draws_, presents_;
    int holds_ = 0;
    double heldMs_ = 0, longestHoldMs_ = 0;
    std::array<Frame, 5> slowest_{};
    int slowestCount_ = 0;
    size_t peakTextureBytes_ = 0, peakShownBytes_ = 0;
    int rastersMade_ = 0, rastersRemade_ = 0;
};

}  // namespace carspa
