/*
 * Reads the process's memory figures from the kernel and from glibc's allocator, leaving at 0
 * whatever the platform does not offer or a failed call does not deliver.
 */
#include "app/ProcessMemory.hpp"

#include <cstdio>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace carspa {

size_t ProcessMemory::PeakResident() {
#if defined(__linux__)
    rusage usage{};
    // Linux gives ru_maxrss in kilobytes, hence the 1024.
    if (getrusage(RUSAGE_SELF, &usage) == 0) return static_cast<size_t>(usage.ru_maxrss) * 1024;
#endif
    return 0;
}

ProcessMemory ProcessMemory::Read() {
    ProcessMemory m;
    m.peakResident = PeakResident();
#if defined(__linux__)
    // statm: total and resident size in pages.
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long size = 0, resident = 0;
        if (std::fscanf(f, "%lu %lu", &size, &resident) == 2)
            m.resident = static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
        std::fclose(f);
    }
#endif
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    // mallinfo2 came with glibc 2.33.
    const struct mallinfo2 info = mallinfo2();
    m.mallocOwnMaps = info.hblkhd;
    // uordblks leaves out blocks mapped on their own, so hblkhd is added.
    m.mallocInUse = info.uordblks + info.hblkhd;
    m.mallocFree = info.fordblks;
#endif
    return m;
}

}  // namespace carspa
