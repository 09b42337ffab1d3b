/*
 * Fills the global type registry with the tool behaviours, pairing each class with the name under
 * which it is looked up. The calls run in one pass and keep no state of their own; everything
 * lands in the shared registry. The wash and repair group, with three of its animators, is also
 * added under the same names by RegisterWashRepairTypes, so a change to one of those entries has
 * to be made in both lists.
 */
#include "tools/ToolTypes.hpp"

#include "core/Reflection.hpp"
#include "tools/animators/ScissorAnimator.hpp"
#include "tools/animators/ScrollRectMove.hpp"
#include "tools/animators/ShakeObjOnCollide.hpp"
#include "tools/animators/SpriteChanger.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/drag/BasicDragBounds.hpp"
#include "tools/drag/BasicDragCollisionDetector.hpp"
#include "tools/fade/MultiFadeProgressBar.hpp"
#include "tools/fade/SpriteFadeOnMouseDown.hpp"
#include "tools/fade/SpriteFader.hpp"
#include "tools/fade/SpriteFaderDetection.hpp"
#include "tools/paint/PaintCanvas.hpp"
#include "tools/paint/PaintCanvasSettings.hpp"
#include "tools/paint/PaintDrag.hpp"
#include "tools/paint/PaintToolDrag.hpp"
#include "tools/paint/SetupAnyScratch.hpp"
#include "tools/repair/BranchDetection.hpp"
#include "tools/repair/BranchesController.hpp"
#include "tools/repair/CutterDetection.hpp"
#include "tools/repair/FuelController.hpp"
#include "tools/repair/FuelDetection.hpp"
#include "tools/repair/LeavesController.hpp"
#include "tools/repair/LeavesDetection.hpp"
#include "tools/repair/TirePumpController.hpp"
#include "tools/repair/TirePumpDetection.hpp"
#include "tools/repair/WireDetection.hpp"
#include "tools/screenshot/Quorrel_ScreenShot.hpp"
#include "tools/toggles/EnableDisableColliders.hpp"
#include "tools/toggles/EnableDisableObjs.hpp"
#include "tools/toggles/SetSprite.hpp"
#include "tools/toggles/ToolAudioPlayer.hpp"
#include "tools/wash/BubbleController.hpp"
#include "tools/wash/LusterController.hpp"
#include "tools/wash/SideBrushController.hpp"
#include "tools/wash/SpongeDetection.hpp"
#include "tools/wash/WaterPumpDetector.hpp"

namespace carspa {

// The compiler does not check that a string matches its class: a misspelt name or a swapped pair
// still builds and only shows up when the name is looked up. Renaming a class therefore does not
// require a new string, while changing a string breaks scene files that use the old one.
void RegisterToolTypes() {
    // Bound by reference so that the additions reach the global registry and not a local copy.
    TypeRegistry& r = TypeRegistry::Global();
    // Dragging and fading clean.
    r.Add<BasicDrag>("BasicDrag");
    // A separate entry from BasicDrag, since each name maps to exactly the class given here.
    r.Add<BasicDragBounds>("BasicDragBounds");
    r.Add<BasicDragCollisionDetector>("BasicDragCollisionDetector");
    r.Add<SpriteFader>("SpriteFader");
    r.Add<SpriteFaderDetection>("SpriteFaderDetection");
    r.Add<MultiFadeProgressBar>("MultiFadeProgressBar");
    r.Add<SpriteFadeOnMouseDown>("SpriteFadeOnMouseDown");
    // Washing, repairing and their animators.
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
    // This entry and the next two animators are the ones shared with RegisterWashRepairTypes.
    r.Add<SpriteChanger>("SpriteChanger");
    r.Add<ShakeObjOnCollide>("ShakeObjOnCollide");
    r.Add<ScissorAnimator>("ScissorAnimator");
    // Registered here but not in RegisterWashRepairTypes, so calling only that function leaves
    // this name unknown.
    r.Add<ScrollRectMove>("ScrollRectMove");
    // Delayed switches, a tool's contact sound and look variants.
    r.Add<EnableDisableColliders>("EnableDisableColliders");
    r.Add<EnableDisableObjs>("EnableDisableObjs");
    r.Add<ToolAudioPlayer>("ToolAudioPlayer");
    r.Add<SetSprite>("SetSprite");
    r.Add<Quorrel_ScreenShot>("Quorrel_ScreenShot");
    // Painting and free drawing.
    r.Add<PaintDrag>("PaintDrag");
    r.Add<PaintToolDrag>("PaintToolDrag");
    r.Add<SetupAnyScratch>("SetupAnyScratch");
    r.Add<PaintCanvas>("PaintCanvas");
    r.Add<PaintCanvasSettings>("PaintCanvasSettings");
}

}  // namespace carspa
