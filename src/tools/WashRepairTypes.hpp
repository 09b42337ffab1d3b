#pragma once

namespace carspa {

/// Registers the wash, foam, polish and repair behaviours (with the small animators they use)
/// by the names scene files use (idempotent).
void RegisterWashRepairTypes();

}  // namespace carspa
