#pragma once
// One flat tyre. When the pump reaches it the pump is hidden while the pumping animation
// plays and the flat tyre fades into the inflated one over `duration` seconds; then the pump
// shows again (still draggable, for the next tyre) and OnComplete is raised. Once per tyre.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class BasicDrag;
class SpriteRenderer;

class TirePumpController : public Behaviour {
  public:
    GameObject* TyreFixed = nullptr;     ///< the inflated tyre (required)
    SpriteRenderer* TyreFlat = nullptr;  ///< the flat tyre (required)
    BasicDrag* BD = nullptr;             ///< the pump (required)
    GameObject* indicator = nullptr;     ///< hint
    GameObject* anim = nullptr;          ///< holds the pumping animation
    float duration = 4.5f;               ///< seconds of pumping
    SceneEvent OnComplete;
    bool tyreFixed = false;

    /// Pumps this tyre unless it already has been.
    void FixTyre();

    void Awake() override;
    static void reflect(TypeBuilder<TirePumpController>& t);

  private:
    Routine Pump();
};

}  // namespace carspa
