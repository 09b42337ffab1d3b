/*
 * Finds where UI objects, world points and buttons can be pressed, and turns taps, drags and rests
 * into one pointer state a frame. The gestures share a file-wide `hand` record: each starts from
 * `HandTime` and writes its due end back through `HandAt`, so the next one follows on from that
 * moment and not from a frame boundary. `Saw` can move the record to the moment an awaited event
 * happened. A separate `turn` record holds one corner, which `TurnAt` stores and `WithTurn` uses
 * up in the same frame.
 */
#include "autoplay/Gestures.hpp"

#include <algorithm>
#include <cmath>

#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "render/Button.hpp"
#include "render/UiLayout.hpp"

namespace carspa::Gestures {

bool UiPoint(const GameObject& object, Vec2& out) {
    UiFrame frame;
    if (!UiLayout::FrameOf(object, frame)) return false;
    const Rect& r = frame.rect;
    out = frame.toScreen.Apply({r.x + r.w / 2, r.y + r.h / 2});
    return true;
}

bool WorldPoint(World& world, Vec3 p, Vec2& out) {
    if (!world.mainCamera) return false;
    Vec3 s = world.mainCamera->WorldToScreenPoint(p);
    out = {s.x, s.y};
    return true;
}

bool Pressable(const Button* b) {
    return b && b->isActiveAndEnabled() && b->interactable && !b->IsDestroyed();
}

bool CallsMethod(const Button& b, std::string_view prefix) {
    // `rfind` from position 0 tests only the start of the name: "Play" matches "PlayGame" but not
    // "OnPlay".
    for (const SceneEventListener& l : b.onClick.listeners)
        if (l.method.rfind(prefix, 0) == 0) return true;
    return false;
}

Button* FindButton(const GameObject& root, std::string_view method) {
    std::vector<Button*> buttons;
    root.GetComponentsInChildren(buttons);
    for (Button* b : buttons)
        if (CallsMethod(*b, method)) return b;
    return nullptr;
}

namespace {

struct Hand {
    const World* world = nullptr;
    double at = -1;      // when its last gesture was due to end
    uint64_t frame = 0;  // the frame count when that was told
};
Hand hand;  // one finger plays the game

struct Turn {
    const World* world = nullptr;
    double at = -1;
    Vec2 screen{};
    uint64_t frame = 0;  // the frame count when it was told: it belongs to the coming frame
};
Turn turn;  // the finger's corner inside the coming frame, if it has one

}  // namespace

double HandTime(const World& world) {
    const Time& t = world.time();
    // The record lapses after one further frame. That extra frame is needed because a script
    // resumes one frame after yielding its release.
    const bool current = hand.world == &world && hand.at >= 0 && hand.at <= MoveTime(world) &&
                         (hand.frame == t.frameCount || hand.frame + 1 == t.frameCount);
    return current ? hand.at : t.time;
}

void TurnAt(const World& world, double at, Vec2 screen) {
    turn = {&world, at, screen, world.time().frameCount};
}

PointerState WithTurn(const World& world, PointerState state) {
    const Time& t = world.time();
    if (turn.world != &world || turn.frame != t.frameCount) return state;
    // The corner must lie strictly inside the frame; press and release states carry their own
    // moment instead.
    if (turn.at > t.time && turn.at < MoveTime(world) && state.held && !state.down && !state.up) {
        state.via = turn.screen;
        state.viaAt = turn.at;
    }
    turn = {};
    return state;
}

PointerState PressWhenFree(World& world, Vec2 at) {
    const double when = HandTime(world);
    HandAt(world, when);
    return Press(at, when);
}

double MoveTime(const World& world) {
    const Time& t = world.time();
    // With no previous frame length to go by, a 60th of a second stands in.
    const double frame = t.deltaTime > 0 ? t.deltaTime : 1.0 / 60.0;
    return t.time + frame;
}

void HandAt(const World& world, double at) {
    hand = {&world, at, world.time().frameCount};
}

void Saw(const World& world, double at) {
    // Of several things waited for, the last to happen is what the hand reacts to; one from
    // before the frame that showed it tells nothing.
    const Time& t = world.time();
    if (at <= t.time - t.deltaTime - 1e-9 || at > t.time) return;
    // A lapsed record is replaced outright; a current one only moves later.
    if (HandTime(world) != hand.at || at > hand.at) HandAt(world, at);
}

void SawSettle(World& world, const Transform& node) {
    Saw(world, world.Tweens().FinishedAt(node));
}

PointerScript Tap(World& world, Vec2 at) {
    const PointerState press = PressWhenFree(world, at);
    const double end = press.at + kTapSeconds;
    co_yield press;
    while (world.time().time < end) co_yield Hold(at);
    // Recorded before the yield, since code after it runs a frame later. A press due at 0.990 is
    // released at about 1.057, even if the frame starts at 1.067.
    HandAt(world, end);
    co_yield Release(at, end);
}

PointerScript Drag(World& world, Vec2 from, Vec2 to, double seconds) {
    const PointerState press = PressWhenFree(world, from);
    const double begin = press.at;
    const double end = begin + seconds;
    co_yield press;
    while (world.time().time < end) {
        // Progress is taken at the frame's end: 0.1 s frames and a 0.5 s drag begun at 1.0 give
        // 0.4 in the frame starting at 1.1.
        const float t = static_cast<float>((MoveTime(world) - begin) / seconds);
        co_yield Hold(from + (to - from) * std::min(t, 1.0f));
    }
    HandAt(world, end);
    co_yield Release(to, end);
}

PointerScript Rest(World& world, double seconds) {
    const double end = HandTime(world) + seconds;
    while (world.time().time < end) co_yield Idle();
    // Nothing is yielded after the wait, so the next gesture can press in this same frame, timed
    // from `end`.
    HandAt(world, end);
}

}  // namespace carspa::Gestures
