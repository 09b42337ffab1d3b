#include "platform/WebPage.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "core/DurableWrites.hpp"

// web/storage.js mounts the stored folder and does the copying; these only ask it to.
EM_JS(int, carspa_storage_covers, (const char* path),
      { return Module.carspaStorage && Module.carspaStorage.covers(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, carspa_storage_written, (), {
    if (Module.carspaStorage) Module.carspaStorage.written();
});
EM_ASYNC_JS(void, carspa_await_animation_frame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
#endif

namespace carspa {

void WebPage::AwaitNextFrame() {
#ifdef __EMSCRIPTEN__
    carspa_await_animation_frame();
#endif
}

bool WebPage::KeepDataDirectory([[maybe_unused]] const std::string& dataDir) {
#ifdef __EMSCRIPTEN__
    if (!carspa_storage_covers(dataDir.c_str())) return false;
    DurableWrites::SetHook([] { carspa_storage_written(); });
#endif
    return true;
}

}  // namespace carspa
