#pragma once
// Every call into an outside SDK goes through SdkCall: a failure is logged and otherwise
// ignored, so the game goes on without the service.
#include <exception>
#include <string>

#include "core/Log.hpp"

namespace carspa {

template <class F>
void SdkCall(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed");
    }
}

}  // namespace carspa
