/*
 * Keeps one process-wide hook in an atomic, so threads may set and call it concurrently.
 */
#include "core/DurableWrites.hpp"

#include <atomic>

namespace carspa {
namespace {
std::atomic<DurableWrites::Hook> g_hook{nullptr};
}  // namespace

void DurableWrites::SetHook(Hook hook) {
    g_hook.store(hook);
}

void DurableWrites::Finished() {
    // Loaded once, so a hook removed after the test cannot turn this into a null call.
    if (const Hook hook = g_hook.load()) hook();
}

}  // namespace carspa
