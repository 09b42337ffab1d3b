#pragma once
// Whether something drawn at sizes that may be animating (art, a line of text) has settled at
// the size it is drawn at now: a size drawn kFrames frames in a row counts as settled, and stays
// so while it is drawn in a row. The caches make a raster or a text run at a settled size and,
// while the size animates, draw scaled from what they have.
#include <cstdint>
#include <vector>

namespace carspa {

class SizeSettling {
  public:
    /// Frames a size must be drawn in a row before it counts as settled.
    static constexpr int kFrames = 6;

    /// `size` (any key a size packs into) is drawn in frame `frame`; true when it counts as
    /// settled. `settleNow`: counts at once (a new scene's first frame). `fresh`: nothing has been
    /// made of this yet, so if no size has been seen either, it settles at once (most art and
    /// text never changes size). Sizes not drawn in the last frame make room for new ones.
    bool Draw(uint64_t size, uint64_t frame, bool settleNow = false, bool fresh = true) {
        for (Seen& s : seen_) {
            if (s.size != size) continue;
            if (s.last + 1 < frame) {  // drawn again after a gap: a new run
                s.since = frame;
                s.settled = false;
            }
            s.last = frame;
            s.settled = s.settled || settleNow || frame - s.since + 1 >= kFrames;
            return s.settled;
        }
        const bool first = settleNow || (seen_.empty() && fresh);
        std::erase_if(seen_, [&](const Seen& s) { return s.last + 1 < frame; });
        if (seen_.size() < kMaxSizes) seen_.push_back({size, frame, frame, first});
        return first;
    }
    /// The last frame any size was drawn in (0: none yet).
    uint64_t LastDrawn() const {
        uint64_t last = 0;
        for (const Seen& s : seen_) last = s.last > last ? s.last : last;
        return last;
    }

  private:
    static constexpr size_t kMaxSizes = 16;
    struct Seen {
        uint64_t size = 0, since = 0, last = 0;
        bool settled = false;
    };
    std::vector<Seen> seen_;
};

}  // namespace carspa
