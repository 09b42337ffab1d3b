#pragma once
// Base of what draws in the world (sprites, particles): its place in the draw order. The
// scene renderer sorts world renderers by sorting layer, then `sortingOrder`, then tree order
// (parents before children, earlier siblings first); later draws on top.
//
// Sorting layers are named; their order is one project-wide list (SortingLayers()). A name
// not in the list sorts as "Default" (the content validator reports it).
#include <string>
#include <string_view>
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class DrawList;
struct WorldView;

class WorldRenderer : public Behaviour {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    /// Drawn over the play UI (the HUD, the trays and captions), still under the overlays:
    /// set while the player holds the tool this renders (DragTool), so the tool in the hand
    /// never passes under a button. Kept in the world draw order among the lifted renderers.
    bool aboveUi = false;

    /// Adds this renderer's quads to `list`.
    virtual void Emit(DrawList& list, const WorldView& view) const = 0;

    /// Position of `sortingLayerName` in the layer list ("Default" when unknown).
    int SortingLayerIndex() const;

    /// The project's layers, back to front: "Background", "Default", "Car", "Tools",
    /// "Foreground", "Effects".
    static const std::vector<std::string>& SortingLayers();
    /// Replaces the list (start-up only); it must contain "Default".
    static void SetSortingLayers(std::vector<std::string> layers);
    static bool IsSortingLayer(std::string_view name);

    static void reflect(TypeBuilder<WorldRenderer>& t) {
        t.Base<Behaviour>()
            .Field("sortingLayerName", &WorldRenderer::sortingLayerName)
            .Field("sortingOrder", &WorldRenderer::sortingOrder);
    }
};

}  // namespace carspa
