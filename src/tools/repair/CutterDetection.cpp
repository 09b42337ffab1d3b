/*
 * Switches the scraper's animator by contact: entering a scrape surface plays "move" and leaving
 * one plays "idle". Both handlers go through Play, which ignores objects with another tag and does
 * nothing without a tool or its animator.
 */
#include "tools/repair/CutterDetection.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "render/Animator.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

void CutterDetection::OnTriggerEnter2D(Collider2D& other) {
    Play(other, "move");
}
void CutterDetection::OnTriggerExit2D(Collider2D& other) {
    Play(other, "idle");
}

void CutterDetection::Play(Collider2D& other, const char* state) {
    if (other.gameObject().CompareTag(ContactTags::ScrapPaint) && BD && BD->animator)
        BD->animator->Play(state);
}

void CutterDetection::reflect(TypeBuilder<CutterDetection>& t) {
    t.Base<Behaviour>().Field("BD", &CutterDetection::BD);
}

}  // namespace carspa
