#pragma once
// Pointer gestures for the autoplayer, and where things are on screen.
#include <string_view>

#include "autoplay/PointerScript.hpp"

namespace carspa {

class GameObject;
class Button;
class Transform;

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
// frame rate. A script runs before the frame it steers and reads the time that frame starts
// at. The hand keeps its own timetable, as a person's finger moves continuously between the
// frames that sample it: a gesture starts when the last one was due to end (or the moment the
// thing it waited for happened), not on the frame that showed it; a moving finger is placed
// where its path is at the frame's time; and a press or release carries the moment it was
// due (PointerState::at), so what it starts in the game counts from then.

/// When the hand is free to act: when its last gesture was due to end (at the latest, by the
/// end of the coming frame), or the thing it waited for happened, if that was told in this
/// frame's script or the one before; else the start of the coming frame (it has been waiting
/// on the scene since).
double HandTime(const World& world);
/// A press at `at` as soon as the hand is free; the hand's timetable goes on from it.
PointerState PressWhenFree(World& world, Vec2 at);
/// The moment a moving finger is placed at for the coming frame: its end (the frame's length
/// taken from the frame before). The game takes the finger to have moved in a straight line
/// from where the last frame left it to there, as a touch screen samples it.
double MoveTime(const World& world);
/// The hand's last gesture was due to end, or what it waited for happened, at `at`.
void HandAt(const World& world, double at);
/// A moving finger turned (ended one straight move and began the next, or came to rest) at
/// `at`, within the coming frame, on `screen`: the coming frame's held state carries that turn
/// (`WithTurn`), so the game follows the corner where it was.
void TurnAt(const World& world, double at, Vec2 screen);
/// `state` for the coming frame, with the finger's turn in it when one is due in that frame and
/// the finger is held through it.
PointerState WithTurn(const World& world, PointerState state);
/// What the hand waited for happened at `at`, which the frame just gone showed: the hand
/// reacts from then.
void Saw(const World& world, double at);
/// A wait for `node` to come to rest has just ended: the hand reacts from when it did.
void SawSettle(World& world, const Transform& node);

/// A finger's tap: press, hold, release kTapSeconds after the press. Whatever the finger does
/// next starts when the release was due.
PointerScript Tap(World& world, Vec2 at);
inline constexpr double kTapSeconds = 4.0 / 60.0;
/// Press at `from`, move to `to` over `seconds`, release there.
PointerScript Drag(World& world, Vec2 from, Vec2 to, double seconds);
/// No touch for `seconds`.
PointerScript Rest(World& world, double seconds);

}  // namespace Gestures

/// Yields every state of a sub-script from inside a pointer script.
#define CARSPA_YIELD_ALL(script) \
    for (auto carspa_sub = (script); carspa_sub.Next();) co_yield carspa_sub.Current()

}  // namespace carspa
