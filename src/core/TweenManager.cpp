#include "core/TweenManager.hpp"

namespace carspa {
void TweenManager::Update(float) {}
void TweenManager::OnDestroyed(const void*) {}
}  // namespace carspa
