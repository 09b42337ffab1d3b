#include "tools/WashRepairTypes.hpp"

#include "core/Reflection.hpp"
#include "tools/BranchDetection.hpp"
#include "tools/BranchesController.hpp"
#include "tools/BubbleController.hpp"
#include "tools/CutterDetection.hpp"
#include "tools/FuelController.hpp"
#include "tools/FuelDetection.hpp"
#include "tools/LeavesController.hpp"
#include "tools/LeavesDetection.hpp"
#include "tools/LusterController.hpp"
#include "tools/ScissorAnimator.hpp"
#include "tools/ShakeObjOnCollide.hpp"
#include "tools/SideBrushController.hpp"
#include "tools/SpongeDetection.hpp"
#include "tools/SpriteChanger.hpp"
#include "tools/TirePumpController.hpp"
#include "tools/TirePumpDetection.hpp"
#include "tools/WaterPumpDetector.hpp"
#include "tools/WireDetection.hpp"

namespace carspa {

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
    r.Add<SpriteChanger>("SpriteChanger");
    r.Add<ShakeObjOnCollide>("ShakeObjOnCollide");
    r.Add<ScissorAnimator>("ScissorAnimator");
}

}  // namespace carspa
