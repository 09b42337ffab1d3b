#include "tools/toggles/EnableDisableObjs.hpp"

#include "core/GameObject.hpp"

namespace carspa {

void EnableDisableObjs::Start() {
    StartCoroutine(Switch());
}

Routine EnableDisableObjs::Switch() {
    co_await WaitForSeconds{startDelay};
    for (GameObject* g : objsToEnable)
        if (g) g->SetActive(true);
    for (GameObject* g : objsToDisable)
        if (g) g->SetActive(false);
}

void EnableDisableObjs::reflect(TypeBuilder<EnableDisableObjs>& t) {
    t.Base<Behaviour>()
        .Field("startDelay", &EnableDisableObjs::startDelay)
        .Field("objsToEnable", &EnableDisableObjs::objsToEnable)
        .Field("objsToDisable", &EnableDisableObjs::objsToDisable);
}

}  // namespace carspa
