#pragma once

namespace carspa {

/// Registers the drag tools and fade-to-clean surfaces by the names scene files use (idempotent).
void RegisterToolTypes();

}  // namespace carspa
