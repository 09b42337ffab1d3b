#include "core/ContactSystem.hpp"

namespace carspa {
void ContactSystem::Step(float) {}
}  // namespace carspa
