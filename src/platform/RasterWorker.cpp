/*
 * Rasterises SVG art on background threads and collects the surfaces until the caller takes them.
 * A request goes into the urgent queue or the one for art made ahead, and a big urgent one may be
 * split into bands that several threads draw into a shared surface. Each thread moves a job into
 * its own slot, draws it with the mutex released, then publishes the result and wakes those
 * waiting. The mutex guards the queues, slots, counters and results. Jobs only point at the SVG
 * bytes, so these must outlive the work.
 */
#include "platform/RasterWorker.hpp"

#include <algorithm>
#include <cstring>

#include "platform/SvgDocument.hpp"

namespace carspa {

namespace {
// Each thread holds a raster (or a band of one) and the rasteriser's scratch while it works.
constexpr int kMaxThreads = 4;
}  // namespace

// A band counts only its own rows: rows 333 to 666 of a surface 1000 wide make 333000 pixels.
long long RasterWorker::Job::Pixels() const {
    return banded ? static_cast<long long>(banded->surface->w) * (row1 - row0)
                  : static_cast<long long>(size.x) * size.y;
}

// With no count given, one processor is left free: 2 processors give 1 thread, 8 give the maximum
// of 4. The slots are sized before any thread starts, because each thread writes to its own.
RasterWorker::RasterWorker(int threads, bool measure) : measure_(measure) {
    if (threads <= 0) threads = std::clamp(SDL_GetCPUCount() - 1, 1, kMaxThreads);
    inHand_.resize(static_cast<size_t>(threads));
    for (size_t slot = 0; slot < inHand_.size(); ++slot)
        threads_.emplace_back([this, slot] { Run(slot); });
}

// Queued work is dropped, but a job already being drawn is finished before its thread sees the
// stop flag. After the joins nothing else touches the lists, so the surfaces are freed without the
// lock.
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
    for (auto& b : banded_) SDL_FreeSurface(b->surface);  // bands dropped with the queue
}

// The caller must hold the mutex, which is not taken again here.
bool RasterWorker::Has(std::string_view path, SDL_Point size) const {
    auto same = [&](const Job& j) {
        return j.path == path && j.size.x == size.x && j.size.y == size.y;
    };
    return std::any_of(inHand_.begin(), inHand_.end(), same) ||
           std::any_of(queue_.begin(), queue_.end(), same) ||
           std::any_of(later_.begin(), later_.end(), same);
}

// An empty path marks an idle slot. A job in hand still counts, so a ticket stays owed until its
// result has been published. The caller holds the mutex.
bool RasterWorker::Owes(uint64_t ticket) const {
    auto owed = [&](const Job& j) { return !j.path.empty() && j.ticket <= ticket; };
    return std::any_of(queue_.begin(), queue_.end(), owed) ||
           std::any_of(later_.begin(), later_.end(), owed) ||
           std::any_of(inHand_.begin(), inHand_.end(), owed);
}

// The new job goes before the first smaller one, so jobs of equal size keep their order of
// arrival.
void RasterWorker::Enqueue(Job job) {
    // Largest first: the long jobs start at once and the short ones fill in around them.
    std::deque<Job>& jobs = job.later ? later_ : queue_;
    const long long pixels = job.Pixels();
    auto at =
        std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.Pixels() < pixels; });
    jobs.insert(at, std::move(job));
}

