#pragma once
// A small gameplay world built in code for the tool, wash, repair and paint tests: a
// phone-shaped screen with the game's camera, the game's types, a recording audio backend,
// and helpers that drive the pointer frame by frame exactly as the window would, so contacts
// are the real ones. With `level`, also the audio service, the scene controller with its
// progress bar and one level whose steps the behaviours finish.
//
// The pieces it builds from (GameCamera, HandTool, LevelWithCar, AudioService) are static, for
// tests that build their own scene around them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/AudioManager.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/CircleCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/ContactTags.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "render/AudioOutput.hpp"
#include "render/AudioSource.hpp"
#include "render/Image.hpp"
#include "render/RecordingAudioBackend.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/fade/SpriteFader.hpp"
#include "tools/fade/SpriteFaderDetection.hpp"

namespace carspa::test {

inline constexpr float kFrame = 1.0f / 60.0f;

/// A silent stereo clip of `seconds` at 44.1 kHz.
inline AudioClip MakeClip(const char* name, float seconds) {
    AudioClip c;
    c.name = name;
    c.samples.assign(static_cast<size_t>(seconds * 44100) * 2, 0);
    return c;
}

/// What the world holds beyond the camera.
struct GameplayOptions {
    /// The audio service with three effect sources, the scene controller (serving only the
    /// progress bar and the sounds: its start, which would activate a car's level, stays off)
    /// and one level "Level" with four steps: what the wash, repair and paint steps report to.
    bool level = false;
};

class GameplayFixture : public ::testing::Test {
  public:
    // --- the world's pieces ------------------------------------------------------------------

    /// A 1080 x 1920 screen and the game's camera: orthographic size 6, 10 units in front.
    static Camera& GameCamera(World& world) {
        world.screenSize = {1080, 1920};
        GameObject& cam = world.CreateObject("Main Camera");
        cam.transform().SetLocalPosition({0, 0, -10});
        Camera& camera = cam.AddComponent<Camera>();
        camera.orthographicSize = 6;
        return camera;
    }

    /// A hand tool `name` at `at`: a 1x1 body, and a trigger child "Detector" of size `sensor`
    /// that the tool switches as its sensor. The sensor is left active for the caller to fit
    /// out and then switch off.
    static BasicDrag& HandTool(World& world, const char* name, Vec3 at, Vec2 sensor) {
        GameObject& tool = world.CreateObject(name);
        tool.transform().SetLocalPosition(at);
        tool.AddComponent<BoxCollider2D>().size = {1, 1};
        GameObject& det = tool.CreateChild("Detector");
        auto& trigger = det.AddComponent<BoxCollider2D>();
        trigger.size = sensor;
        trigger.isTrigger = true;
        BasicDrag& drag = tool.AddComponent<BasicDrag>();
        drag.Detector = &det;
        return drag;
    }

    /// A sequencer on `levelObject` with its car (two wheels "Tire1", "Tire2") and its ramp,
    /// as children; the positions are the caller's.
    static LevelManager& LevelWithCar(GameObject& levelObject) {
        LevelManager& level = levelObject.AddComponent<LevelManager>();
        level.CAR = &levelObject.CreateChild("Car");
        level.Tire1 = &level.CAR->CreateChild("Tire1");
        level.Tire2 = &level.CAR->CreateChild("Tire2");
        level.RAMP = &levelObject.CreateChild("Ramp");
        return level;
    }

    /// The audio service "Audio" with `effects` effect sources "SFX0".. that do not play on
    /// their own.
    static AudioManager& AudioService(World& world, int effects) {
        GameObject& sound = world.CreateObject("Audio");
        AudioManager& am = sound.AddComponent<AudioManager>();
        for (int i = 0; i < effects; ++i) {
            AudioSource& s =
                world.CreateObject("SFX" + std::to_string(i), &sound).AddComponent<AudioSource>();
            s.playOnAwake = false;
            am.SFX_Sources.push_back(&s);
        }
        return am;
    }

  protected:
    explicit GameplayFixture(GameplayOptions options = {}) {
        RegisterGameTypes();
        AudioOutput::SetBackend(&audio);
        camera = &GameCamera(world);
        if (!options.level) return;

        am = &AudioService(world, 3);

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
    ~GameplayFixture() override { AudioOutput::SetBackend(nullptr); }

    // --- the finger --------------------------------------------------------------------------

    Vec2 ScreenOf(Vec3 p) const { return camera->WorldToScreenPoint(p).xy(); }
    /// One frame with the finger at `p` (world units): pressing, held or lifting.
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

    // --- tools and what they touch -----------------------------------------------------------

    /// A hand tool at `at` with a 1x1 body and a trigger sensor child, active only while held.
    BasicDrag& MakeTool(const char* name, Vec3 at, Vec2 sensor = {0.3f, 0.3f}) {
        BasicDrag& drag = HandTool(world, name, at, sensor);
        drag.DragSpeed = 0.5f;
        drag.Detector->SetActive(false);
        return drag;
    }
    static GameObject& SensorOf(BasicDrag& tool) { return *tool.Detector; }

    /// A tool "Tool" at `at` whose sensor fades the surfaces it meets (`detection`), at the
    /// drag tool's own speed.
    BasicDrag& MakeFadeTool(Vec3 at, Vec2 sensor = {0.6f, 0.6f}) {
        BasicDrag& drag = HandTool(world, "Tool", at, sensor);
        GameObject& det = *drag.Detector;
        detection = &det.AddComponent<SpriteFaderDetection>();
        detection->BD = &drag;
        det.SetActive(false);
        return drag;
    }

    /// A dirt patch (or a clean layer) the fade tool's sensor reacts to.
    SpriteFader& MakeSurface(BasicDrag& bd, Vec3 at, FadeType type, float speed,
                             Vec2 size = {1, 1}) {
        GameObject& s = world.CreateStaged("Surface");
        s.SetTag(ContactTags::SpriteFade);
        s.transform().SetLocalPosition(at);
        auto& c = s.AddComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = true;
        SpriteFader& f = s.AddComponent<SpriteFader>();
        f.BD = &bd;
        f.fadeType = type;
        f.fadeSpeed = speed;
        GameObject& hint = s.CreateChild("Hint");
        f.Indicator = &hint;
        s.SetParent(nullptr);  // into the scene: wakes with every reference set
        return f;
    }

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

    // --- what was heard ----------------------------------------------------------------------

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
    /// The fade tool's sensor (MakeFadeTool).
    SpriteFaderDetection* detection = nullptr;
    // With `level`:
    AudioManager* am = nullptr;
    GameManager* gm = nullptr;
    LevelManager* level = nullptr;
};

}  // namespace carspa::test
