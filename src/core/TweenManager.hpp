#pragma once
// The world's tweens: animations of transforms and of any value with a getter and a setter.
//
// Each tween has a target key that Kill, IsTweening and object destruction go by: the
// Transform for transform tweens, whatever the caller passes for value tweens. Key a value
// tween on the component that owns the value (an image for its fill, a sprite display for its
// alpha, a behaviour for its own float): World's destroy notifications then kill it before its
// setter could write into freed memory. A GameObject stands for its transform and for any tween
// keyed on the object itself.
//
// Timing: tweens advance in the frame's tween phase to the frame's time, also on inactive
// objects. A tween counts from the moment it was made (`Time::eventTime`): one made in a frame
// first moves in the next, and one made in a completion callback counts from the time the
// finished tween was due, so a chain of tweens keeps exact time at any frame rate. A tween
// reads its start value when it starts, at its first update after its delay, so a tween made
// while another runs on the same value continues from wherever that one has got to (and,
// updated after it, wins). Tweens made during the tween phase first update in the next frame.
//
// Once warm the pool makes no allocation per frame; a new tween may allocate only for its
// std::function captures.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/Ease.hpp"
#include "core/Math.hpp"
#include "core/OwnedCallback.hpp"
#include "core/Tween.hpp"
#include "core/World.hpp"

namespace carspa {

class Transform;
class GameObject;

class TweenManager : public IDestroyListener {
  public:
    explicit TweenManager(World& world);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // --- transforms (all keyed on the Transform) -------------------------------------------
    Tween LocalMove(Transform& t, Vec3 end, float duration);
    Tween LocalMoveX(Transform& t, float end, float duration);
    Tween LocalMoveY(Transform& t, float end, float duration);
    Tween LocalMoveZ(Transform& t, float end, float duration);
    /// World position, solved back into the local one each frame.
    Tween Move(Transform& t, Vec3 end, float duration);
    Tween MoveX(Transform& t, float end, float duration);
    Tween MoveY(Transform& t, float end, float duration);
    Tween MoveZ(Transform& t, float end, float duration);
    /// Local Euler angles in degrees, interpolated as numbers: 0 -> 720 turns twice, and
    /// 350 -> 10 turns back through 180 (say -10 for the short way).
    Tween LocalRotate(Transform& t, Vec3 endDegrees, float duration);
    Tween LocalRotateZ(Transform& t, float endDegrees, float duration);
    Tween Scale(Transform& t, Vec3 end, float duration);
    /// All three axes to `end`.
    Tween Scale(Transform& t, float end, float duration);

    /// Local position to `end` along `numJumps` arcs (at least one) rising `jumpPower` local
    /// units above the straight line. The ease shapes the travel along the line; the arcs keep
    /// even time, so a single arc peaks half-way. Lands exactly on `end`.
    Tween LocalJump(Transform& t, Vec3 end, float jumpPower, int numJumps, float duration);
    /// Shakes the local position in x/y about where it is when the shake starts, and puts it
    /// back there at the end. `vibrato` is direction changes per second (at least two in all),
    /// `randomness` (0..180 degrees) how far each new direction strays from straight back,
    /// `fadeOut` shrinks the swings to nothing. Draws on the world's seeded Random. Ease and
    /// loops do not apply.
    Tween ShakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);

    // --- any value (fill amount, alpha, scroll position, a plain float...) ------------------
    Tween FloatTo(const void* target, std::function<float()> get, std::function<void(float)> set,
                  float end, float duration);
    Tween VectorTo(const void* target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                   Vec3 end, float duration);
    Tween ColorTo(const void* target, std::function<Color()> get, std::function<void(Color)> set,
                  Color end, float duration);

