#pragma once

namespace carspa {

/// Registers every component type the scene files may name: the engine's, the render
/// models' and the game's (idempotent). The app, the validator and the tests call it first.
void RegisterGameTypes();

}  // namespace carspa
