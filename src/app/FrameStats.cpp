/*
 * Collects the timings of a run frame by frame and turns them into a text report at the end. Add
 * takes each frame once, in order: it files the times, sums the holds and sound synthesis, passes
 * the frame to NoteSceneChange and then ranks it among the slowest. The other Note calls keep a
 * highest value or overwrite running totals. Print only reads what was gathered, and Quantile
 * works on a copy, so reporting leaves the data as it was.
 */
#include "app/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace carspa {

FrameStats::FrameStats() {
    // About ten minutes at 60 fps before the first growth.
    totals_.reserve(36000);
    updates_.reserve(36000);
    draws_.reserve(36000);
    presents_.reserve(36000);
}

// Frames must arrive in play order, because NoteSceneChange ties holds and following frames to the
// last change it has seen.
void FrameStats::Add(const Frame& frame) {
    totals_.push_back(static_cast<float>(frame.TotalMs()));
    updates_.push_back(static_cast<float>(frame.updateMs));
    // Frames not drawn are left out rather than entered as zeros, which would pull the draw and
    // present percentiles down. These two lists can therefore be shorter than totals_, and an
    // index in one does not match the other.
    if (frame.drawn) {
        draws_.push_back(static_cast<float>(frame.drawMs));
        presents_.push_back(static_cast<float>(frame.presentMs));
    }
    // TotalMs leaves the hold out, so this is the one place where it enters the sums.
    if (frame.heldMs > 0) {
        ++holds_;
        heldMs_ += frame.heldMs;
        longestHoldMs_ = std::max(longestHoldMs_, frame.heldMs);
    }
    if (frame.notes.synths > 0) {
        synths_ += frame.notes.synths;
        ++synthFrames_;
        synthMs_ += frame.notes.synthMs;
        longestSynthMs_ = std::max(longestSynthMs_, frame.notes.synthMs);
    }
    // Must stay above the early return below, as must anything else that has to see every frame.
    NoteSceneChange(frame);
    // Keep the five slowest, slowest first.
    int at = slowestCount_;
    while (at > 0 && slowest_[static_cast<size_t>(at - 1)].TotalMs() < frame.TotalMs()) --at;
    // All five kept frames are at least as slow as this one. The comparison above is strict, so on
    // a tie the earlier frame keeps its place.
    if (at >= static_cast<int>(slowest_.size())) return;
    // Shifts from the back so no entry is overwritten before it is copied. With five kept and at =
    // 1, i runs 4, 3, 2: the old fifth drops out and slot 1 comes free.
    for (int i = std::min(slowestCount_, static_cast<int>(slowest_.size()) - 1); i > at; --i)
        slowest_[static_cast<size_t>(i)] = slowest_[static_cast<size_t>(i - 1)];
    slowest_[static_cast<size_t>(at)] = frame;
    slowestCount_ = std::min(slowestCount_ + 1, static_cast<int>(slowest_.size()));
}

// The order of the three steps matters: a hold goes to the change already on record, then this
// frame counts among that change's first frames, and only then is a change built at this frame's
// end added.
void FrameStats::NoteSceneChange(const Frame& frame) {
    SceneChange* last = changes_.empty() ? nullptr : &changes_.back();
    if (frame.heldMs > 0) {
        // A hold belongs to the scene change before it; one with none before is the first
        // scene's, built before the loop started.
        if (!last || last->holdMs > 0 || last->after > 0) {
            changes_.push_back({});
            last = &changes_.back();
            last->scene = frame.scene;
        }
        last->holdMs = frame.heldMs;
    }
    // The frame that builds a scene still counts here for the scene before it, with its load time,
    // if that one has not had its 60 frames yet.
    if (last && last->frame != frame.number && last->after < kFramesAfterLoad) {
        ++last->after;
        last->afterMaxMs = std::max(last->afterMaxMs, frame.TotalMs());
        if (frame.TotalMs() > kFrameBudgetMs) ++last->afterLate;
    }
    // Added last, so the new entry starts counting with the next frame. The push may move the
    // vector's storage, so `last` must not be used after it.
    if (frame.notes.sceneLoads > 0) {
        SceneChange c;
        c.scene = frame.scene;
        c.frame = frame.number;
        c.gameTime = frame.gameTime;
        c.loadMs = frame.notes.sceneLoadMs;
        c.frameMs = frame.TotalMs();
        c.readiedFrames = frame.notes.readiedFrames;
        c.readiedMs = frame.notes.readiedMs;
        changes_.push_back(c);
    }
}

void FrameStats::NoteTextureBytes(size_t bytes) {
    peakTextureBytes_ = std::max(peakTextureBytes_, bytes);
}

void FrameStats::NoteRasters(size_t peakShownBytes, int made, int remade) {
    // The arguments are totals so far, so they replace the old values; adding them would count
    // earlier work twice.
    peakShownBytes_ = peakShownBytes;
    rastersMade_ = made;
    rastersRemade_ = remade;
}

void FrameStats::NoteMemoryPeak(const MemoryPeak& peak) {
    // Strictly higher only, so the first frame to reach a peak keeps its breakdown. Where the
    // system reports 0, memory_ stays empty and Print leaves the memory part out.
    if (peak.process.peakResident > memory_.process.peakResident) memory_ = peak;
}

double FrameStats::Quantile(const std::vector<float>& values, double q) const {
    if (values.empty()) return 0;
    std::vector<float> sorted(values);
    // Nearest rank, turned into an index from 0: for 5 values q = 0.5 gives ceil(2.5) - 1 = 2, the
    // middle one. With q = 0 nothing is subtracted, as the unsigned value would wrap below zero.
    const size_t k = std::min(
        sorted.size() - 1,
        static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - (q > 0 ? 1 : 0));
    // Puts just the k-th value in its sorted place, which is cheaper than a full sort. It reorders
    // the elements, hence the copy.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end());
    return sorted[k];
}

