#pragma once
// What the process holds in memory, as the system and the allocator see it: resident now, the
// most it has been resident (what `time -v` calls maximum resident set size), and how much of
// the allocator's memory is in use or lies free inside its heaps. For --frame-stats; where the
// system does not say (a browser build), the figures are 0.
#include <cstddef>

namespace carspa {

struct ProcessMemory {
    size_t resident = 0;
    size_t peakResident = 0;
    size_t mallocInUse = 0;    ///< handed out by malloc and not yet freed
    size_t mallocOwnMaps = 0;  ///< of those, blocks big enough to be mapped on their own
    size_t mallocFree = 0;     ///< free inside malloc's heaps: resident or not, not in use

    static ProcessMemory Read();
    /// The kernel's high-water mark alone: one cheap call, for checking often.
    static size_t PeakResident();
};

}  // namespace carspa
