/*
 * Follows one press from pointer down to release, delivering it either to the UI handler or to the
 * behaviours of the game object under the pointer. Route is the per-frame entry: it drops a press
 * whose object has gone, then chooses among Press, Drag and Release. uiPress_ and pressed_ carry
 * the press between frames, and Press sets at most one of them. HitTest picks the object by
 * comparing overlapping colliders by z, then scene order.
 */
#include "core/PointerRouter.hpp"

#include "core/Behaviour.hpp"
#include "core/BehaviourMessage.hpp"
#include "core/Camera.hpp"
#include "core/Collider2D.hpp"
#include "core/ContactSystem.hpp"
#include "core/GameObject.hpp"

namespace carspa {
namespace {

int Depth(const GameObject& g) {
    int d = 0;
    for (const GameObject* p = g.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// Falls back to 0 when `child` is not under `parent`; ComesAfter passes only an object and its own
// parent or root.
size_t IndexIn(const GameObject& parent, const GameObject& child) {
    for (size_t i = 0; i < parent.ChildCount(); ++i)
        if (&parent.Child(i) == &child) return i;
    return 0;
}

/// Whether `a` comes after `b` in a depth-first walk of the scene, then the persistent set.
bool ComesAfter(const GameObject& a, const GameObject& b) {
    const GameObject* x = &a;
    const GameObject* y = &b;
    int dx = Depth(*x), dy = Depth(*y);
    while (dx > dy) x = x->Parent(), --dx;
    while (dy > dx) y = y->Parent(), --dy;
    if (x == y) return Depth(a) > Depth(b);  // one holds the other: the child comes later
    while (x->Parent() != y->Parent()) x = x->Parent(), y = y->Parent();
    if (const GameObject* parent = x->Parent()) return IndexIn(*parent, *x) > IndexIn(*parent, *y);
    // With no shared parent both are top-level objects, so the persistent one comes later, or
    // their order under the common root decides.
    bool px = x->IsPersistent(), py = y->IsPersistent();
    if (px != py) return px;
    World& w = x->world();
    const GameObject& root = px ? w.PersistentRoot() : w.SceneRoot();
    return IndexIn(root, *x) > IndexIn(root, *y);
}

size_t ComponentIndex(const Collider2D& c) {
    const GameObject& g = c.gameObject();
    for (size_t i = 0; i < g.ComponentCount(); ++i)
        if (&g.ComponentAt(i) == &c) return i;
    return 0;
}

/// Whether `a` is above `b` for a press.
bool Above(const Collider2D& a, const Collider2D& b) {
    float za = a.transform().Position().z, zb = b.transform().Position().z;
    if (za != zb) return za < zb;
    if (&a.gameObject() != &b.gameObject()) return ComesAfter(a.gameObject(), b.gameObject());
    return ComponentIndex(a) > ComponentIndex(b);
}

}  // namespace

void PointerRouter::SetUiHandler(IUiPointerHandler* ui) {
    if (ui == ui_) return;
    ui_ = ui;
    // The press is forgotten without a PointerUp to either handler.
    uiPress_ = false;
}

Collider2D* PointerRouter::HitTest(Vec2 screen) const {
    const Camera* camera = world_.mainCamera;
    if (!camera) return nullptr;
    Vec2 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    // hits_ is a scratch member so its capacity is reused between tests; it is emptied again below
    // so no collider pointers linger.
    hits_.clear();
    world_.Contacts().OverlapPoint(p, hits_);
    Collider2D* best = nullptr;
    for (Collider2D* c : hits_)
        if (!best || Above(*c, *best)) best = c;
    hits_.clear();
    return best;
}

void PointerRouter::Route(const PointerState& pointer) {
    // A pressed object that has gone inactive or is being destroyed keeps no press.
    if (pressed_ && (!pressed_->activeInHierarchy() || pressed_->IsDestroyed())) pressed_ = nullptr;

    // Keeps the press frame from also sending a drag. With down and up in the same frame, Press
    // runs and then the release branch below.
    bool pressedNow = false;
    if (pointer.down) {
        if (Pressing()) Release(pointer.position);  // the last release was missed
        Press(pointer.position);
        pressedNow = true;
    }
    if (!Pressing()) return;
    if (!pointer.held || pointer.up) {
        Release(pointer.position);
    } else if (!pressedNow) {
        Drag(pointer.position);
    }
}

void PointerRouter::Press(Vec2 screen) {
    if (ui_ && ui_->PointerDown(screen)) {
        uiPress_ = true;
        return;
    }
    Collider2D* hit = HitTest(screen);
    if (!hit) return;
    // Set before sending, so if a handler destroys the object, OnDestroyed can clear it.
    pressed_ = &hit->gameObject();
    Send(*pressed_, Message::Down);
}

void PointerRouter::Drag(Vec2 screen) {
    if (uiPress_) {
        if (ui_) ui_->PointerDrag(screen);
        return;
    }
    if (pressed_ && pressed_->activeInHierarchy()) Send(*pressed_, Message::Drag);
}

void PointerRouter::Release(Vec2 screen) {
    if (uiPress_) {
        uiPress_ = false;
        if (ui_) ui_->PointerUp(screen);
        return;
    }
    // The press is cleared before the message goes out, so an OnMouseUp handler already sees
    // PressedObject() as null.
    GameObject* object = pressed_;
    pressed_ = nullptr;
    if (object && object->activeInHierarchy() && !object->IsDestroyed()) Send(*object, Message::Up);
}

void PointerRouter::Send(GameObject& object, Message message) {
    // Behaviours a handler adds meanwhile hear from the next message on.
    BehaviourMessage::Send(object, [message](Behaviour& b) {
        switch (message) {
            case Message::Down:
                b.OnMouseDown();
                break;
            case Message::Drag:
                b.OnMouseDrag();
                break;
            case Message::Up:
                b.OnMouseUp();
                break;
        }
    });
}

// Only the address is compared; `target` is not dereferenced.
void PointerRouter::OnDestroyed(const void* target) {
    if (target == pressed_) pressed_ = nullptr;
}

}  // namespace carspa
