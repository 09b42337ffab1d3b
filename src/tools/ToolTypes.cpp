#include "tools/ToolTypes.hpp"

#include "core/Reflection.hpp"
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

namespace carspa {

void RegisterToolTypes() {
    TypeRegistry& r = TypeRegistry::Global();
    r.Add<BasicDrag>("BasicDrag");
    r.Add<BasicDragBounds>("BasicDragBounds");
    r.Add<BasicDragCollisionDetector>("BasicDragCollisionDetector");
    r.Add<SpriteFader>("SpriteFader");
    r.Add<SpriteFaderDetection>("SpriteFaderDetection");
    r.Add<MultiFadeProgressBar>("MultiFadeProgressBar");
    r.Add<SpriteFadeOnMouseDown>("SpriteFadeOnMouseDown");
    r.Add<PaintDrag>("PaintDrag");
    r.Add<PaintToolDrag>("PaintToolDrag");
    r.Add<SetupAnyScratch>("SetupAnyScratch");
    r.Add<PaintCanvas>("PaintCanvas");
    r.Add<PaintCanvasSettings>("PaintCanvasSettings");
}

}  // namespace carspa
