#pragma once
// A shipped scene (content/scenes/) loaded into a fresh world with the game's own types, as
// the app would load it, but with silent stand-ins for the device: recorded audio, recorded
// haptics and analytics, a fake device that collects the web pages asked for, and a save
// service in a temporary data directory. Sprites and clips are placeholders (clips are
// silent and zero seconds long), so only the wiring and the timing are real.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdRuntime.hpp"
#include "ads/AdServices.hpp"
#include "ads/AnalyticsSdk.hpp"
#include "ads/RewardedVideoOverlay.hpp"
#include "ads/SimulatedMediationSdk.hpp"
#include "ads/SimulatedSecondNetworkSdk.hpp"
#include "audio/Haptics.hpp"
#include "core/GameObject.hpp"
#include "core/SceneCatalog.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/AudioOutput.hpp"
#include "render/Button.hpp"
#include "render/ContentValidatorAssets.hpp"
#include "render/RecordingAudioBackend.hpp"
#include "support/TempDir.hpp"

namespace carspa::testing {

inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;

class ShippedScene {
  public:
    ShippedScene()
        : root_(ContentRoot()),
          assets_(root_),
          catalog_((RegisterGameTypes(), world), root_, &assets_) {
        AudioOutput::SetBackend(&audio);
        Haptics::Install(&haptics);
        AnalyticsService::Install(&analytics);
        SaveSystem::SetDataDirectory(dir.path());
        world.SetDevice(&device);
        std::vector<SceneFileError> errors;
        EXPECT_TRUE(catalog_.Read(errors));
        world.SetSceneBuilder(catalog_.Builder());
        world.DontDestroyOnLoad(
            world.CreateObject("SaveSystem").AddComponent<SaveSystem>().gameObject());
    }
    ~ShippedScene() {
        AdServices::Install({});
        AudioOutput::SetBackend(nullptr);
        Haptics::Install(nullptr);
        AnalyticsService::Install(nullptr);
        SaveSystem::SetDataDirectory({});
    }
    ShippedScene(const ShippedScene&) = delete;
    ShippedScene& operator=(const ShippedScene&) = delete;

    /// Builds scene `index` (its objects wake); no frame has run yet.
    void Load(int index) {
        world.LoadScene(index);
        world.EndFrame();
        ASSERT_FALSE(catalog_.Failed()) << "scene " << index << " did not load";
    }
    /// The ad service over the simulated networks (1 s loads that always fill, 5 s videos),
    /// as the app runs it; call before Load.
    void StartAds() {
        AdNetworkSettings settings;
        max_ = std::make_unique<SimulatedMediationSdk>(settings);
        second_ = std::make_unique<SimulatedSecondNetworkSdk>(settings);
        max_->Network().Attach(&world);
        second_->Network().Attach(&world);
        AdServices::Install({max_.get(), second_.get(), nullptr, &secondAnalytics_, &attribution_});
        AdRuntime::CreateServiceObjects(world);
    }
    /// Steps until the video on screen has played out; false if none was on screen.
    bool WatchVideo(bool toTheEnd = true) {
        RewardedVideoOverlay* o = RewardedVideoOverlay::Current();
        if (!o) return false;
        if (!toTheEnd) {
            world.Advance(1.0f);
            o->CloseButton().Click();
        }
        for (int i = 0; i < 60 * 10 && RewardedVideoOverlay::Current(); ++i) {
            RewardedVideoOverlay* now = RewardedVideoOverlay::Current();
            if (now->Finished()) now->CloseButton().Click();
            world.Step(1.0f / 60.0f);
        }
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
    }
    GameObject& Object(const std::string& path) {
        GameObject* go = world.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? *go : world.CreateObject("missing " + path);
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    /// How often the recorded audio started `clip`.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const std::string& line : audio.Calls())
            if (line.rfind("play ", 0) == 0 && line.find(" " + clip + " ") != std::string::npos)
                ++n;
        return n;
    }
    float Decibels(MixerGroup group) const { return audio.GroupDecibels(group); }

    TempDir dir;
    RecordingAudioBackend audio;
    RecordingHaptics haptics;
    RecordingAnalytics analytics;
    FakeDevice device;
    World world;

  private:
    static std::string ContentRoot() {
        const char* root = std::getenv("CARSPA_CONTENT");
        EXPECT_NE(root, nullptr) << "the test runs under ctest, which says where the content is";
        return root ? root : "content";
    }
    std::unique_ptr<SimulatedMediationSdk> max_;
    std::unique_ptr<SimulatedSecondNetworkSdk> second_;
    RecordingSecondAnalytics secondAnalytics_;
    RecordingAttribution attribution_;
    std::string root_;
    ContentValidatorAssets assets_;
    SceneCatalog catalog_;
};

}  // namespace carspa::testing
