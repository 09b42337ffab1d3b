/*
 * Runs coroutines step by step against the game clock. Start and the two ticks all go through
 * Resume, which runs one step and records when the sequence suspended and when a timed wait is
 * due. Stopping only marks an entry dead; Sweep later destroys the coroutine and closes the gap.
 * This split lets a step start or stop sequences, its own included, while a tick is walking the
 * list by index.
 */
#include "core/Sequences.hpp"

#include <exception>

#include "core/DelayedCalls.hpp"
#include "core/Log.hpp"
#include "core/Time.hpp"

namespace carspa {

// Rethrows the current exception to learn its type and lets none escape, so a failing sequence
// ends without taking down the tick that resumed it.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed sequence failed and was ended: ") + e.what());
    } catch (...) {
        Log::Error("A timed sequence failed and was ended");
    }
}

// The entries hold plain handles that free nothing by themselves, so the coroutines still
// suspended must be destroyed here.
Sequences::~Sequences() {
    StopEverything();
    Sweep();
}

// Returns 0 for an empty routine, and also when the first step already finished or was stopped,
// since no sequence is left to stop by id.
SequenceId Sequences::Start(Behaviour& owner, Routine routine, Time& time) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    SequenceId id = nextId_++;
    entries_.push_back(Entry{h, &owner, id, 0, time.frameCount, false});
    return Resume(entries_.size() - 1, time) ? id : 0;
}

bool Sequences::Resume(size_t index, const Time& time) {
    Routine::Handle h = entries_[index].handle;
    // Cleared so that the wait read after the step is one this step set, not a leftover of the
    // previous one.
    h.promise().wait = WaitKind::None;
    ++running_;
    h.resume();
    --running_;
    Entry& e = entries_[index];  // resume may have grown the vector
    // Stopped during its own step: Stop has already counted it in dead_, and counting it again
    // would put the tally wrong.
    if (e.dead) return false;
    if (h.done()) {
        e.dead = true;
        ++dead_;
        return false;
    }
    auto& p = h.promise();
    e.suspendedFrame = time.frameCount;
    // Counts from eventTime, not from the frame's time. A step due at 1.5 s but run in the frame
    // at 1.51 s that waits 1 s more is due at 2.5, not 2.51.
    e.resumeAt = p.wait == WaitKind::Seconds ? time.eventTime + static_cast<double>(p.seconds) : 0;
    return true;
}

void Sequences::Stop(Behaviour& owner, SequenceId id) {
    for (auto& e : entries_)
        if (!e.dead && e.owner == &owner && e.id == id) {
            e.dead = true;
            ++dead_;
        }
}

void Sequences::StopAll(Behaviour& owner) {
    for (auto& e : entries_)
        if (!e.dead && e.owner == &owner) {
            e.dead = true;
            ++dead_;
        }
}

void Sequences::StopEverything() {
    for (auto& e : entries_)
        if (!e.dead) {
            e.dead = true;
            ++dead_;
        }
}

void Sequences::Tick(Time& time, DelayedCalls& calls) {
    // Waits compare against the frame's time with a little slack, so 90 frames of 1/60 s
    // satisfy a 1.5 s wait despite float rounding.
    constexpr double kSlack = 1e-5;
    size_t n = entries_.size();  // sequences started during this pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        // A sequence that already ran a step this frame, by Start or otherwise, waits for a later
        // one.
        if (e.dead || e.suspendedFrame >= time.frameCount) continue;
        auto& p = e.handle.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::Seconds:
                due = time.time + kSlack >= e.resumeAt;
                break;
            case WaitKind::Frame:
                due = true;
                break;
            case WaitKind::Until:
                due = !p.until || p.until();
                break;
            case WaitKind::None:
                due = true;
                break;
            case WaitKind::EndOfFrame:
                break;
        }
        if (!due) continue;
        // After WaitForSeconds the step runs at the time its wait was due; other waits end with
        // the frame's own work.
        double at = time.eventTime;
        if (p.wait == WaitKind::Seconds) {
            // Copied out first, because the delayed calls may grow the vector and leave `e` and
            // `p` dangling.
            at = e.resumeAt;
            calls.Run(time, at);  // may start or stop sequences: look the entry up again
            if (entries_[i].dead) continue;
        }
        // The slack can let a wait through slightly early; the scope then caps its time at the
        // frame's own.
        AtEventTime scope(time, at);
        Resume(i, time);
    }
    Sweep();
}

void Sequences::TickEndOfFrame(Time& time) {
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        // Has no frame check, unlike Tick, so a sequence that began this wait during the frame
        // resumes at the end of that same frame.
        if (!e.dead && e.handle.promise().wait == WaitKind::EndOfFrame) Resume(i, time);
    }
    Sweep();
}

void Sequences::Sweep() {
    // A coroutine may be destroyed only while suspended, and callers further up still use indices
    // into the vector, so nothing is removed while a step is running.
    if (running_ > 0 || dead_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) {
            entries_[i].handle.destroy();
        } else {
            // Moves survivors forward in their old order, so sequences keep being resumed in the
            // order they were started.
            entries_[out++] = entries_[i];
        }
    }
    entries_.resize(out);
    dead_ = 0;
}

}  // namespace carspa
