#include "tools/toggles/EnableDisableColliders.hpp"

#include "core/Collider2D.hpp"

namespace carspa {

void EnableDisableColliders::Start() {
    StartCoroutine(Switch());
}

Routine EnableDisableColliders::Switch() {
    co_await WaitForSeconds{startDelay};
    for (Collider2D* c : colsToEnable)
        if (c) c->SetEnabled(true);
    for (Collider2D* c : colsToDisable)
        if (c) c->SetEnabled(false);
}

void EnableDisableColliders::reflect(TypeBuilder<EnableDisableColliders>& t) {
    t.Base<Behaviour>()
        .Field("startDelay", &EnableDisableColliders::startDelay)
        .Field("colsToEnable", &EnableDisableColliders::colsToEnable)
        .Field("colsToDisable", &EnableDisableColliders::colsToDisable);
}

}  // namespace carspa
