#include "render/ArtPixels.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "core/compat/Threads.hpp"
#include "render/ArtRasterizer.hpp"
#include "render/Sprite.hpp"

namespace carspa {

namespace {

IArtRasterizer* g_rasterizer = nullptr;
constexpr int kMaxSide = 4096;

// Load's sizes: 0 is the art's own, rounded. False when outside what Load makes.
bool Resolve(const Sprite& art, int& width, int& height) {
    if (width == 0 || height == 0) {
        width = static_cast<int>(std::lround(art.width));
        height = static_cast<int>(std::lround(art.height));
    }
    return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide;
}

// One file at one size, asked for ahead: made on the background thread, then held.
struct Made {
    Sprite art;  // a copy: the job outlives nothing it points at (files have no pixels)
    int width = 0, height = 0;
    int asks = 1;  // loads still to come: the last one takes the pixels
    bool done = false, ok = false;
    std::vector<uint32_t> pixels;
    std::string error;
    size_t Bytes() const { return pixels.size() * sizeof(uint32_t); }
};

// The background thread and what it made; started with the first Ahead.
class AheadWork {
  public:
    ~AheadWork() { Stop(); }

    void Ask(const Sprite& art, int width, int height) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const std::shared_ptr<Made> m = Find(art, width, height)) {
            ++m->asks;
            return;
        }
        auto made = std::make_shared<Made>();
        made->art = art, made->width = width, made->height = height;
        made_.push_back(made);
        queue_.push_back(std::move(made));
        if (!thread_.joinable()) {
            stop_ = false;
            thread_ = std::thread([this] { Run(); });
        }
        changed_.notify_all();
    }

    // The pixels asked for ahead (waited for if still being made): true with `out` and `ok`
    // set; false when they were never asked for (or have been dropped).
    bool Take(const Sprite& art, int width, int height, std::vector<uint32_t>& out, bool& ok,
              std::string& error) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::shared_ptr<Made> made = Find(art, width, height);
        if (!made) return false;
        changed_.wait(lock, [&] { return made->done; });
        ok = made->ok;
        if (!ok) {
            error = made->error;
        } else if (--made->asks > 0) {
            out = made->pixels;
        } else {
            // The last load asked for: the pixels are its, and nothing is left held.
            held_ -= made->Bytes();
            out = std::move(made->pixels);
            made_.erase(std::find(made_.begin(), made_.end(), made));
        }
        return true;
    }

    void DropMade() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(made_, [](const std::shared_ptr<Made>& m) { return m->done; });
        held_ = 0;
    }

    // Finishes the job in flight, forgets the rest.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        // A Load waiting for one of these would wait for ever: they end unmade.
        for (const auto& m : made_)
            if (!m->done) m->done = true, m->error = m->art.path + ": the rasteriser went";
        queue_.clear();
        made_.clear();
        held_ = 0;
        changed_.notify_all();
    }

    size_t Held() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }

  private:
    std::shared_ptr<Made> Find(const Sprite& art, int width, int height) const {
        for (const auto& m : made_)
            if (m->width == width && m->height == height && m->art.path == art.path) return m;
        return nullptr;
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            std::shared_ptr<Made> job = std::move(queue_.front());
            queue_.pop_front();
            IArtRasterizer* rasterizer = g_rasterizer;
            lock.unlock();
            int w = job->width, h = job->height;
            std::vector<uint32_t> pixels;
            std::string error = job->art.path + ": no art rasteriser is installed";
            const bool ok = rasterizer && rasterizer->Rasterize(job->art, w, h, pixels, error);
            lock.lock();
            job->ok = ok && w == job->width && h == job->height;
            if (job->ok) job->pixels = std::move(pixels);
            job->error = std::move(error);
            job->done = true;
            held_ += job->Bytes();
            Trim();
            changed_.notify_all();
        }
    }

    // The oldest made entries go while more than kHeldBytes are held.
    void Trim() {
        for (auto it = made_.begin(); held_ > ArtPixels::kHeldBytes && it != made_.end();) {
            if (!(*it)->done) {
                ++it;
                continue;
            }
            held_ -= (*it)->Bytes();
            it = made_.erase(it);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Made>> queue_;
    std::vector<std::shared_ptr<Made>> made_;  // oldest first, in flight or made
    size_t held_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

AheadWork& Work() {
    static AheadWork work;
    return work;
}

}  // namespace

void ArtPixels::SetRasterizer(IArtRasterizer* rasterizer) {
    if (kHaveThreads) Work().Stop();
    g_rasterizer = rasterizer;
}
IArtRasterizer* ArtPixels::Rasterizer() {
    return g_rasterizer;
}

void ArtPixels::Ahead(const Sprite& art, int width, int height) {
    if (!kHaveThreads || art.pixels || !g_rasterizer || !Resolve(art, width, height) ||
        width == 0 || height == 0)
        return;
    Work().Ask(art, width, height);
}

void ArtPixels::DropUntaken() {
    if (kHaveThreads) Work().DropMade();
}

size_t ArtPixels::HeldBytes() {
    return kHaveThreads ? Work().Held() : 0;
}

bool ArtPixels::Load(const Sprite& art, int& width, int& height, std::vector<uint32_t>& out,
                     std::string& error) {
    const std::string name = art.path.empty() ? std::string("a pixel sprite") : art.path;
    if (!Resolve(art, width, height)) {
        error = name + ": " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is outside 1.." + std::to_string(kMaxSide);
        return false;
    }
    if (art.pixels) {
        const int sw = static_cast<int>(art.width), sh = static_cast<int>(art.height);
        if (sw <= 0 || sh <= 0 || width == 0 || height == 0) {
            error = name + ": the pixel sprite is empty";
            return false;
        }
        out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const int sy = static_cast<int>(static_cast<long long>(y) * sh / height);
            for (int x = 0; x < width; ++x) {
                const int sx = static_cast<int>(static_cast<long long>(x) * sw / width);
                out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    art.pixels[static_cast<size_t>(sy) * static_cast<size_t>(sw) +
                               static_cast<size_t>(sx)];
            }
        }
        return true;
    }
    if (!g_rasterizer) {
        error = name + ": no art rasteriser is installed";
        return false;
    }
    bool ok = false;
    if (kHaveThreads && width > 0 && height > 0 && Work().Take(art, width, height, out, ok, error))
        return ok;
    return g_rasterizer->Rasterize(art, width, height, out, error);
}

}  // namespace carspa