    // --- control ------------------------------------------------------------------------
    /// Stops every tween on `target` where it is, without completing; returns how many.
    int Kill(const void* target);
    int Kill(const Transform& t) { return Kill(static_cast<const void*>(&t)); }
    int Kill(const GameObject& object);
    int Kill(const GameObject* object) { return object ? Kill(*object) : 0; }
    bool IsTweening(const void* target) const;
    bool IsTweening(const Transform& t) const { return IsTweening(static_cast<const void*>(&t)); }
    bool IsTweening(const GameObject& object) const;
    bool IsTweening(const GameObject* object) const { return object && IsTweening(*object); }
    void KillAll();
    /// The game time the last tween on `target` to run its course finished (not one killed);
    /// below 0 when none did lately. Someone watching for a thing to come to rest learns from
    /// it when that was, within the frame that showed it.
    double FinishedAt(const void* target) const;
    double FinishedAt(const Transform& t) const { return FinishedAt(static_cast<const void*>(&t)); }
    /// Tweens waiting for their delay or running.
    int ActiveCount() const { return live_; }

    // --- driven by World -------------------------------------------------------------------
    /// Advances every tween to game time `now` (the frame's time).
    void Update(double now);
    void OnDestroyed(const void* target) override;

  private:
    friend class Tween;

    enum class Kind : uint8_t {
        LocalPosition,
        Position,
        LocalEuler,
        LocalScale,
        Float,
        Vector,
        Color,
        Jump,
        Shake
    };
    enum class Phase : uint8_t { Free, Waiting, Running, Dead };
    /// Up to four numbers: a float, a vector or a colour.
    struct Value {
        float v[4] = {0, 0, 0, 0};
    };

    struct Slot {
        uint32_t generation = 1;
        Phase phase = Phase::Free;
        Kind kind = Kind::Float;
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        bool relative = false;
        bool fadeOut = true;
        int8_t axis = -1;  ///< -1: the whole vector; 0..2: x, y or z only
        int loops = 1;     ///< -1: endless
        int cycle = 0;     ///< loops completed (for Yoyo/Restart only its parity matters)
        float duration = 0;
        double time = 0;   ///< remaining delay while Waiting, then time into the current loop
        double clock = 0;  ///< the game time it has been advanced to (made: when it was made)
        const void* target = nullptr;
        Transform* transform = nullptr;
        Value start, end, change;
        // jump
        float jumpPower = 0;
        int numJumps = 1;
        // shake
        float strength = 0, randomness = 0, angle = 0;
        int segments = 0, segment = 0;
        Vec2 fromOffset, toOffset;

        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Vec3()> getVector;
        std::function<void(Vec3)> setVector;
        std::function<carspa::Color()> getColor;
        std::function<void(carspa::Color)> setColor;
        OwnedCallback<void()> onComplete;
    };

    Tween Make(Kind kind, Transform* transform, const void* target, int axis, Value end,
               float duration);
    Tween MakeTransform(Kind kind, Transform& t, int axis, Vec3 end, float duration);
    Slot* Find(const Tween& handle);
    const Slot* Find(const Tween& handle) const;
    void Advance(Slot& s, double now);
    void AdvanceShake(Slot& s, double step, double now);
    void Begin(Slot& s);
    Value Read(const Slot& s) const;
    void Write(Slot& s, const Value& v);
    Value Sample(const Slot& s, int cycle, double fraction) const;
    /// Writes the end value and runs the completion at the time it was due, `overshoot`
    /// seconds before `now`.
    void Finish(Slot& s, double now, double overshoot);
    Vec2 ShakeOffset(Slot& s);
    void MarkDead(Slot& s);
    void Reclaim();

    World& world_;
    std::deque<Slot> slots_;            // a deque so a slot stays put while callbacks add more
    std::vector<uint32_t> active_;      // slot indices in creation (= update) order
    std::vector<const void*> targets_;  // the target of each active_ entry, for fast scans
    std::vector<uint32_t> free_;
    int live_ = 0;
    int updating_ = 0;
    bool dirty_ = false;  // some active_ entries are dead
    // The latest finishes, newest overwriting the oldest: what FinishedAt looks up.
    struct Finished {
        const void* target = nullptr;
        double at = -1;
    };
    std::array<Finished, 32> finished_{};
    size_t nextFinished_ = 0;
};

}  // namespace carspa
