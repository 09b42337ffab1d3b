#include "platform/KeptFrame.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace carspa {

uint64_t KeptFrame::Mix(uint64_t key, uint64_t value) {
    // splitmix64's finaliser over the two: every bit of either moves about half of the result.
    uint64_t z = key ^ (value + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

size_t KeptFrame::Begin(const PixelImage& frame, size_t first, const std::vector<uint64_t>& chain,
                        const std::vector<double>& work) {
    chain_ = &chain, work_ = &work;
    first_ = first;
    width_ = frame.width, height_ = frame.height;
    ++idle_;
    // What the last frame chose to copy is copied only if it is still the same now.
    if (copyAt_ > 0 &&
        (copyAt_ > chain.size() || first != lastFirst_ || chain[copyAt_ - 1] != last_[copyAt_ - 1]))
        copyAt_ = 0;
    const bool fits = keptEnd_ > 0 && keptFirst_ == first && keptEnd_ <= chain.size() &&
                      keptWidth_ == frame.width && keptHeight_ == frame.height && frame.pixels;
    if (!fits || chain[keptEnd_ - 1] != keptKey_) return first;
    for (int y = 0; y < height_; ++y)
        std::memcpy(frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch,
                    pixels_ + static_cast<size_t>(y) * static_cast<size_t>(width_),
                    static_cast<size_t>(width_) * sizeof(uint32_t));
    idle_ = 0;
    ++putBack_;
    if (copyAt_ <= keptEnd_) copyAt_ = 0;  // no longer prefix to copy than the one put back
    return keptEnd_;
}

void KeptFrame::Keep(const PixelImage& frame) {
    if (copyAt_ == 0 || !chain_ || !frame.pixels) return;
    Allocate(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) *
             sizeof(uint32_t));
    if (!pixels_) {  // no memory for it: the frames are drawn whole
        copyAt_ = 0;
        return;
    }
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(pixels_ + static_cast<size_t>(y) * static_cast<size_t>(frame.width),
                    frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch,
                    static_cast<size_t>(frame.width) * sizeof(uint32_t));
    keptWidth_ = frame.width, keptHeight_ = frame.height;
    keptFirst_ = first_, keptEnd_ = copyAt_;
    keptKey_ = (*chain_)[copyAt_ - 1];
    idle_ = 0;
    ++copies_;
    copyAt_ = 0;
}

void KeptFrame::End() {
    if (!chain_) return;
    const std::vector<uint64_t>& chain = *chain_;
    // The longest prefix that is as it was in the last frame (the keys run on, so the first
    // that differs ends it).
    size_t same = first_;
    if (first_ == lastFirst_ && width_ == lastWidth_ && height_ == lastHeight_) {
        const size_t n = std::min(chain.size(), last_.size());
        while (same < n && chain[same] == last_[same]) ++same;
    }
    copyAt_ = 0;
    const double frame = static_cast<double>(width_) * height_;
    const bool held =
        keptEnd_ == same && keptFirst_ == first_ && same > first_ && chain[same - 1] == keptKey_;
    if (same > first_ && !held && (*work_)[same - 1] >= kWorthFrames * frame) copyAt_ = same;
    if (idle_ > kIdleFrames) Free();
    last_.assign(chain.begin(), chain.end());
    lastFirst_ = first_, lastWidth_ = width_, lastHeight_ = height_;
    chain_ = nullptr, work_ = nullptr;
}

void KeptFrame::Allocate(size_t bytes) {
    if (bytes == bytes_) return;
    Free();
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    pixels_ = static_cast<uint32_t*>(pages);
    bytes_ = bytes;
}

void KeptFrame::Free() {
    if (pixels_) munmap(pixels_, bytes_);
    pixels_ = nullptr;
    bytes_ = 0;
    keptEnd_ = 0;
}

void KeptFrame::Drop() {
    Free();
    copyAt_ = 0;
    last_.clear();
    chain_ = nullptr, work_ = nullptr;
}

}  // namespace carspa
