#pragma once
// The device services the game asks of the platform: where its data lives, how much memory the
// device has, opening a web page, quitting.
#include <optional>
#include <string>

#include "core/Device.hpp"

namespace carspa {

class SdlSystem final : public IDevice {
  public:
    /// `dataDirFlag` is --data-dir; without it SDL's per-user pref path ("CarSpa"/"CarSpa").
    /// The directory is created. Returns nullopt with `error` set when it cannot be.
    static std::optional<std::string> ResolveDataDir(const std::optional<std::string>& dataDirFlag,
                                                     std::string& error);

    explicit SdlSystem(bool headless) : headless_(headless) {}

    /// Device memory in MB (SDL_GetSystemRAM), unless overridden for tests and checks.
    int SystemRamMB() const override;
    void SetSystemRamOverride(std::optional<int> mb) { ramOverride_ = mb; }

    /// Opens an http(s) page in the browser. Other schemes are refused (the URLs come from
    /// scene content, and a file: or custom scheme there should never launch programs).
    /// A headless run logs the URL instead. Returns whether it was handed on.
    bool OpenURL(const std::string& url) override;
    static bool IsWebUrl(const std::string& url);

    void RequestQuit() { quitRequested_ = true; }
    void Quit() override { RequestQuit(); }
    bool DecodePng(std::span<const uint8_t> bytes, int& width, int& height,
                   std::vector<uint32_t>& pixels, std::string& error) override;
    bool QuitRequested() const { return quitRequested_; }

  private:
    bool headless_;
    bool quitRequested_ = false;
    std::optional<int> ramOverride_;
};

}  // namespace carspa
