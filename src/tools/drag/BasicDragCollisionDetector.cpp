#include "tools/drag/BasicDragCollisionDetector.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"

namespace carspa {

void BasicDragCollisionDetector::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().CompareTag("pus"))
        Log::Info("Pimple Detected");
    else if (other.gameObject().CompareTag("facewash"))
        Log::Info("Face Wash Detected");
}

void BasicDragCollisionDetector::reflect(TypeBuilder<BasicDragCollisionDetector>& t) {
    t.Base<Behaviour>();
}

}  // namespace carspa
