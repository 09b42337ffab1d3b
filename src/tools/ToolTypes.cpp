#include "tools/ToolTypes.hpp"

#include "core/Reflection.hpp"
#include "tools/BasicDrag.hpp"
#include "tools/BasicDragBounds.hpp"
#include "tools/BasicDragCollisionDetector.hpp"
#include "tools/MultiFadeProgressBar.hpp"
#include "tools/SpriteFadeOnMouseDown.hpp"
#include "tools/SpriteFader.hpp"
#include "tools/SpriteFaderDetection.hpp"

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
