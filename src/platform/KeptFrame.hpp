#pragma once
// The frame as it stood after the part of the draw list that has not changed, kept to be put
// back instead of drawn again. Under a reward panel the gameplay scene and the dimming layer
// over it stay as they are for seconds while the panel's own art turns and pulses: drawing
// them is most of such a frame (a backdrop over the whole frame, the car's layers, a blended
// fill over every pixel), putting them back is one copy of the frame.
//
// Each drawn item has a key (what it is and what its art draws with: a raster arriving or a
// pixel sprite changing gives another key), and the keys of a frame's items are chained, so
// that one key says whether a whole prefix of the list is as it was. A prefix that stayed the
// same from one frame to the next, and costs clearly more to draw than the copy, is copied
// once it is drawn in the following frame if it is still the same, and put back from then on
// while it stays so. A copy not put back for a second goes. The pixels are those the items
// would draw: they are what they drew.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/TurnedBlit.hpp"

namespace carspa {

class KeptFrame {
  public:
    /// Mixes `value` into the running key `key`.
    static uint64_t Mix(uint64_t key, uint64_t value);

    /// A frame whose items `first`... are to be drawn, with the running keys `chain` (chain[i]
    /// covers items first..i) and the running count of pixels they draw, `work` (work[i]: items
    /// first..i; the bounds of each item on the frame). Puts the kept copy back into `frame`
    /// when it holds a prefix of these items, and says which item to draw from: `first`, or the
    /// one after the prefix put back. Both vectors must stay as they are until End.
    size_t Begin(const PixelImage& frame, size_t first, const std::vector<uint64_t>& chain,
                 const std::vector<double>& work);
    /// Item `i` has just been drawn: true when the frame is to be copied now (Keep).
    bool CopyAfter(size_t i) const { return copyAt_ > 0 && i + 1 == copyAt_; }
    /// Copies `frame` as it stands, as the prefix CopyAfter named.
    void Keep(const PixelImage& frame);
    /// The frame has been drawn: decides what to copy in the next one, and frees a copy that
    /// has not been put back for a while.
    void End();
    /// Frees the copy and forgets the last frame (frames drawn without it).
    void Drop();

    KeptFrame() = default;
    ~KeptFrame() { Free(); }
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    /// The bytes of the copy held.
    size_t Bytes() const { return bytes_; }
    /// Items the copy holds (0: none).
    size_t Held() const { return keptEnd_; }
    /// How many frames were put back, and copied, so far.
    int PutBack() const { return putBack_; }
    int Copies() const { return copies_; }

    /// A prefix is kept when drawing it touches more pixels than this many frames' worth: below
    /// that (a backdrop alone, copied 1:1 anyway) the copy saves nothing.
    static constexpr double kWorthFrames = 1.5;
    /// Frames a copy stays without being put back.
    static constexpr int kIdleFrames = 60;

  private:
    const std::vector<uint64_t>* chain_ = nullptr;
    const std::vector<double>* work_ = nullptr;
    size_t first_ = 0;
    int width_ = 0, height_ = 0;  // this frame's
    std::vector<uint64_t> last_;  // the previous frame's chain
    size_t lastFirst_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    size_t copyAt_ = 0;  // the prefix length to copy in this frame, 0: none

    /// The copy's memory is mapped pages of its own, given back whole when it goes: from the
    /// heap, a freed copy stayed resident among the rasters allocated after it (peak RSS rose
    /// by about two copies).
    void Allocate(size_t bytes);
    void Free();

    uint32_t* pixels_ = nullptr;  // the copy, rows packed
    size_t bytes_ = 0;
    int keptWidth_ = 0, keptHeight_ = 0;
    size_t keptFirst_ = 0, keptEnd_ = 0;
    uint64_t keptKey_ = 0;
    int idle_ = 0;
    int putBack_ = 0, copies_ = 0;
};

}  // namespace carspa
