#include "tools/repair/TirePumpController.hpp"

#include "core/GameObject.hpp"
#include "render/RenderTweens.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

namespace {
constexpr float kSettle = 0.1f;

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
void SetPumpActive(BasicDrag* pump, bool active) {
    if (pump) pump->gameObject().SetActive(active);
}
}  // namespace

void TirePumpController::Awake() {
    tyreFixed = false;
}

void TirePumpController::FixTyre() {
    if (tyreFixed) return;
    StartCoroutine(Pump());
}

Routine TirePumpController::Pump() {
    tyreFixed = true;
    if (BD) BD->is_allowed_to_return = false;
    SetPumpActive(BD, false);
    SetActive(indicator, false);
    SetActive(TyreFixed, true);
    if (TyreFlat) {
        TyreFlat->gameObject().SetActive(true);
        RenderTweens::Fade(*TyreFlat, 0, duration);
    }
    SetActive(anim, true);
    co_await WaitForSeconds{duration};
    SetActive(anim, false);
    SetPumpActive(BD, true);
    co_await WaitForSeconds{kSettle};
    // The glide back is allowed again before the event, not after it: the level's tyre
    // counter locks the pump in place when this was the last tyre, and that must stick
    // while the pump is being retired.
    if (BD) BD->is_allowed_to_return = true;
    OnComplete.Invoke();
    SetPumpActive(BD, true);
    if (TyreFlat) TyreFlat->gameObject().SetActive(false);
}

void TirePumpController::reflect(TypeBuilder<TirePumpController>& t) {
    t.Base<Behaviour>()
        .Field("TyreFixed", &TirePumpController::TyreFixed)
        .Required()
        .Field("TyreFlat", &TirePumpController::TyreFlat)
        .Required()
        .Field("BD", &TirePumpController::BD)
        .Required()
        .Field("indicator", &TirePumpController::indicator)
        .Field("anim", &TirePumpController::anim)
        .Field("duration", &TirePumpController::duration)
        .Field("OnComplete", &TirePumpController::OnComplete)
        .Field("tyreFixed", &TirePumpController::tyreFixed)
        .Method("FixTyre", &TirePumpController::FixTyre);
}

}  // namespace carspa
