#pragma once
// The game inside a web page (the Emscripten build); natively every call here does nothing.
// The page's own side is web/page.js and web/storage.js.
#include <string>

namespace carspa {

class WebPage {
  public:
    /// Hands the drawn frame to the browser and returns at its next animation frame: the page
    /// only shows a frame, and only delivers input, once the game gives the browser its turn.
    static void AwaitNextFrame();
    /// From now on every finished save and preference write under `dataDir` is copied to the
    /// browser's IndexedDB. False when `dataDir` lies outside the stored folder (a --data-dir
    /// of the page's own choosing), whose files last only as long as the page.
    static bool KeepDataDirectory(const std::string& dataDir);
    /// The device's memory as the browser tells it (SDL cannot see it there): Chrome's
    /// navigator.deviceMemory, in steps up to 8 GB; a browser that does not say counts as
    /// 4096 MB, a common phone, not as a device too small for ads. Under node the machine's.
    /// 0 natively.
    static int DeviceMemoryMB();
};

}  // namespace carspa
