#pragma once
// The engine's root: the scene tree, the frame, the clock and the services.
//
// One frame (World::Update then World::EndFrame; Step does both):
//   main-thread work posted by outside services (MainThreadQueue)
//   pointer routing (UI first, else the top-most collider) -> press / drag / release
//   contact steps (fixed 0.02 s; begin/stay/end delivered after each step)
//   Start for behaviours that have not started -> Update
//   timed sequences and delayed calls that are due
//   tweens
//   LateUpdate
//   -- the app draws here when it wants the frame --
//   EndFrame: sequences waiting for the end of the frame, deferred destroys, pending scene load
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Clock.hpp"
#include "core/Device.hpp"
#include "core/Follow.hpp"
#include "core/GameObject.hpp"
#include "core/MainThreadQueue.hpp"
#include "core/Math.hpp"
#include "core/Prefs.hpp"
#include "core/Random.hpp"
#include "core/Routine.hpp"
#include "core/Time.hpp"

namespace carspa {

class Behaviour;
class TweenManager;
class ContactSystem;
class PointerRouter;
class Camera;
class Sequences;
class DelayedCalls;
struct MethodInfo;

/// One pointer (mouse or finger) in screen pixels, origin top-left.
struct PointerState {
    bool down = false;  ///< went down this frame
    bool held = false;  ///< is down now (also true in the frame it went down)
    bool up = false;    ///< came up this frame
    Vec2 position{};
    /// When the finger did this, if earlier than the frame's start (a press made between
    /// frames reaches the game with the next one); below 0, at the frame's start. What the
    /// press or release starts counts from then, as with a timestamped touch event.
    double at = -1;
    /// A held finger that turned within the frame passed `via` at game time `viaAt` on its way
    /// to `position` (straight lines before and after, as a touch screen's batched samples
    /// tell); below 0, it came straight from where the last frame left it.
    Vec2 via{};
    double viaAt = -1;
};

/// Told when objects and components go, so a service can drop what refers to them.
class IDestroyListener {
  public:
    virtual ~IDestroyListener() = default;
    virtual void OnDestroyed(const void* target) = 0;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects -------------------------------------------------------------------------
    /// A new active object at the top of the current scene, or under `parent`.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// A new object outside every scene: nothing wakes until it is moved in with SetParent.
    /// The scene loader builds whole trees this way, so references resolve before Awake.
    GameObject& CreateStaged(std::string name);
    /// Destroys at the end of this frame (or after `delay` seconds): OnDisable, OnDestroy,
    /// then the object, its components and children are gone. Tweens on them are killed.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component);
    /// Keeps a top-level object (and its subtree) across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    /// "/A/B" or "A/B" from the top of the current scene, then of the persistent objects.
    GameObject* Find(std::string_view path) const;
    /// Top-level objects of the current scene (not the persistent ones).
    GameObject& SceneRoot() { return *sceneRoot_; }
    GameObject& PersistentRoot() { return *persistentRoot_; }

    // --- the frame -----------------------------------------------------------------------
    void Update(float dt, const PointerState& pointer = {});
    void EndFrame();
    void Step(float dt, const PointerState& pointer = {}) {
        Update(dt, pointer);
        EndFrame();
    }
    /// Steps fixed frames of 1/60 s until `seconds` of game time have passed.
    void Advance(float seconds, float dt = 1.0f / 60.0f);
    const Time& time() const { return time_; }
    Time& MutableTime() { return time_; }
    const PointerState& pointer() const { return pointerState_; }
    /// The pointer as the frame before this one left it. A held finger moves in a straight line
    /// from there to `pointer()` over the frame (`pointer()` is where it is at the frame's end).
    const PointerState& pointerBefore() const { return pointerBefore_; }
    /// Told by a held tool that eases after the finger (a drag update this frame): it stood at
    /// `start` when `path` began and follows it at `rate`. The contact steps within the frame
    /// see it on that curve rather than on the straight line from where it was to where it ends
    /// up.
    void HeldFollows(const Transform& node, Vec3 start, const FollowRate& rate,
                     const FingerPath& path) {
        heldFollow_ = {&node, start, rate, path};
    }
    /// The Back key (Android's back button, Escape on a desktop): a press is seen by every
    /// behaviour during the next frame's update, like a pointer going down.
    void PressBack() { backQueued_ = true; }
    bool BackPressed() const { return backPressed_; }

