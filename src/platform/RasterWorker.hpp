#pragma once
// Rasterises SVG sources on background threads, so a window never waits on a big raster: the
// texture cache queues a (file, size) it lacks, draws what it has meanwhile, and uploads each
// finished surface on the main thread at the end of a frame. Two threads share the queue, so
// the rasters a new scene needs are made side by side while its loading screen shows.
// Art made ready ahead of being shown waits behind everything else, and takes one thread at
// most, so what a frame asks for never waits long behind it. Surfaces come out ARGB8888 (what
// the textures are), converted on the thread that made them. Each job carries a ticket
// (the texture cache's frame it is due by), so a headless run can wait for exactly the jobs
// due and take them in at the same frame every run.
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

/// Every pixel of a 32-bit surface with 8-bit alpha is opaque.
bool SurfaceIsOpaque(const SDL_Surface& s);

class RasterWorker {
  public:
    struct Done {
        std::string path;
        SDL_Point size{};                ///< as requested
        SDL_Surface* surface = nullptr;  ///< owned by the taker; null when rasterising failed
        bool bucket = false;
        uint64_t ticket = 0;
        bool later = false;   ///< made ready ahead, and not asked for since
        bool opaque = false;  ///< no transparent pixel
    };

    /// `threads` 0: one per spare core, at most two.
    explicit RasterWorker(int threads = 0);
    /// Finishes the jobs in hand, drops the rest and frees what was not taken.
    ~RasterWorker();
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    /// Queues `bytes` (which must stay alive and unchanged) at `size` for `path`; false when
    /// that size of that file is queued, in hand or done already (its ticket is then lowered
    /// to `ticket`, and a job waiting `later` is moved up unless this one is `later` too).
    /// `later`: only once nothing else waits.
    bool Queue(const std::string& path, const std::vector<uint8_t>& bytes, SDL_Point size,
               bool bucket, bool later = false, uint64_t ticket = 0);
    /// True while `path` at `size` is queued, being rasterised, or done and not taken.
    bool Pending(std::string_view path, SDL_Point size) const;
    /// Moves the finished rasters into `out` (appended).
    void TakeDone(std::vector<Done>& out);
    /// Blocks until nothing is queued or in hand.
    void WaitIdle();
    /// Blocks until no job with a ticket up to `ticket` is queued or in hand.
    void WaitFor(uint64_t ticket);
    /// True when nothing is queued or in hand.
    bool Idle() const;

  private:
    struct Job {
        std::string path;
        const std::vector<uint8_t>* bytes = nullptr;
        SDL_Point size{};
        bool bucket = false;
        uint64_t ticket = 0;
        bool later = false;
    };
    void Run(size_t slot);
    // Under mutex_: the job for `path` at `size`, queued or in hand, or null.
    Job* Find(std::string_view path, SDL_Point size);
    const Job* Find(std::string_view path, SDL_Point size) const;
    bool Owes(uint64_t ticket) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_, progress_;  // progress_: a job finished
    std::deque<Job> queue_, later_;
    std::vector<Done> done_;
    std::vector<Job> inHand_;  // one slot a thread; an empty path is a free thread
    int busy_ = 0;
    int laterInHand_ = 0;  // threads on art made ready ahead: one at most, while two or more
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace carspa
