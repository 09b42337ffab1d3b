#pragma once

namespace carspa {

/// Registers every tool behaviour by the name scene files use (idempotent): the drag tools,
/// the fade-to-clean surfaces, the wash and repair steps and the small animators they use.
void RegisterToolTypes();

}  // namespace carspa
