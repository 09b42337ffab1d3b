#pragma once
// Work handed to the main thread: outside services (ad and analytics SDKs) post their
// callbacks here, from any thread, and World::Update runs them at the start of the next frame,
// before pointer routing, so game code only ever sees them on the main thread and never from
// inside the call that caused them.
//
// A post may carry a delay in game seconds; simulated services use it for their latency.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace carspa {

class MainThreadQueue {
  public:
    using Work = std::function<void()>;

    /// Runs `work` at the start of the first frame whose time is at least `delay` seconds
    /// after the frame this was posted in. Safe from any thread.
    void Post(Work work, double delay = 0);
    /// Runs everything due by `now`, earliest first (ties in posting order). Work posted while
    /// draining waits for the next frame, so a callback that posts again cannot loop.
    void Drain(double now);
    /// Entries waiting, due or not.
    size_t Pending() const;

  private:
    struct Entry {
        double due = 0;
        uint64_t order = 0;
        Work work;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::vector<Entry> running_;
    double now_ = 0;
    uint64_t nextOrder_ = 0;
};

}  // namespace carspa
