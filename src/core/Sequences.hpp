#pragma once
// The running timed sequences of a world. Internal to World.
#include <vector>

#include "core/Routine.hpp"

namespace carspa {

class Behaviour;
class DelayedCalls;
struct Time;

class Sequences {
  public:
    ~Sequences();
    /// Runs the first step at once; its waits count from `time.eventTime`.
    SequenceId Start(Behaviour& owner, Routine routine, Time& time);
    void Stop(Behaviour& owner, SequenceId id);
    void StopAll(Behaviour& owner);
    void StopEverything();
    /// Resumes every sequence whose wait is over (seconds, frame, condition). A sequence
    /// resumed after WaitForSeconds runs at the time its wait was due, so its next wait counts
    /// from there rather than from this frame; the delayed calls due before (or with) it run
    /// first, so sequences and calls keep one timeline within a frame.
    void Tick(Time& time, DelayedCalls& calls);
    /// Resumes the sequences waiting for the end of the frame.
    void TickEndOfFrame(Time& time);

  private:
    struct Entry {
        Routine::Handle handle{};
        Behaviour* owner = nullptr;
        SequenceId id = 0;
        double resumeAt = 0;  ///< when a WaitForSeconds is due
        uint64_t suspendedFrame = 0;
        bool dead = false;
    };
    // Runs one step; false when the sequence finished or was stopped meanwhile.
    bool Resume(size_t index, const Time& time);
    void Sweep();
    std::vector<Entry> entries_;
    size_t dead_ = 0;
    SequenceId nextId_ = 1;
    int running_ = 0;
};

}  // namespace carspa
