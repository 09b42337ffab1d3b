#include "autoplay/Gestures.hpp"

#include <algorithm>
#include <cmath>

#include "core/Camera.hpp"
#include "core/GameObject.hpp"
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

bool Waiting(const World& world, double begin, double seconds) {
    const Time& t = world.time();
    return t.time - begin + t.deltaTime / 2 < seconds;
}

PointerScript Tap(World& world, Vec2 at) {
    const double begin = world.time().time;
    co_yield Press(at);
    while (Waiting(world, begin, kTapSeconds)) co_yield Hold(at);
    co_yield Release(at);
}

PointerScript Drag(World& world, Vec2 from, Vec2 to, double seconds) {
    const double begin = world.time().time;
    co_yield Press(from);
    while (Waiting(world, begin, seconds)) {
        const float t = static_cast<float>((world.time().time - begin) / seconds);
        co_yield Hold(from + (to - from) * std::min(t, 1.0f));
    }
    co_yield Hold(to);
    co_yield Release(to);
}

PointerScript Rest(World& world, double seconds) {
    const double begin = world.time().time;
    while (Waiting(world, begin, seconds)) co_yield Idle();
}

}  // namespace carspa::Gestures
