/*
 * Adds the wash and repair behaviours, and three animators, to the global type registry. Each of
 * these pairs of name and class also appears in RegisterToolTypes, so running both functions
 * repeats the same additions and relies on the registry accepting them.
 */
#include "tools/WashRepairTypes.hpp"

#include "core/Reflection.hpp"
#include "tools/repair/BranchDetection.hpp"
#include "tools/repair/BranchesController.hpp"
#include "tools/wash/BubbleController.hpp"
#include "tools/repair/CutterDetection.hpp"
#include "tools/repair/FuelController.hpp"
#include "tools/repair/FuelDetection.hpp"
#include "tools/repair/LeavesController.hpp"
#include "tools/repair/LeavesDetection.hpp"
#include "tools/wash/LusterController.hpp"
#include "tools/animators/ScissorAnimator.hpp"
#include "tools/animators/ShakeObjOnCollide.hpp"
#include "tools/wash/SideBrushController.hpp"
#include "tools/wash/SpongeDetection.hpp"
#include "tools/animators/SpriteChanger.hpp"
#include "tools/repair/TirePumpController.hpp"
#include "tools/repair/TirePumpDetection.hpp"
#include "tools/wash/WaterPumpDetector.hpp"
#include "tools/repair/WireDetection.hpp"

namespace carspa {

// Registers only a subset: drag tools such as BasicDrag, which the sponge and the water pump refer
// to through BD, are not added here and need RegisterToolTypes.
void RegisterWashRepairTypes() {
    TypeRegistry& r = TypeRegistry::Global();
    r.Add<BubbleController>("BubbleController");
    r.Add<SpongeDetection>("SpongeDetection");
    r.Add<WaterPumpDetector>("WaterPumpDetector");
    r.Add<LusterController>("LusterController");
    r.Add<SideBrushController>("SideBrushController");
    r.Add<FuelDetection>("FuelDetection");
    r.Add<FuelController>("FuelController");
    r.Add<TirePumpDetection>("TirePumpDetection");
    r.Add<TirePumpController>("TirePumpController");
    r.Add<WireDetection>("WireDetection");
    r.Add<BranchDetection>("BranchDetection");
    r.Add<BranchesController>("BranchesController");
    r.Add<LeavesDetection>("LeavesDetection");
    r.Add<LeavesController>("LeavesController");
    r.Add<CutterDetection>("CutterDetection");
    // The animators from here on must keep the same strings as in RegisterToolTypes, or one class
    // would answer to two names.
    r.Add<SpriteChanger>("SpriteChanger");
    r.Add<ShakeObjOnCollide>("ShakeObjOnCollide");
    r.Add<ScissorAnimator>("ScissorAnimator");
}

}  // namespace carspa
