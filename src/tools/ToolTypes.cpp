#include "tools/ToolTypes.hpp"

#include "core/Reflection.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/drag/BasicDragBounds.hpp"
#include "tools/drag/BasicDragCollisionDetector.hpp"
#include "tools/fade/MultiFadeProgressBar.hpp"
#include "tools/fade/SpriteFadeOnMouseDown.hpp"
#include "tools/fade/SpriteFader.hpp"
#include "tools/fade/SpriteFaderDetection.hpp"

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
}

}  // namespace carspa