// Returns false with nothing queued when splitting isn't worthwhile or possible, and the caller
// then queues the job whole. The mutex is held throughout, so no thread can take a band before its
// shared record is stored.
bool RasterWorker::QueueBands(const std::string& path, const std::vector<uint8_t>& bytes,
                              SDL_Point size, bool bucket, uint64_t ticket) {
    if (threads_.size() < 2 || static_cast<long long>(size.x) * size.y < kBandPixels) return false;
    SvgFrame frame;
    if (!ReadSvgFrame(bytes, frame)) return false;
    const SDL_Point whole = SvgSurfaceSize(frame, size);
    const int bands = whole.y / kBandRows;
    if (bands < 2 || whole.x <= 0) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, whole.x, whole.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    auto b = std::make_unique<Banded>();
    b->surface = surface;
    b->bandsLeft = bands;
    for (int i = 0; i < bands; ++i) {
        Job job{path, &bytes, size, bucket, ticket, false, b.get()};
        // Neighbouring bands share a boundary, so no row is missed or drawn twice: 1000 rows in 3
        // bands give 0 to 333, 333 to 666 and 666 to 1000. The rows are set before queueing
        // because the order depends on them.
        job.row0 = whole.y * i / bands;
        job.row1 = whole.y * (i + 1) / bands;
        Enqueue(std::move(job));
    }
    banded_.push_back(std::move(b));
    return true;
}

// Returns true only when new work was added. A repeat of a path and size merges into the existing
// job or result, keeping the lower ticket and counting as made ahead only if both requests were.
bool RasterWorker::Queue(const std::string& path, const std::vector<uint8_t>& bytes, SDL_Point size,
                         bool bucket, bool later, uint64_t ticket) {
    {
        std::lock_guard lock(mutex_);
        auto same = [&](const auto& j) {
            return j.path == path && j.size.x == size.x && j.size.y == size.y;
        };
        for (Done& d : done_)
            if (same(d)) {
                d.ticket = std::min(d.ticket, ticket);
                d.later = d.later && later;
                return false;
            }
        if (Has(path, size)) {
            // Every band of it: they are done as one.
            for (auto* jobs : {&queue_, &later_})
                for (Job& j : *jobs)
                    if (same(j)) j.ticket = std::min(j.ticket, ticket);
            for (Job& j : inHand_)
                if (same(j)) {
                    j.ticket = std::min(j.ticket, ticket);
                    j.later = j.later && later;
                }
            if (later) return false;
            // Art made ready ahead is wanted now: it goes to the front of the line.
            for (auto it = later_.begin(); it != later_.end();) {
                if (!same(*it)) {
                    ++it;
                    continue;
                }
                Job job = std::move(*it);
                it = later_.erase(it);
                job.later = false;
                queue_.push_front(std::move(job));
            }
            return false;
        }
        // Art made ready ahead is made whole, on the one thread it may take.
        if (later || !QueueBands(path, bytes, size, bucket, ticket))
            Enqueue({path, &bytes, size, bucket, ticket, later});
    }
    // Several bands may have been added at once, so all threads are woken.
    wake_.notify_all();
    return true;
}

// Finished results count as pending until they are taken.
bool RasterWorker::Pending(std::string_view path, SDL_Point size) const {
    std::lock_guard lock(mutex_);
    return Has(path, size) || std::any_of(done_.begin(), done_.end(), [&](const Done& d) {
               return d.path == path && d.size.x == size.x && d.size.y == size.y;
           });
}

// Ownership of the surfaces passes to the caller. A surface is null where drawing failed.
void RasterWorker::TakeDone(std::vector<Done>& out) {
    std::lock_guard lock(mutex_);
    for (Done& d : done_) out.push_back(std::move(d));
    done_.clear();
}

// Waits for the drawing only; the results still have to be collected.
void RasterWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return queue_.empty() && later_.empty() && busy_ == 0; });
}

void RasterWorker::WaitFor(uint64_t ticket) {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return !Owes(ticket); });
}

bool RasterWorker::Idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && later_.empty() && busy_ == 0;
}

