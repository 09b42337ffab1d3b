// The engine's own component types, by the names scene files use.
#include "core/World.hpp"

namespace carspa {

void RegisterCoreTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // TypeRegistry::Global().Add<BoxCollider2D>("BoxCollider2D"); ...
}

}  // namespace carspa
