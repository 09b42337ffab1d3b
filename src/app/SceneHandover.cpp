#include "app/SceneHandover.hpp"

#include "core/SceneCatalog.hpp"
#include "core/World.hpp"
#include "platform/SdlRenderer.hpp"

namespace carspa {

SceneHandover::SceneHandover(World& world, SceneCatalog& scenes, SdlRenderer& renderer)
    : world_(world), scenes_(scenes), renderer_(renderer) {}

SceneHandover::~SceneHandover() {
    scenes_.DropStaged();
}

bool SceneHandover::Ready(int index, double nowMs) {
    const bool ready = Step(index, nowMs);
    if (index_ < 0) return true;  // nothing to build beside
    if (askedMs_ < 0) askedMs_ = nowMs;
    if (!ready && nowMs - askedMs_ < kMaxWaitMs) return false;
    readiedFrames_ = frames_;
    readiedMs_ = nowMs - sinceMs_;
    index_ = -1;
    askedMs_ = -1;
    list_.Clear();
    closed_.Clear();
    return true;
}

void SceneHandover::Ahead(int index, double nowMs) {
    Step(index, nowMs);
}

bool SceneHandover::Step(int index, double nowMs) {
    if (index_ != index || scenes_.StagedIndex() != index) {
        index_ = index;
        phase_ = Phase::Building;
        sinceMs_ = nowMs;
        askedMs_ = -1;
        frames_ = 0;
        next_ = 0;
        list_.Clear();
        closed_.Clear();
        // Nothing to build beside (a scene made in code): it loads at once, as it always did.
        if (!scenes_.Stage(index)) {
            index_ = -1;
            readiedFrames_ = 0;
            readiedMs_ = 0;
            return true;
        }
    }
    ++frames_;
    switch (phase_) {
        case Phase::Building:
            if (scenes_.StepStaged(kSliceMs)) {
                layout_.BuildStaged(world_, scenes_.StagedTops(), list_);
                phase_ = Phase::Asking;
            }
            return false;
        case Phase::Asking:
            renderer_.Prepare(list_, next_, kSliceMs);
            if (next_ >= list_.Items().size()) {
                layout_.BuildStaged(world_, scenes_.StagedTops(), closed_, true);
                next_ = 0;
                phase_ = Phase::Reading;
            }
            return false;
        case Phase::Reading:
            // What it keeps closed (its panels) is made ready ahead behind everything else:
            // its files read a slice at a time, then its rasters queued, so a panel that opens
            // soon after the change (the menu's daily reward) has its art in.
            renderer_.ReadAhead(closed_, next_, kSliceMs);
            if (next_ >= closed_.Items().size()) {
                renderer_.PrepareAhead(closed_, true);
                phase_ = Phase::Waiting;
            }
            return false;
        case Phase::Waiting:
        case Phase::Done: {
            // Looked up again now and then, so what was made of it stays while the scene in
            // play goes on (and what did not fit yet is made as room comes).
            if (frames_ % kAheadEveryFrames == 0) renderer_.PrepareAhead(closed_, true);
            // Finished rasters are taken in at the end of each drawn frame (a few MB a frame);
            // asking again finds them, and keeps them from looking unused meanwhile.
            size_t from = 0;
            const bool in = renderer_.Prepare(list_, from, kMaxWaitMs);
            if (in) phase_ = Phase::Done;
            return in;
        }
    }
    return false;
}

}  // namespace carspa
