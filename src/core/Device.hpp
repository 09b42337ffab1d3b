#pragma once
// What the game asks of the device: its memory size (the ad service picks its source by it),
// opening a web page (store listing, privacy policy) and quitting. The app installs the
// platform's implementation; tests and tools use FakeDevice.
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
};

}  // namespace carspa
