/*
 * Animates transforms and getter/setter values from a pool of reusable slots. Make fills a slot
 * and appends its index to active_ and its key to targets_, two lists that must stay in step. Each
 * frame Update passes every waiting or running slot to Advance, which counts down the delay, lets
 * Begin capture the start value, then samples the curve and writes the result, or hands over to
 * Finish. Killing or finishing only marks a slot dead; Reclaim frees it once no update is running,
 * because setters and callbacks may kill or create tweens in the middle of the loop.
 */
#include "core/TweenManager.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "core/GameObject.hpp"
#include "core/Transform.hpp"

namespace carspa {
namespace {
// Float frame times summed over a second land a hair either side of 1: without this slack a
// 1 s tween at 60 fps could end on frame 61.
constexpr double kSlack = 1e-5;

Vec3 ToVec3(const float* v) {
    return {v[0], v[1], v[2]};
}
}  // namespace

TweenManager::TweenManager(World& world) : world_(world) {}
TweenManager::~TweenManager() = default;

// --- making tweens ---------------------------------------------------------------------------

Tween TweenManager::Make(Kind kind, Transform* transform, const void* target, int axis, Value end,
                         float duration) {
    assert(duration >= 0 && "a tween's duration must not be negative");
    uint32_t index;
    // A reused slot still holds its last tween's settings, so every plain field is set again
    // below. Its generation was already raised by Reclaim, which is why handles to the earlier
    // tween do not match the new one.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.phase = Phase::Waiting;
    s.kind = kind;
    s.ease = kDefaultEase;
    s.loopType = LoopType::Restart;
    s.relative = false;
    s.fadeOut = true;
    s.axis = static_cast<int8_t>(axis);
    s.loops = 1;
    s.cycle = 0;
    // Where asserts are compiled out, a negative duration becomes zero, and the tween completes at
    // its first update after the delay.
    s.duration = std::max(duration, 0.0f);
    s.time = 0;
    // Counting from the event time keeps chains exact. A tween made in a callback due at 1.99,
    // during the frame at 2.00, steps by 0.03 in the frame at 2.02.
    s.clock = world_.time().eventTime;
    s.target = target;
    s.transform = transform;
    s.start = {};
    s.end = end;
    s.change = {};
    s.jumpPower = 0;
    s.numJumps = 1;
    s.strength = s.randomness = s.angle = 0;
    s.segments = s.segment = 0;
    s.fromOffset = s.toOffset = {};
    active_.push_back(index);
    targets_.push_back(target);
    ++live_;
    return Tween(this, index, s.generation);
}

// A single-axis tween carries its number in end.x whatever the axis: LocalMoveY to 5 arrives as
// {5, 0, 0} with axis 1. Read and Write use the same convention, mapping component 0 to the chosen
// axis.
Tween TweenManager::MakeTransform(Kind kind, Transform& t, int axis, Vec3 end, float duration) {
    Value v;
    v.v[0] = end.x;
    v.v[1] = end.y;
    v.v[2] = end.z;
    return Make(kind, &t, &t, axis, v, duration);
}

Tween TweenManager::LocalMove(Transform& t, Vec3 end, float duration) {
    return MakeTransform(Kind::LocalPosition, t, -1, end, duration);
}
Tween TweenManager::LocalMoveX(Transform& t, float end, float duration) {
    return MakeTransform(Kind::LocalPosition, t, 0, {end, 0, 0}, duration);
}
Tween TweenManager::LocalMoveY(Transform& t, float end, float duration) {
    return MakeTransform(Kind::LocalPosition, t, 1, {end, 0, 0}, duration);
}
Tween TweenManager::LocalMoveZ(Transform& t, float end, float duration) {
    return MakeTransform(Kind::LocalPosition, t, 2, {end, 0, 0}, duration);
}
Tween TweenManager::Move(Transform& t, Vec3 end, float duration) {
    return MakeTransform(Kind::Position, t, -1, end, duration);
}
Tween TweenManager::MoveX(Transform& t, float end, float duration) {
    return MakeTransform(Kind::Position, t, 0, {end, 0, 0}, duration);
}
Tween TweenManager::MoveY(Transform& t, float end, float duration) {
    return MakeTransform(Kind::Position, t, 1, {end, 0, 0}, duration);
}
Tween TweenManager::MoveZ(Transform& t, float end, float duration) {
    return MakeTransform(Kind::Position, t, 2, {end, 0, 0}, duration);
}
Tween TweenManager::LocalRotate(Transform& t, Vec3 endDegrees, float duration) {
    return MakeTransform(Kind::LocalEuler, t, -1, endDegrees, duration);
}
Tween TweenManager::LocalRotateZ(Transform& t, float endDegrees, float duration) {
    return MakeTransform(Kind::LocalEuler, t, 2, {endDegrees, 0, 0}, duration);
}
Tween TweenManager::Scale(Transform& t, Vec3 end, float duration) {
    return MakeTransform(Kind::LocalScale, t, -1, end, duration);
}
Tween TweenManager::Scale(Transform& t, float end, float duration) {
    return MakeTransform(Kind::LocalScale, t, -1, {end, end, end}, duration);
}

Tween TweenManager::LocalJump(Transform& t, Vec3 end, float jumpPower, int numJumps,
                              float duration) {
    Tween h = MakeTransform(Kind::Jump, t, -1, end, duration);
    // The extra settings can follow Make because a new tween is not advanced before a later Update
    // pass reaches it.
    Slot& s = slots_[h.index_];
    s.jumpPower = jumpPower;
    s.numJumps = std::max(numJumps, 1);
    return h;
}

Tween TweenManager::ShakePosition(Transform& t, float duration, float strength, int vibrato,
                                  float randomness, bool fadeOut) {
    Tween h = MakeTransform(Kind::Shake, t, -1, {}, duration);
    Slot& s = slots_[h.index_];
    s.strength = strength;
    s.randomness = Clamp(randomness, 0.0f, 180.0f);
    s.fadeOut = fadeOut;
    // The leg count is truncated, with a floor of two so there is one leg out and one back. A
    // vibrato of 10 over 0.55 s gives 5 legs; over 0.1 s it would give 1 and is raised to 2.
    s.segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    return h;
}

Tween TweenManager::FloatTo(const void* target, std::function<float()> get,
                            std::function<void(float)> set, float end, float duration) {
    assert(get && set && "FloatTo needs a getter and a setter");
    Value v;
    v.v[0] = end;
    Tween h = Make(Kind::Float, nullptr, target, -1, v, duration);
    Slot& s = slots_[h.index_];
    s.getFloat = std::move(get);
    s.setFloat = std::move(set);
    return h;
}

Tween TweenManager::VectorTo(const void* target, std::function<Vec3()> get,
                             std::function<void(Vec3)> set, Vec3 end, float duration) {
    assert(get && set && "VectorTo needs a getter and a setter");
    Value v;
    v.v[0] = end.x;
    v.v[1] = end.y;
    v.v[2] = end.z;
    Tween h = Make(Kind::Vector, nullptr, target, -1, v, duration);
    Slot& s = slots_[h.index_];
    s.getVector = std::move(get);
    s.setVector = std::move(set);
    return h;
}

Tween TweenManager::ColorTo(const void* target, std::function<Color()> get,
                            std::function<void(Color)> set, Color end, float duration) {
    assert(get && set && "ColorTo needs a getter and a setter");
    Value v;
    v.v[0] = end.r;
    v.v[1] = end.g;
    v.v[2] = end.b;
    v.v[3] = end.a;
    Tween h = Make(Kind::Color, nullptr, target, -1, v, duration);
    Slot& s = slots_[h.index_];
    s.getColor = std::move(get);
    s.setColor = std::move(set);
    return h;
}

// --- control ---------------------------------------------------------------------------------

TweenManager::Slot* TweenManager::Find(const Tween& handle) {
    if (handle.manager_ != this || handle.index_ >= slots_.size()) return nullptr;
    Slot& s = slots_[handle.index_];
    if (s.generation != handle.generation_) return nullptr;
    // A dead slot keeps its generation until Reclaim, so the phase has to be checked as well, or a
    // handle could still reach a tween that was just killed.
    if (s.phase != Phase::Waiting && s.phase != Phase::Running) return nullptr;
    return &s;
}

const TweenManager::Slot* TweenManager::Find(const Tween& handle) const {
    return const_cast<TweenManager*>(this)->Find(handle);
}

// Call this only on a waiting or running slot: a second call for the same tween would lower live_
// twice. Every caller checks the phase first.
void TweenManager::MarkDead(Slot& s) {
    s.phase = Phase::Dead;
    --live_;
    dirty_ = true;
}

int TweenManager::Kill(const void* target) {
    if (!target || live_ == 0) return 0;
    int killed = 0;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i] != target) continue;
        Slot& s = slots_[active_[i]];
        if (s.phase == Phase::Waiting || s.phase == Phase::Running) {
            MarkDead(s);
            ++killed;
        }
    }
    // During an update the slots stay where they are, since the loop in Update is still indexing
    // active_; that Update reclaims them when it ends.
    if (killed && !updating_) Reclaim();
    return killed;
}

