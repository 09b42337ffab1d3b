// The libFuzzer entry point of one target, chosen when it is built (CARSPA_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const carspa::FuzzTargets::Target target = carspa::FuzzTargets::Find(CARSPA_FUZZ_TARGET);
    target(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
