/*
 * Plays the refuelling as one timed coroutine. FuelVan starts Refuel and switches off the
 * DisableOnCollision objects; Refuel then locks and hides the nozzle, shows the animation, and
 * undoes the hiding before it raises OnComplete. FuelVan keeps no flag against a second start, so
 * its caller has to call it once.
 */
#include "tools/repair/FuelController.hpp"

#include "core/GameObject.hpp"
#include "level/GameManager.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

namespace {
constexpr float kPlaceSoundTime = 0.5f;
constexpr float kPlaceTime = 0.7f;
constexpr float kSettle = 0.1f;

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
void Play(const AudioClip* clip, float timeDur) {
    if (GameManager::Instance) GameManager::Instance->PlayClip(clip, false, timeDur);
}
}  // namespace

void FuelController::Awake() {
    SetActive(anim, false);
}

void FuelController::FuelVan() {
    StartCoroutine(Refuel());
    for (GameObject* go : DisableOnCollision) SetActive(go, false);
}

Routine FuelController::Refuel() {
    Play(placeClip, kPlaceSoundTime);
    if (BD) {
        // Locked before it is hidden, so the nozzle reappears where it made contact.
        BD->StayPut();
    }
    SetActive(indicator, false);
    if (BD) BD->gameObject().SetActive(false);
    SetActive(anim, true);
    co_await WaitForSeconds{kPlaceTime};
    Play(fuelClip, -1);
    // The first wait counts towards `duration`: with 4.5 s, 0.7 s pass before the fuel sound and
    // 3.8 s after it, then 0.1 s to settle, 4.6 s in all.
    co_await WaitForSeconds{duration - kPlaceTime};
    SetActive(anim, false);
    if (BD) BD->gameObject().SetActive(true);  // back in view, still locked where it was
    co_await WaitForSeconds{kSettle};
    OnComplete.Invoke();
}

void FuelController::reflect(TypeBuilder<FuelController>& t) {
    t.Base<Behaviour>()
        .Field("BD", &FuelController::BD)
        .Required()
        .Field("indicator", &FuelController::indicator)
        .Field("anim", &FuelController::anim)
        .Field("duration", &FuelController::duration)
        .Field("OnComplete", &FuelController::OnComplete)
        .Field("DisableOnCollision", &FuelController::DisableOnCollision)
        .Field("placeClip", &FuelController::placeClip)
        .Field("fuelClip", &FuelController::fuelClip)
        .Method("FuelVan", &FuelController::FuelVan);
}

}  // namespace carspa
