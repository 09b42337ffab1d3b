/*
 * Keeps one reference-counted handler per world and turns pointer down, drag and up calls into
 * button presses, clicks and scrolls. PointerDown picks the button and scroll view, PointerDrag
 * may hand the gesture from the first to the second, and PointerUp finishes what is left and
 * clears the state. The targets are kept between calls as raw pointers, so the handler listens for
 * destroyed objects and drops a target that goes.
 */
#include "render/UiPointerHandler.hpp"

#include <memory>

#include "core/GameObject.hpp"
#include "render/Button.hpp"
#include "render/Canvas.hpp"
#include "render/Graphic.hpp"
#include "render/ScrollRect.hpp"
#include "render/UiLayout.hpp"

namespace carspa {

namespace {

struct Entry {
    const World* world;
    int canvases;
    // Held by pointer so that the address given to the router stays valid when the vector grows or
    // shifts its entries.
    std::unique_ptr<UiPointerHandler> handler;
};

std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

Entry* Find(const World& world) {
    for (Entry& e : Registry())
        if (e.world == &world) return &e;
    return nullptr;
}

// Searches up to and including `stop`, or to the top of the tree when it is null. A disabled
// component does not end the search.
template <class T>
T* NearestAbove(GameObject* o, const GameObject* stop) {
    for (; o; o = o->Parent()) {
        if (T* t = o->GetComponent<T>(); t && t->isActiveAndEnabled()) return t;
        if (o == stop) break;
    }
    return nullptr;
}

}  // namespace

UiPointerHandler::UiPointerHandler(World& world) : world_(world) {
    world_.AddDestroyListener(this);
}

UiPointerHandler::~UiPointerHandler() {
    world_.RemoveDestroyListener(this);
}

void UiPointerHandler::Retain(World& world) {
    if (Entry* e = Find(world)) {
        ++e->canvases;
        return;
    }
    Registry().push_back({&world, 1, std::make_unique<UiPointerHandler>(world)});
    world.Pointer().SetUiHandler(Registry().back().handler.get());
}

void UiPointerHandler::Release(World& world) {
    Entry* e = Find(world);
    if (!e || --e->canvases > 0) return;
    // Must come before the erase, which destroys the handler the router points to.
    world.Pointer().SetUiHandler(nullptr);
    auto& all = Registry();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].world == &world) {
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

UiPointerHandler* UiPointerHandler::For(const World& world) {
    Entry* e = Find(world);
    return e ? e->handler.get() : nullptr;
}

Graphic* UiPointerHandler::Raycast(Vec2 screen) {
    UiLayout::CollectCanvases(world_, canvases_);
    Graphic* hit = nullptr;
    auto visit = [&](GameObject& o, const UiFrame& frame) {
        // A miss still visits the children, since they may reach outside their parent's rect.
        if (!frame.Contains(screen)) return true;
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            auto* g = dynamic_cast<Graphic*>(&o.ComponentAt(i));
            if (g && !g->IsDestroyed() && g->raycastTarget && g->isActiveAndEnabled()) hit = g;
        }
        return true;
    };
    // Later in draw order is on top: the last hit wins.
    for (Canvas* c : canvases_) {
        GameObject& root = c->gameObject();
        UiLayout::Walk(root, UiLayout::CanvasFrame(*c, world_.screenSize), visit);
    }
    return hit;
}

bool UiPointerHandler::Over(const Button& button, Vec2 screen) {
    Graphic* g = Raycast(screen);
    // A hit on a child such as a label counts as the button; another graphic covering it does not.
    return g && (&g->gameObject() == &button.gameObject() ||
                 g->gameObject().IsDescendantOf(button.gameObject()));
}

bool UiPointerHandler::PointerDown(Vec2 screen) {
    Reset();
    Graphic* hit = Raycast(screen);
    if (!hit) return false;
    const Canvas* canvas = UiLayout::RootCanvasOf(hit->gameObject());
    const GameObject* top = canvas ? &canvas->gameObject() : nullptr;
    start_ = last_ = screen;
    if (Button* b = NearestAbove<Button>(&hit->gameObject(), top); b && b->IsInteractable()) {
        pressed_ = b;
        b->SetPressedLook(true);
    }
    scroll_ = NearestAbove<ScrollRect>(&hit->gameObject(), top);
    return true;
}

void UiPointerHandler::PointerDrag(Vec2 screen) {
    if (scroll_ && !dragging_ && Distance(screen, start_) >= dragThreshold) {
        dragging_ = true;
        scroll_->BeginDrag();
        // The first drag covers the whole way from the press, so the threshold distance is not
        // lost: pressed at x = 100 and moved to 108, then 115, it scrolls by 15 at once, and a
        // move to 120 adds 5.
        scroll_->Drag(screen - start_);
        if (pressed_) pressed_->SetPressedLook(false);
        pressed_ = nullptr;  // a scroll is not a click
    } else if (dragging_ && scroll_) {
        scroll_->Drag(screen - last_);
    }
    // Sliding off the button only drops its look; `pressed_` stays, so sliding back restores it.
    if (pressed_) pressed_->SetPressedLook(pressed_->IsInteractable() && Over(*pressed_, screen));
    last_ = screen;
}

void UiPointerHandler::PointerUp(Vec2 screen) {
    Button* b = pressed_;
    if (dragging_ && scroll_) scroll_->EndDrag();
    if (b) b->SetPressedLook(false);
    // Decided before Reset clears the press, using the position of the release.
    const bool click = b && b->IsInteractable() && Over(*b, screen);
    Reset();
    if (click) b->Click();  // last: a listener may change the UI or load a scene
}

void UiPointerHandler::Reset() {
    pressed_ = nullptr;
    scroll_ = nullptr;
    dragging_ = false;
}

// Only compares addresses, so the dying object is not touched. Losing the scroll view also ends
// the drag.
void UiPointerHandler::OnDestroyed(const void* target) {
    if (target == pressed_) pressed_ = nullptr;
    if (target == scroll_) {
        scroll_ = nullptr;
        dragging_ = false;
    }
}

}  // namespace carspa
