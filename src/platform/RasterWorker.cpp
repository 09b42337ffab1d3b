#include "platform/RasterWorker.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <utility>

namespace carspa {

namespace {
// Each thread holds a raster and the rasteriser's scratch while it works: two side by side
// halve a new scene's wait without doubling the memory a loading screen peaks at.
constexpr int kMaxThreads = 2;
}  // namespace

bool SurfaceIsOpaque(const SDL_Surface& s) {
    if (s.format->BytesPerPixel != 4 || s.format->Amask == 0) return !s.format->Amask;
    const Uint32 amask = s.format->Amask;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) +
                                                          static_cast<ptrdiff_t>(y) * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}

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
        later_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    for (Done& d : done_) SDL_FreeSurface(d.surface);
}

const RasterWorker::Job* RasterWorker::Find(std::string_view path, SDL_Point size) const {
    auto same = [&](const Job& j) {
        return j.path == path && j.size.x == size.x && j.size.y == size.y;
    };
    for (const auto* jobs : {&queue_, &later_})
        if (auto it = std::find_if(jobs->begin(), jobs->end(), same); it != jobs->end())
            return &*it;
    auto it = std::find_if(inHand_.begin(), inHand_.end(), same);
    return it != inHand_.end() ? &*it : nullptr;
}

RasterWorker::Job* RasterWorker::Find(std::string_view path, SDL_Point size) {
    return const_cast<Job*>(std::as_const(*this).Find(path, size));
}

bool RasterWorker::Queue(const std::string& path, const std::vector<uint8_t>& bytes, SDL_Point size,
                         bool bucket, bool later, uint64_t ticket) {
    {
        std::lock_guard lock(mutex_);
        for (Done& d : done_)
            if (d.path == path && d.size.x == size.x && d.size.y == size.y) {
                d.ticket = std::min(d.ticket, ticket);
                d.later = d.later && later;
                return false;
            }
        if (Job* job = Find(path, size)) {
            job->ticket = std::min(job->ticket, ticket);
            if (later) return false;
            job->later = false;
            // Art made ready ahead is wanted now: it goes to the front of the line.
            for (auto it = later_.begin(); it != later_.end(); ++it)
                if (&*it == job) {
                    queue_.push_front(std::move(*it));
                    later_.erase(it);
                    break;
                }
            return false;
        }
        (later ? later_ : queue_).push_back({path, &bytes, size, bucket, ticket, later});
    }
    wake_.notify_one();
    return true;
}

bool RasterWorker::Pending(std::string_view path, SDL_Point size) const {
    std::lock_guard lock(mutex_);
    return Find(path, size) != nullptr ||
           std::any_of(done_.begin(), done_.end(), [&](const Done& d) {
               return d.path == path && d.size.x == size.x && d.size.y == size.y;
           });
}

void RasterWorker::TakeDone(std::vector<Done>& out) {
    std::lock_guard lock(mutex_);
    for (Done& d : done_) out.push_back(std::move(d));
    done_.clear();
}

void RasterWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return queue_.empty() && later_.empty() && busy_ == 0; });
}

bool RasterWorker::Owes(uint64_t ticket) const {
    auto owed = [&](const Job& j) { return !j.path.empty() && j.ticket <= ticket; };
    return std::any_of(queue_.begin(), queue_.end(), owed) ||
           std::any_of(later_.begin(), later_.end(), owed) ||
           std::any_of(inHand_.begin(), inHand_.end(), owed);
}

void RasterWorker::WaitFor(uint64_t ticket) {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return !Owes(ticket); });
}

bool RasterWorker::Idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && later_.empty() && busy_ == 0;
}

void RasterWorker::Run(size_t slot) {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto laterFree = [&] { return inHand_.size() < 2 || laterInHand_ == 0; };
        wake_.wait(lock,
                   [&] { return stop_ || !queue_.empty() || (!later_.empty() && laterFree()); });
        if (stop_) return;
        std::deque<Job>& from = queue_.empty() ? later_ : queue_;
        inHand_[slot] = std::move(from.front());
        from.pop_front();
        const bool later = &from == &later_;
        laterInHand_ += later;
        ++busy_;
        const Job job = inHand_[slot];
        lock.unlock();
        SDL_RWops* rw = SDL_RWFromConstMem(job.bytes->data(), static_cast<int>(job.bytes->size()));
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, job.size.x, job.size.y) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
            surface = argb;
        }
        const bool opaque = surface && SurfaceIsOpaque(*surface);
        lock.lock();
        laterInHand_ -= later;
        // The ticket as it is now: a request may have moved it up meanwhile.
        done_.push_back({job.path, job.size, surface, job.bucket, inHand_[slot].ticket,
                         inHand_[slot].later, opaque});
        inHand_[slot] = {};
        --busy_;
        progress_.notify_all();
        if (later) wake_.notify_one();  // another thread may take art made ahead now
    }
}

}  // namespace carspa
