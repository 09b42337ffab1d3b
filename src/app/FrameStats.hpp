#pragma once
// --frame-stats: the wall time of every frame, split into update, draw (building the draw list,
// drawing it, capture and present) and end of frame (destroys and scene loads), with what heavy
// work each did (FrameNotes). On exit it prints p50/p99/max and the five slowest frames.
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
        double updateMs = 0, drawMs = 0, endMs = 0;
        bool drawn = false;
        FrameNotes notes;
        double TotalMs() const { return updateMs + drawMs + endMs; }
    };

    FrameStats();
    /// Adds one frame; `frame.notes` is taken as given (the caller clears FrameNotes).
    void Add(const Frame& frame);
    /// Also counts the texture bytes held after a drawn frame.
    void NoteTextureBytes(size_t bytes);

    void Print(std::ostream& out) const;
    size_t Count() const { return totals_.size(); }
    /// The q-quantile (0..1) of frame times in ms; 0 with no frames.
    double Quantile(const std::vector<float>& values, double q) const;
    const std::array<Frame, 5>& Slowest() const { return slowest_; }

  private:
    std::vector<float> totals_, updates_, draws_;
    std::array<Frame, 5> slowest_{};
    int slowestCount_ = 0;
    size_t peakTextureBytes_ = 0;
};

}  // namespace carspa
