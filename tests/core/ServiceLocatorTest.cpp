// A process-wide service: the installed one while it is installed, else the built-in fallback.
#include <gtest/gtest.h>

#include "core/ServiceLocator.hpp"

namespace carspa::test {
namespace {

struct ICounter {
    virtual ~ICounter() = default;
    virtual void Add() = 0;
};
struct Counter final : ICounter {
    void Add() override { ++count; }
    int count = 0;
};

}  // namespace
}  // namespace carspa::test

namespace carspa {
using CounterService = ServiceLocator<test::ICounter>;
// The specialization has to be declared before the first use that would instantiate BuiltIn, so it
// stands ahead of the test.
template <>
test::ICounter& CounterService::BuiltIn() {
    static test::Counter builtIn;
    return builtIn;
}
}  // namespace carspa

namespace carspa::test {
namespace {

TEST(ServiceLocator, CallsGoToTheInstalledServiceUntilNullRestoresTheBuiltIn) {
    auto& builtIn = static_cast<Counter&>(CounterService::BuiltIn());
    // The built-in counter is a static that lasts as long as the process, so its count is compared
    // with a reading taken here, not with zero.
    const int before = builtIn.count;
    CounterService::Get().Add();
    EXPECT_EQ(builtIn.count, before + 1);

    Counter installed;
    CounterService::Install(&installed);
    CounterService::Get().Add();
    CounterService::Get().Add();
    EXPECT_EQ(installed.count, 2);
    EXPECT_EQ(builtIn.count, before + 1);

    // The installed counter is a local, so it must be taken out of the locator before the test
    // returns and its address dies.
    CounterService::Install(nullptr);
    CounterService::Get().Add();
    EXPECT_EQ(&CounterService::Get(), &builtIn);
    EXPECT_EQ(builtIn.count, before + 2);
    EXPECT_EQ(installed.count, 2);
}

}  // namespace
}  // namespace carspa::test
