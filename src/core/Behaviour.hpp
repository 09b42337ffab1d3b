#pragma once
// A component with an `enabled` flag and the lifecycle:
//
//   Awake      once, at the object's first activation in the hierarchy (even when disabled)
//   OnEnable   every time it becomes active and enabled (object activated, or enabled set)
//   Start      once, before its first Update (only while active and enabled)
//   Update / LateUpdate   each frame while active and enabled
//   OnDisable  every time it stops being active and enabled
//   OnDestroy  once, when destroyed, if it was ever awake
//
// "When first activated" hooks go in Awake; "each time it becomes active" in OnEnable.
// Timed sequences end when the object is deactivated or destroyed, not when the behaviour is
// merely disabled. Delayed calls by name survive deactivation; only destruction cancels them.
#include <string>
#include <string_view>

#include "core/Component.hpp"
#include "core/Routine.hpp"

namespace carspa {

class Collider2D;

class Behaviour : public Component {
  public:
    Behaviour();

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer: press on this object's collider, every frame while held, release.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}

    // Trigger contacts with another collider; delivered after each contact step.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    /// Runs the first step at once. Returns an id for StopCoroutine (0 if it could not start:
    /// the object is inactive, or the routine finished in its first step).
    SequenceId StartCoroutine(Routine routine);
    void StopCoroutine(SequenceId id);
    void StopAllCoroutines();

    /// Calls the parameterless method `method` (a registered name) after `delay` seconds.
    /// An unknown name is logged as an error naming it and the object.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    bool awoken() const { return awoken_; }

    static void reflect(TypeBuilder<Behaviour>& t) { t.Field("enabled", &Behaviour::enabled_); }

  protected:
    void HandleActivation(bool active) override;
    void HandleDestroy() override;

  private:
    friend class World;
    void Enter();  // becomes active and enabled
    void Leave();  // stops being active and enabled
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered, OnDisable not yet
    int updateSlot_ = -1;
};

}  // namespace carspa
