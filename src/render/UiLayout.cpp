/*
 * Turns canvases and their child objects into screen frames by composing affine maps from the top
 * down. CanvasFrame gives the starting frame, and ChildFrame derives each next one from the
 * parent's frame and the child's transform, so the parent's has to be computed first. FrameOf does
 * this for a single object by climbing to its root and stepping down again, while CollectCanvases
 * supplies the roots for walking whole trees.
 */
#include "render/UiLayout.hpp"

#include <algorithm>
#include <array>

#include "core/World.hpp"

namespace carspa {

namespace {

Canvas* EnabledCanvas(const GameObject& o) {
    Canvas* c = o.GetComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}

void FindCanvases(GameObject& o, std::vector<Canvas*>& out) {
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        GameObject& child = o.Child(i);
        if (!child.activeInHierarchy() || child.IsDestroyed()) continue;
        if (Canvas* c = EnabledCanvas(child)) {
            out.push_back(c);  // a canvas inside it is laid out as part of it
            continue;
        }
        FindCanvases(child, out);
    }
}

}  // namespace

UiFrame UiLayout::CanvasFrame(const Canvas& canvas, Vec2 screen) {
    const float s = canvas.ScaleFactor(screen);
    UiFrame f;
    // The negative y scale flips y up into y down. On a 1440x2560 screen with s = 2 the rect spans
    // -640 to 640 in y, and y = 640 maps to -1280 + 1280 = 0, the top edge.
    f.toScreen = Affine2{s, 0, 0, -s, screen.x * 0.5f, screen.y * 0.5f};
    const Vec2 size = screen / s;
    f.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return f;
}

UiFrame UiLayout::ChildFrame(const UiFrame& parent, const GameObject& child) {
    const Transform& t = child.transform();
    const Vec3 lp = t.LocalPosition();
    Vec3 scale = t.LocalScale();
    UiFrame f;
    Vec2 pivotAt{lp.x, lp.y};
    if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
        const Rect& p = parent.rect;
        const Vec2 aMin{p.x + rt->anchorMin.x * p.w, p.y + rt->anchorMin.y * p.h};
        const Vec2 aMax{p.x + rt->anchorMax.x * p.w, p.y + rt->anchorMax.y * p.h};
        // The pivot picks a point between the anchors: with a parent from x = -360 to 360, anchors
        // 0 and 1 and pivot 0.25 give -180, to which the local position is added.
        const Vec2 reference{Lerp(aMin.x, aMax.x, rt->pivot.x), Lerp(aMin.y, aMax.y, rt->pivot.y)};
        pivotAt += reference;
        f.rect = rt->LocalRect({p.w, p.h});
        // Goes into the map, not the rect, so the children and hit tests scale along with it,
        // about the pivot.
        scale = scale * rt->pressScale;
    } else {
        // An empty rect contains no point, but children are still placed relative to this object.
        f.rect = {0, 0, 0, 0};
    }
    f.toScreen =
        parent.toScreen * Affine2::TRS(pivotAt, t.LocalEulerAngles().z, {scale.x, scale.y});
    return f;
}

Canvas* UiLayout::RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    // Climbs to the top without stopping, so an outer canvas replaces an inner one.
    for (const GameObject* o = &object; o; o = o->Parent())
        if (Canvas* c = EnabledCanvas(*o)) found = c;
    return found;
}

bool UiLayout::FrameOf(const GameObject& object, UiFrame& out) {
    // The chain from the root canvas down to `object`; UI trees are shallow.
    std::array<const GameObject*, 64> chain{};
    size_t n = 0;
    const GameObject* rootObject = nullptr;
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (n == chain.size()) return false;
        chain[n++] = o;
        if (Canvas* c = EnabledCanvas(*o)) {
            root = c;
            rootObject = o;
        }
    }
    if (!root) return false;
    // The chain starts at `object` and may run on past the canvas, so find the canvas's index
    // first, then step back down to 0.
    size_t i = 0;
    while (chain[i] != rootObject) ++i;
    UiFrame f = CanvasFrame(*root, root->world().screenSize);
    while (i-- > 0) f = ChildFrame(f, *chain[i]);
    out = f;
    return true;
}

void UiLayout::SortCanvases(std::vector<Canvas*>& canvases) {
    // Insertion sort: stable, in place, and there are only a few canvases.
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        size_t j = i;
        while (j > 0 && canvases[j - 1]->sortingOrder > c->sortingOrder) {
            canvases[j] = canvases[j - 1];
            --j;
        }
        canvases[j] = c;
    }
}

void UiLayout::CollectCanvases(World& world, std::vector<Canvas*>& out) {
    out.clear();
    FindCanvases(world.SceneRoot(), out);
    FindCanvases(world.PersistentRoot(), out);
    SortCanvases(out);
}

}  // namespace carspa
