#pragma once
// A window's scene change, done beside the scene in play. When a scene asks for the next one,
// the next one is built a part a frame, staged (asleep, outside every scene); then what it will
// show when it wakes is laid out and its art and text asked for, a part a frame (then the files
// of what it keeps closed read and that art made ready ahead, behind everything else); the
// rasterisers make it in the background while the scene in play (the splash, the loading
// screen, the menu with its play button pressed) goes on at frame rate. Only once that art is in
// does the world swap the scenes, at the end of a frame; so the new scene's first frame draws at
// once, with no hold. A loading screen that knows which scene comes next says so when it begins
// (World::ExpectScene), and the work starts then, while its bar still fills. A scene asked for that
// takes longer than `kMaxWaitMs` to get ready loads anyway (the loading hold of its first frame
// takes what is left). Headless runs load at the frame that asked, so every run plays the same
// frames; they have no handover, nor has a build without threads.
#include <cstdint>

#include "render/DrawList.hpp"
#include "render/SceneRenderer.hpp"

namespace carspa {

class SceneCatalog;
class SdlRenderer;
class World;

class SceneHandover {
  public:
    SceneHandover(World& world, SceneCatalog& scenes, SdlRenderer& renderer);
    ~SceneHandover();
    SceneHandover(const SceneHandover&) = delete;
    SceneHandover& operator=(const SceneHandover&) = delete;

    /// The world's scene gate: whether scene `index` may replace the one in play at the end of
    /// this frame (`nowMs` on a steady clock). Each call does one frame's part of the work.
    bool Ready(int index, double nowMs);
    /// The same frame's part of the work for a scene only expected so far (a loading screen
    /// has begun): by the time it is asked for its art may all be in.
    void Ahead(int index, double nowMs);
    /// Scene `index` is built beside the one in play and all its art is in.
    bool Prepared(int index) const { return index_ == index && phase_ == Phase::Done; }
    /// The last change made: over how many frames and milliseconds it was readied.
    int ReadiedFrames() const { return readiedFrames_; }
    double ReadiedMs() const { return readiedMs_; }

    /// Building and asking for art go in slices of about this long, so the frames meanwhile
    /// stay on time.
    static constexpr double kSliceMs = 4;
    static constexpr double kMaxWaitMs = 1500;
    /// How often (frames) the closed art made ahead is looked up again while the change waits.
    static constexpr int kAheadEveryFrames = 15;

  private:
    enum class Phase { Building, Asking, Reading, Waiting, Done };
    /// One frame's part of readying `index`; true once all its art is in.
    bool Step(int index, double nowMs);
    World& world_;
    SceneCatalog& scenes_;
    SdlRenderer& renderer_;
    SceneRenderer layout_;
    int index_ = -1;  // the scene being readied; -1: none
    Phase phase_ = Phase::Building;
    double sinceMs_ = 0;   // readying began
    double askedMs_ = -1;  // it was asked for; -1: not yet
    int frames_ = 0;
    size_t next_ = 0;  // the next item of list_ to ask for
    DrawList list_;    // what the staged scene will show when it wakes
    DrawList closed_;  // ... and what it keeps closed, made ready ahead
    int readiedFrames_ = 0;
    double readiedMs_ = 0;
};

}  // namespace carspa
