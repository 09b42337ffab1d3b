#pragma once
// --frame-stats: the wall time of every frame, split into update, draw (building the draw list,
// drawing it, capture), present (with vsync, the wait for it) and end of frame (destroys and
// scene loads), with what heavy work each did (FrameNotes). A new scene's loading hold (the
// loading screen kept up while its art is rasterised) is counted apart, as the loading time it
// is. On exit it prints p50/p99/max, the holds, each scene change (the frame that built the
// scene, its hold and the frames after it), the five slowest frames and where the memory was
// at its peak.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "app/ProcessMemory.hpp"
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
        int scene = -1;  ///< the scene in play once the frame ended
        FrameNotes notes;
        double TotalMs() const { return updateMs + drawMs + presentMs + endMs; }
    };

    /// Where the memory was when the process was at its most resident: the frame, what the
    /// system and the allocator said, and what the game's own caches held then.
    struct MemoryPeak {
        uint64_t frame = 0;
        double gameTime = 0;
        ProcessMemory process;
        size_t textures = 0;        ///< texture cache (what the renderer allocates)
        size_t rastersWaiting = 0;  ///< finished in the background, not yet uploaded
        size_t svgSources = 0;      ///< SVG files kept to rasterise other sizes
        size_t textRuns = 0;        ///< rendered text
        size_t sound = 0;           ///< PCM of the clips held
        size_t keptFrame = 0;       ///< the renderer's kept copy of the frame
    };

    FrameStats();
    /// Adds one frame; `frame.notes` is taken as given (the caller clears FrameNotes).
    void Add(const Frame& frame);
    /// Also counts the texture bytes held after a drawn frame.
    void NoteTextureBytes(size_t bytes);
    /// The texture cache's totals so far: the most bytes one frame showed, rasters made, and
    /// of those made again at a file and size made before.
    void NoteRasters(size_t peakShownBytes, int made, int remade);
    /// Frames drawn from a kept copy of an unchanged prefix of the list, and copies taken.
    void NoteKept(int putBack, int copies) { keptPutBack_ = putBack, keptCopies_ = copies; }
    /// Replaces the memory peak when `peak` is a higher one.
    void NoteMemoryPeak(const MemoryPeak& peak);
    const MemoryPeak& Memory() const { return memory_; }

    void Print(std::ostream& out) const;
    size_t Count() const { return totals_.size(); }
    /// The q-quantile (0..1) of frame times in ms; 0 with no frames.
    double Quantile(const std::vector<float>& values, double q) const;
    const std::array<Frame, 5>& Slowest() const { return slowest_; }

    /// A scene change as the player meets it: the frame whose end built the scene, the loading
    /// hold before the scene's first drawn frame, then its first frames.
    struct SceneChange {
        int scene = -1;
        uint64_t frame = 0;  ///< the frame that built it (0: built before the first frame)
        double gameTime = 0;
        double loadMs = 0;   ///< building the scene, at that frame's end
        double frameMs = 0;  ///< that whole frame
        /// Built, and its art made, beside the scene before over this many frames (a window).
        int readiedFrames = 0;
        double readiedMs = 0;
        double holdMs = 0;
        int after = 0;          ///< frames seen since (up to kFramesAfterLoad)
        double afterMaxMs = 0;  ///< the slowest of them
        int afterLate = 0;      ///< how many of them took longer than a 60 Hz frame
    };
    /// The frames after a scene change that count as its first frames.
    static constexpr int kFramesAfterLoad = 60;
    const std::vector<SceneChange>& SceneChanges() const { return changes_; }

    /// A frame on time at 60 Hz.
    static constexpr double kFrameBudgetMs = 1000.0 / 60.0;

  private:
    void NoteSceneChange(const Frame& frame);

    std::vector<float> totals_, updates_, draws_, presents_;
    int holds_ = 0;
    double heldMs_ = 0, longestHoldMs_ = 0;
    int synths_ = 0, synthFrames_ = 0;  // sound synthesised on the main thread
    double synthMs_ = 0, longestSynthMs_ = 0;
    std::array<Frame, 5> slowest_{};
    int slowestCount_ = 0;
    std::vector<SceneChange> changes_;
    size_t peakTextureBytes_ = 0, peakShownBytes_ = 0;
    int rastersMade_ = 0, rastersRemade_ = 0;
    int keptPutBack_ = 0, keptCopies_ = 0;
    MemoryPeak memory_;
};

}  // namespace carspa
