#pragma once
// Rasterises SVG sources on background threads, so a window never waits on a big raster: the
// texture cache queues a (file, size) it lacks, draws what it has meanwhile, and uploads each
// finished surface on the main thread at the end of a frame. Two threads share the queue, so
// the rasters a new scene needs are made side by side while its loading screen shows.
// Surfaces only: textures belong to the renderer's thread.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace carspa {

class RasterWorker {
  public:
    struct Done {
        std::string path;
        SDL_Point size{};                ///< as requested
        SDL_Surface* surface = nullptr;  ///< owned by the taker; null when rasterising failed
        bool bucket = false;
    };

    /// `threads` 0: one per spare core, at most two.
    explicit RasterWorker(int threads = 0);
    /// Finishes the jobs in hand, drops the rest and frees what was not taken.
    ~RasterWorker();
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    /// Queues `bytes` (which must stay alive and unchanged) at `size` for `path`, unless that
    /// size of that file is queued or in hand already.
    void Queue(const std::string& path, const std::vector<uint8_t>& bytes, SDL_Point size,
               bool bucket);
    /// True while `path` at `size` is queued or being rasterised.
    bool Pending(std::string_view path, SDL_Point size) const;
    /// Moves the finished rasters into `out` (appended).
    void TakeDone(std::vector<Done>& out);
    /// Blocks until nothing is queued or in hand.
    void WaitIdle();
    /// True when nothing is queued or in hand.
    bool Idle() const;

  private:
    struct Job {
        std::string path;
        const std::vector<uint8_t>* bytes = nullptr;
        SDL_Point size{};
        bool bucket = false;
    };
    void Run(size_t slot);
    bool Has(std::string_view path, SDL_Point size) const;  // under mutex_

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::vector<Done> done_;
    std::vector<Job> inHand_;  // one slot a thread; an empty path is a free thread
    int busy_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace carspa
