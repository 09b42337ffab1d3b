/*
 * Handles a wire end meeting its socket in one synchronous pass: show the joined look, lock this
 * end, free the next one, report to the level, hide the old look. Each reference is checked, so a
 * wire without a next end or a level manager skips just that step.
 */
#include "tools/repair/WireDetection.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "level/LevelManager.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

void WireDetection::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(ContactTags::WireEnd)) return;
    for (GameObject* go : EnableObjs)
        if (go) go->SetActive(true);
    if (BD_This) {
        BD_This->StayPut();
    }
    if (BD_Other) {
        BD_Other->is_dragable = true;
        BD_Other->is_allowed_to_return = true;
    }
    if (levelManager) levelManager->EngineDone();
    // Runs last, so an object in both lists ends switched off.
    for (GameObject* go : DisableObjs)
        if (go) go->SetActive(false);
}

void WireDetection::reflect(TypeBuilder<WireDetection>& t) {
    t.Base<Behaviour>()
        .Field("levelManager", &WireDetection::levelManager)
        .Field("BD_This", &WireDetection::BD_This)
        .Field("BD_Other", &WireDetection::BD_Other)
        .Field("EnableObjs", &WireDetection::EnableObjs)
        .Field("DisableObjs", &WireDetection::DisableObjs);
}

}  // namespace carspa
