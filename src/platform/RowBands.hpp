#pragma once
// Draws a big piece of the frame in bands of rows side by side: the main thread and a few helper
// threads each take the next band not yet taken and draw it into its own rows, so the pixels
// are those one thread would draw, and a helper that is slow to wake (a busy machine) leaves
// its bands to the others rather than holding the frame up. Only for work that takes
// milliseconds (a turned sun ray burst, a dimming layer over the whole screen): each split
// costs a wake-up of the helpers. Without threads (the browser build), or for small work, the
// whole range is drawn where it is asked.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace carspa {

class RowBands {
  public:
    /// `helpers` 0: one per spare core beside the rasterisers' share, at most three.
    explicit RowBands(int helpers = 0);
    ~RowBands();
    RowBands(const RowBands&) = delete;
    RowBands& operator=(const RowBands&) = delete;

    /// Calls `fn(a, b)` for bands [a, b) covering rows [y0, y1), side by side when the range is
    /// at least `minRows` a band; returns once every band is drawn.
    template <class Fn>
    void Run(int y0, int y1, int minRows, Fn& fn) {
        const int bands = Bands(y1 - y0, minRows);
        if (bands <= 1) {
            if (y0 < y1) fn(y0, y1);
            return;
        }
        Split(
            y0, y1, bands, [](void* f, int a, int b) { (*static_cast<Fn*>(f))(a, b); }, &fn);
    }
    int Helpers() const { return static_cast<int>(threads_.size()); }

  private:
    using Call = void (*)(void*, int, int);
    int Bands(int rows, int minRows) const;
    void Split(int y0, int y1, int bands, Call call, void* context);
    void Help();
    /// Draws bands of the job in hand until none is left to take; `lock` held on entry and exit.
    void TakeBands(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable start_, finished_;
    std::vector<std::thread> threads_;
    // The job in hand: `generation` moves on for each; bands [0, next_) are taken, done_ drawn.
    unsigned generation_ = 0;
    int next_ = 0, done_ = 0;
    int y0_ = 0, y1_ = 0, bands_ = 0;
    Call call_ = nullptr;
    void* context_ = nullptr;
    bool stop_ = false;
};

}  // namespace carspa
