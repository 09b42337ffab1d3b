#pragma once
// Counts heap allocations made by this thread while a counter is alive (the test binary's
// operator new is replaced in AllocationCounter.cpp).
#include <cstddef>

namespace carspa::test {

class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    size_t Count() const;

  private:
    size_t start_;
};

}  // namespace carspa::test