int TweenManager::Kill(const GameObject& object) {
    // The cast selects the overload taking an untyped key. A plain &object would pick the
    // GameObject pointer overload, which calls straight back into this one without end.
    return Kill(static_cast<const void*>(&object)) + Kill(object.transform());
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target || live_ == 0) return false;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i] != target) continue;
        // Entries killed during the current update are still listed, so a matching key alone does
        // not prove that a tween is live.
        Phase p = slots_[active_[i]].phase;
        if (p == Phase::Waiting || p == Phase::Running) return true;
    }
    return false;
}

// Takes the latest due time among the remembered finishes, or -1 when there is none. Only the last
// 32 finishes of all targets are kept, so a busy world can push an older one out.
double TweenManager::FinishedAt(const void* target) const {
    double at = -1;
    for (const Finished& f : finished_)
        if (f.target == target && f.at > at) at = f.at;
    return at;
}

bool TweenManager::IsTweening(const GameObject& object) const {
    return IsTweening(static_cast<const void*>(&object)) || IsTweening(object.transform());
}

void TweenManager::KillAll() {
    for (uint32_t index : active_) {
        Slot& s = slots_[index];
        if (s.phase == Phase::Waiting || s.phase == Phase::Running) MarkDead(s);
    }
    if (!updating_) Reclaim();
}