    // --- scenes --------------------------------------------------------------------------
    using SceneBuilder = std::function<void(World&, int buildIndex)>;
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    /// Replaces the current scene after this frame; persistent objects stay.
    void LoadScene(int buildIndex);
    int ActiveSceneIndex() const { return activeScene_; }
    /// How many scenes the build list has; -1 (the default) when the world was not told, and
    /// then every index from 0 counts as a scene.
    void SetSceneCount(int count) { sceneCount_ = count; }
    bool HasScene(int buildIndex) const {
        return buildIndex >= 0 && (sceneCount_ < 0 || buildIndex < sceneCount_);
    }
    bool SceneLoadPending() const { return pendingScene_ >= 0; }
    /// How many scene loads have happened (a new scene is in play when it changes).
    uint64_t ScenesLoaded() const { return scenesLoaded_; }
    /// Asked at the end of every frame while a scene load is pending (`asked` true): false
    /// keeps the scene in play for another frame (the next one is still being built, or its art
    /// made), so the change happens on a frame boundary once it is ready. Meanwhile presses
    /// that start and Back are held back from both scenes. While none is pending but one is
    /// expected (ExpectScene) it is told of that one with `asked` false, to get it ready
    /// ahead; its answer is not used then. Without a gate (the default) a load happens at the
    /// end of the frame that asked for it.
    using SceneGate = std::function<bool(int buildIndex, bool asked)>;
    void SetSceneGate(SceneGate gate) { sceneGate_ = std::move(gate); }
    /// The scene a loading screen that has just begun will ask for when it is done: the gate
    /// may get it ready meanwhile. Nothing else changes; the next load forgets it.
    void ExpectScene(int buildIndex) { expectedScene_ = buildIndex; }

    // --- services ------------------------------------------------------------------------
    Random& random() { return random_; }
    Clock& clock() { return clock_; }
    IPrefs& prefs() { return *prefs_; }
    /// Not owned; null restores the built-in in-memory store.
    void SetPrefs(IPrefs* prefs) { prefs_ = prefs ? prefs : &memoryPrefs_; }
    /// Memory size, web pages, quitting. Not owned; null restores the built-in FakeDevice.
    IDevice& device() { return *device_; }
    void SetDevice(IDevice* device) { device_ = device ? device : &fakeDevice_; }
    TweenManager& Tweens() { return *tweens_; }
    ContactSystem& Contacts() { return *contacts_; }
    PointerRouter& Pointer() { return *pointerRouter_; }
    /// Callbacks of outside services, run at the start of the next frame.
    MainThreadQueue& MainThread() { return mainThread_; }
    /// The camera that turns screen points into world points (set by the Camera component).
    Camera* mainCamera = nullptr;
    /// Screen size in pixels (the window's drawable or the headless surface).
    Vec2 screenSize{1080, 1920};
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    /// Asks the app to write the screen to `path` as a PNG once this frame has been drawn (a
    /// headless run draws that frame too). The app logs a capture it could not write.
    void RequestScreenCapture(std::string path) { screenCaptures_.push_back(std::move(path)); }
    bool HasScreenCaptureRequest() const { return !screenCaptures_.empty(); }
    /// The captures asked for this frame, for the app to write after drawing it.
    std::vector<std::string> TakeScreenCaptures() { return std::exchange(screenCaptures_, {}); }
    void AddDestroyListener(IDestroyListener* l) { destroyListeners_.push_back(l); }
    void RemoveDestroyListener(IDestroyListener* l);

    // --- used by Behaviour and GameObject --------------------------------------------------
    SequenceId StartSequence(Behaviour& owner, Routine routine);
    void StopSequence(Behaviour& owner, SequenceId id);
    void StopSequences(Behaviour& owner);
    void ScheduleCall(Behaviour& owner, const MethodInfo& method, float delay, float repeat);
    void CancelCalls(Behaviour& owner, std::string_view method);  // "" = all
    bool HasCall(const Behaviour& owner, std::string_view method) const;
    void RegisterBehaviour(Behaviour& b);
    void UnregisterBehaviour(Behaviour& b);
    void NotifyDestroyed(const void* target);

  private:
    void RunDestroys(bool all);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ClearScene();
    PointerState Admit(const PointerState& pointer);

    Time time_;
    PointerState pointerState_;
    PointerState pointerBefore_;
    struct HeldFollow {
        const Transform* node = nullptr;
        Vec3 start{};
        FollowRate rate{};
        FingerPath path{};
    } heldFollow_;
    bool backQueued_ = false, backPressed_ = false;
    Random random_;
    Clock clock_;
    MemoryPrefs memoryPrefs_;
    IPrefs* prefs_ = &memoryPrefs_;
    FakeDevice fakeDevice_;
    IDevice* device_ = &fakeDevice_;
    std::vector<std::string> screenCaptures_;

    std::unique_ptr<GameObject> sceneRoot_;
    std::unique_ptr<GameObject> persistentRoot_;
    std::unique_ptr<GameObject> stagingRoot_;

    std::vector<Behaviour*> behaviours_;  // update order = registration order; null = removed
    size_t nullBehaviours_ = 0;
    std::unique_ptr<Sequences> sequences_;
    std::unique_ptr<DelayedCalls> calls_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<ContactSystem> contacts_;
    std::unique_ptr<PointerRouter> pointerRouter_;
    std::vector<IDestroyListener*> destroyListeners_;
    MainThreadQueue mainThread_;

    struct PendingDestroy {
        GameObject* object = nullptr;
        Component* component = nullptr;
        double due = 0;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    SceneBuilder sceneBuilder_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    SceneGate sceneGate_;
    int expectedScene_ = -1;
    uint64_t scenesLoaded_ = 0;
    bool pressHeldBack_ = false;  // a press started while a scene load was pending
    int sceneCount_ = -1;
    bool quitRequested_ = false;
};

/// Registers the engine's own component types (idempotent).
void RegisterCoreTypes();

}  // namespace carspa
