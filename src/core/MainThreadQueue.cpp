#include "core/MainThreadQueue.hpp"

#include <algorithm>

namespace carspa {

void MainThreadQueue::Post(Work work, double delay) {
    std::lock_guard lock(mutex_);
    entries_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(work)});
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void MainThreadQueue::Drain(double now) {
    {
        std::lock_guard lock(mutex_);
        now_ = now;
        if (entries_.empty()) return;
        // Take the due entries out under the lock, in place (no buffer, so a frame with work
        // waiting on its delay allocates nothing); run them without it, so work may post.
        size_t kept = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].due <= now + 1e-9) {
                running_.push_back(std::move(entries_[i]));
            } else {
                if (kept != i) entries_[kept] = std::move(entries_[i]);
                ++kept;
            }
        }
        entries_.resize(kept);
    }
    std::sort(running_.begin(), running_.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Entry& e : running_) e.work();
    running_.clear();
}

}  // namespace carspa
