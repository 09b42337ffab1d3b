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

PointerScript Tap(Vec2 at) {
    co_yield Press(at);
    for (int i = 0; i < 3; ++i) co_yield Hold(at);
    co_yield Release(at);
    co_yield Idle(at);
}

PointerScript Drag(Vec2 from, Vec2 to, float seconds, float dt) {
    int frames = std::max(1, static_cast<int>(std::lround(seconds / dt)));
    co_yield Press(from);
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        co_yield Hold(from + (to - from) * t);
    }
    co_yield Release(to);
}

PointerScript Rest(int frames) {
    for (int i = 0; i < frames; ++i) co_yield Idle();
}

}  // namespace carspa::Gestures
