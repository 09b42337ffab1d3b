#pragma once
// Registers the render models (sprites, UI, particles, animators, audio) under the type names
// scene files use. Idempotent; call at start-up after RegisterCoreTypes.

namespace carspa {

void RegisterRenderTypes();

}  // namespace carspa
