#pragma once
// The painting step's new coat. Half a second after it wakes it hides the coat layer and sets
// its brush to reveal; from then on the paint gun's strokes bring the coat out. Once no more
// than a fifth of the coat is still hidden, the rest shows at once, the gun is locked and hops
// away, and `OnComplete` is raised (once). Scene buttons choose which coat the layer shows.
//
// Reports that arrive before the set-up has finished are only logged, so the layer as authored
// can never finish the step; the set-up never re-arms a finished step.
#include <vector>

#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class PaintDrag;
class ScratchRevealSurface;
class SpriteRenderer;
struct Sprite;

class SetupAnyScratch : public Behaviour {
  public:
    ScratchRevealSurface* _PaintManager = nullptr;    ///< owns the coat surface and its sprite
    ScratchRevealSurface* _RevealSurface = nullptr;   ///< the same surface
    ScratchRevealSurface* _RevealProgress = nullptr;  ///< reports the hidden fraction
    bool isPaintCompleted = false;
    SpriteRenderer* _TargetSprite = nullptr;  ///< shows the chosen coat too (the gun's label)
    PaintDrag* _PDTool = nullptr;
    SceneEvent OnComplete;
    std::vector<const Sprite*> allSprites;  ///< the coats on offer, by index

    /// Hidden fraction at or below which the coat counts as done.
    static constexpr float kCompleteHidden = 0.2f;
    static constexpr float kSetupDelay = 0.5f;

    /// `progress`: the hidden fraction, 0..1.
    void UpdatePaintProgress(float progress);
    void SetSprite(int index);

    /// True once the layer has been filled and set to reveal.
    bool SetupDone() const { return setupDone_; }

    void Awake() override;
    /// Every coat on offer rasterised ahead for its surface: the one picked is then there.
    void MakeAhead() const override;
    static void reflect(TypeBuilder<SetupAnyScratch>& t);

  private:
    Routine Setup();
    void ReportBar(float progress);
    bool setupDone_ = false;
    double lastBarReport_ = -1;
};

}  // namespace carspa
