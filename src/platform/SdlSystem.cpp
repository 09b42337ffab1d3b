/*
 * Backs the device interface with SDL, turning to WebPage for data directory persistence and as a
 * second source for the memory size. The data directory is resolved by a static call, so it needs
 * no instance. Page opening passes through one URL check before either the headless log or SDL
 * sees the address.
 */
#include "platform/SdlSystem.hpp"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "core/Log.hpp"
#include "platform/PngCodec.hpp"
#include "platform/WebPage.hpp"

namespace carspa {

std::optional<std::string> SdlSystem::ResolveDataDir(const std::optional<std::string>& dataDirFlag,
                                                     std::string& error) {
    std::string dir;
    if (dataDirFlag) {
        dir = *dataDirFlag;
    } else {
        char* pref = SDL_GetPrefPath("CarSpa", "CarSpa");
        if (!pref) {
            error = std::string("cannot find a data directory: ") + SDL_GetError();
            return std::nullopt;
        }
        dir = pref;
        // SDL allocated this buffer, so it is released here once dir holds its own copy.
        SDL_free(pref);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        error = "cannot create data directory " + dir + (ec ? ": " + ec.message() : "");
        return std::nullopt;
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Trailing slashes are gone by now ("/data//" becomes "/data", while "/" stays). A false
    // result is only logged, and the directory is still returned.
    if (!WebPage::KeepDataDirectory(dir))
        Log::Info("data directory " + dir +
                  " is not stored by the browser: it lasts as long as the page");
    return dir;
}

int SdlSystem::SystemRamMB() const {
    if (ramOverride_) return *ramOverride_;
    const int mb = SDL_GetSystemRAM();
    return mb > 0 ? mb : WebPage::DeviceMemoryMB();
}

bool SdlSystem::IsWebUrl(const std::string& url) {
    auto startsWith = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("https://") && !startsWith("http://")) return false;
    // Control characters and spaces have no place in a URL handed to the desktop's opener.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

bool SdlSystem::OpenURL(const std::string& url) {
    if (!IsWebUrl(url)) {
        Log::Error("open url: refused \"" + url + "\" (only http and https pages open)");
        return false;
    }
    // Tested after the URL check, so headless runs refuse the same addresses.
    if (headless_) {
        Log::Info("open url: " + url + " (headless, not opened)");
        return true;
    }
    // SDL_OpenURL reports success even when nothing could open the page; its failure return
    // is still worth logging.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("open url: " + url + ": " + SDL_GetError());
        return false;
    }
    Log::Info("open url: " + url);
    return true;
}

bool SdlSystem::DecodePng(std::span<const uint8_t> bytes, int& width, int& height,
                          std::vector<uint32_t>& pixels, std::string& error) {
    return PngCodec::Decode(bytes, width, height, pixels, error);
}

}  // namespace carspa
