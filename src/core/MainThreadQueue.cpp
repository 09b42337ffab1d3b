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
        // Take the due entries out under the lock; run them without it, so work may post.
        auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                           [now](const Entry& e) { return e.due > now + 1e-9; });
        running_.insert(running_.end(), std::make_move_iterator(split),
                        std::make_move_iterator(entries_.end()));
        entries_.erase(split, entries_.end());
    }
    std::sort(running_.begin(), running_.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Entry& e : running_) e.work();
    running_.clear();
}

}  // namespace carspa
