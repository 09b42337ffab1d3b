#include "platform/RasterWorker.hpp"

#include <SDL_image.h>

#include <algorithm>

namespace carspa {

namespace {
// Each thread holds a raster and the rasteriser's scratch while it works: two side by side
// halve a new scene's wait without doubling the memory a loading screen peaks at.
constexpr int kMaxThreads = 2;
}  // namespace

RasterWorker::RasterWorker(int threads) {
    if (threads <= 0) threads = std::clamp(SDL_GetCPUCount() - 1, 1, kMaxThreads);
    inHand_.resize(static_cast<size_t>(threads));
    for (size_t slot = 0; slot < inHand_.size(); ++slot)
        threads_.emplace_back([this, slot] { Run(slot); });
}

RasterWorker::~RasterWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    for (Done& d : done_) SDL_FreeSurface(d.surface);
}

bool RasterWorker::Has(std::string_view path, SDL_Point size) const {
    auto same = [&](const Job& j) {
        return j.path == path && j.size.x == size.x && j.size.y == size.y;
    };
    return std::any_of(inHand_.begin(), inHand_.end(), same) ||
           std::any_of(queue_.begin(), queue_.end(), same);
}

void RasterWorker::Queue(const std::string& path, const std::vector<uint8_t>& bytes, SDL_Point size,
                         bool bucket) {
    {
        std::lock_guard lock(mutex_);
        if (Has(path, size)) return;
        queue_.push_back({path, &bytes, size, bucket});
    }
    wake_.notify_one();
}

bool RasterWorker::Pending(std::string_view path, SDL_Point size) const {
    std::lock_guard lock(mutex_);
    return Has(path, size);
}

void RasterWorker::TakeDone(std::vector<Done>& out) {
    std::lock_guard lock(mutex_);
    for (Done& d : done_) out.push_back(std::move(d));
    done_.clear();
}

void RasterWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

bool RasterWorker::Idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && busy_ == 0;
}

void RasterWorker::Run(size_t slot) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        inHand_[slot] = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        const Job job = inHand_[slot];
        lock.unlock();
        SDL_RWops* rw = SDL_RWFromConstMem(job.bytes->data(), static_cast<int>(job.bytes->size()));
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, job.size.x, job.size.y) : nullptr;
        if (rw) SDL_RWclose(rw);
        lock.lock();
        done_.push_back({job.path, job.size, surface, job.bucket});
        inHand_[slot] = {};
        --busy_;
        if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
}

}  // namespace carspa
