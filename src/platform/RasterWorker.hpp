#pragma once
// Rasterises SVG sources on background threads, so a window never waits on a big raster: the
// texture cache queues a (file, size) it lacks, draws what it has meanwhile, and uploads each
// finished surface on the main thread at the end of a frame. Up to four threads share the
// queue, largest raster first, and a big raster (a backdrop) is cut into bands of rows made
// side by side, so a new scene's loading hold lasts about as long as its share of the cores
// rather than as long as its biggest raster. Art made ready ahead of being shown waits behind
// everything else, whole and on one thread at most, so what a frame asks for never waits long
// behind it. Each job carries a ticket (the texture cache's frame it is due by), so a headless
// run can wait for exactly the jobs due and take them in at the same frame every run.
// Surfaces only: textures belong to the renderer's thread.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/SpanBlit.hpp"

namespace carspa {

class RasterWorker {
  public:
    struct Done {
        std::string path;
        SDL_Point size{};                ///< as requested
        SDL_Surface* surface = nullptr;  ///< owned by the taker; null when rasterising failed
        bool bucket = false;
        uint64_t ticket = 0;
        bool later = false;     ///< made ready ahead, and not asked for since
        bool measured = false;  ///< `art` holds the surface's measures (see `measure` below)
        MeasuredArt art;
    };

    /// `threads` 0: one per spare core, at most four. `measure`: each raster made is also
    /// measured there (MeasureArt: its kept part, runs and TexelBlocks), so the main thread
    /// that takes it in does not.
    explicit RasterWorker(int threads = 0, bool measure = false);
    /// Finishes the jobs in hand, drops the rest and frees what was not taken.
    ~RasterWorker();
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    /// Queues `bytes` (which must stay alive and unchanged) at `size` for `path`; bigger rasters
    /// go ahead of smaller ones. False when that size of that file is queued, in hand or done
    /// already: its ticket is then lowered to `ticket`, and a job waiting `later` is moved up
    /// unless this one is `later` too. `later`: only once nothing else waits.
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

    /// Rasters of at least this many pixels are made in bands when there are threads to share.
    static constexpr int kBandPixels = 512 * 1024;
    /// The rows of a band. The rasteriser steps each edge down the rows in fixed point, so
    /// within a band an edge may drift by up to a 2000th of a pixel a row from where it truly
    /// is, and the next band starts it afresh: short bands keep that step at a seam to a third
    /// of a pixel at most. Each band parses the document again, which costs far less than its
    /// rows.
    static constexpr int kBandRows = 128;

  private:
    // A raster being made in bands: the whole surface, and the bands still to come.
    struct Banded {
        SDL_Surface* surface = nullptr;
        int bandsLeft = 0;
        bool failed = false;
    };
    struct Job {
        std::string path;
        const std::vector<uint8_t>* bytes = nullptr;
        SDL_Point size{};
        bool bucket = false;
        uint64_t ticket = 0;
        bool later = false;
        Banded* banded = nullptr;  // null: the whole raster
        int row0 = 0, row1 = 0;    // the band's rows of banded->surface
        long long Pixels() const;
    };
    void Run(size_t slot);
    bool Has(std::string_view path, SDL_Point size) const;  // under mutex_
    bool Owes(uint64_t ticket) const;                       // under mutex_
    void Enqueue(Job job);                                  // under mutex_
    /// Queues `size` of an SVG in bands; false when it is not cut (too small, one thread, or a
    /// document whose frame cannot be read).
    bool QueueBands(const std::string& path, const std::vector<uint8_t>& bytes, SDL_Point size,
                    bool bucket, uint64_t ticket);  // under mutex_
    /// Rasterises a band into its rows; false when it failed.
    static bool MakeBand(const Job& job);
    /// A band is in; true when it was the last, `whole` then the raster (null if one failed).
    bool Assemble(const Job& job, bool bandOk, SDL_Surface*& whole);  // under mutex_

    mutable std::mutex mutex_;
    std::condition_variable wake_, progress_;  // progress_: a job finished
    std::deque<Job> queue_, later_;
    std::vector<Done> done_;
    std::vector<Job> inHand_;  // one slot a thread; an empty path is a free thread
    std::vector<std::unique_ptr<Banded>> banded_;
    int busy_ = 0;
    int laterInHand_ = 0;  // threads on art made ready ahead: one at most while there are two
    bool stop_ = false;
    bool measure_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace carspa
