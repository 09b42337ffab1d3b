#pragma once
// A node of the scene tree: name, tag, active flag, placement, components and children.
// Objects are owned by their parent; top-level objects by the scene (or by the persistent
// set that survives scene loads). Create them through World or CreateChild.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.hpp"
#include "core/Transform.hpp"

namespace carspa {

class World;

class GameObject {
  public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view t) { tag_ = t; }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    /// The object's layer, 0..31 (0 by default); point queries can be limited to a set of
    /// layers by a mask with bit n for layer n.
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = (l >= 0 && l < 32) ? l : 0; }
    /// Bit `layer()` of a layer mask.
    uint32_t LayerBit() const { return 1u << static_cast<unsigned>(layer_); }

    /// Its own flag, and whether it and every ancestor are active (and it is in a live scene).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    /// The game time (`Time::eventTime`) at which it last became active in the hierarchy: what
    /// a player who waited for it to show reacts from.
    double ActiveSince() const { return activeSince_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }

    /// Null for a top-level object.
    GameObject* Parent() const;
    /// Moves under `parent` (null: top level of the current scene). With `worldPositionStays`
    /// the world placement is kept, else the local one.
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    size_t ChildCount() const { return children_.size(); }
    GameObject& Child(size_t i) const { return *children_[i]; }
    GameObject& CreateChild(std::string name);
    /// A descendant by relative path "Car/Body/Door" (also "./X" and "../X"); null if none.
    GameObject* Find(std::string_view path) const;
    /// "/Level1/Car/Body" from the scene's top.
    std::string Path() const;
    bool IsDescendantOf(const GameObject& other) const;
    /// Survives scene loads (it or a top-level ancestor was marked persistent).
    bool IsPersistent() const;
    bool IsDestroyed() const { return destroyPending_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (const auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
    }
    size_t ComponentCount() const { return components_.size(); }
    /// Whether one of its components has a trigger-contact hook (Component::HearsContacts).
    bool HearsContacts() const { return contactListeners_ > 0; }
    Component& ComponentAt(size_t i) const { return *components_[i]; }

    /// Attaches a component. On an active object it wakes at once (Awake, OnEnable).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& Attach(std::unique_ptr<Component> component);

  private:
    friend class World;
    void RefreshActive(bool parentActive);
    std::unique_ptr<GameObject> Detach(GameObject& child);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    double activeSince_ = 0;
    bool destroyPending_ = false;
    bool isRoot_ = false;       // one of World's hidden containers
    int contactListeners_ = 0;  // components that hear trigger contacts
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    template <class>
    friend class ComponentWeak;
    /// What GameObjectWeak watches. Declared last, so it expires first as the object goes:
    /// before its children and components are deleted.
    LifeToken life_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace carspa
