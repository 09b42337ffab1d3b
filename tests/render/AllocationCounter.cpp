/*
 * Routes global new and delete through malloc and free, tallying allocations per thread while a
 * counter lives there; a counter reports the tally's growth since its construction.
 */
#include "AllocationCounter.hpp"

#include <cstdlib>
#include <new>

namespace {
thread_local size_t gAllocations = 0;
// A depth, not a flag: ending an inner counter leaves an outer one counting.
thread_local int gCounting = 0;

void* Allocate(std::size_t n) {
    if (gCounting > 0) ++gAllocations;
    // malloc(0) may return null, which would pass for failure here.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace carspa::test {

AllocationCounter::AllocationCounter() : start_(gAllocations) {
    ++gCounting;
}
AllocationCounter::~AllocationCounter() {
    --gCounting;
}
size_t AllocationCounter::Count() const {
    return gAllocations - start_;
}

}  // namespace carspa::test
