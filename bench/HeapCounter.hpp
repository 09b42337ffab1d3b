#pragma once
// Counts every heap allocation a benchmark binary makes. Including this header replaces the
// global operator new and delete (every form: plain, array, nothrow and aligned), so it goes
// into exactly one source file of a binary; each bench/*.cpp is its own binary.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace carspa {

class HeapCounter {
  public:
    /// Allocations so far in this process; a difference of two readings is what ran between.
    static long long Count() { return count_.load(std::memory_order_relaxed); }
    static void Add() { count_.fetch_add(1, std::memory_order_relaxed); }

  private:
    static inline std::atomic<long long> count_{0};
};

}  // namespace carspa

// The replacements pair malloc with free themselves; GCC cannot see that once they inline.
// The warning stays off for the rest of the including file, where the inlined pairs are.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    carspa::HeapCounter::Add();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    carspa::HeapCounter::Add();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return ::operator new(n, t);
}
void* operator new(std::size_t n, std::align_val_t a) {
    carspa::HeapCounter::Add();
    std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return ::operator new(n, a);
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
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
