// The engine's own component types, by the names scene files use.
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/CircleCollider2D.hpp"
#include "core/PointerEvents.hpp"
#include "core/World.hpp"

namespace carspa {

void RegisterCoreTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Global();
    r.Add<BoxCollider2D>("BoxCollider2D");
    r.Add<CircleCollider2D>("CircleCollider2D");
    r.Add<Camera>("Camera");
    r.Add<PointerEvents>("PointerEvents");
}

}  // namespace carspa
