/*
 * Bridges the game to the JavaScript of its page under Emscripten; in a native build the bodies
 * shrink to fixed answers. The C++ methods call small embedded JavaScript functions, which ask the
 * page's storage object or the browser.
 */
#include "platform/WebPage.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "core/DurableWrites.hpp"

// web/storage.js mounts the stored folder and does the copying; these only ask it to. The
// JavaScript in here avoids '!==' and '===', which clang-format would split.
EM_JS(int, carspa_storage_covers, (const char* path),
      { return Module.carspaStorage && Module.carspaStorage.covers(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, carspa_storage_written, (), {
    if (Module.carspaStorage) Module.carspaStorage.written();
});
EM_JS(int, carspa_device_memory_mb, (), {
    if (typeof navigator != 'undefined' && navigator.deviceMemory)
        return Math.round(navigator.deviceMemory * 1024);
    if (typeof process != 'undefined' && process.versions && process.versions.node)
        return Math.round(require('os').totalmem() / 1048576);
    return 4096;
});
EM_ASYNC_JS(void, carspa_await_animation_frame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
#endif

namespace carspa {

void WebPage::AwaitNextFrame() {
#ifdef __EMSCRIPTEN__
    // Suspends the C++ stack until the promise resolves, so the caller carries on with its locals
    // intact.
    carspa_await_animation_frame();
#endif
}

bool WebPage::KeepDataDirectory([[maybe_unused]] const std::string& dataDir) {
#ifdef __EMSCRIPTEN__
    // The hook is set only once the page confirms the folder; on false, no hook is installed here.
    if (!carspa_storage_covers(dataDir.c_str())) return false;
    DurableWrites::SetHook([] { carspa_storage_written(); });
#endif
    return true;
}

int WebPage::DeviceMemoryMB() {
#ifdef __EMSCRIPTEN__
    // A reported 0.5 GB becomes 512.
    return carspa_device_memory_mb();
#else
    return 0;
#endif
}

}  // namespace carspa
