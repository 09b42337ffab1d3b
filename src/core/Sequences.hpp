#pragma once
// The running timed sequences of a world. Internal to World.
#include <vector>

#include "core/Routine.hpp"

namespace carspa {

class Behaviour;
struct Time;

class Sequences {
  public:
    ~Sequences();
    SequenceId Start(Behaviour& owner, Routine routine, const Time& time);
    void Stop(Behaviour& owner, SequenceId id);
    void StopAll(Behaviour& owner);
    void StopEverything();
    /// Resumes every sequence whose wait is over (seconds, frame, condition).
    void Tick(const Time& time);
    /// Resumes the sequences waiting for the end of the frame.
    void TickEndOfFrame(const Time& time);

  private:
    struct Entry {
        Routine::Handle handle{};
        Behaviour* owner = nullptr;
        SequenceId id = 0;
        double resumeAt = 0;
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