void TweenManager::OnDestroyed(const void* target) {
    Kill(target);
    for (Finished& f : finished_)
        if (f.target == target) f = {};  // a new object may come to live at the same address
}

// Dead slots keep their functions until no tween code can be running, since a setter or
// callback may be what killed its own tween.
void TweenManager::Reclaim() {
    if (!dirty_) return;
    dirty_ = false;
    // Compacts both lists in place and keeps their order: indices 4, 7, 2 with 7 dead become 4, 2.
    // The order matters because, of two tweens on one value, the one updated later wins.
    size_t out = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        uint32_t index = active_[i];
        Slot& s = slots_[index];
        if (s.phase == Phase::Dead) {
            s.phase = Phase::Free;
            // Raising the generation turns every outstanding handle to this tween stale before the
            // slot can be handed out again.
            ++s.generation;
            s.getFloat = nullptr;
            s.setFloat = nullptr;
            s.getVector = nullptr;
            s.setVector = nullptr;
            s.getColor = nullptr;
            s.setColor = nullptr;
            s.onComplete.Reset();
            s.transform = nullptr;
            s.target = nullptr;
            free_.push_back(index);
            continue;
        }
        active_[out] = index;
        targets_[out] = targets_[i];
        ++out;
    }
    active_.resize(out);
    targets_.resize(out);
}

// --- running ---------------------------------------------------------------------------------

void TweenManager::Update(double now) {
    if (active_.empty()) return;
    // A count rather than a flag, so that an Update entered from within a callback leaves
    // reclaiming to the outermost one.
    ++updating_;
    // Tweens made while this runs (by callbacks or setters) wait for the next frame.
    const size_t n = active_.size();
    // Entries are reached by index because a callback may grow active_ and move its storage. The
    // slot reference survives that growth, as appending to a deque does not move its elements.
    for (size_t i = 0; i < n; ++i) {
        Slot& s = slots_[active_[i]];
        if (s.phase == Phase::Waiting || s.phase == Phase::Running) Advance(s, now);
    }
    --updating_;
    if (!updating_) Reclaim();
}

