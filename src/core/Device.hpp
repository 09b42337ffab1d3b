#pragma once
// What the game asks of the device: its memory size (the ad service picks its source by it),
// opening a web page (store listing, privacy policy), quitting and decoding the PNG pictures it
// saved. The app installs the
// platform's implementation; tests and tools use FakeDevice.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace carspa {

class IDevice {
  public:
    virtual ~IDevice() = default;
    /// Device memory in MB.
    virtual int SystemRamMB() const = 0;
    /// Opens an http(s) page; false when it was refused or could not be handed on.
    virtual bool OpenURL(const std::string& url) = 0;
    /// Asks the app to quit after this frame.
    virtual void Quit() = 0;
    /// PNG bytes to opaque pixels (0xAARRGGBB, alpha 255, row 0 at the top), for pictures the
    /// game reads back (saved photographs). False with `error` set when the bytes are no PNG.
    virtual bool DecodePng(std::span<const uint8_t> bytes, int& width, int& height,
                           std::vector<uint32_t>& pixels, std::string& error) = 0;
};

/// A device for tests: a set memory size, and the URLs and quits it was asked for.
class FakeDevice final : public IDevice {
  public:
    int ramMB = 4096;
    std::vector<std::string> openedUrls;
    int quits = 0;
    int SystemRamMB() const override { return ramMB; }
    bool OpenURL(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    void Quit() override { ++quits; }
    /// Tests set this to stand in for the platform's PNG decoder; unset, nothing decodes.
    std::function<bool(std::span<const uint8_t>, int&, int&, std::vector<uint32_t>&)> decodePng;
    bool DecodePng(std::span<const uint8_t> bytes, int& width, int& height,
                   std::vector<uint32_t>& pixels, std::string& error) override {
        if (decodePng && decodePng(bytes, width, height, pixels)) return true;
        error = "not a picture this test device can decode";
        return false;
    }
};

}  // namespace carspa
