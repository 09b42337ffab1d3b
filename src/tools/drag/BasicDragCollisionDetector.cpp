/*
 * Writes an info line to the log when a trigger contact begins with an object tagged as pus or
 * face wash; other tags are ignored and no state is kept.
 */
#include "tools/drag/BasicDragCollisionDetector.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "level/ContactTags.hpp"

namespace carspa {

void BasicDragCollisionDetector::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().CompareTag(ContactTags::pus))
        Log::Info("Pimple Detected");
    else if (other.gameObject().CompareTag(ContactTags::facewash))
        Log::Info("Face Wash Detected");
}

void BasicDragCollisionDetector::reflect(TypeBuilder<BasicDragCollisionDetector>& t) {
    t.Base<Behaviour>();
}

}  // namespace carspa