void TweenManager::Advance(Slot& s, double now) {
    const uint32_t generation = s.generation;
    auto alive = [&] { return s.generation == generation && s.phase == Phase::Running; };
    double step = std::max(0.0, now - s.clock);
    s.clock = now;
    if (s.phase == Phase::Waiting) {
        // While waiting, time is the delay left. With 0.005 s left and a step of 0.02 s it drops
        // to -0.015, and those 0.015 s are then played as the tween's first step.
        s.time -= step;
        if (s.time > kSlack) return;
        step = std::max(0.0, -s.time);  // the part of this frame after the delay
        s.time = 0;
        // The phase must change before Begin, since the check after it takes a running phase as
        // the sign that the getter left the tween alive.
        s.phase = Phase::Running;
        Begin(s);
        if (!alive()) return;  // the getter killed it
    }
    if (s.kind == Kind::Shake) {
        AdvanceShake(s, step, now);
        return;
    }
    s.time += step;
    bool finished = false;
    double overshoot = 0;  // how long ago the last loop ended
    // Handled apart to avoid dividing by a zero duration. Such a tween finishes at once, even when
    // set to loop endlessly.
    if (s.duration <= kSlack) {
        finished = true;
        overshoot = s.time;
    } else if (s.time >= s.duration - kSlack) {
        // One long frame may complete several loops. With a duration of 0.5 and a time of 1.2, two
        // are done and 0.2 remains; if only one loop was wanted, it ended 0.2 + (2 - 1) * 0.5 =
        // 0.7 s ago.
        double done = std::floor((s.time + kSlack) / s.duration);
        s.time = std::max(0.0, s.time - done * s.duration);
        double cycle = static_cast<double>(s.cycle) + done;
        if (s.loops > 0) {
            if (cycle >= s.loops) {
                finished = true;
                overshoot = s.time + (cycle - s.loops) * s.duration;
            } else {
                s.cycle = static_cast<int>(cycle);
            }
        } else if (s.loopType == LoopType::Incremental) {
            // Sample multiplies the change by this count, so the real number is needed; the cap
            // keeps the conversion within int range.
            s.cycle = static_cast<int>(std::min(cycle, 2e9));
        } else {
            s.cycle = static_cast<int>(std::fmod(cycle, 2.0));  // only odd/even matters
        }
    }
    if (finished) {
        Finish(s, now, overshoot);
        return;
    }
    Write(s, Sample(s, s.cycle, s.time / s.duration));
}

// Runs once per tween, when its delay is over. A relative end is turned into an absolute one here:
// start 3 and end 2 give an end of 5 and a change of 2.
void TweenManager::Begin(Slot& s) {
    s.start = Read(s);
    if (s.relative && s.kind != Kind::Shake)
        for (int i = 0; i < 4; ++i) s.end.v[i] += s.start.v[i];
    for (int i = 0; i < 4; ++i) s.change.v[i] = s.end.v[i] - s.start.v[i];
    if (s.kind == Kind::Shake) {
        s.segment = 0;
        s.fromOffset = {};
        s.angle = world_.random().Range(0.0f, 360.0f);
        s.toOffset = ShakeOffset(s);
    }
}

TweenManager::Value TweenManager::Read(const Slot& s) const {
    Value out;
    Vec3 v;
    switch (s.kind) {
        case Kind::LocalPosition:
        case Kind::Jump:
        case Kind::Shake:
            v = s.transform->LocalPosition();
            break;
        case Kind::Position:
            v = s.transform->Position();
            break;
        case Kind::LocalEuler:
            v = s.transform->LocalEulerAngles();
            break;
        case Kind::LocalScale:
            v = s.transform->LocalScale();
            break;
        case Kind::Float:
            out.v[0] = s.getFloat();
            return out;
        case Kind::Vector:
            v = s.getVector();
            break;
        case Kind::Color: {
            Color c = s.getColor();
            out.v[0] = c.r;
            out.v[1] = c.g;
            out.v[2] = c.b;
            out.v[3] = c.a;
            return out;
        }
    }
    const float xyz[3] = {v.x, v.y, v.z};
    if (s.axis >= 0) {
        out.v[0] = xyz[s.axis];
    } else {
        out.v[0] = v.x;
        out.v[1] = v.y;
        out.v[2] = v.z;
    }
    return out;
}

void TweenManager::Write(Slot& s, const Value& value) {
    // The untouched axes are read afresh at each write, so a LocalMoveX and a LocalMoveY can run
    // together on one transform without undoing each other.
    auto merge = [&](Vec3 current) {
        if (s.axis < 0) return ToVec3(value.v);
        float xyz[3] = {current.x, current.y, current.z};
        xyz[s.axis] = value.v[0];
        return Vec3{xyz[0], xyz[1], xyz[2]};
    };
    Transform* t = s.transform;
    switch (s.kind) {
        case Kind::LocalPosition:
        case Kind::Jump:
        case Kind::Shake:
            t->SetLocalPosition(merge(t->LocalPosition()));
            break;
        case Kind::Position:
            t->SetPosition(merge(t->Position()));
            break;
        case Kind::LocalEuler:
            t->SetLocalEulerAngles(merge(t->LocalEulerAngles()));
            break;
        case Kind::LocalScale:
            t->SetLocalScale(merge(t->LocalScale()));
            break;
        case Kind::Float:
            s.setFloat(value.v[0]);
            break;
        case Kind::Vector:
            s.setVector(ToVec3(value.v));
            break;
        case Kind::Color:
            s.setColor({value.v[0], value.v[1], value.v[2], value.v[3]});
            break;
    }
}

