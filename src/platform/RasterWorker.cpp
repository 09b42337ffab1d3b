#include "platform/RasterWorker.hpp"

#include <SDL_image.h>

#include <algorithm>

namespace carspa {

RasterWorker::RasterWorker() : thread_([this] { Run(); }) {}

RasterWorker::~RasterWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
    for (Done& d : done_) SDL_FreeSurface(d.surface);
}

void RasterWorker::Queue(const std::string& path, const std::vector<uint8_t>& bytes, SDL_Point size,
                         bool bucket) {
    {
        std::lock_guard lock(mutex_);
        auto same = [&](const Job& j) {
            return j.path == path && j.size.x == size.x && j.size.y == size.y;
        };
        if ((busy_ && same(inHand_)) || std::any_of(queue_.begin(), queue_.end(), same)) return;
        queue_.push_back({path, &bytes, size, bucket});
    }
    wake_.notify_one();
}

bool RasterWorker::Pending(std::string_view path, SDL_Point size) const {
    std::lock_guard lock(mutex_);
    auto same = [&](const Job& j) {
        return j.path == path && j.size.x == size.x && j.size.y == size.y;
    };
    return (busy_ && same(inHand_)) || std::any_of(queue_.begin(), queue_.end(), same);
}

void RasterWorker::TakeDone(std::vector<Done>& out) {
    std::lock_guard lock(mutex_);
    for (Done& d : done_) out.push_back(std::move(d));
    done_.clear();
}

void RasterWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void RasterWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        inHand_ = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        const Job job = inHand_;
        lock.unlock();
        SDL_RWops* rw = SDL_RWFromConstMem(job.bytes->data(), static_cast<int>(job.bytes->size()));
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, job.size.x, job.size.y) : nullptr;
        if (rw) SDL_RWclose(rw);
        lock.lock();
        done_.push_back({job.path, job.size, surface, job.bucket});
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace carspa
