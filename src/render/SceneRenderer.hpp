#pragma once
// Turns the world into a DrawList each drawn frame: first the world renderers (sprites,
// particles) through the main camera, sorted by sorting layer, then order, then depth (the
// larger world z, farther from the camera, first: the pointer presses the nearest), then tree
// order; then each enabled canvas in draw order, its objects parents before children. World
// renderers lifted above the UI (`aboveUi`, a tool in the player's hand) draw in their own
// order after the play canvases, before the overlays (Canvas::kOverlayOrder and up). Only
// active objects and enabled renderers draw.
//
// The list's storage and the renderer's own scratch space are reused frame to frame, so a
// steady scene draws without allocating.
#include <cstdint>
#include <vector>

#include "render/DrawList.hpp"

namespace carspa {

class Canvas;
class GameObject;
class World;
class WorldRenderer;
struct UiFrame;
struct WorldView;

class SceneRenderer {
  public:
    /// Clears `list` and fills it with this frame's world, then UI.
    void Build(World& world, DrawList& list);
    /// Clears `list` and fills it with what is built but not shown: the enabled graphics and
    /// world renderers under inactive objects (closed panels, a view the level changes to
    /// later), laid out as they would draw now. Not in draw order: it says what art to make
    /// ready ahead, at what size.
    void BuildDormant(World& world, DrawList& list);
    /// Clears `list` and fills it with what the scene of `tops` (built beside the one in play,
    /// not awake yet) will show when it wakes: the enabled graphics and world renderers of
    /// its active objects, laid out for the world's screen through the scene's own camera
    /// (fitted first, see Component::FitScreen). Not in draw order: it says what art to make.
    /// `closedToo`: also what is built but closed under its active top-level objects (its
    /// closed panels, as BuildDormant lists them once it is in play).
    void BuildStaged(World& world, const std::vector<GameObject*>& tops, DrawList& list,
                     bool closedToo = false);
    /// Clears `list` and fills it with the art of what a script is about to switch on
    /// (Component::ShowsSoon) and is still off, as it will show once on (its parts that are
    /// off stay out), laid out as it would draw now. BuildDormant lists all of it, and
    /// BuildStaged what will show.
    void BuildSoon(World& world, DrawList& list);

  private:
    struct Item {
        uint64_t key;       ///< layer, order and depth packed so one compare sorts them
        uint32_t sequence;  ///< tree order
        const WorldRenderer* renderer;
        bool aboveUi;
    };
    static uint64_t SortKey(int layer, int order, float depth);
    void Collect(GameObject& object);
    void CollectDormant(GameObject& object, const UiFrame* ui, bool dormant, const WorldView& view,
                        Vec2 screen, DrawList& list);
    static const UiFrame* OwnFrame(GameObject& object, const UiFrame* ui, Vec2 screen,
                                   UiFrame& frame);
    /// `object`'s own graphics or world renderers (`ui`: under a canvas, at that frame).
    static void EmitOwn(GameObject& object, const UiFrame* ui, const WorldView& view,
                        DrawList& list);
    void CollectStaged(GameObject& object, const UiFrame* ui, const WorldView& view, Vec2 screen,
                       bool closedToo, bool emit, DrawList& list);
    void FindSoon(const std::vector<GameObject*>& tops);
    bool Soon(const GameObject& object) const;
    const std::vector<GameObject*>& Tops(World& world);

    std::vector<Item> items_;
    std::vector<Canvas*> canvases_;
    std::vector<GameObject*> tops_;
    std::vector<GameObject*> soon_;  // what the scene's scripts are about to switch on
};

}  // namespace carspa
