#pragma once
namespace carspa {
/// Adds the ad and analytics component types to the global registry (idempotent).
void RegisterAdsTypes();
}  // namespace carspa
