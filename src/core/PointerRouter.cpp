#include "core/PointerRouter.hpp"

namespace carspa {
void PointerRouter::Route(const PointerState&) {}
}  // namespace carspa
