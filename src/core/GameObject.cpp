/*
 * Keeps the scene tree consistent while objects are switched, moved, found and given components.
 * Each node owns its children and components through unique_ptr, and parent_ is a plain back
 * pointer that must change together with the owning list. Anything that can alter the effective
 * active state ends in RefreshActive, which compares it with the stored one and calls component
 * hooks only on a difference. Hidden root containers end the upward walks.
 */
#include "core/GameObject.hpp"

#include <cassert>

#include "core/Behaviour.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"

namespace carspa {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Parent() const {
    return parent_ && !parent_->isRoot_ ? parent_ : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // Under an inactive ancestor this only records the flag: the result stays false and no hook
    // runs until that ancestor is activated.
    RefreshActive(parent_ && parent_->activeInHierarchy_);
}

// Delivers activation changes depth-first, parent before children. Index loops: a hook may
// add children or components while we walk; those wake when they are attached.
void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyPending_;
    // A container has no parent to derive its state from, so it compares equal here and only its
    // children are refreshed.
    if (isRoot_) now = activeInHierarchy_;  // containers keep their own state
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (now) activeSince_ = world_.time().eventTime;
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!c.destroyPending_) c.HandleActivation(now);
            if (activeInHierarchy_ != now)
                return;  // a hook flipped us again; that call finished the job
        }
    }
    // Reads the member again for each child, not `now`, because a child's hook may have switched
    // this object meanwhile.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    GameObject* target = parent ? parent : &world_.SceneRoot();
    assert(target != this && !target->IsDescendantOf(*this) &&
           "SetParent: an object cannot go under itself");
    if (target == parent_) return;
    // World values must be read while the old parent is still in place; parent_ changes before
    // they are written back.
    Vec3 pos = transform_.Position(), euler = transform_.EulerAngles(),
         scale = transform_.LossyScale();
    std::unique_ptr<GameObject> self = parent_->Detach(*this);
    parent_ = target;
    target->children_.push_back(std::move(self));
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetEulerAngles(euler);
        transform_.SetLossyScale(scale);
    }
    RefreshActive(target->activeInHierarchy_);
}

// Hands over ownership, so the child survives between two lists. Its parent_ still points here
// until the caller replaces it.
std::unique_ptr<GameObject> GameObject::Detach(GameObject& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            std::unique_ptr<GameObject> out = std::move(*it);
            children_.erase(it);
            return out;
        }
    }
    assert(false && "Detach: not a child");
    return nullptr;
}

GameObject& GameObject::CreateChild(std::string name) {
    auto child = std::make_unique<GameObject>(world_, std::move(name));
    GameObject& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    ref.RefreshActive(activeInHierarchy_);
    return ref;
}

// Takes one part per turn: "Car/../Bus" goes to Car, back up, then to Bus. Empty parts are
// skipped, an empty path gives this object, and among equal names the first child wins.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            continue;
        }
        const GameObject* next = nullptr;
        for (const auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    if (isRoot_) return "";
    std::string up = parent_ ? parent_->Path() : std::string();
    return up + "/" + name_;
}

// Starts at the parent, so an object is not its own descendant; SetParent tests that case
// separately.
bool GameObject::IsDescendantOf(const GameObject& other) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

bool GameObject::IsPersistent() const {
    return IsDescendantOf(world_.PersistentRoot());
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    assert(component && !component->gameObject_ &&
           "Attach: component already belongs to an object");
    component->gameObject_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    // The owner and the list entry are set before waking, so hooks can already reach the object
    // and its components.
    if (Behaviour* b = ref.AsBehaviour()) world_.RegisterBehaviour(*b);
    if (ref.HearsContacts()) ++contactListeners_;
    if (activeInHierarchy_) ref.HandleActivation(true);
    return ref;
}

}  // namespace carspa
