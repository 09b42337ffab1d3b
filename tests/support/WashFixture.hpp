#pragma once
// A small gameplay world for the wash and repair steps: a phone-shaped screen with the game's
// camera, the audio service with three effect sources, the scene controller with its progress
// bar, and one level whose steps the behaviours finish. The finger is driven frame by frame
// exactly as the window would drive it, so contacts are the real ones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/AudioManager.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/CircleCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "render/AudioOutput.hpp"
#include "render/AudioSource.hpp"
#include "render/Image.hpp"
#include "render/RecordingAudioBackend.hpp"
#include "support/SceneParts.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa::washtest {

inline constexpr float kFrame = 1.0f / 60.0f;

inline AudioClip MakeClip(const char* name, float seconds) {
    AudioClip c;
    c.name = name;
    c.samples.assign(static_cast<size_t>(seconds * 44100) * 2, 0);
    return c;
}

class WashFixture : public ::testing::Test {
  protected:
    WashFixture() {
        RegisterGameTypes();
        AudioOutput::SetBackend(&audio);
        camera = &test::SceneParts::GameCamera(world);

        GameObject& sound = world.CreateObject("Audio");
        am = &sound.AddComponent<AudioManager>();
        for (int i = 0; i < 3; ++i) {
            AudioSource& s =
                world.CreateObject("SFX" + std::to_string(i), &sound).AddComponent<AudioSource>();
            s.playOnAwake = false;
            am->SFX_Sources.push_back(&s);
        }

        // The controller only serves the bar and the sounds here; its start (which would
        // activate a car's level) stays off.
        GameObject& gmObject = world.CreateStaged("GameManager");
        gm = &gmObject.AddComponent<GameManager>();
        gm->SetEnabled(false);
        gm->ProgressBar = &world.CreateObject("Progress");
        gm->ProgressFiller = &gm->ProgressBar->AddComponent<Image>();
        gm->ProgressBar->SetActive(false);
        gmObject.SetParent(nullptr);

        GameObject& levelObject = world.CreateStaged("Level");
        level = &levelObject.AddComponent<LevelManager>();
        level->audioClips = {nullptr, &bubbleClip};
        level->AllTools.resize(4);
        levelObject.SetParent(nullptr);
    }
    ~WashFixture() override { AudioOutput::SetBackend(nullptr); }

    Vec2 ScreenOf(Vec3 p) const { return camera->WorldToScreenPoint(p).xy(); }
    void Frame(const PointerState& s = {}) {
        world.Step(kFrame, s);
        audio.Advance(kFrame);
        if (afterFrame) afterFrame();
    }
    void Down(Vec3 p) { Frame({true, true, false, ScreenOf(p)}); }
    void HoldAt(Vec3 p) { Frame({false, true, false, ScreenOf(p)}); }
    void Up(Vec3 p) { Frame({false, false, true, ScreenOf(p)}); }
    void Idle(float seconds) {
        for (int i = 0, n = Frames(seconds); i < n; ++i) Frame();
    }
    /// Runs frames until `t` seconds of game time (not beyond).
    void RunUntil(double t) {
        while (world.time().time + kFrame <= t + 1e-6) Frame();
    }
    /// Holding the finger, moves it from `a` to `b` over `seconds`, then holds it at `b`
    /// for `rest` seconds so the tool catches up.
    void DragLine(Vec3 a, Vec3 b, float seconds, float rest = 0) {
        for (int i = 1, n = Frames(seconds); i <= n; ++i)
            HoldAt(Lerp(a, b, static_cast<float>(i) / n));
        for (int i = 0, n = Frames(rest); i < n; ++i) HoldAt(b);
    }
    static int Frames(float seconds) { return static_cast<int>(seconds / kFrame + 0.5f); }

    /// A hand tool at `at` with a 1x1 body and a trigger sensor child, active only while held.
    BasicDrag& MakeTool(const char* name, Vec3 at, Vec2 sensor = {0.3f, 0.3f}) {
        BasicDrag& drag = test::SceneParts::HandTool(world, name, at, sensor);
        drag.DragSpeed = 0.5f;
        drag.Detector->SetActive(false);
        return drag;
    }
    static GameObject& SensorOf(BasicDrag& tool) { return *tool.Detector; }

    /// A tagged trigger circle of `radius` at `at`, built staged so its behaviours wake with
    /// every reference set (call Place once they are).
    GameObject& MakeTarget(const char* name, const char* tag, Vec3 at, float radius = 0.2f) {
        GameObject& g = world.CreateStaged(name);
        g.SetTag(tag);
        g.transform().SetLocalPosition(at);
        auto& c = g.AddComponent<CircleCollider2D>();
        c.radius = radius;
        c.isTrigger = true;
        return g;
    }
    static void Place(GameObject& staged) { staged.SetParent(nullptr); }

    const AudioClip* ClipOn(int source) const {
        return am->SFX_Sources[static_cast<size_t>(source)]->clip();
    }
    double Now() const { return world.time().time; }
    /// How many times a clip of that name has been started on any source.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const std::string& line : audio.Calls())
            if (line.rfind("play ", 0) == 0 &&
                line.find(" " + clip + " loop=") != std::string::npos)
                ++n;
        return n;
    }

    /// Runs after every frame (to catch the frame something happens in).
    std::function<void()> afterFrame;
    AudioClip bubbleClip = MakeClip("bubble_pop", 0.11f);
    RecordingAudioBackend audio;
    World world;
    Camera* camera = nullptr;
    AudioManager* am = nullptr;
    GameManager* gm = nullptr;
    LevelManager* level = nullptr;
};

}  // namespace carspa::washtest
