#pragma once
// A drag tool held inside a world rectangle. It follows the finger like BasicDrag, clamping
// the target (not the tool) to the rectangle, and raises notifications instead of driving
// feedback.
#include "tools/drag/DragNotification.hpp"
#include "tools/drag/DragTool.hpp"

namespace carspa {

// Its press and drag events are raised only while it is draggable; the release's always.
class BasicDragBounds : public DragTool, public DragEvents {
  public:
    /// World rectangle the target is held in (x by left/right, y by bottom/top).
    float leftBound = 0;
    float rightBound = 0;
    float topBound = 0;
    float bottomBound = 0;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void reflect(TypeBuilder<BasicDragBounds>& t);
};

}  // namespace carspa
