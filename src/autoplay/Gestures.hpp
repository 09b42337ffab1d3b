#pragma once
// Pointer gestures for the autoplayer, and where things are on screen.
#include <string_view>

#include "autoplay/PointerScript.hpp"

namespace carspa {

class GameObject;
class Button;

namespace Gestures {

/// Where a UI object's centre is on screen; false when it is not under a canvas.
bool UiPoint(const GameObject& object, Vec2& out);
/// A world point on screen through the main camera; false without a camera.
bool WorldPoint(World& world, Vec3 p, Vec2& out);

/// A button a finger can press now: active, enabled, interactable.
bool Pressable(const Button* b);
/// Whether one of the button's listeners calls a method whose name starts with `prefix`.
bool CallsMethod(const Button& b, std::string_view prefix);
/// The first button at or under `root` (active ones only) whose action calls `method`.
Button* FindButton(const GameObject& root, std::string_view method);

// Gestures last seconds of game time, not frames, so a level plays out the same at any
// frame rate. A script runs before the frame it steers, so it reads the time of the frame
// before; a wait ends on the frame nearest its length (within half a frame).

/// A finger's tap: press, hold, release kTapSeconds after the press. Whatever the finger does
/// next starts on the following frame (a rest counted in frames would last longer at 30 fps).
PointerScript Tap(World& world, Vec2 at);
inline constexpr double kTapSeconds = 4.0 / 60.0;
/// Press at `from`, move to `to` over `seconds`, release there.
PointerScript Drag(World& world, Vec2 from, Vec2 to, double seconds);
/// No touch for `seconds`.
PointerScript Rest(World& world, double seconds);
/// True while less than `seconds` have passed since `begin` (to the nearest frame).
bool Waiting(const World& world, double begin, double seconds);

}  // namespace Gestures

/// Yields every state of a sub-script from inside a pointer script.
#define CARSPA_YIELD_ALL(script) \
    for (auto carspa_sub = (script); carspa_sub.Next();) co_yield carspa_sub.Current()

}  // namespace carspa
