/*
 * Provides one process-wide set of frame counters and a millisecond clock meant for differences,
 * not dates.
 */
#include "core/FrameNotes.hpp"

#include <chrono>

namespace carspa {

FrameNotes& FrameNotes::Current() {
    static FrameNotes notes;
    return notes;
}

double FrameNotes::NowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace carspa