void FrameStats::Print(std::ostream& out) const {
    // One buffer serves every line, so each must be written out before the next is formatted;
    // snprintf cuts off longer text.
    char line[512];
    auto row = [&](const char* name, const std::vector<float>& v) {
        const double max = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        std::snprintf(line, sizeof(line), "  %-7s p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", name,
                      Quantile(v, 0.5), Quantile(v, 0.99), max);
        out << line;
    };
    std::snprintf(line, sizeof(line), "frame-stats: %zu frames, %zu drawn, peak textures %.1f MB\n",
                  totals_.size(), draws_.size(),
                  static_cast<double>(peakTextureBytes_) / (1024.0 * 1024.0));
    out << line;
    std::snprintf(line, sizeof(line),
                  "  rasters: %d made, %d of them made again; peak shown in one frame %.1f MB\n",
                  rastersMade_, rastersRemade_,
                  static_cast<double>(peakShownBytes_) / (1024.0 * 1024.0));
    out << line;
    std::snprintf(line, sizeof(line),
                  "  kept frame: %d frames drew on from a kept copy of what had not changed, "
                  "%d copies taken\n",
                  keptPutBack_, keptCopies_);
    out << line;
    row("frame", totals_);
    row("update", updates_);
    row("draw", draws_);
    row("present", presents_);
    std::snprintf(line, sizeof(line),
                  "  loading holds: %d, %.1f ms in all, longest %.1f ms (a new scene's art "
                  "rasterised behind the loading screen)\n",
                  holds_, heldMs_, longestHoldMs_);
    out << line;
    std::snprintf(line, sizeof(line),
                  "  sound synthesised on the main thread: %d clips in %d frames, %.1f ms in all, "
                  "at most %.1f ms in a frame\n",
                  synths_, synthFrames_, synthMs_, longestSynthMs_);
    out << line;
    if (!changes_.empty())
        out << "  scene changes (the frame that built the scene, its loading hold, the "
               "frames after it):\n";
    for (const SceneChange& c : changes_) {
        // Frame 0 marks an entry NoteSceneChange made from a hold with no load on record, so it
        // has no load figures to print.
        if (c.frame == 0)
            std::snprintf(line, sizeof(line), "    scene %d before the first frame", c.scene);
        else
            std::snprintf(line, sizeof(line),
                          "    scene %d at %.2f s (#%llu): load %.1f ms in a %.1f ms frame",
                          c.scene, c.gameTime, static_cast<unsigned long long>(c.frame), c.loadMs,
                          c.frameMs);
        out << line;
        if (c.readiedFrames > 0) {
            std::snprintf(line, sizeof(line), ", readied over %d frames (%.1f ms) before",
                          c.readiedFrames, c.readiedMs);
            out << line;
        }
        // Ends the line begun above, which has no newline until here.
        std::snprintf(line, sizeof(line),
                      ", hold %.1f ms, next %d frames max %.2f ms, %d over %.1f ms\n", c.holdMs,
                      c.after, c.afterMaxMs, c.afterLate, kFrameBudgetMs);
        out << line;
    }
    out << "  slowest frames:\n";
    for (int i = 0; i < slowestCount_; ++i) {
        const Frame& f = slowest_[static_cast<size_t>(i)];
        std::snprintf(line, sizeof(line),
                      "    #%llu at %.2f s: %.2f ms (update %.2f, draw %.2f, present %.2f, end of "
                      "frame %.2f)",
                      static_cast<unsigned long long>(f.number), f.gameTime, f.TotalMs(),
                      f.updateMs, f.drawMs, f.presentMs, f.endMs);
        out << line;
        const FrameNotes& n = f.notes;
        auto note = [&](const char* what, int count, double ms) {
            if (count <= 0) return;
            std::snprintf(line, sizeof(line), "; %d %s %.1f ms", count, what, ms);
            out << line;
        };
        note("scene load", n.sceneLoads, n.sceneLoadMs);
        note("raster", n.rasters, n.rasterMs);
        // Smaller waits would show as 0.0 ms.
        if (n.rasterWaitMs > 0.05) {
            std::snprintf(line, sizeof(line), "; raster wait %.1f ms", n.rasterWaitMs);
            out << line;
        }
        note("synthesis", n.synths, n.synthMs);
        note("text run", n.textRuns, n.textMs);
        out << "\n";
    }
    const MemoryPeak& m = memory_;
    // Without a recorded peak the report ends here, so lines meant for every run belong above
    // this.
    if (m.process.peakResident == 0) return;
    auto mb = [](size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    std::snprintf(line, sizeof(line),
                  "  peak resident %.1f MB, reached in frame #%llu at %.2f s; at that frame's "
                  "end:\n",
                  mb(m.process.peakResident), static_cast<unsigned long long>(m.frame), m.gameTime);
    out << line;
    std::snprintf(line, sizeof(line),
                  "    resident %.1f MB: textures %.1f MB (+%.1f MB rasters waiting to upload), "
                  "text runs %.1f MB, SVG sources %.1f MB, sound %.1f MB, kept frame %.1f MB\n",
                  mb(m.process.resident), mb(m.textures), mb(m.rastersWaiting), mb(m.textRuns),
                  mb(m.svgSources), mb(m.sound), mb(m.keptFrame));
    out << line;
    std::snprintf(line, sizeof(line),
                  "    malloc: %.1f MB in use (%.1f MB of it in blocks mapped on their own), "
                  "%.1f MB free in its heaps\n",
                  mb(m.process.mallocInUse), mb(m.process.mallocOwnMaps), mb(m.process.mallocFree));
    out << line;
}

}  // namespace carspa
