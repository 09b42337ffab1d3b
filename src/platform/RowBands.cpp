#include "platform/RowBands.hpp"

#include <SDL.h>

#include <algorithm>

#include "core/compat/Threads.hpp"

namespace carspa {

namespace {
constexpr int kMaxHelpers = 3;
constexpr int kBandsPerThread = 3;
}  // namespace

RowBands::RowBands(int helpers) {
    if (!kHaveThreads) return;
    // The rasterising threads take up to four of the spare cores while a scene loads; drawing
    // takes what is left of a small machine's, and at most three more.
    if (helpers <= 0) helpers = std::clamp(SDL_GetCPUCount() / 2 - 1, 0, kMaxHelpers);
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Help(); });
}

RowBands::~RowBands() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int RowBands::Bands(int rows, int minRows) const {
    if (threads_.empty() || rows <= 0) return 1;
    // A few bands a thread, so one that starts late still finds some to take.
    return std::clamp(rows / std::max(minRows, 1), 1, kBandsPerThread * (Helpers() + 1));
}

void RowBands::TakeBands(std::unique_lock<std::mutex>& lock) {
    while (next_ < bands_) {
        const int band = next_++;
        const int rows = y1_ - y0_;
        const int a = y0_ + rows * band / bands_, b = y0_ + rows * (band + 1) / bands_;
        lock.unlock();
        call_(context_, a, b);  // the job stays as it is until every band is drawn
        lock.lock();
        if (++done_ == bands_) finished_.notify_all();
    }
}

void RowBands::Split(int y0, int y1, int bands, Call call, void* context) {
    std::unique_lock lock(mutex_);
    y0_ = y0, y1_ = y1, bands_ = bands;
    call_ = call, context_ = context;
    next_ = done_ = 0;
    ++generation_;
    start_.notify_all();
    TakeBands(lock);
    finished_.wait(lock, [&] { return done_ == bands_; });
}

void RowBands::Help() {
    unsigned seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        TakeBands(lock);
    }
}

}  // namespace carspa
