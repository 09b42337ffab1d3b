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

/// Press, hold for a few frames, release, then rest a frame: a finger's tap.
PointerScript Tap(Vec2 at);
/// Press at `from`, move to `to` over `seconds`, release there.
PointerScript Drag(Vec2 from, Vec2 to, float seconds, float dt = 1.0f / 60.0f);
/// No touch for `frames` frames.
PointerScript Rest(int frames);

}  // namespace Gestures

/// Yields every state of a sub-script from inside a pointer script.
#define CARSPA_YIELD_ALL(script) \
    for (auto carspa_sub = (script); carspa_sub.Next();) co_yield carspa_sub.Current()

}  // namespace carspa