TweenManager::Value TweenManager::Sample(const Slot& s, int cycle, double fraction) const {
    // Odd Yoyo cycles run the same curve in reverse: a fraction of 0.25 is sampled at 0.75.
    const bool backwards = s.loopType == LoopType::Yoyo && (cycle & 1);
    const float p = static_cast<float>(backwards ? 1.0 - fraction : fraction);
    Value out;
    if (p >= 1) {
        out = s.end;  // exact, whatever rounding the curve has
    } else if (p <= 0) {
        out = s.start;
    } else {
        const float e = Evaluate(s.ease, p);
        for (int i = 0; i < 4; ++i) out.v[i] = s.start.v[i] + s.change.v[i] * e;
    }
    // Each completed cycle shifts the result by one whole change. From 0 to 10 in cycle 2,
    // half-way on a linear ease, gives 5 + 20 = 25.
    if (s.loopType == LoopType::Incremental && cycle > 0)
        for (int i = 0; i < 4; ++i) out.v[i] += s.change.v[i] * static_cast<float>(cycle);
    if (s.kind == Kind::Jump && p > 0 && p < 1) {
        // With two jumps, p = 0.25 gives an arc of 0.5 and the full jumpPower, while p = 0.5 gives
        // an arc of 0 and touches the line.
        const float q = p * static_cast<float>(s.numJumps);
        const float arc = q - std::floor(q);
        out.v[1] += 4 * arc * (1 - arc) * s.jumpPower;
    }
    return out;
}

void TweenManager::Finish(Slot& s, double now, double overshoot) {
    // The final value depends on the last loop: a Yoyo of two loops ends back at its start, and an
    // Incremental of three ends two changes beyond its end.
    const int last = s.loops > 0 ? s.loops - 1 : 0;
    const Value endValue =
        s.kind == Kind::Shake ? s.start : Sample(s, s.duration <= kSlack ? 0 : last, 1.0);
    const uint32_t generation = s.generation;
    Write(s, endValue);
    if (s.generation != generation || s.phase != Phase::Running) return;  // the setter killed it
    // Marked dead and recorded before the callback runs, so the callback no longer finds this
    // tween through IsTweening and can already read its time from FinishedAt.
    MarkDead(s);
    finished_[nextFinished_] = {s.target, now - overshoot};
    nextFinished_ = (nextFinished_ + 1) % finished_.size();
    // Moved out first: the callback may make tweens that reuse this slot's neighbours, or
    // kill and re-create tweens on the same target.
    OwnedCallback<void()> callback = std::exchange(s.onComplete, {});
    AtEventTime at(world_.MutableTime(), now - overshoot);
    callback();
}

// The shake runs through `segments` equal legs, each from the last offset to a new one; the
// offsets are drawn as it goes, so a long shake needs no stored path.
void TweenManager::AdvanceShake(Slot& s, double step, double now) {
    const double leg = s.duration / s.segments;
    s.time += step;
    if (leg <= kSlack) {
        Finish(s, now, s.time);
        return;
    }
    // A long frame can cover several legs: with legs of 0.1 s and a time of 0.25, two are passed
    // and 0.05 remains. Directions are still drawn for the legs skipped over.
    while (s.time >= leg - kSlack) {
        s.time = std::max(0.0, s.time - leg);
        if (++s.segment >= s.segments) {
            Finish(s, now, s.time);
            return;
        }
        s.fromOffset = s.toOffset;
        // The last leg heads for a zero offset, so the motion arrives at the start position
        // instead of jumping there.
        if (s.segment == s.segments - 1) {
            s.toOffset = {};
        } else {
            // Turns straight back, then strays by up to the randomness: from 30 degrees with a
            // randomness of 90, the next angle lies between -240 and -60.
            s.angle = s.angle - 180 + world_.random().Range(-s.randomness, s.randomness);
            s.toOffset = ShakeOffset(s);
        }
    }
    const float f = static_cast<float>(s.time / leg);
    const Vec2 offset = s.fromOffset + (s.toOffset - s.fromOffset) * f;
    // Offsets are added to the position captured in Begin, not the current one, so they never
    // accumulate. The whole local position is written, which overrides other movement of it during
    // the shake.
    Value v = s.start;
    v.v[0] += offset.x;
    v.v[1] += offset.y;
    Write(s, v);
}

// Uses the current segment, so the caller must advance that first. With fading over five segments,
// segment 0 swings at full strength and segment 2 at 0.6 of it.
Vec2 TweenManager::ShakeOffset(Slot& s) {
    float magnitude = s.strength;
    if (s.fadeOut)
        magnitude *= 1.0f - static_cast<float>(s.segment) / static_cast<float>(s.segments);
    const float r = s.angle * kDegToRad;
    return {std::cos(r) * magnitude, std::sin(r) * magnitude};
}

}  // namespace carspa