// Runs without the mutex. The shared surface stays alive because it is released only after its
// last band has been counted.
bool RasterWorker::MakeBand(const Job& job) {
    SvgFrame frame;
    if (!ReadSvgFrame(*job.bytes, frame)) return false;
    SDL_Surface* whole = job.banded->surface;
    SDL_Surface* band = RasteriseSvgBand(*job.bytes, frame, job.size, job.row0, job.row1);
    if (band && band->format->format != whole->format->format) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(band, whole->format->format, 0);
        SDL_FreeSurface(band);
        band = converted;
    }
    if (!band) return false;
    // Each band owns its rows of the whole surface, so the threads never write the same bytes.
    const int rows = std::min(band->h, job.row1 - job.row0);
    const size_t rowBytes = static_cast<size_t>(std::min(band->w, whole->w)) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(
            static_cast<Uint8*>(whole->pixels) +
                static_cast<ptrdiff_t>(job.row0 + y) * whole->pitch,
            static_cast<const Uint8*>(band->pixels) + static_cast<ptrdiff_t>(y) * band->pitch,
            rowBytes);
    SDL_FreeSurface(band);
    return true;
}

// Called with the mutex held, once per band. Only the last band returns true, so three bands yield
// one result. If any band failed, that result has a null surface. The shared record is erased
// here, so the job's pointer to it must not be used afterwards.
bool RasterWorker::Assemble(const Job& job, bool bandOk, SDL_Surface*& whole) {
    Banded* b = job.banded;
    b->failed = b->failed || !bandOk;
    if (--b->bandsLeft > 0) return false;
    whole = b->surface;
    if (b->failed) {
        SDL_FreeSurface(whole);
        whole = nullptr;
    }
    std::erase_if(banded_, [&](const auto& p) { return p.get() == b; });
    return true;
}

void RasterWorker::Run(size_t slot) {
    std::unique_lock lock(mutex_);
    // With two or more threads, at most one draws art made ahead, leaving the others for urgent
    // work. A lone thread may take either.
    auto laterFree = [&] { return inHand_.size() < 2 || laterInHand_ == 0; };
    for (;;) {
        wake_.wait(lock,
                   [&] { return stop_ || !queue_.empty() || (!later_.empty() && laterFree()); });
        if (stop_) return;
        const bool later = queue_.empty();
        std::deque<Job>& from = later ? later_ : queue_;
        inHand_[slot] = std::move(from.front());
        from.pop_front();
        ++busy_;
        laterInHand_ += later;
        // A copy, because a repeated request may change the slot's ticket while this thread works
        // unlocked.
        const Job job = inHand_[slot];
        lock.unlock();
        SDL_Surface* whole = nullptr;
        bool bandOk = false;
        if (job.banded)
            bandOk = MakeBand(job);
        else
            whole = RasteriseSvg(*job.bytes, job.size);
        lock.lock();
        if (!job.banded || Assemble(job, bandOk, whole)) {
            Done done{job.path, job.size, whole, job.bucket};
            const SDL_PixelFormat* f = whole ? whole->format : nullptr;
            if (measure_ && f && f->BytesPerPixel == 4 && f->Amask == 0xFF000000u) {
                // Still in hand meanwhile, so it is pending and waited for.
                lock.unlock();
                done.art = MeasureArt(
                    {static_cast<uint32_t*>(whole->pixels), whole->w, whole->h, whole->pitch / 4},
                    true, true, f->Rmask == 0xFFu);
                done.measured = true;
                lock.lock();
            }
            // As the job stands now: a request may have moved its ticket up meanwhile.
            done.ticket = inHand_[slot].ticket;
            // Banded jobs are never queued as made ahead, so their result isn't either.
            done.later = !job.banded && inHand_[slot].later;
            done_.push_back(std::move(done));
        }
        // The result is published before the slot is cleared, under the same lock, so a waiter
        // that finds the work gone also finds its result.
        inHand_[slot] = {};
        --busy_;
        // Uses the flag from when the job was taken, since a request may have cleared the slot's
        // own flag, and the count must fall by what it rose.
        laterInHand_ -= later;
        progress_.notify_all();
        if (later) wake_.notify_all();  // another thread may take art made ahead now
    }
}

}  // namespace carspa
